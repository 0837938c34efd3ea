#include "kycore/KyEventDispatcher.h"

#include <deque>
#include <mutex>
#include <vector>

#include "kycore/KyEventSlot.h"

namespace {
using SlotList = std::vector<std::shared_ptr<KyEventSlot>>;

// Two locks so that posting threads and the pumping thread rarely meet:
// posts append to `pending` under postLock; process() takes events from
// `ready` under takeLock and refills it with the whole of `pending` in one
// swap when it runs dry. Every event in `ready` is older than every event in
// `pending`, so the order stays FIFO. Lock order: takeLock before postLock.
// Subscriber lists are replaced, never changed in place, so process() and
// eventPost() walk a snapshot without holding a lock.
struct DispatcherState {
    std::mutex postLock;                     // guards pending and async
    std::deque<KyIntfPtr<KyEvent>> pending;  // guarded by postLock
    std::shared_ptr<const SlotList> async = std::make_shared<SlotList>();  // guarded by postLock
    std::mutex takeLock;                                                   // guards ready and sync
    std::deque<KyIntfPtr<KyEvent>> ready;                                  // guarded by takeLock
    std::shared_ptr<const SlotList> sync = std::make_shared<SlotList>();   // guarded by takeLock
};

// The lock that guards a slot's list.
std::mutex& listLock(DispatcherState& s, const KyEventSlot* slot) {
    return slot->isAsync() ? s.postLock : s.takeLock;
}

DispatcherState& state() {
    // Never destroyed: subscribers living in static objects may unsubscribe at exit.
    static DispatcherState* s = new DispatcherState;
    return *s;
}
}  // namespace

void KyEventDispatcher::eventPost(const KyString& category, uint32_t id, KyVariant payload) {
    KyIntfPtr<KyEvent> evt(new KyEvent(category, id, std::move(payload)));
    const KyEvent* raw = evt.get();  // kept alive by forAsync once the queue has it
    KyIntfPtr<KyEventIntf> forAsync;
    std::shared_ptr<const SlotList> async;
    auto& s = state();
    {
        std::lock_guard<std::mutex> l(s.postLock);
        if (!s.async->empty()) {
            async = s.async;
            forAsync = evt;
        }
        s.pending.push_back(std::move(evt));
    }
    if (!async) return;
    for (const auto& slot : *async)
        if (slot->matches(*raw)) slot->enqueue(forAsync);
}

bool KyEventDispatcher::process() {
    KyIntfPtr<KyEvent> evt;
    std::shared_ptr<const SlotList> subscribers;
    auto& s = state();
    {
        std::lock_guard<std::mutex> t(s.takeLock);
        if (s.ready.empty()) {
            std::lock_guard<std::mutex> p(s.postLock);
            s.ready.swap(s.pending);
        }
        if (s.ready.empty()) return false;
        evt = std::move(s.ready.front());
        s.ready.pop_front();
        subscribers = s.sync;
    }
    for (const auto& slot : *subscribers)
        if (slot->matches(*evt)) slot->deliver(*evt);
    return true;
}

bool KyEventDispatcher::hasPending() {
    auto& s = state();
    std::lock_guard<std::mutex> t(s.takeLock);
    if (!s.ready.empty()) return true;
    std::lock_guard<std::mutex> p(s.postLock);
    return !s.pending.empty();
}

void KyEventDispatcher::slotAdd(const std::shared_ptr<KyEventSlot>& slot) {
    auto& s = state();
    std::lock_guard<std::mutex> l(listLock(s, slot.get()));
    auto& list = slot->isAsync() ? s.async : s.sync;
    auto next = std::make_shared<SlotList>(*list);
    next->push_back(slot);
    list = std::move(next);
}

void KyEventDispatcher::slotRemove(const KyEventSlot* slot) {
    std::shared_ptr<const SlotList> old;  // released outside the lock
    auto& s = state();
    std::lock_guard<std::mutex> l(listLock(s, slot));
    auto& list = slot->isAsync() ? s.async : s.sync;
    auto next = std::make_shared<SlotList>();
    next->reserve(list->size());
    for (const auto& p : *list)
        if (p.get() != slot) next->push_back(p);
    old = std::move(list);
    list = std::move(next);
}
