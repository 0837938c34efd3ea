#pragma once
// The dispatcher's record of one subscriber. The subscriber and the
// dispatcher's subscriber lists share it, so a post or a delivery that is
// under way when the subscriber dies still finds valid memory; it then finds
// the subscriber pointer cleared and does nothing.
#include <QString>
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
    void queueClear();

    // The subscriber is going: no call or queueing starts after this returns,
    // and a notify running on another thread has ended. A notify of this
    // subscriber running on the calling thread (it destroys itself) is left
    // to finish.
    void detach();

private:
    const std::vector<const KyEventCategory*> categories_;  // the dispatcher's kept ones
    const bool async_;
    mutable std::mutex lock_;        // guards every member below
    std::condition_variable cv_;     // async: the queue grew; sync: a notify ended while dying
    KyEventSubscriber* subscriber_;  // guarded by lock_; null once detached
    bool active_ = true;             // guarded by lock_
    int inCalls_ = 0;                // guarded by lock_: notify calls running
    bool dying_ = false;             // guarded by lock_
    std::deque<KyIntfPtr<KyEventIntf>> queue_;  // guarded by lock_ (asynchronous only)
};
