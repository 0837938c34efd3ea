/*
 * Turns an arc by kStepDegrees on each timer tick. timerUpdate runs whenever the animating flag or
 * the visibility changes, so the timer runs only while both hold. At 40 ms per 15° step, a full
 * turn takes 24 steps, which is 960 ms.
 */
#include "widgets/KyBusySpinner.h"

#include <QPainter>
#include <QTimer>

KyBusySpinner::KyBusySpinner(QWidget* parent) : QWidget(parent), timer_(new QTimer(this)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    timer_->setInterval(kStepMs);
    connect(timer_, &QTimer::timeout, this, [this] {
        // The angle stays in 0…345.
        angle_ = (angle_ + kStepDegrees) % 360;
        update();
    });
}

void KyBusySpinner::animatingSet(bool on) {
    animating_ = on;
    timerUpdate();
    // Repainting when stopping leaves the arc at its last angle.
    update();
}

bool KyBusySpinner::isAnimating() const {
    return animating_;
}

void KyBusySpinner::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    timerUpdate();
}

void KyBusySpinner::hideEvent(QHideEvent* e) {
    QWidget::hideEvent(e);
    timerUpdate();
}

void KyBusySpinner::timerUpdate() {
    if (!animating_ || !isVisible())
        timer_->stop();
    else if (!timer_->isActive())
        timer_->start();
}

void KyBusySpinner::paintEvent(QPaintEvent*) {
    const int side = std::min(width(), height());
    // The pen is a tenth of the shorter side but at least 2 px. The square is centred and inset by
    // half a pen so the stroke stays inside the widget.
    const int pen = std::max(2, side / 10);
    const QRectF r((width() - side) / 2.0 + pen / 2.0, (height() - side) / 2.0 + pen / 2.0,
                   side - pen, side - pen);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(palette().color(QPalette::Highlight), pen, Qt::SolidLine, Qt::RoundCap));
    // Qt counts counter-clockwise in sixteenths of a degree; the arc turns clockwise.
    p.drawArc(r, -angle_ * 16, 270 * 16);
}
