#pragma once
// Root of every framework object reached through interfaces: an intrusive
// reference count, interface query by dynamic_cast, a type name, object
// equality, and weak references that read as empty once the object is gone.
#include <atomic>
#include <memory>
#include <mutex>

#include "kycore/KyString.h"

class KyBaseIntf;

// Shared between an object and its weak references. `obj` is cleared under
// `lock` when the object dies.
struct KyWeakBlock {
    std::mutex lock;            // guards obj
    KyBaseIntf* obj = nullptr;  // guarded by lock
};

class KyBaseIntf {
public:
    KyBaseIntf() = default;
    KyBaseIntf(const KyBaseIntf&) : KyBaseIntf() {}
    KyBaseIntf& operator=(const KyBaseIntf&) { return *this; }
    virtual ~KyBaseIntf();

    void addRef() const { refs_.fetch_add(1, std::memory_order_relaxed); }
    // The last release deletes a heap-owned object.
    void release() const;
    // Increments only while the count is above zero; for weak references.
    bool tryAddRef() const;
    int refCountGet() const { return refs_.load(); }

    // Objects whose life is managed elsewhere (an owner component, a static
    // singleton) are not deleted by the last release.
    void heapOwnedSet(bool on) { heapOwned_ = on; }
    bool isHeapOwned() const { return heapOwned_; }

    virtual KyString typeNameGet() const;
    // Equality of two objects; identity unless a class says otherwise.
    virtual bool isEqual(const KyBaseIntf* other) const { return other == this; }

    template <class T>
    T* queryIntf() {
        return dynamic_cast<T*>(this);
    }
    template <class T>
    const T* queryIntf() const {
        return dynamic_cast<const T*>(this);
    }

    std::shared_ptr<KyWeakBlock> weakBlockGet() const;

private:
    void weakDetach() const;

    mutable std::atomic<int> refs_{0};
    bool heapOwned_ = true;
    mutable std::mutex weakLock_;                // guards weak_
    mutable std::shared_ptr<KyWeakBlock> weak_;  // guarded by weakLock_
    // Set (under weakLock_) once weak_ is made: most objects never get a weak
    // reference, and their release then skips the lock.
    mutable std::atomic<bool> weakMade_{false};
};

template <class T>
class KyIntfPtr;

// Counted pointer to an interface. Copy and replace take the pointer's own
// spin lock, so one pointer may be copied by one thread while another replaces
// it; calls through it run outside that lock.
template <class T>
class KyIntfPtr {
public:
    KyIntfPtr() = default;
    KyIntfPtr(std::nullptr_t) {}
    KyIntfPtr(T* p) : p_(p) {
        if (p_) asBase(p_)->addRef();
    }
    KyIntfPtr(const KyIntfPtr& o) : p_(o.acquire()) {}
    KyIntfPtr(KyIntfPtr&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    KyIntfPtr(const KyIntfPtr<U>& o) : p_(o.acquire()) {}
    ~KyIntfPtr() {
        if (p_) asBase(p_)->release();
    }

    KyIntfPtr& operator=(const KyIntfPtr& o) {
        if (this != &o) reset(o.acquire(), false);
        return *this;
    }
    KyIntfPtr& operator=(KyIntfPtr&& o) noexcept {
        if (this != &o) {
            T* p = o.p_;
            o.p_ = nullptr;
            reset(p, false);
        }
        return *this;
    }
    // Replaces the held object; `addRef` false adopts a reference already taken.
    void reset(T* p = nullptr, bool addRef = true) {
        if (p && addRef) asBase(p)->addRef();
        lock();
        T* old = p_;
        p_ = p;
        unlock();
        if (old) asBase(old)->release();
    }

    // Another interface of the same object; empty when it has none.
    template <class U>
    KyIntfPtr<U> query() const {
        KyIntfPtr<T> self(*this);
        if (!self.p_) return {};
        return KyIntfPtr<U>(dynamic_cast<U*>(self.p_));
    }

    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    friend bool operator==(const KyIntfPtr& a, const KyIntfPtr& b) { return a.p_ == b.p_; }

    // The held pointer with one reference added for the caller.
    T* acquire() const {
        lock();
        T* p = p_;
        if (p) asBase(p)->addRef();
        unlock();
        return p;
    }

private:
    template <class U>
    friend class KyIntfPtr;
    static const KyBaseIntf* asBase(const T* p) { return static_cast<const KyBaseIntf*>(p); }
    void lock() const {
        while (lock_.test_and_set(std::memory_order_acquire)) {
        }
    }
    void unlock() const { lock_.clear(std::memory_order_release); }

    T* p_ = nullptr;  // guarded by lock_ on change
    mutable std::atomic_flag lock_ = ATOMIC_FLAG_INIT;
};

// Makes a heap object and hands it to a counted pointer.
template <class T, class... A>
KyIntfPtr<T> kyMake(A&&... a) {
    return KyIntfPtr<T>(new T(std::forward<A>(a)...));
}

// A non-owning reference: lock() gives the object while it lives, empty after.
class KyWeakRef {
public:
    KyWeakRef() = default;
    explicit KyWeakRef(const KyBaseIntf* obj) : block_(obj ? obj->weakBlockGet() : nullptr) {}
    KyIntfPtr<KyBaseIntf> lock() const;
    bool isAlive() const { return bool(lock()); }
    // The object's address for identity checks, without keeping it alive.
    const KyBaseIntf* addressGet() const;

private:
    std::shared_ptr<KyWeakBlock> block_;
};
