// The branch's worker: enter step, loop, exit step and the routing of queued
// events to the device and node objects of the online nodes.
//
// A stop that arrives before the enter step: set_active(false) looks at the
// thread's state as well as the active flag, so a worker that was started
// but has not announced itself is still stopped and waited for. Its enter
// step sees the pending stop before it opens the master and returns; the
// loop does not run, and the exit step announces nothing, because nothing
// was opened or announced. Every start is thus paired: either Activated and
// Deactivated, or (a failed open) Deactivated with the error alone, or
// nothing at all.
#include <QDeadlineTimer>

#include "core/events/TrovikEvents.h"
#include "core/workspace/KyWorkspaceBranch.h"
#include "kycomm/KyCommException.h"
#include "kycore/KyException.h"

using TrovikEvents::ToDevice;
using TrovikEvents::WorkspaceBranch;
using TrovikEvents::WorkspaceNodeRequest;

void KyWorkspaceBranch::Worker::onEnterWorker() {
    KyWorkspaceBranch& b = *branch_;
    currentNameSet("branch " + b.get_name());
    b.active_ = false;
    announceEnd_ = false;
    // Events posted while the branch was inactive were never queued; events
    // of an earlier run are dropped.
    b.queue_.reset();
    b.queue_.activeSet(true);
    b.pool_.initialize();
    b.healthCheckCursor_ = 0;
    b.recoveryCursor_ = 0;
    // Stopped before it began: open nothing and announce nothing.
    if (checkForStopping(0)) return;
    // From here the end is announced: a start that cannot open the master
    // is a failed activation, reported by Deactivated with the error (the
    // thread's log), never by Activated.
    announceEnd_ = true;
    const KyIntfPtr<KyRpcMasterIntf> master = b.ioMaster_;
    if (!master) throw KyException("Branch '%s' has no I/O master", b.get_name());
    masterOpen(*master);
    b.active_ = true;
    b.evtPost(WorkspaceBranch::Activated, KyVariant::null);
}

void KyWorkspaceBranch::Worker::masterOpen(KyRpcMasterIntf& master) {
    const QDeadlineTimer deadline(kOpenBusyWaitMs);
    for (;;) {
        try {
            master.open();
            return;
        } catch (const KyCommException& e) {
            // The last failure is the one reported; a stop ends the wait.
            if (e.kindGet() != KyCommException::Busy || deadline.hasExpired() ||
                checkForStopping(kOpenBusyRetryMs))
                throw;
        }
    }
}

int KyWorkspaceBranch::Worker::worker() {
    // A pass that routed nothing and changed no node waits for the next
    // event, at most kIdleWaitMs, so an idle branch does not spin and a
    // request is served the moment it comes; a stop ends the wait.
    while (!checkForStopping(0))
        if (!branch_->workerPass()) branch_->evtProcess(kIdleWaitMs);
    return 0;
}

void KyWorkspaceBranch::Worker::onStopRequest() {
    branch_->queue_.receiveWake();
}

void KyWorkspaceBranch::Worker::onExitWorker() {
    KyWorkspaceBranch& b = *branch_;
    b.queue_.activeSet(false);
    b.queue_.reset();  // still queued: dropped without being routed
    // A failing node or master must not keep the branch from announcing its
    // end: the failure goes into the log that Deactivated carries.
    try {
        b.allNodesOfflineSet();
    } catch (...) {
        errorLogAdd(KyException::currentMessageGet());
    }
    try {
        if (const KyIntfPtr<KyRpcMasterIntf> master = b.ioMaster_) master->close();
    } catch (...) {
        errorLogAdd(KyException::currentMessageGet());
    }
    const bool wasActive = b.active_.exchange(false);
    if (wasActive || announceEnd_) b.evtPost(WorkspaceBranch::Deactivated, errorLogGet());
    announceEnd_ = false;
}

bool KyWorkspaceBranch::workerPass() {
    // The queued events before each node operation; a stop is looked for
    // between them, so it waits for the exchange that runs, not for the whole pass.
    worked_ = false;
    bool routed = eventsServe();
    if (isStopping()) return true;
    activeNodesCheck();
    if (!p2p_) {
        if (isStopping()) return true;
        routed = eventsServe() || routed;
        if (isStopping()) return true;
        lostNodesTryRecover();
    }
    if (isStopping()) return true;
    routed = eventsServe() || routed;
    if (isStopping()) return true;
    nodeTryAddNew();
    return routed || worked_;
}

bool KyWorkspaceBranch::eventsServe() {
    int served = 0;
    while (served < kEventsPerStepMax && !isStopping() && evtProcess()) ++served;
    return served > 0;
}

bool KyWorkspaceBranch::evtProcess(int waitMs) {
    const KyIntfPtr<KyEventIntf> evt = queue_.eventReceive(waitMs);
    if (!evt) return false;
    const KyString& category = evt->categoryGet();
    if (category == ToDevice::category)
        deviceRequestRoute(*evt);
    else if (category == WorkspaceNodeRequest::category)
        nodeRequestRoute(*evt);
    return true;
}

void KyWorkspaceBranch::deviceRequestRoute(KyEventIntf& evt) {
    const KyVariant& payload = evt.payloadGet();
    const KyString target = payload.item(0).asString();
    const KyIntfPtr<KyAssocContainerIntf> active = activeNodes_;
    const uint32_t id = evt.idGet();
    if (target == ToDevice::all) {
        // Not marked handled: every other active branch serves its own nodes.
        for (const KyVariant& key : get_activeIds().items()) {
            if (isStopping()) return;
            // A node that went offline meanwhile (another thread) is skipped.
            const KyVariant node = active->valueOf(key.asString());
            if (!node.isEmpty()) node.propertyGet("device").call("evtHandle", id, payload);
        }
        return;
    }
    // A node of another branch, or offline: not ours to answer.
    const KyVariant node = active->valueOf(target);
    if (node.isEmpty()) return;
    node.propertyGet("device").call("evtHandle", id, payload);
    evt.handledSet(true);
}

void KyWorkspaceBranch::nodeRequestRoute(KyEventIntf& evt) {
    const KyString nodeId = WorkspaceNodeRequest::nodeIdOf(evt.payloadGet());
    const KyVariant node = KyIntfPtr<KyAssocContainerIntf>(activeNodes_)->valueOf(nodeId);
    if (node.isEmpty()) return;
    node.call("evtHandle", evt.idGet(), nodeId);
    evt.handledSet(true);
}
