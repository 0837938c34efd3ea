#pragma once
// The process-wide event dispatcher. Posting is safe from any thread: the
// event goes into the queue of every active asynchronous subscriber of its
// category at once, and into one FIFO for the synchronous subscribers, which
// receive it on the thread that calls process() (the GUI thread's pump).
// The state lives once in libkycore.so, so modules loaded with dlopen post
// into the same dispatcher as the program.
#include <cstdint>
#include <memory>

#include "kycore/KyVariant.h"

class KyEventSlot;
struct KyEventCategory;

class KyEventDispatcher {
public:
    static void eventPost(const KyString& category, uint32_t id, KyVariant payload = {});
    // Takes the oldest pending event and calls notify of each synchronous
    // subscriber that exists now, is active and lists the category, in the
    // order they were created. Returns false when nothing was pending. A
    // subscriber's exception ends the call and passes out; the event is
    // consumed and later subscribers do not receive it. Subscribers may be
    // created (they receive the next event) or destroyed (they receive nothing
    // more) inside notify.
    static bool process();
    // Whether an event waits for process(); a snapshot while other threads post.
    static bool hasPending();

private:
    friend class KyEventSubscriber;
    friend class KyEventSlot;
    // The one kept category of this name (kept for the process's life).
    static const KyEventCategory& categoryGet(const KyString& name);
    static void slotAdd(const std::shared_ptr<KyEventSlot>& slot);
    static void slotRemove(const KyEventSlot* slot);
};
