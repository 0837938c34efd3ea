#pragma once
// An asynchronous subscriber: while it is active, every event of its
// categories goes into its own queue the moment it is posted, from whatever
// thread posts; no pump is involved. Its owner thread takes the events out
// one at a time. Every member is safe from any thread.
#include "kycore/KyEventSubscriber.h"

class KyEventSubscriberAsync : public KyEventSubscriber {
public:
    // How long eventReceive waits for an event by default, so an idle loop
    // does not spin.
    static constexpr int kReceiveWaitMs = 10;

    explicit KyEventSubscriberAsync(const KyString& categories, int param = 0);

    // The next queued event; waits up to waitMs when the queue is empty and
    // gives an empty pointer when none came.
    KyIntfPtr<KyEventIntf> eventReceive(int waitMs = kReceiveWaitMs);
    // Ends a wait of eventReceive on another thread at once, without an
    // event; with none waiting, the next eventReceive does not wait.
    void receiveWake();
    // Drops every queued event.
    void reset();
};
