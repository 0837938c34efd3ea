/*
 * Wraps a QTimer whose timeout calls fire, which runs the handler; each setter calls update, which
 * starts the timer only when all three conditions hold.
 */
#include "kycore/TTimer.h"

#include "kycore/KyException.h"
#include "kycore/KyLog.h"

TTimer::TTimer(TComponent* owner) : TComponent(owner) {
    connect(&timer_, &QTimer::timeout, this, &TTimer::fire);
}

void TTimer::enabledSet(bool on) {
    if (on == enabled_) return;
    enabled_ = on;
    update();
}

void TTimer::intervalSet(int ms) {
    if (ms == interval_) return;
    interval_ = ms;
    update();
}

void TTimer::onTimerSet(Handler handler) {
    onTimer_ = std::move(handler);
    update();
}

void TTimer::update() {
    // Stopping first makes every change restart the count from zero.
    timer_.stop();
    if (enabled_ && interval_ > 0 && onTimer_) timer_.start(interval_);
}

void TTimer::fire() {
    // Copies: the handler may replace itself or free this timer.
    Handler handler = onTimer_;
    // The copied name is what lets the log line name a timer the handler has freed.
    KyString name = nameGet();
    if (!handler) return;
    try {
        handler(this);
    } catch (...) {
        KyLog::error("Timer '%s': %s", name, KyException::currentMessageGet());
    }
}
