// The branch's worker: enter step, loop and exit step.
#include "core/app/TrovikEvents.h"
#include "core/workspace/KyWorkspaceBranch.h"
#include "kycore/KyException.h"

using TrovikEvents::WorkspaceBranch;

void KyWorkspaceBranch::Worker::onEnterWorker() {
    KyWorkspaceBranch& b = *branch_;
    b.active_ = false;
    // Events posted while the branch was inactive were never queued; events
    // of an earlier run are dropped.
    b.queue_.reset();
    b.queue_.activeSet(true);
    b.pool_.initialize();
    b.healthCheckCursor_ = 0;
    b.recoveryCursor_ = 0;
    // Stopped before it began: open nothing and announce nothing.
    if (checkForStopping(0)) return;
    const KyIntfPtr<KyRpcMasterIntf> master = b.ioMaster_;
    if (!master) throw KyException("Branch '%s' has no I/O master", b.get_name());
    master->open();
    b.active_ = true;
    b.evtPost(WorkspaceBranch::Activated, KyVariant::null);
}

int KyWorkspaceBranch::Worker::worker() {
    while (!checkForStopping(0))
        if (!branch_->workerPass()) checkForStopping(kIdleWaitMs);
    return 0;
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
    if (b.active_.exchange(false)) b.evtPost(WorkspaceBranch::Deactivated, errorLogGet());
}

bool KyWorkspaceBranch::workerPass() {
    // The node operations of a pass (health check, recovery, discovery) join
    // here, each after its own evtProcess, once the branch finds nodes.
    return evtProcess();
}

bool KyWorkspaceBranch::evtProcess() {
    const KyIntfPtr<KyEventIntf> evt = queue_.eventReceive(0);
    if (!evt) return false;
    // Routing to the device and node objects of the online nodes joins here
    // with the nodes; until then no event has an addressee in this branch.
    return true;
}
