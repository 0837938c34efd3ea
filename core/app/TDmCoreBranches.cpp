/*
 * Turns the core's branch requests into posted workspace-request events, counts branches and
 * active branches from the workspace's branch events, and starts and stops the automatic
 * maintenance thread. The request methods change nothing directly: each posts a request that
 * carries the current workspace id. Activating all branches may also start the maintenance, while
 * deactivating all stops it first. The maintenance starts only while automatic creation is on and
 * the thread is idle.
 */
#include "core/app/TDmCoreBranches.h"

#include <QScopeGuard>
#include <QUuid>

#include "core/app/TDmCoreBranchAutoMaintain.h"
#include "core/events/TrovikEvents.h"
#include "kycore/KyEventDispatcher.h"
#include "kycore/KyStringI18n.h"

namespace {
using TrovikEvents::WorkspaceBranch;
using TrovikEvents::WorkspaceRequest;

// Accepted by the thread class for compatibility; it has no effect here.
constexpr int kMaintainPriority = 30;

void requestPost(uint32_t id, const KyVariant& payload) {
    KyEventDispatcher::eventPost(WorkspaceRequest::category, id, payload);
}
}  // namespace

TDmCoreBranches::TDmCoreBranches(TDmCore& core)
    : core_(core), maintain_(std::make_unique<TDmCore::BranchAutoMaintain>(&core)) {}

TDmCoreBranches::~TDmCoreBranches() = default;

// ---- requests ---------------------------------------------------------------

void TDmCoreBranches::branchAdd(const KyString& name, const KyString& description,
                                const KyIntfPtr<KyRpcMasterIntf>& ioMaster, bool p2p,
                                bool autoStart) {
    requestPost(WorkspaceRequest::workspaceRequestBranchAdd,
                WorkspaceRequest::branchAddPayload(core_.ws().idGet(), name, description,
                                                   KyVariant(ioMaster), p2p, autoStart));
}

void TDmCoreBranches::branchRemove(const KyString& name) {
    requestPost(WorkspaceRequest::workspaceRequestBranchRemove,
                WorkspaceRequest::payload(core_.ws().idGet(), name));
}

void TDmCoreBranches::branchesActivateAll() {
    KyWorkspace& ws = core_.ws();
    for (const KyString& name : ws.branchNamesGet())
        requestPost(WorkspaceRequest::workspaceRequestBranchActivate,
                    WorkspaceRequest::payload(ws.idGet(), name));
    maintainStartIfAllowed();
}

void TDmCoreBranches::branchesDeactivateAll() {
    maintainStop();
    // The maintenance has already stopped, so with no active branch only the deactivate requests
    // are skipped.
    if (!hasActiveBranches()) return;
    KyWorkspace& ws = core_.ws();
    for (const KyString& name : ws.branchNamesGet())
        requestPost(WorkspaceRequest::workspaceRequestBranchDeactivate,
                    WorkspaceRequest::payload(ws.idGet(), name));
}

KyString TDmCoreBranches::autoBranchNameGet() {
    // A fresh random UUID in braces and upper case, so automatic names do not repeat the user's
    // "Branch %d" names.
    return QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
}

KyString TDmCoreBranches::defaultBranchNameGet() const {
    // The format is translated first, so a branchCount of 3 gives "Branch 3" in English.
    return KyString::format(KyStringI18n::translate("Branch %d"),
                            core_.ws().impl().propertyGet("branchCount").asUInt32());
}

// ---- counters ---------------------------------------------------------------

void TDmCoreBranches::branchEventHandle(uint32_t id, const KyVariant& payload) {
    const std::pair<KyString, KyString> key{WorkspaceBranch::workspaceIdOf(payload),
                                            WorkspaceBranch::branchNameOf(payload)};
    switch (id) {
        case WorkspaceBranch::Added:
            // branchCount_ is the number of Added events minus the number of Removed ones.
            ++branchCount_;
            break;
        case WorkspaceBranch::Renamed:
            // The extra value is the name the branch had before. Its entry moves to the new name
            // only if one existed, so an inactive branch stays inactive after a rename.
            if (activeBranches_.erase(
                    {key.first, WorkspaceBranch::extraOf(id, payload).asString()}))
                activeBranches_.insert(key);
            break;
        case WorkspaceBranch::Activated:
            activeBranches_.insert(key);
            break;
        case WorkspaceBranch::Deactivated:
            activeBranches_.erase(key);
            break;
        case WorkspaceBranch::Removed:
            --branchCount_;
            activeBranches_.erase(key);
            break;
        default:
            break;
    }
}

// ---- the maintenance --------------------------------------------------------

void TDmCoreBranches::autoCreateBranchesSet(bool on) {
    if (on == autoCreateBranches_) return;
    // Stopping first means a change always restarts a clean run (known lists cleared), and turning
    // the flag off leaves the thread stopped.
    maintainStop();
    autoCreateBranches_ = on;
    maintainStartIfAllowed();
}

void TDmCoreBranches::maintainStop() {
    maintain_->stopAndWait();
}

void TDmCoreBranches::maintainStartIfAllowed() {
    // A running thread is left as is, so a second activation does not start it twice.
    if (autoCreateBranches_ && maintain_->stateGet() == KyThread::Idle)
        maintain_->start(kMaintainPriority, 0);
}

void TDmCoreBranches::whileMaintainPausedRun(const std::function<void()>& work) {
    // The maintenance asks the workspace object from its own thread, so it
    // must not run while work replaces the object; its next run starts afresh
    // with the new workspace, also when work failed.
    const bool maintaining = maintain_->stateGet() != KyThread::Idle;
    maintainStop();
    // The guard also runs when work throws, and it restarts only if the flag still allows it.
    const auto resume = qScopeGuard([&] {
        if (maintaining) maintainStartIfAllowed();
    });
    work();
}
