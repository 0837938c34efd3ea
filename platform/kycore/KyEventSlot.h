#pragma once
// The dispatcher's record of one subscriber. The subscriber and the
// dispatcher's subscriber lists share it, so a post or a delivery that is
// under way when the subscriber dies still finds valid memory; it then finds
// the subscriber pointer cleared and does nothing.
#include <QString>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "kycore/KyEvent.h"

class KyEventSubscriber;

class KyEventSlot {
public:
    KyEventSlot(KyEventSubscriber* subscriber, const KyString& categories, bool async);

    bool isAsync() const { return async_; }
    // Whole-item match against the category list (no lock: the list never changes).
    bool matches(const KyEvent& evt) const;
    void activeSet(bool on);
    bool isActive() const;

    // Synchronous: calls the subscriber's notify unless it is gone or inactive.
    // Exceptions of notify pass through.
    void deliver(KyEventIntf& evt);
    // Asynchronous: queues the event while the subscriber lives and is active.
    void enqueue(const KyIntfPtr<KyEventIntf>& evt);
    // The next queued event, waiting up to waitMs for one; empty when none came.
    KyIntfPtr<KyEventIntf> receive(int waitMs);
    // Ends the wait of a receive at once (it gives no event); with none
    // waiting, the next receive does not wait.
    void receiveWake();
    void queueClear();

    // The subscriber is going: no call or queueing starts after this returns,
    // and a notify running on another thread has ended. A notify of this
    // subscriber running on the calling thread (it destroys itself) is left
    // to finish.
    void detach();

private:
    // Ends a call counted in inCalls_, waking a detach that waits for it.
    void callEnd();

    const std::vector<const KyEventCategory*> categories_;  // the dispatcher's kept ones
    const bool async_;
    mutable std::mutex lock_;     // guards queue_, and the waits of detach on cv_
    std::condition_variable cv_;  // async: the queue grew; sync: a notify ended while dying
    // No lock: atomics, which a delivery reads without one (two lock rounds an event
    // cost more than the delivery). subscriber_, active_ and dying_ change under lock_;
    // inCalls_ is counted by the deliveries. A delivery counts itself in inCalls_ before
    // it reads subscriber_, and detach clears subscriber_ before it reads inCalls_ (both
    // sequentially consistent), so either the delivery sees no subscriber or detach waits
    // for its call.
    std::atomic<KyEventSubscriber*> subscriber_;  // null once detached
    std::atomic<bool> active_{true};
    std::atomic<int> inCalls_{0};  // notify calls running, and deliveries checking
    std::atomic<bool> dying_{false};
    std::deque<KyIntfPtr<KyEventIntf>> queue_;  // guarded by lock_ (asynchronous only)
    bool woken_ = false;                        // guarded by lock_: receiveWake is pending
};
