/*
 * Slides a panel horizontally by animating its position between x = -width and x = 0. slide()
 * records the target in shown_ before starting the animation, and onFinished() uses it to hide the
 * panel or announce arrival. A filter on the parent keeps the drawer as tall as the parent.
 */
#include "widgets/KyDrawer.h"

#include <QEvent>
#include <QPropertyAnimation>
#include <QVBoxLayout>

KyDrawer::KyDrawer(QWidget* parent)
    : QWidget(parent), anim_(new QPropertyAnimation(this, "pos", this)) {
    setAttribute(Qt::WA_StyledBackground);
    setAutoFillBackground(true);
    (new QVBoxLayout(this))->setContentsMargins(0, 0, 0, 0);
    anim_->setDuration(kDurationDefaultMs);
    anim_->setEasingCurve(QEasingCurve::OutCubic);
    connect(anim_, &QPropertyAnimation::finished, this, &KyDrawer::onFinished);
    resize(kWidthDefault, parent ? parent->height() : 0);
    // Watches the parent's resizes so that geometryFit keeps the heights equal.
    if (parent) parent->installEventFilter(this);
    hide();
}

void KyDrawer::contentSet(QWidget* content) {
    content->setParent(this);
    layout()->addWidget(content);
}

void KyDrawer::drawerWidthSet(int width) {
    resize(width, height());
    geometryFit();
}

void KyDrawer::durationSet(int ms) {
    anim_->setDuration(std::max(1, ms));
}

int KyDrawer::durationGet() const {
    return anim_->duration();
}

void KyDrawer::masterShow() {
    if (!shown_) slide(true);
}

void KyDrawer::masterHide() {
    if (shown_) slide(false);
}

bool KyDrawer::isMoving() const {
    return anim_->state() == QAbstractAnimation::Running;
}

void KyDrawer::slide(bool in) {
    // The target is stored first, so masterShow and masterHide ignore repeats while the panel is
    // moving.
    shown_ = in;
    anim_->stop();
    if (in) {
        emit startShowing();
        geometryFit();
        // A hidden drawer starts just off the left edge, for example at x = -357 with the default
        // width.
        if (!isVisible()) move(-width(), 0);
        show();
        raise();
    } else {
        emit startHiding();
    }
    // Starting from the current position lets a reversed slide continue from mid-way.
    anim_->setStartValue(pos());
    anim_->setEndValue(QPoint(in ? 0 : -width(), 0));
    anim_->start();
}

void KyDrawer::onFinished() {
    if (shown_) {
        emit shown();
        return;
    }
    hide();
    emit hidden();
}

void KyDrawer::geometryFit() {
    if (parentWidget()) resize(width(), parentWidget()->height());
}

bool KyDrawer::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) geometryFit();
    return QWidget::eventFilter(watched, event);
}
