/*
 * Implements one subscriber's record: synchronous delivery counts each call in inCalls_ and tracks
 * the slots running on this thread, while asynchronous delivery queues events under lock_ for
 * receive to take. detach clears the subscriber, then waits on cv_ until only this thread's own
 * notify calls remain, which callEnd signals once dying_ is set.
 */
#include "kycore/KyEventSlot.h"

#include <algorithm>

#include "kycore/KyEventDispatcher.h"
#include "kycore/KyEventSubscriber.h"

namespace {
// Slots whose notify runs on this thread, innermost last; lets a subscriber
// destroy itself inside its own notify without waiting for that call.
thread_local std::vector<const KyEventSlot*> tDelivering;

// Comma-separated names, trimmed, with empty items dropped: " a, ,b" gives "a" and "b".
std::vector<QString> categoriesSplit(const KyString& categories) {
    std::vector<QString> out;
    for (const QString& item : categories.qt().split(u',')) {
        QString name = item.trimmed();
        if (!name.isEmpty()) out.push_back(name);
    }
    return out;
}
}  // namespace

// Names are resolved once to the dispatcher's kept categories, so matches compares addresses
// rather than text.
KyEventSlot::KyEventSlot(KyEventSubscriber* subscriber, const KyString& categories, bool async)
    : categories_([&] {
          std::vector<const KyEventCategory*> out;
          for (const QString& name : categoriesSplit(categories))
              out.push_back(&KyEventDispatcher::categoryGet(name));
          return out;
      }()),
      async_(async),
      subscriber_(subscriber) {}

bool KyEventSlot::matches(const KyEvent& evt) const {
    const KyEventCategory* posted = &evt.categoryKeptGet();
    return std::find(categories_.begin(), categories_.end(), posted) != categories_.end();
}

void KyEventSlot::activeSet(bool on) {
    std::lock_guard<std::mutex> l(lock_);
    active_ = on;
}

bool KyEventSlot::isActive() const {
    return active_;
}

void KyEventSlot::deliver(KyEventIntf& evt) {
    ++inCalls_;
    KyEventSubscriber* const s = subscriber_;
    // Detached or inactive: the counted call ends at once without calling notify.
    if (!s || !active_) {
        callEnd();
        return;
    }
    // Recorded so a detach made from inside this notify does not wait for itself.
    tDelivering.push_back(this);
    // Runs even when notify throws, keeping tDelivering and inCalls_ balanced.
    struct CallEnd {
        KyEventSlot* slot;
        ~CallEnd() {
            tDelivering.pop_back();
            slot->callEnd();
        }
    } end{this};
    s->notify(evt);
}

void KyEventSlot::callEnd() {
    --inCalls_;
    if (!dying_) return;
    // Taking the lock once detach waits (or has seen the count) makes the wake-up certain.
    { std::lock_guard<std::mutex> l(lock_); }
    cv_.notify_all();
}

void KyEventSlot::enqueue(const KyIntfPtr<KyEventIntf>& evt) {
    {
        std::lock_guard<std::mutex> l(lock_);
        // After detach or while inactive, events are dropped rather than queued.
        if (!subscriber_ || !active_) return;
        queue_.push_back(evt);
    }
    cv_.notify_one();
}

KyIntfPtr<KyEventIntf> KyEventSlot::receive(int waitMs) {
    std::unique_lock<std::mutex> l(lock_);
    // A waitMs of zero or less never waits; the wait also ends on receiveWake.
    if (queue_.empty() && waitMs > 0)
        cv_.wait_for(l, std::chrono::milliseconds(waitMs),
                     [this] { return !queue_.empty() || woken_; });
    // Cleared on every call, so a pending wake is used up by the next receive even when it did not
    // wait.
    woken_ = false;
    if (queue_.empty()) return {};
    KyIntfPtr<KyEventIntf> evt = std::move(queue_.front());
    queue_.pop_front();
    return evt;
}

void KyEventSlot::receiveWake() {
    {
        std::lock_guard<std::mutex> l(lock_);
        woken_ = true;
    }
    cv_.notify_all();
}

void KyEventSlot::queueClear() {
    std::deque<KyIntfPtr<KyEventIntf>> dropped;
    {
        std::lock_guard<std::mutex> l(lock_);
        dropped.swap(queue_);
    }
    // Released here, outside the lock: a payload's objects may run code on release.
}

void KyEventSlot::detach() {
    std::deque<KyIntfPtr<KyEventIntf>> dropped;
    {
        std::unique_lock<std::mutex> l(lock_);
        subscriber_ = nullptr;
        dying_ = true;
        // Counts nested notify calls of this slot on the calling thread; only calls running on
        // other threads are waited for.
        const auto own = std::count(tDelivering.begin(), tDelivering.end(), this);
        cv_.wait(l, [&] { return inCalls_ <= own; });
        // The swapped-out events are released when the function returns, after lock_ is let go.
        dropped.swap(queue_);
    }
}
