#include "kycore_gui/KyArc.h"

#include <QPainter>
#include <cmath>

KyArc::KyArc(QWidget* parent) : KyCircle(parent) {}

void KyArc::startAngleSet(qreal degrees) {
    startAngle_ = degrees;
    update();
}

void KyArc::endAngleSet(qreal degrees) {
    endAngle_ = degrees;
    update();
}

void KyArc::paintEvent(QPaintEvent*) {
    if (strokeThicknessGet() <= 0 || endAngle_ == 0) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(strokeColorGet(), strokeThicknessGet(), Qt::SolidLine, Qt::FlatCap));
    p.setBrush(Qt::NoBrush);
    // Qt counts counter-clockwise in sixteenths of a degree.
    p.drawArc(strokeRectGet(), int(std::lround(-startAngle_ * 16)),
              int(std::lround(-endAngle_ * 16)));
}
