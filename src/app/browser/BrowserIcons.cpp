/*
 * Paints the browser's icons with QPainter into transparent 16-pixel pixmaps, so no image files
 * are needed. BrowserIconFor picks a drawing for each BrowserIcon value, built from two shared
 * helpers: a person figure and a shaded cylinder. DatabasePicture reuses the cylinder at any size
 * on white.
 */
#include "BrowserIcons.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int kSize = 16;

// The scale widens the figure and its head, while the body's top and height stay fixed so it fits
// the 16-pixel square.
void DrawPerson(QPainter& p, const QColor& colour, qreal x, qreal scale)
{
    p.setBrush(colour);
    p.drawEllipse(QRectF(x + 3 * scale, 1, 6 * scale, 6 * scale));
    p.drawRoundedRect(QRectF(x + 1 * scale, 8, 10 * scale, 7), 3, 3);
}

void DrawCylinder(QPainter& p, const QRectF& r, const QColor& colour)
{
    // The lid is a fifth of the height: 2.6 for the 13-pixel database icon. The straight sides
    // stop half a lid from each end, at the ellipses' middles.
    const qreal lid = r.height() / 5;
    QPainterPath body;
    body.moveTo(r.left(), r.top() + lid / 2);
    body.lineTo(r.left(), r.bottom() - lid / 2);
    body.arcTo(QRectF(r.left(), r.bottom() - lid, r.width(), lid), 180, 180);
    body.lineTo(r.right(), r.top() + lid / 2);
    body.closeSubpath();
    QLinearGradient shade(r.topLeft(), r.topRight());
    shade.setColorAt(0, colour.lighter(130));
    shade.setColorAt(1, colour.darker(130));
    p.setBrush(shade);
    p.drawPath(body);
    // The lid is painted last so that it covers the body's top edge.
    p.setBrush(colour.lighter(150));
    p.drawEllipse(QRectF(r.left(), r.top(), r.width(), lid));
}

} // namespace

QIcon BrowserIconFor(BrowserIcon icon)
{
    QPixmap pixmap(kSize, kSize);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(60, 60, 60), 0.8));
    switch (icon) {
    case BrowserIcon::Group:
        // The lighter figure is drawn first, so the darker one, shifted left, overlaps it in
        // front.
        DrawPerson(p, QColor(120, 160, 220), 4, 1.0);
        DrawPerson(p, QColor(70, 120, 200), -1, 1.0);
        break;
    case BrowserIcon::Person:
        DrawPerson(p, QColor(70, 150, 90), 2, 1.0);
        break;
    case BrowserIcon::Test: {
        p.setBrush(Qt::white);
        p.drawRect(QRectF(1.5, 1.5, 13, 13));
        p.setPen(QPen(QColor(200, 40, 40), 1.5));
        p.drawPolyline(QPolygonF({{3, 12}, {5, 5}, {8, 7}, {10, 9}, {13, 11}}));
        break;
    }
    case BrowserIcon::Database:
        DrawCylinder(p, QRectF(2.5, 1.5, 11, 13), QColor(200, 150, 60));
        break;
    case BrowserIcon::Container:
        p.setBrush(QColor(150, 110, 70));
        p.drawRect(QRectF(1.5, 5.5, 13, 9));
        p.setBrush(QColor(190, 150, 100));
        p.drawRect(QRectF(0.5, 2.5, 15, 3));
        break;
    }
    return QIcon(pixmap);
}

QPixmap DatabasePicture(int width, int height)
{
    QPixmap pixmap(width, height);
    pixmap.fill(Qt::white);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(90, 70, 30), 1.2));
    // For 200 x 100 the cylinder is a 90 x 60 rect at (55, 20), centred.
    const qreal w = width * 0.45;
    const qreal h = height * 0.6;
    DrawCylinder(p, QRectF((width - w) / 2, (height - h) / 2, w, h), QColor(200, 150, 60));
    return pixmap;
}
