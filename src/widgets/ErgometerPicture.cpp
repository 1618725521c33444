/*
 * Paints a fixed 120 by 100 white pixmap with dark grey antialiased strokes; the coordinates are
 * pixels of that pixmap.
 */
#include "ErgometerPicture.h"

#include <QPainter>

QPixmap ErgometerPicture()
{
    QPixmap picture(120, 100);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(60, 60, 60), 4, Qt::SolidLine, Qt::RoundCap));
    painter.drawEllipse(QPointF(84, 66), 22, 22);
    painter.drawLine(QPointF(20, 92), QPointF(104, 92));
    painter.drawLine(QPointF(30, 92), QPointF(44, 30));
    painter.drawLine(QPointF(44, 30), QPointF(84, 66));
    painter.drawLine(QPointF(44, 66), QPointF(84, 66));
    painter.drawLine(QPointF(44, 30), QPointF(96, 22));
    painter.drawLine(QPointF(32, 26), QPointF(52, 26));
    painter.drawLine(QPointF(96, 22), QPointF(104, 14));
    // The brush is set only now, so the outlines drawn before stay unfilled and only this small
    // hub is solid.
    painter.setBrush(QColor(60, 60, 60));
    painter.drawEllipse(QPointF(44, 66), 5, 5);
    return picture;
}
