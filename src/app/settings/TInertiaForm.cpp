/*
 * Shows the current flywheel inertia in an editable field; OK parses the text with
 * InertiaFromText, sets the inertia in memory and writes it through InertiaSetting, and Cancel
 * leaves it as it was.
 */
#include "TInertiaForm.h"

#include <charconv>
#include <cmath>
#include <string>

#include "FlywheelInertia.h"
#include "InertiaSetting.h"
#include "UserNotification.h"
#include "ui_TInertiaForm.h"

TInertiaForm::TInertiaForm(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      ui_(std::make_unique<Ui::TInertiaForm>())
{
    ui_->setupUi(this);
    // The note's background takes the window's colour.
    QPalette memo = ui_->noteMemo->palette();
    memo.setColor(QPalette::Base, palette().color(QPalette::Window));
    ui_->noteMemo->setPalette(memo);

    // The general text of the value; the mask keeps its first digits.
    char text[32];
    // General format with 15 significant digits; the 32-char buffer is larger than that text
    // needs.
    const auto written = std::to_chars(text, text + sizeof text,
                                       static_cast<double>(GetFlywheelInertia()),
                                       std::chars_format::general, 15);
    // to_chars writes no terminating null, so the length comes from written.ptr.
    ui_->inertiaMaskEdit->setText(QString::fromLatin1(text, static_cast<int>(written.ptr - text)));

    connect(ui_->BitBtn1, &QPushButton::clicked, this, &TInertiaForm::BitBtn1Click);
    connect(ui_->BitBtn2, &QPushButton::clicked, this, &TInertiaForm::BitBtn2Click);
}

TInertiaForm::~TInertiaForm() = default;

float TInertiaForm::InertiaFromText(const QString& text)
{
    std::string number = text.trimmed().toStdString();
    // A comma counts as the decimal point only when no dot is present: "12,5" gives 12.5, while
    // "1.234,5" stops parsing at the comma and gives the default.
    if (number.find('.') == std::string::npos) {
        if (const auto comma = number.find(','); comma != std::string::npos)
            number[comma] = '.';
    }
    double value = 0;
    const char* end = number.data() + number.size();
    const auto [stop, error] = std::from_chars(number.data(), end, value);
    // The analysis divides by the inertia: a value of 0 or below would only
    // turn every later test into an error, so it counts as no number.
    if (number.empty() || error != std::errc() || stop != end || !std::isfinite(value) || value <= 0)
        return kDefaultFlywheelInertia;
    return static_cast<float>(value);
}

void TInertiaForm::BitBtn1Click()
{
    const float inertia = InertiaFromText(ui_->inertiaMaskEdit->text());
    // The inertia is set in memory even when writing it fails, and the dialog still accepts after
    // the message.
    SetFlywheelInertia(inertia);
    if (!InertiaSetting::Write(inertia))
        ShowMessage("Unable to write value 'inertia'.");
    accept();
}

void TInertiaForm::BitBtn2Click()
{
    // Cancel sets and writes nothing.
    reject();
}
