#include "kycore_gui/KyArc.h"

#include <QPainter>
#include <cmath>

KyArc::KyArc(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void KyArc::startAngleSet(qreal degrees) {
    start_ = degrees;
    update();
}

void KyArc::endAngleSet(qreal degrees) {
    sweep_ = degrees;
    update();
}

void KyArc::strokeColorSet(const QColor& c) {
    stroke_ = c;
    update();
}

void KyArc::strokeThicknessSet(qreal t) {
    thickness_ = t;
    update();
}

void KyArc::opacitySet(qreal o) {
    opacity_ = o;
    update();
}

void KyArc::roundCapSet(bool on) {
    roundCap_ = on;
    update();
}

std::pair<int, int> KyArc::qtAnglesGet(qreal start, qreal sweep) {
    return {int(std::lround(-start * 16)), int(std::lround(-sweep * 16))};
}

void KyArc::paintEvent(QPaintEvent*) {
    if (thickness_ <= 0 || !stroke_.alpha() || sweep_ == 0) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(opacity_);
    p.setPen(QPen(stroke_, thickness_, Qt::SolidLine, roundCap_ ? Qt::RoundCap : Qt::FlatCap));
    const qreal half = thickness_ / 2;
    const QRectF r = QRectF(rect()).adjusted(half, half, -half, -half);
    const auto [start16, span16] = qtAnglesGet(start_, sweep_);
    p.drawArc(r, start16, span16);
}
