#pragma once
// The script's workspace object (script class "KyWorkspace"): its id and
// name, the list of branches, the announcements on "workspace", and the
// handling of "workspaceRequest" events addressed to its id. Its stream form
// holds its id, its name and each branch in the branch's own form.
//
// Called from the GUI thread, branch workers and the maintenance thread at
// once: `lock_` guards the fields and is never held while calling a branch,
// the dispatcher or the log. Create and release it on the thread that runs
// the event pump (its request subscriber is synchronous). The branch list
// changes only there (requests, branchRename, stream reads), so a check of
// the names followed by a change cannot be overtaken.
//
// Branches are reached by name only (class "KyWorkspaceBranch"); their
// masters through the RPC master interface.
#include <memory>
#include <mutex>
#include <vector>

#include "kycore/KyEventSubscriber.h"
#include "kycore/KyReflectedObject.h"

namespace corescript {

class KysWorkspace : public KyReflectedObject {
public:
    static constexpr const char* className = "KyWorkspace";
    static constexpr const char* branchClassName = "KyWorkspaceBranch";

    explicit KysWorkspace(const KyString& name = {});
    ~KysWorkspace() override;

    static const KyClassInfo& classInfoGetStatic();
    const KyClassInfo& classInfoGet() const override { return classInfoGetStatic(); }

    KyString get_id() const;
    KyString get_name() const;
    KyStringArray get_branchNames() const;
    uint32_t get_branchCount() const;
    bool get_hasAnyActiveBranch() const;
    KyVariant get_branches() const;
    KyVariant get_scriptHost() const;

    // The branch of that name; empty when there is none.
    KyVariant branchGet(const KyString& name) const;
    // Throws KyException when oldName names no branch or newName is taken by
    // another one; the branch announces the new name.
    void branchRename(const KyString& oldName, const KyString& newName);
    // Whether a branch's master has a channel with that id; `flag` is
    // accepted and not used: every branch counts.
    bool alreadyHaveBranchWithChannelId(const KyString& channelId, bool flag) const;
    // The name of the branch whose channel has that id; empty when none.
    KyString branchNameFindByChannelId(const KyString& channelId) const;
    // A node of that id found by the branch branchName: every other branch
    // drops it. True when one did (the node has moved here).
    bool nodeCheckAndDiscard(const KyString& nodeId, const KyString& branchName);

    // Posts "workspace" id with [workspace id, this object] (and extra, when not empty).
    void evtPost(uint32_t id, const KyVariant& extra) const;
    // The core has rebuilt its modules from this workspace: start the branches
    // that start by themselves and can, then announce the workspace loaded.
    void loadFinalize();

    void streamWrite(KyStreamIntf& stream) const override;
    void streamRead(KyStreamIntf& stream) override;

private:
    class RequestSubscriber;

    // A "workspaceRequest" event; other workspaces' requests are ignored.
    void requestNotify(const KyEventIntf& evt);
    void requestHandle(uint32_t id, const KyVariant& payload);
    // Refuses a taken name; Added is posted before the branch may start.
    void branchAdd(const KyString& name, const KyVariant& payload);
    // Stops the branch, removes its nodes, drops it, then posts Removed.
    void branchRemove(const KyVariant& branch);
    std::vector<KyVariant> branchesSnapshot() const;
    static KyString channelIdOf(const KyVariant& branch);

    mutable std::mutex lock_;          // guards id_, name_ and branches_
    KyString id_;                      // guarded by lock_
    KyString name_;                    // guarded by lock_
    std::vector<KyVariant> branches_;  // the branch objects, in order; guarded by lock_
    std::unique_ptr<RequestSubscriber>
        subscriber_;  // set in the constructor, reset first in the destructor
};

}  // namespace corescript
