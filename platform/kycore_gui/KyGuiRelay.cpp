#include "kycore_gui/KyGuiRelay.h"

#include <QCoreApplication>
#include <QEvent>

#include "kycore_gui/KyUtilities.h"

#if defined(__SANITIZE_THREAD__)
#include <sanitizer/tsan_interface.h>
#endif

namespace {

// Qt's event queue hands an event over under a lock the thread checker cannot
// see (Qt is built without it): the relay tells it of the hand-over, or it
// would take the call's captures, and the event itself, for a race.
void handOverRelease(QEvent* e) {
#if defined(__SANITIZE_THREAD__)
    __tsan_release(e);
#endif
}

void handOverAcquire(QEvent* e) {
#if defined(__SANITIZE_THREAD__)
    __tsan_acquire(e);
#endif
}

// One call on its way to the agent's thread.
class CallEvent : public QEvent {
public:
    explicit CallEvent(std::function<void()> fn) : QEvent(typeGet()), fn_(std::move(fn)) {}

    static Type typeGet() {
        static const Type type = Type(registerEventType());
        return type;
    }
    void run() { KyUtilities::guarded(fn_); }

private:
    std::function<void()> fn_;
};

// Runs the calls posted to it; a child of the receiver, so that Qt drops the
// calls still queued when the receiver goes.
class Agent : public QObject {
public:
    explicit Agent(QObject* receiver) : QObject(receiver) { setObjectName("KyGuiRelayAgent"); }

    bool event(QEvent* e) override {
        handOverAcquire(e);  // before anything of the event is read
        if (e->type() != CallEvent::typeGet()) return QObject::event(e);
        static_cast<CallEvent*>(e)->run();
        return true;
    }
};

}  // namespace

KyGuiRelay::KyGuiRelay(QObject* receiver) : agent_(new Agent(receiver)) {}

bool KyGuiRelay::post(std::function<void()> fn) {
    std::lock_guard<std::mutex> l(lock_);
    if (!agent_) return false;
    auto* e = new CallEvent(std::move(fn));
    handOverRelease(e);
    QCoreApplication::postEvent(agent_, e);
    return true;
}

void KyGuiRelay::close() {
    std::lock_guard<std::mutex> l(lock_);
    agent_ = nullptr;
}
