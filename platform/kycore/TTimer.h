#pragma once
// A timer component over QTimer. It runs while enabled, with an interval
// above 0 and a handler set, on the thread that created it. A handler's
// exception is caught and logged: exceptions never cross Qt's event loop.
#include <QObject>
#include <QTimer>
#include <functional>

#include "kycore/TComponent.h"

class TTimer : public QObject, public TComponent {
    Q_OBJECT
public:
    using Handler = std::function<void(TComponent* sender)>;

    // Enabled, interval 1000 ms, no handler.
    explicit TTimer(TComponent* owner = nullptr);

    void enabledSet(bool on);
    bool isEnabled() const { return enabled_; }
    // Milliseconds; a change restarts the count.
    void intervalSet(int ms);
    int intervalGet() const { return interval_; }
    void onTimerSet(Handler handler);
    // Precise: never fires before its interval (a coarse timer may fire up
    // to 5 % early, which suits a pump but not a promised delay).
    void preciseSet(bool on) { timer_.setTimerType(on ? Qt::PreciseTimer : Qt::CoarseTimer); }

private:
    void update();
    void fire();

    QTimer timer_;
    bool enabled_ = true;
    int interval_ = 1000;
    Handler onTimer_;
};
