/*
 * A QLabel that paints its own text, cut at the right to fit the contents width, while asking
 * layouts for no more than sixteen average characters. The tooltip is worked out again whenever
 * the text, size or font changes, because each can change whether the shown text is cut.
 */
#include "ElidingLabel.h"

#include <QEvent>
#include <QPainter>
#include <QStyle>

#include <algorithm>

namespace {

// The room asked for: a text of this many average characters, or less.
constexpr int kPreferredCharacters = 16;

} // namespace

ElidingLabel::ElidingLabel(QWidget* parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
}

void ElidingLabel::setText(const QString& text)
{
    QLabel::setText(text);
    UpdateToolTip();
    updateGeometry();
}

QString ElidingLabel::ShownText() const
{
    // A negative width is clamped to zero, so a label squeezed below its margins shows only what
    // eliding to zero width gives.
    return fontMetrics().elidedText(text(), Qt::ElideRight, std::max(0, contentsRect().width()));
}

QSize ElidingLabel::sizeHint() const
{
    const QFontMetrics metrics = fontMetrics();
    // A short text asks only for its own width; with an average character width of 7 pixels, a
    // longer text asks for 7 × 16 = 112.
    const int wanted = std::min(metrics.horizontalAdvance(text()),
                                metrics.averageCharWidth() * kPreferredCharacters);
    const QMargins margins = contentsMargins();
    return {wanted + margins.left() + margins.right(), QLabel::sizeHint().height()};
}

QSize ElidingLabel::minimumSizeHint() const
{
    const QMargins margins = contentsMargins();
    return {fontMetrics().horizontalAdvance(QStringLiteral("…")) + margins.left() + margins.right(),
            QLabel::minimumSizeHint().height()};
}

void ElidingLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    style()->drawItemText(&painter, contentsRect(), int(alignment()), palette(), isEnabled(), ShownText(),
                          foregroundRole());
}

void ElidingLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    UpdateToolTip();
}

void ElidingLabel::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        UpdateToolTip();
}

void ElidingLabel::UpdateToolTip()
{
    setToolTip(ShownText() == text() ? QString() : text());
}
