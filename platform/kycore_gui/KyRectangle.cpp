/*
 * Paints a rounded rectangle from four stored values; each setter stores its value and schedules a
 * repaint, and paintEvent reads all four at once.
 */
#include "kycore_gui/KyRectangle.h"

#include <QPainter>

KyRectangle::KyRectangle(QWidget* parent) : QWidget(parent) {}

void KyRectangle::fillColorSet(const QColor& c) {
    fill_ = c;
    update();
}

void KyRectangle::strokeColorSet(const QColor& c) {
    stroke_ = c;
    update();
}

void KyRectangle::strokeThicknessSet(qreal t) {
    thickness_ = t;
    update();
}

void KyRectangle::cornerRadiusSet(qreal r) {
    radius_ = r;
    update();
}

void KyRectangle::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(fill_.alpha() ? QBrush(fill_) : Qt::NoBrush);
    // The outline is drawn only with a positive thickness and a colour that is not fully
    // transparent; otherwise the fill alone covers the widget.
    p.setPen(thickness_ > 0 && stroke_.alpha() ? QPen(stroke_, thickness_) : Qt::NoPen);
    // The stroke lies inside the rectangle.
    const qreal half = thickness_ / 2;
    // Example: thickness 2 on a 100 by 40 widget draws the rectangle (1, 1, 98, 38), so the pen,
    // centred on that edge, spans pixels 0 to 2 and stays within the widget.
    p.drawRoundedRect(QRectF(rect()).adjusted(half, half, -half, -half), radius_, radius_);
}
