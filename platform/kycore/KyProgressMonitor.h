#pragma once
// The progress monitor: holds its tasks by weak reference and tells its
// listeners about every change.
#include <map>
#include <memory>
#include <mutex>

#include "kycore/KyProgressMonitorIntf.h"

class KyProgressMonitor : public KyProgressMonitorIntf {
public:
    static KyIntfPtr<KyProgressMonitorIntf> create(const KyString& name);

    KyString nameGet() const override { return name_; }
    void taskAttach(const KyIntfPtr<KyProgressMonitorTaskIntf>& task) override;
    void taskDetach(KyProgressMonitorTaskIntf* task) override;
    std::vector<KyIntfPtr<KyProgressMonitorTaskIntf>> tasksGet() const override;
    int listenerAdd(Listener listener) override;
    void listenerRemove(int id) override;
    void changedNotify() override;

private:
    explicit KyProgressMonitor(const KyString& name) : name_(name) {}

    // A listener runs under its own lock, so that removing it waits for a
    // running call; recursive, so a listener may remove itself.
    struct ListenerSlot {
        std::recursive_mutex lock;  // guards fn
        Listener fn;                // guarded by lock; empty once removed
    };

    const KyString name_;
    mutable std::mutex lock_;                                 // guards the members below
    mutable std::vector<KyWeakRef> tasks_;                    // guarded by lock_
    std::map<int, std::shared_ptr<ListenerSlot>> listeners_;  // guarded by lock_
    int nextListener_ = 1;                                    // guarded by lock_
};
