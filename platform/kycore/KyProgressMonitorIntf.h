#pragma once
// Progress of long operations: a monitor (one per workspace, shown by the main
// window's progress view) holds the tasks attached to it. A task lives while
// its maker holds it; once the last reference goes it leaves the monitor.
#include <functional>
#include <vector>

#include "kycore/KyBaseIntf.h"

// One operation in progress: an id, a text, a position out of a total, and a
// cancel request the operation may poll. Thread-safe.
class KyProgressMonitorTaskIntf : public virtual KyBaseIntf {
public:
    virtual KyString idGet() const = 0;
    virtual KyString textGet() const = 0;
    virtual void textSet(const KyString& text) = 0;
    virtual int64_t totalGet() const = 0;
    virtual int64_t positionGet() const = 0;
    virtual void positionSet(int64_t position) = 0;
    // Leaves the monitor now, before the last reference goes.
    virtual void done() = 0;
    // Set by whoever shows the task (a Cancel button); the operation polls it.
    virtual void cancelRequest() = 0;
    virtual bool isCancelRequested() const = 0;
    // The monitor the task reports its changes to; set by the monitor.
    virtual void monitorSet(const KyBaseIntf* monitor) = 0;
};

// Thread-safe: tasks are attached and changed from any thread.
class KyProgressMonitorIntf : public virtual KyBaseIntf {
public:
    // Called after any change (a task attached, changed or gone) on the thread
    // that made it; a view hands the call over to its own thread.
    using Listener = std::function<void()>;

    virtual KyString nameGet() const = 0;
    // The monitor does not keep the task alive.
    virtual void taskAttach(const KyIntfPtr<KyProgressMonitorTaskIntf>& task) = 0;
    virtual void taskDetach(KyProgressMonitorTaskIntf* task) = 0;
    // The living tasks, in the order they were attached.
    virtual std::vector<KyIntfPtr<KyProgressMonitorTaskIntf>> tasksGet() const = 0;
    // Once listenerRemove returns, that listener is neither running nor called again.
    virtual int listenerAdd(Listener listener) = 0;
    virtual void listenerRemove(int id) = 0;
    // Tells the listeners; tasks call it after they changed.
    virtual void changedNotify() = 0;
};
