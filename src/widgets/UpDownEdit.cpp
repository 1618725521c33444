/*
 * A spin box whose arrows move an integer position within a minimum..maximum range by a fixed
 * increment, with the text kept in the spin box's line edit. When linked, the position and the
 * edit text are tied in both directions: setters and arrows write the number into the edit, and
 * Position() reads typed text back. Typed text is committed to position_ only when editing
 * finishes. When unlinked, the edit text is left alone, and the arrows report each move through
 * Changing.
 */
#include "UpDownEdit.h"

#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionSpinBox>

#include <algorithm>

UpDownEdit::UpDownEdit(QWidget* parent) : QAbstractSpinBox(parent)
{
    // Arrows keep working while the edit is read-only (that is the widget's
    // own read-only state, which would also stop the arrows).
    setKeyboardTracking(true);
    // This runs before any linking choice is made, so the edit starts showing "0" even for an
    // up-down that is later unlinked.
    ShowPosition();
    connect(this, &QAbstractSpinBox::editingFinished, this, &UpDownEdit::TakeTypedPosition);
}

QString UpDownEdit::EditName() const
{
    return lineEdit()->objectName();
}

void UpDownEdit::SetEditName(const QString& name)
{
    lineEdit()->setObjectName(name);
}

void UpDownEdit::SetMinimum(int minimum)
{
    minimum_ = minimum;
    // Raising the maximum keeps the range non-empty. For example, a minimum of 150 with the
    // default maximum of 100 makes both 150, and the position is then clamped to 150.
    maximum_ = std::max(maximum_, minimum_);
    SetPosition(position_);
}

void UpDownEdit::SetMaximum(int maximum)
{
    maximum_ = maximum;
    // This is the mirror of SetMinimum: a maximum of -5 with minimum 0 lowers the minimum to -5.
    // SetPosition then re-clamps the position and redisplays it.
    minimum_ = std::min(minimum_, maximum_);
    SetPosition(position_);
}

int UpDownEdit::Clamped(int position) const
{
    return std::clamp(position, minimum_, maximum_);
}

int UpDownEdit::Position() const
{
    // Typed text takes effect at once, before editing finishes. For example, " 42 " reads as 42,
    // "500" with maximum 100 reads as 100, and "abc" falls back to position_.
    if (linked_) {
        bool ok = false;
        const int typed = Text().trimmed().toInt(&ok);
        if (ok)
            return Clamped(typed);
    }
    return position_;
}

void UpDownEdit::SetPosition(int position)
{
    position_ = Clamped(position);
    if (linked_)
        ShowPosition();
}

void UpDownEdit::SetLinked(bool linked)
{
    linked_ = linked;
    if (linked_)
        ShowPosition();
}

bool UpDownEdit::EditReadOnly() const
{
    return lineEdit()->isReadOnly();
}

void UpDownEdit::SetEditReadOnly(bool readOnly)
{
    lineEdit()->setReadOnly(readOnly);
}

QString UpDownEdit::Text() const
{
    return lineEdit()->text();
}

void UpDownEdit::SetText(const QString& text)
{
    lineEdit()->setText(text);
}

void UpDownEdit::ShowPosition()
{
    const QString text = QString::number(position_);
    // Comparing first means an equal text is never set again.
    if (lineEdit()->text() != text)
        lineEdit()->setText(text);
}

void UpDownEdit::TakeTypedPosition()
{
    if (!linked_)
        return;
    // This commits the parsed text, then rewrites it normalized. For example, "0500" with maximum
    // 100 becomes "100", and unparsable text is replaced by the last position.
    position_ = Position();
    ShowPosition();
}

void UpDownEdit::stepBy(int steps)
{
    const int from = Position();
    // For example, typed 7 with increment 5 and steps -2 gives clamp(-3) = 0. When the move is
    // clamped to no change, nothing is shown or emitted.
    const int to = Clamped(from + steps * increment_);
    if (to == from)
        return;
    position_ = to;
    if (linked_)
        ShowPosition();
    emit Changing(position_);
}

QAbstractSpinBox::StepEnabled UpDownEdit::stepEnabled() const
{
    if (!isEnabled())
        return StepNone;
    // Position() is used here, so typed text decides whether an arrow is enabled.
    const int position = Position();
    StepEnabled enabled = StepNone;
    if (position < maximum_)
        enabled |= StepUpEnabled;
    if (position > minimum_)
        enabled |= StepDownEnabled;
    return enabled;
}

QValidator::State UpDownEdit::validate(QString&, int&) const
{
    // Typed text is judged by the owner (an unlinked field turns red) or
    // when the edit is left (a linked one keeps its last position).
    return QValidator::Acceptable;
}

QSize UpDownEdit::sizeHint() const
{
    // Room for four digits and the arrows, like a plain spin box.
    ensurePolished();
    const QFontMetrics metrics(font());
    const int width = metrics.horizontalAdvance(QStringLiteral("00000")) + 4;
    const int height = lineEdit()->sizeHint().height();
    QStyleOptionSpinBox option;
    initStyleOption(&option);
    // The style adds the frame and the arrows' width to the text area.
    return style()->sizeFromContents(QStyle::CT_SpinBox, &option, QSize(width, height), this);
}

QSize UpDownEdit::minimumSizeHint() const
{
    // The control never reports a smaller minimum than its preferred size.
    return sizeHint();
}
