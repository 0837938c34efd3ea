/*
 * Implements intrusive counting and weak references: an object lazily gets a shared KyWeakBlock
 * pointing back at it, weakDetach clears that pointer under the block's lock at the last release
 * or in the destructor, and KyWeakRef::lock reads it under the same lock, taking a reference only
 * while the count is above zero.
 */
#include "kycore/KyBaseIntf.h"

#include <typeinfo>

KyBaseIntf::~KyBaseIntf() {
    weakDetach();
}

void KyBaseIntf::release() const {
    // Objects that are not heap-owned reach zero and stay alive; detaching first stops weak
    // references before deletion begins.
    if (refs_.fetch_sub(1, std::memory_order_acq_rel) == 1 && heapOwned_) {
        weakDetach();
        delete this;
    }
}

bool KyBaseIntf::tryAddRef() const {
    int n = refs_.load(std::memory_order_relaxed);
    // On failure, compare_exchange_weak reloads n, so the loop gives up once another thread has
    // dropped the count to zero.
    while (n > 0)
        if (refs_.compare_exchange_weak(n, n + 1, std::memory_order_acq_rel)) return true;
    return false;
}

KyString KyBaseIntf::typeNameGet() const {
    return typeid(*this).name();
}

std::shared_ptr<KyWeakBlock> KyBaseIntf::weakBlockGet() const {
    std::lock_guard<std::mutex> l(weakLock_);
    if (!weak_) {
        weak_ = std::make_shared<KyWeakBlock>();
        weak_->obj = const_cast<KyBaseIntf*>(this);
        weakMade_.store(true, std::memory_order_release);
    }
    return weak_;
}

void KyBaseIntf::weakDetach() const {
    // A weak reference is made by a holder of the object, before the last
    // release or the destruction that runs this.
    if (!weakMade_.load(std::memory_order_acquire)) return;
    std::shared_ptr<KyWeakBlock> w;
    {
        std::lock_guard<std::mutex> l(weakLock_);
        w = weak_;
    }
    if (!w) return;
    std::lock_guard<std::mutex> l(w->lock);
    w->obj = nullptr;
}

KyIntfPtr<KyBaseIntf> KyWeakRef::lock() const {
    if (!block_) return {};
    std::lock_guard<std::mutex> l(block_->lock);
    KyBaseIntf* o = block_->obj;
    if (!o) return {};
    // A heap-owned object at count zero is being destroyed; others live on.
    if (o->isHeapOwned()) {
        if (!o->tryAddRef()) return {};
        KyIntfPtr<KyBaseIntf> p;
        // Adopts the reference tryAddRef already took instead of adding another.
        p.reset(o, false);
        return p;
    }
    return KyIntfPtr<KyBaseIntf>(o);
}

const KyBaseIntf* KyWeakRef::addressGet() const {
    if (!block_) return nullptr;
    std::lock_guard<std::mutex> l(block_->lock);
    return block_->obj;
}
