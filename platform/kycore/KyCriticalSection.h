#pragma once
// A re-entrant lock: the owning thread may enter again (each enter needs its
// leave). lock/unlock make it usable with the standard lock helpers.
#include <mutex>

class KyCriticalSection {
public:
    KyCriticalSection() = default;
    KyCriticalSection(const KyCriticalSection&) = delete;
    KyCriticalSection& operator=(const KyCriticalSection&) = delete;

    void enter() { m_.lock(); }
    void leave() { m_.unlock(); }
    bool tryEnter() { return m_.try_lock(); }

    void lock() { enter(); }
    void unlock() { leave(); }
    bool try_lock() { return tryEnter(); }

private:
    std::recursive_mutex m_;
};

// Holds a critical section for its scope.
class KyCriticalSectionLocker {
public:
    explicit KyCriticalSectionLocker(KyCriticalSection& cs) : cs_(cs) { cs_.enter(); }
    ~KyCriticalSectionLocker() { cs_.leave(); }
    KyCriticalSectionLocker(const KyCriticalSectionLocker&) = delete;
    KyCriticalSectionLocker& operator=(const KyCriticalSectionLocker&) = delete;

private:
    KyCriticalSection& cs_;
};
