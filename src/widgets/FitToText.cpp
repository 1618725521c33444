#include "FitToText.h"

#include <QEvent>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>

namespace {

// The blank a line edit keeps on either side of its text.
constexpr int kLineEditTextMargin = 2;

QStyleOptionFrame FrameOption(const QLineEdit& edit)
{
    QStyleOptionFrame option;
    option.initFrom(&edit);
    option.lineWidth = edit.hasFrame() ? edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &edit) : 0;
    return option;
}

// The width the edit has for its text.
int TextRoom(const QLineEdit& edit)
{
    const QStyleOptionFrame option = FrameOption(edit);
    const QRect contents = edit.style()->subElementRect(QStyle::SE_LineEditContents, &option, &edit);
    return contents.marginsRemoved(edit.textMargins()).width() - 2 * kLineEditTextMargin;
}

// Shows the start of every text the edit is given, and the whole text as
// its tooltip while it is cut at the edit's present width; lives as long
// as the edit.
class StartShown final : public QObject {
public:
    explicit StartShown(QLineEdit& edit) : QObject(&edit), edit_(edit)
    {
        edit.installEventFilter(this);
        connect(&edit, &QLineEdit::textChanged, this, [this] {
            edit_.setCursorPosition(0);
            UpdateToolTip();
        });
        edit.setCursorPosition(0);
        UpdateToolTip();
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &edit_ && (event->type() == QEvent::Resize || event->type() == QEvent::FontChange))
            UpdateToolTip();
        return false;
    }

private:
    void UpdateToolTip()
    {
        const bool cut = edit_.fontMetrics().horizontalAdvance(edit_.text()) > TextRoom(edit_);
        edit_.setToolTip(cut ? edit_.text() : QString());
    }

    QLineEdit& edit_;
};

} // namespace

void FitToText(QLineEdit& edit)
{
    const QStyleOptionFrame option = FrameOption(edit);
    const QMargins text = edit.textMargins();
    const QMargins contents = edit.contentsMargins();
    const QSize inner(edit.fontMetrics().horizontalAdvance(edit.text()) + 2 * kLineEditTextMargin + text.left() +
                          text.right() + contents.left() + contents.right(),
                      edit.fontMetrics().height());
    edit.setMinimumWidth(edit.style()->sizeFromContents(QStyle::CT_LineEdit, &option, inner, &edit).width());
    edit.setCursorPosition(0);
}

void ShowFromStart(QLineEdit& edit)
{
    new StartShown(edit);
}
