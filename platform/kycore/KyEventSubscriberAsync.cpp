/*
 * Adds the receiving side to a subscriber. The base is built with its slot in asynchronous mode,
 * and receiving, waking and clearing all pass straight to that shared slot.
 */
#include "kycore/KyEventSubscriberAsync.h"

#include "kycore/KyEventSlot.h"

KyEventSubscriberAsync::KyEventSubscriberAsync(const KyString& categories, int param)
    : KyEventSubscriber(categories, param, true) {}

KyIntfPtr<KyEventIntf> KyEventSubscriberAsync::eventReceive(int waitMs) {
    return slot_->receive(waitMs);
}

void KyEventSubscriberAsync::receiveWake() {
    slot_->receiveWake();
}

void KyEventSubscriberAsync::reset() {
    slot_->queueClear();
}
