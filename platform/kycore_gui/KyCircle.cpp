/*
 * Paints the circle outline; the setters repaint, and KyArc reuses strokeRectGet.
 */
#include "kycore_gui/KyCircle.h"

#include <QPainter>

KyCircle::KyCircle(QWidget* parent) : QWidget(parent) {}

void KyCircle::strokeColorSet(const QColor& color) {
    strokeColor_ = color;
    update();
}

void KyCircle::strokeThicknessSet(qreal thickness) {
    strokeThickness_ = thickness;
    update();
}

QRectF KyCircle::strokeRectGet() const {
    const qreal side = std::min(width(), height());
    QRectF r(0, 0, side, side);
    r.moveCenter(QRectF(rect()).center());
    // The square is inset by half the stroke, so the pen, centred on the path, stays inside: a
    // 100-pixel square with thickness 4 gives a circle running from 2 to 98.
    const qreal inset = strokeThickness_ / 2;
    return r.adjusted(inset, inset, -inset, -inset);
}

void KyCircle::paintEvent(QPaintEvent*) {
    if (strokeThickness_ <= 0) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(strokeColor_, strokeThickness_));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(strokeRectGet());
}
