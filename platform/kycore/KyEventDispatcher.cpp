#include "kycore/KyEventDispatcher.h"

#include <algorithm>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "kycore/KyEventSlot.h"

namespace {
using SlotList = std::vector<std::shared_ptr<KyEventSlot>>;

// The posted events in posting order: many posting threads, one taking thread
// at a time (the caller holds the dispatcher's takeLock). Posting takes no
// lock: it swaps itself in as the newest event with one atomic exchange, then
// links its predecessor to itself. The queue always holds at least one link
// (the stub when no event is left), so posting and taking never touch the
// same link unless one event remains.
class PostQueue {
public:
    // Takes over one reference to evt.
    void push(KyEvent* evt) { linkPush(evt); }

    // The oldest event with the queue's reference, or null when none was
    // posted. Waits for a post that is half done (swapped in, not yet linked)
    // when later posts queue behind it, so the order stays FIFO.
    KyEvent* pop() {
        while (true) {
            bool halfDone = false;
            if (KyEventLink* l = tryPop(halfDone)) return static_cast<KyEvent*>(l);
            if (!halfDone) return nullptr;
            std::this_thread::yield();
        }
    }

    bool isEmpty() const {
        return tail_ == &stub_ && !stub_.next.load(std::memory_order_acquire) &&
               head_.load(std::memory_order_acquire) == &stub_;
    }

private:
    // The next event was written on a posting thread's core: its lines, and the heap's
    // header before it (read when it is freed), are fetched while this one is delivered.
    static void prefetch(const KyEvent* evt) {
        const char* p = reinterpret_cast<const char*>(evt);
        __builtin_prefetch(p - sizeof(void*));
        for (size_t at = 0; at < sizeof(KyEvent); at += 64) __builtin_prefetch(p + at);
    }

    void linkPush(KyEventLink* l) {
        l->next.store(nullptr, std::memory_order_relaxed);
        KyEventLink* prev = head_.exchange(l, std::memory_order_acq_rel);
        prev->next.store(l, std::memory_order_release);
    }

    KyEventLink* tryPop(bool& halfDone) {
        KyEventLink* tail = tail_;
        KyEventLink* next = tail->next.load(std::memory_order_acquire);
        if (tail == &stub_) {
            if (!next) {
                halfDone = head_.load(std::memory_order_acquire) != &stub_;
                return nullptr;
            }
            tail_ = tail = next;
            next = next->next.load(std::memory_order_acquire);
        }
        if (next) {
            tail_ = next;
            if (next != &stub_) prefetch(static_cast<const KyEvent*>(next));
            return tail;
        }
        // tail is the newest link it can see: only once the stub stands behind
        // it may it leave, so the queue never runs out of links.
        if (tail != head_.load(std::memory_order_acquire)) {
            halfDone = true;
            return nullptr;
        }
        linkPush(&stub_);
        next = tail->next.load(std::memory_order_acquire);
        if (next) {
            tail_ = next;
            return tail;
        }
        halfDone = true;
        return nullptr;
    }

