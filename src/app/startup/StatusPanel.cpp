/*
 * Paints the selection panel in one row: image 1, the group text in a 160-pixel box, image 2 right
 * where that text ends, then the person text in the remaining width. Text that is too long ends in
 * an ellipsis.
 */
#include "StatusPanel.h"

#include <QPainter>

#include "ImageList.h"

namespace {

constexpr int kGroupTextOffset = 18;
constexpr int kGroupTextWidth = 160;
constexpr int kPersonTextGap = 16;

// Draws a single line, vertically centred, within [left, right]; a text
// that does not fit ends in an ellipsis. Returns the right edge of the text.
int DrawTextBox(QPainter& painter, const QString& text, int left, int right, const QRect& panel)
{
    const QFontMetrics metrics = painter.fontMetrics();
    // A right edge left of left gives a width of 0, so nothing is drawn and end equals left.
    const int widest = std::max(0, right - left);
    const QString shown = metrics.elidedText(text, Qt::ElideRight, widest);
    // A 200-pixel text in a 160-pixel box is elided and ends at left + 160. A 50-pixel text ends
    // at left + 50.
    const int end = left + std::min(metrics.horizontalAdvance(shown), widest);
    painter.drawText(QRect(left, panel.top(), end - left, panel.height()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
    return end;
}

} // namespace

StatusPanel::StatusPanel(const ImageList& images, QWidget* parent) : QWidget(parent), images_(images)
{
    setObjectName("SelectionStatusPanel");
}

void StatusPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect panel = rect();
    painter.fillRect(panel, palette().button());
    painter.setPen(Qt::black);
    const int innerLeft = panel.left() + 1;
    // The images are centred vertically. For example, a 24-pixel panel with 16-pixel images puts
    // them 4 pixels down.
    const int imageTop = panel.top() + (panel.height() - images_.ImageSize().height()) / 2;

    painter.drawPixmap(innerLeft + 2, imageTop, images_.Pixmap(1));
    const int groupLeft = innerLeft + kGroupTextOffset;
    const int groupRight = DrawTextBox(painter, groupText_, groupLeft, groupLeft + kGroupTextWidth, panel);

    // Image 2 follows the group text's real end, so a short group name pulls it and the person
    // text to the left.
    painter.drawPixmap(groupRight, imageTop, images_.Pixmap(2));
    const int personLeft = groupRight + kPersonTextGap;
    // The person text is drawn only when at least one pixel column remains for it.
    if (panel.right() >= personLeft)
        DrawTextBox(painter, personText_, personLeft, panel.right(), panel);
}
