/*
 * Ties a subscriber to a slot that the dispatcher also holds. The constructor makes the slot
 * pointing back at this object and registers it, and the destructor unregisters it and then
 * detaches it. The active flag lives in the slot.
 */
#include "kycore/KyEventSubscriber.h"

#include "kycore/KyEventDispatcher.h"
#include "kycore/KyEventSlot.h"

KyEventSubscriber::KyEventSubscriber(const KyString& categories, int param)
    : KyEventSubscriber(categories, param, false) {}

KyEventSubscriber::KyEventSubscriber(const KyString& categories, int param, bool async)
    : slot_(std::make_shared<KyEventSlot>(this, categories, async)), param_(param) {
    KyEventDispatcher::slotAdd(slot_);
}

KyEventSubscriber::~KyEventSubscriber() {
    // The slot is unregistered first, then detached. Being shared, it is not freed here.
    KyEventDispatcher::slotRemove(slot_.get());
    slot_->detach();
}

void KyEventSubscriber::activeSet(bool on) {
    slot_->activeSet(on);
}

bool KyEventSubscriber::isActive() const {
    return slot_->isActive();
}
