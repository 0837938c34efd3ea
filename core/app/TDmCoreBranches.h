#pragma once
// The core's branches part: the branch requests (posted as "workspaceRequest"
// events for the core script's workspace object, which carries them out when
// they reach it), the branch counters kept from the branch announcements, the
// AutoCreateBranches setting and the automatic branch maintenance thread.
//
// Threads: the GUI thread calls everything; the maintenance thread calls
// branchAdd, branchRemove and autoBranchNameGet, which read only the
// workspace id (replaced by a workspace load, never while that thread runs)
// and post. The counters and the setting are touched on the GUI thread only,
// and the thread is started and stopped from there, so there is no lock.
#include <functional>
#include <memory>
#include <set>
#include <utility>

#include "core/app/TDmCore.h"

class TDmCoreBranches {
public:
    // Creates the maintenance thread, idle.
    explicit TDmCoreBranches(TDmCore& core);
    // Stops the maintenance and waits for it.
    ~TDmCoreBranches();
    TDmCoreBranches(const TDmCoreBranches&) = delete;
    TDmCoreBranches& operator=(const TDmCoreBranches&) = delete;

    void branchAdd(const KyString& name, const KyString& description,
                   const KyIntfPtr<KyRpcMasterIntf>& ioMaster, bool p2p, bool autoStart);
    void branchRemove(const KyString& name);
    void branchesActivateAll();
    void branchesDeactivateAll();
    static KyString autoBranchNameGet();
    KyString defaultBranchNameGet() const;

    // ---- counters, from the "workspaceBranch" announcements ----
    void branchEventHandle(uint32_t id, const KyVariant& payload);
    // A reloaded workspace brings its own branches.
    void branchCountSet(int count) { branchCount_ = count; }
    int branchedCountGet() const { return branchCount_; }
    bool hasActiveBranches() const { return !activeBranches_.empty(); }

    // ---- the maintenance ----
    bool autoCreateBranchesGet() const { return autoCreateBranches_; }
    // A change stops the maintenance and restarts it when now on.
    void autoCreateBranchesSet(bool on);
    // The setting only: the maintenance is neither started nor stopped.
    void autoCreateBranchesStore(bool on) { autoCreateBranches_ = on; }
    // Stops the maintenance and waits for it (within one look).
    void maintainStop();
    // Starts the maintenance when AutoCreateBranches is on and it is idle.
    void maintainStartIfAllowed();
    // Runs work with the maintenance stopped; one that was running starts a
    // new run afterwards, also when work throws.
    void whileMaintainPausedRun(const std::function<void()>& work);
    TDmCore::BranchAutoMaintain& maintainGet() { return *maintain_; }

private:
    TDmCore& core_;
    int branchCount_ = 0;
    // The running branches by workspace id and name: a Deactivated counts only for a branch
    // that was Activated, so a failed activation cannot hide another running branch.
    std::set<std::pair<KyString, KyString>> activeBranches_;
    bool autoCreateBranches_ = false;
    std::unique_ptr<TDmCore::BranchAutoMaintain> maintain_;
};
