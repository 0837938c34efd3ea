/*
 * Holds a task's text, position and cancel flag under lock_, plus a weak reference to its monitor.
 * Every change releases lock_ and then asks the monitor, if it still lives, to notify its
 * listeners. done detaches the task through the monitor, which clears the monitor reference again
 * via monitorSet.
 */
#include "kycore/KyProgressMonitorTask.h"

KyIntfPtr<KyProgressMonitorTaskIntf> KyProgressMonitorTask::create(const KyString& id,
                                                                   const KyString& text,
                                                                   int64_t total,
                                                                   int64_t position) {
    return KyIntfPtr<KyProgressMonitorTaskIntf>(
        new KyProgressMonitorTask(id, text, total, position));
}

KyProgressMonitorTask::~KyProgressMonitorTask() {
    // The monitor's weak reference already reads empty; it drops it on this notice.
    changed();
}

KyString KyProgressMonitorTask::textGet() const {
    std::lock_guard<std::mutex> l(lock_);
    return text_;
}

void KyProgressMonitorTask::textSet(const KyString& text) {
    {
        std::lock_guard<std::mutex> l(lock_);
        text_ = text;
    }
    changed();
}

int64_t KyProgressMonitorTask::positionGet() const {
    std::lock_guard<std::mutex> l(lock_);
    return position_;
}

void KyProgressMonitorTask::positionSet(int64_t position) {
    {
        std::lock_guard<std::mutex> l(lock_);
        position_ = position;
    }
    changed();
}

void KyProgressMonitorTask::done() {
    // taskDetach calls back monitorSet(nullptr), which takes lock_; lock_ is therefore not held
    // here.
    if (auto monitor = monitorGet()) monitor->taskDetach(this);
}

void KyProgressMonitorTask::cancelRequest() {
    {
        std::lock_guard<std::mutex> l(lock_);
        cancel_ = true;
    }
    changed();
}

bool KyProgressMonitorTask::isCancelRequested() const {
    std::lock_guard<std::mutex> l(lock_);
    return cancel_;
}

void KyProgressMonitorTask::monitorSet(const KyBaseIntf* monitor) {
    std::lock_guard<std::mutex> l(lock_);
    // A weak reference, so the task does not keep its monitor alive.
    monitor_ = KyWeakRef(monitor);
}

KyIntfPtr<KyProgressMonitorIntf> KyProgressMonitorTask::monitorGet() const {
    KyIntfPtr<KyBaseIntf> m;
    {
        std::lock_guard<std::mutex> l(lock_);
        // lock_ is released before the monitor is used, because the monitor's calls can re-enter
        // this task's locked methods.
        m = monitor_.lock();
    }
    return m.query<KyProgressMonitorIntf>();
}

void KyProgressMonitorTask::changed() const {
    // With no monitor, or a monitor that is gone, the change goes unreported.
    if (auto monitor = monitorGet()) monitor->changedNotify();
}