    std::atomic<KyEventLink*> head_{&stub_};  // the newest link; posting threads swap it
    KyEventLink* tail_ = &stub_;              // the oldest link; the taking thread only
    KyEventLink stub_;
};

// Posting takes no lock (see PostQueue) unless an asynchronous subscriber
// exists; process() takes events under takeLock. Subscriber lists are
// replaced, never changed in place, so process() and eventPost() walk a
// snapshot without holding a lock.
struct DispatcherState {
    PostQueue posted;
    std::mutex asyncLock;                                                  // guards async
    std::shared_ptr<const SlotList> async = std::make_shared<SlotList>();  // guarded by asyncLock
    std::atomic<int> asyncCount{0};  // async's size, read by posts without the lock
    std::mutex takeLock;             // guards sync and the taking side of posted
    std::shared_ptr<const SlotList> sync = std::make_shared<SlotList>();  // guarded by takeLock
    std::mutex categoryLock;                                              // guards categories
    // Every category ever posted, kept for the process's life (a fixed vocabulary).
    std::unordered_map<QString, std::unique_ptr<const KyEventCategory>> categories;
};

// The lock that guards a slot's list.
std::mutex& listLock(DispatcherState& s, const KyEventSlot* slot) {
    return slot->isAsync() ? s.asyncLock : s.takeLock;
}

DispatcherState& state() {
    // Never destroyed: subscribers living in static objects may unsubscribe at exit.
    static DispatcherState* s = new DispatcherState;
    return *s;
}

void asyncEnqueue(DispatcherState& s, KyEvent& evt) {
    std::shared_ptr<const SlotList> async;
    {
        std::lock_guard<std::mutex> l(s.asyncLock);
        async = s.async;
    }
    const KyIntfPtr<KyEventIntf> forAsync(&evt);
    for (const auto& slot : *async)
        if (slot->matches(evt)) slot->enqueue(forAsync);
}

// Holds the reference an event came with and gives it up at the end of the scope (a
// counted pointer would add and drop one more, and take its own lock to adopt it).
struct EventRef {
    KyEvent* evt = nullptr;
    ~EventRef() {
        if (evt) evt->release();
    }
};
}  // namespace

// The kept category of this name. Each thread remembers the few it posts, so
// a post looks the table up (under its lock) only for a name new to the thread.
const KyEventCategory& KyEventDispatcher::categoryGet(const KyString& name) {
    constexpr size_t kRecent = 16;
    thread_local std::vector<const KyEventCategory*> recent;
    for (size_t i = 0; i < recent.size(); ++i) {
        const QString& kept = recent[i]->name.qt();
        // The kept text usually shares its buffer with the poster's constant.
        if (kept.constData() != name.qt().constData() && kept != name.qt()) continue;
        if (i > 0) std::swap(recent[i], recent[i - 1]);  // frequent names move to the front
        return *recent[i > 0 ? i - 1 : 0];
    }
    auto& s = state();
    const KyEventCategory* c;
    {
        std::lock_guard<std::mutex> l(s.categoryLock);
        auto& kept = s.categories[name.qt()];
        if (!kept) kept.reset(new KyEventCategory{name.qt()});
        c = kept.get();
    }
    if (recent.size() == kRecent) recent.pop_back();
    recent.push_back(c);
    return *c;
}

void KyEventDispatcher::eventPost(const KyString& category, uint32_t id, KyVariant payload) {
    auto& s = state();
    auto* evt = new KyEvent(categoryGet(category), id, std::move(payload));
    evt->addRef();  // the queue's reference
    if (s.asyncCount.load(std::memory_order_acquire) > 0) {
        try {
            asyncEnqueue(s, *evt);
        } catch (...) {
            evt->release();
            throw;
        }
    }
    s.posted.push(evt);
}

bool KyEventDispatcher::process() {
    EventRef taken;  // with the queue's reference
    std::shared_ptr<const SlotList> subscribers;
    auto& s = state();
    {
        std::lock_guard<std::mutex> t(s.takeLock);
        taken.evt = s.posted.pop();
        if (!taken.evt) return false;
        subscribers = s.sync;
    }
    KyEvent& evt = *taken.evt;
    for (const auto& slot : *subscribers)
        if (slot->matches(evt)) slot->deliver(evt);
    return true;
}

bool KyEventDispatcher::hasPending() {
    auto& s = state();
    std::lock_guard<std::mutex> t(s.takeLock);
    return !s.posted.isEmpty();
}

void KyEventDispatcher::slotAdd(const std::shared_ptr<KyEventSlot>& slot) {
    auto& s = state();
    std::lock_guard<std::mutex> l(listLock(s, slot.get()));
    auto& list = slot->isAsync() ? s.async : s.sync;
    auto next = std::make_shared<SlotList>(*list);
    next->push_back(slot);
    list = std::move(next);
    if (slot->isAsync()) s.asyncCount.store(int(list->size()), std::memory_order_release);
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
    if (slot->isAsync()) s.asyncCount.store(int(list->size()), std::memory_order_release);
}
