#include "FitToText.h"

#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>

namespace {

// The blank a line edit keeps on either side of its text.
constexpr int kLineEditTextMargin = 2;

} // namespace

void FitToText(QLineEdit& edit)
{
    QStyleOptionFrame option;
    option.initFrom(&edit);
    option.lineWidth = edit.hasFrame() ? edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &edit) : 0;
    const QMargins text = edit.textMargins();
    const QMargins contents = edit.contentsMargins();
    const QSize inner(edit.fontMetrics().horizontalAdvance(edit.text()) + 2 * kLineEditTextMargin + text.left() +
                          text.right() + contents.left() + contents.right(),
                      edit.fontMetrics().height());
    edit.setMinimumWidth(edit.style()->sizeFromContents(QStyle::CT_LineEdit, &option, inner, &edit).width());
    edit.setCursorPosition(0);
}
