// TDmCore: the branch requests and the control of the automatic branch maintenance.
#include <QUuid>

#include "core/app/TDmCore.h"
#include "core/app/TDmCoreBranchAutoMaintain.h"
#include "core/events/TrovikEvents.h"
#include "kycore/KyEventDispatcher.h"
#include "kycore/KyStringI18n.h"

namespace {
using TrovikEvents::WorkspaceRequest;

// Accepted by the thread class for compatibility; it has no effect here.
constexpr int kMaintainPriority = 30;

void requestPost(uint32_t id, const KyVariant& payload) {
    KyEventDispatcher::eventPost(WorkspaceRequest::category, id, payload);
}
}  // namespace

void TDmCore::branchAdd(const KyString& name, const KyString& description,
                        const KyIntfPtr<KyRpcMasterIntf>& ioMaster, bool p2p, bool autoStart) {
    requestPost(WorkspaceRequest::workspaceRequestBranchAdd,
                WorkspaceRequest::branchAddPayload(ws_.idGet(), name, description,
                                                   KyVariant(ioMaster), p2p, autoStart));
}

void TDmCore::branchRemove(const KyString& name) {
    requestPost(WorkspaceRequest::workspaceRequestBranchRemove,
                WorkspaceRequest::payload(ws_.idGet(), name));
}

void TDmCore::branchesActivateAll() {
    for (const KyString& name : ws_.branchNamesGet())
        requestPost(WorkspaceRequest::workspaceRequestBranchActivate,
                    WorkspaceRequest::payload(ws_.idGet(), name));
    branchAutoMaintainStartIfAllowed();
}

void TDmCore::branchesDeactivateAll() {
    branchAutoMaintainStop();
    if (!hasActiveBranches()) return;
    for (const KyString& name : ws_.branchNamesGet())
        requestPost(WorkspaceRequest::workspaceRequestBranchDeactivate,
                    WorkspaceRequest::payload(ws_.idGet(), name));
}

void TDmCore::branchesAutoCreatePause() {
    branchAutoMaintainStop();
}

void TDmCore::branchesAutoCreateContinue() {
    branchAutoMaintainStartIfAllowed();
}

void TDmCore::autoCreateBranchesSet(bool on) {
    if (on == autoCreateBranches_) return;
    branchAutoMaintainStop();
    autoCreateBranches_ = on;
    branchAutoMaintainStartIfAllowed();
}

KyString TDmCore::autoBranchNameGet() {
    return QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
}

KyString TDmCore::defaultBranchNameGet() const {
    return KyString::format(KyStringI18n::translate("Branch %d"),
                            ws_.impl().propertyGet("branchCount").asUInt32());
}

void TDmCore::branchAutoMaintainStop() {
    branchAutoMaintain_->stopAndWait();
}

void TDmCore::branchAutoMaintainStartIfAllowed() {
    if (autoCreateBranches_ && branchAutoMaintain_->stateGet() == KyThread::Idle)
        branchAutoMaintain_->start(kMaintainPriority, 0);
}
