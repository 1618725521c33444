/*
 * Drives one set of brake-weight widgets. SetBrakeType shows either the kilogram and gram up-downs
 * or the percentage up-down, and Value reads the set that belongs to the current type. The
 * percentage position is in tenths of a percent. An arrow rewrites the text, each keystroke checks
 * the text, and leaving the edit turns the text back into a position.
 */
#include "BrakeWeightEntry.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>

#include <cmath>
#include <algorithm>

#include "FloatText.h"
#include "UpDownEdit.h"

namespace {
constexpr std::int32_t kPercentBrake = 1;
// Text that leaves this fallback in place counts as unreadable.
constexpr double kUnreadable = -999;
// On leaving the field, unreadable text becomes 7.5 %, that is, position 75.
constexpr double kUnreadableExitValue = 7.5;

double PercentageValue(const QString& text, double unreadable)
{
    // The value starts at the fallback and is handed to TextToFloat; whatever it holds afterwards
    // is returned.
    double value = unreadable;
    TextToFloat(text.toStdString(), value);
    return value;
}
} // namespace

BrakeWeightEntry::BrakeWeightEntry(const Fields& fields, QObject* parent) : QObject(parent), fields_(fields)
{
    connect(fields_.percentage, &UpDownEdit::Changing, this, &BrakeWeightEntry::PercentageUpDownChangingEx);
    connect(fields_.percentage->Edit(), &QLineEdit::textChanged, this, &BrakeWeightEntry::PercentageEditChange);
    connect(fields_.percentage, &UpDownEdit::editingFinished, this, &BrakeWeightEntry::PercentageEditExit);
    fields_.percentage->SetText(PercentageText(fields_.percentage->Position()));
    // Starts in the kilogram layout; owners switch it with SetBrakeType.
    SetBrakeType(0);
}

void BrakeWeightEntry::SetBrakeType(std::int32_t brakeType)
{
    brakeType_ = brakeType;
    const bool percent = brakeType == kPercentBrake;
    fields_.weightType->setText(percent ? QStringLiteral("% of bodyweight") : QStringLiteral("kg"));
    fields_.workload->setVisible(!percent);
    fields_.gram->setVisible(!percent);
    fields_.gramLabel->setVisible(!percent);
    fields_.percentage->setVisible(percent);
}

double BrakeWeightEntry::Value() const
{
    if (brakeType_ == kPercentBrake)
        return fields_.percentage->Position() * 0.1;
    return fields_.workload->Position() + fields_.gram->Position() * 0.001;
}

QString BrakeWeightEntry::PercentageText(int tenths)
{
    return QString::fromStdString(FloatToText(tenths * 0.1, ffNumber, 15, 1));
}

void BrakeWeightEntry::PercentageUpDownChangingEx(int position)
{
    fields_.percentage->SetText(PercentageText(position));
}

void BrakeWeightEntry::PercentageEditChange()
{
    const bool unreadable = PercentageValue(fields_.percentage->Text(), kUnreadable) == kUnreadable;
    QLineEdit* edit = fields_.percentage->Edit();
    QPalette palette = edit->palette();
    // Red for unreadable text, otherwise the up-down's own base colour.
    palette.setColor(QPalette::Base, unreadable ? QColor(Qt::red) : fields_.percentage->palette().color(QPalette::Base));
    edit->setPalette(palette);
    fields_.confirm->setEnabled(!unreadable);
}

void BrakeWeightEntry::PercentageEditExit()
{
    const double value = PercentageValue(fields_.percentage->Text(), kUnreadableExitValue) * 10;
    // Far beyond the up-down's range a value is only kept within it.
    const double limited = std::clamp(value, -1e9, 1e9);
    fields_.percentage->SetPosition(static_cast<int>(std::trunc(limited)));
}
