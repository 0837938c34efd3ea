/*
 * Paints an arc along KyCircle's stroke square; each setter stores its value and repaints, and
 * paintEvent converts clockwise degrees to QPainter's counter-clockwise sixteenths.
 */
#include "kycore_gui/KyArc.h"

#include <QPainter>
#include <cmath>

KyArc::KyArc(QWidget* parent) : KyCircle(parent) {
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

void KyArc::opacitySet(qreal o) {
    opacity_ = o;
    update();
}

void KyArc::roundCapSet(bool on) {
    roundCap_ = on;
    update();
}

std::pair<int, int> KyArc::qtAnglesGet(qreal start, qreal sweep) {
    // The angles are negated and scaled by 16: start -90 with sweep 90 gives 1440 and -1440, from
    // twelve o'clock clockwise to three.
    return {int(std::lround(-start * 16)), int(std::lround(-sweep * 16))};
}

void KyArc::paintEvent(QPaintEvent*) {
    const QColor stroke = strokeColorGet();
    // With no pen width, a transparent stroke or a zero sweep, nothing is drawn and no painter is
    // opened.
    if (strokeThicknessGet() <= 0 || !stroke.alpha() || sweep_ == 0) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(opacity_);
    p.setPen(QPen(stroke, strokeThicknessGet(), Qt::SolidLine,
                  roundCap_ ? Qt::RoundCap : Qt::FlatCap));
    const auto [start16, span16] = qtAnglesGet(start_, sweep_);
    p.drawArc(strokeRectGet(), start16, span16);
}
