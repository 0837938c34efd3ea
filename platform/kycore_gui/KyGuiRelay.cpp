#include "kycore_gui/KyGuiRelay.h"

#include <deque>

#include "kycore_gui/KyUtilities.h"

namespace {

// Runs the calls handed to it on its thread; a child of the receiver, so that
// the calls still waiting go with the receiver. The calls wait in a list under
// a lock of ours, and the loop is asked to run them by name: every hand-over
// goes through that lock, which the thread checker sees (Qt's own queue and
// what it allocates, Qt being built without the checker, it cannot).
class Agent : public QObject {
    Q_OBJECT
public:
    explicit Agent(QObject* receiver) : QObject(receiver) { setObjectName("KyGuiRelayAgent"); }

    void enqueue(std::function<void()> fn) {
        std::lock_guard<std::mutex> l(lock_);
        calls_.push_back(std::move(fn));
        if (calls_.size() == 1) QMetaObject::invokeMethod(this, "run", Qt::QueuedConnection);
    }

private slots:
    // One call at a time: a call that waits in a loop of its own (a prompt)
    // lets the next ones run there, in order.
    void run() {
        while (true) {
            std::function<void()> fn;
            {
                std::lock_guard<std::mutex> l(lock_);
                if (calls_.empty()) return;
                fn = std::move(calls_.front());
                calls_.pop_front();
            }
            KyUtilities::guarded(fn);
        }
    }

private:
    std::mutex lock_;
    std::deque<std::function<void()>> calls_;  // guarded by lock_; in posting order
};

}  // namespace

KyGuiRelay::KyGuiRelay(QObject* receiver) : agent_(new Agent(receiver)) {}

bool KyGuiRelay::post(std::function<void()> fn) {
    std::lock_guard<std::mutex> l(lock_);
    if (!agent_) return false;
    static_cast<Agent*>(agent_)->enqueue(std::move(fn));
    return true;
}

void KyGuiRelay::close() {
    std::lock_guard<std::mutex> l(lock_);
    agent_ = nullptr;
}

#include "KyGuiRelay.moc"
