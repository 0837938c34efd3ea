/*
 * Keeps weak references to tasks and a map of listener slots, both guarded by lock_. Attaching or
 * detaching a task updates the list, points the task at this monitor or clears that, and notifies
 * the listeners. Notification first copies the slots under lock_, then runs each listener under
 * its own slot lock with lock_ released.
 */
#include "kycore/KyProgressMonitor.h"

#include <algorithm>

KyIntfPtr<KyProgressMonitorIntf> KyProgressMonitor::create(const KyString& name) {
    return KyIntfPtr<KyProgressMonitorIntf>(new KyProgressMonitor(name));
}

void KyProgressMonitor::taskAttach(const KyIntfPtr<KyProgressMonitorTaskIntf>& task) {
    if (!task) return;
    {
        std::lock_guard<std::mutex> l(lock_);
        // Tasks are matched by address, so attaching the same task twice keeps a single entry.
        const bool known = std::any_of(tasks_.begin(), tasks_.end(), [&](const KyWeakRef& w) {
            return w.addressGet() == task.get();
        });
        if (!known) tasks_.emplace_back(task.get());
    }
    // Done after lock_ is released, so the task's own lock is never taken while lock_ is held.
    task->monitorSet(this);
    changedNotify();
}

void KyProgressMonitor::taskDetach(KyProgressMonitorTaskIntf* task) {
    {
        std::lock_guard<std::mutex> l(lock_);
        // Also drops entries whose tasks are already gone, such as a task calling this from its
        // destructor.
        std::erase_if(tasks_, [&](const KyWeakRef& w) {
            const KyBaseIntf* a = w.addressGet();
            return !a || a == task;
        });
    }
    if (task) task->monitorSet(nullptr);
    changedNotify();
}

std::vector<KyIntfPtr<KyProgressMonitorTaskIntf>> KyProgressMonitor::tasksGet() const {
    std::vector<KyIntfPtr<KyProgressMonitorTaskIntf>> out;
    std::lock_guard<std::mutex> l(lock_);
    // Dead entries are pruned while the list is read; tasks_ is mutable for this reason. Attach
    // order is preserved.
    std::erase_if(tasks_, [&](const KyWeakRef& w) {
        auto t = w.lock().query<KyProgressMonitorTaskIntf>();
        if (!t) return true;
        out.push_back(t);
        return false;
    });
    return out;
}

int KyProgressMonitor::listenerAdd(Listener listener) {
    auto slot = std::make_shared<ListenerSlot>();
    slot->fn = std::move(listener);
    std::lock_guard<std::mutex> l(lock_);
    listeners_[nextListener_] = slot;
    // Ids start at 1 and only increase, so a removed id is never handed out again.
    return nextListener_++;
}

void KyProgressMonitor::listenerRemove(int id) {
    std::shared_ptr<ListenerSlot> slot;
    {
        std::lock_guard<std::mutex> l(lock_);
        auto it = listeners_.find(id);
        if (it == listeners_.end()) return;
        slot = it->second;
        listeners_.erase(it);
    }
    std::lock_guard<std::recursive_mutex> l(slot->lock);  // waits for a running call
    slot->fn = nullptr;
}

void KyProgressMonitor::changedNotify() {
    std::vector<std::shared_ptr<ListenerSlot>> targets;
    {
        std::lock_guard<std::mutex> l(lock_);
        // Listeners then run without lock_, so they may add or remove listeners. A shared slot
        // stays valid after removal, and its fn then reads empty.
        for (const auto& [id, slot] : listeners_) targets.push_back(slot);
    }
    for (const auto& slot : targets) {
        std::lock_guard<std::recursive_mutex> l(slot->lock);
        if (slot->fn) slot->fn();
    }
}
