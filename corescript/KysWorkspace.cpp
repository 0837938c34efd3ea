/*
 * Implements the workspace: an id, a name and an ordered list of branch objects that are driven
 * only through their script properties and methods. Changes arrive as workspace request events:
 * the subscriber hands each one to requestNotify, which keeps the workspace alive, filters by
 * workspace id and dispatches to adding, removing or setting properties of branches. lock_ guards
 * id_, name_ and branches_, and readers work on a copy of the list so no branch is called while
 * the lock is held. A stream holds the branches as numbered contexts under "branches", and
 * loadFinalize starts the auto-start branches after a read.
 */
#include "corescript/KysWorkspace.h"

#include <QUuid>
#include <algorithm>

#include "core/events/TrovikEvents.h"
#include "corescript/KysScriptHost.h"
#include "kycomm/KyRpcMasterIntf.h"
#include "kycore/KyEventDispatcher.h"
#include "kycore/KyException.h"
#include "kycore/KyLog.h"
#include "kycore/KyMetaclass.h"

namespace corescript {

using TrovikEvents::WorkspaceBranch;
using TrovikEvents::WorkspaceRequest;

class KysWorkspace::RequestSubscriber : public KyEventSubscriber {
public:
    // Subscribes to the workspace request category and forwards every event to the workspace,
    // which checks the category and workspace id again.
    explicit RequestSubscriber(KysWorkspace& ws)
        : KyEventSubscriber(WorkspaceRequest::category, 1000), ws_(ws) {}
    void notify(KyEventIntf& evt) override { ws_.requestNotify(evt); }

private:
    KysWorkspace& ws_;  // outlives this subscriber
};

namespace {
// The context name for branch i, so 0 gives "branch0". streamWrite and streamRead share it, so
// their layouts match.
KyString branchContextName(size_t i) {
    return KyString::format("branch%d", (unsigned long long)i);
}
}  // namespace

// Each new workspace gets a fresh braced UUID as its id, which streamRead replaces when the stream
// holds an "id".
KysWorkspace::KysWorkspace(const KyString& name)
    : id_(QUuid::createUuid().toString(QUuid::WithBraces)),
      name_(name),
      subscriber_(std::make_unique<RequestSubscriber>(*this)) {}

KysWorkspace::~KysWorkspace() {
    subscriber_.reset();  // waits for a request being handled on another thread
    // Workers are stopped while this list still holds their branches: a
    // branch must never be released last by its own worker.
    for (const auto& b : branches_) {
        // A failure is logged per branch, so one branch that throws does not stop the rest from
        // being deactivated.
        try {
            b.propertySet("active", false);
        } catch (...) {
            KyLog::error("A branch could not be stopped: %s", KyException::currentMessageGet());
        }
    }
}

const KyClassInfo& KysWorkspace::classInfoGetStatic() {
    using W = KysWorkspace;
    static const KyClassInfo info(
        className, "The workspace: branches and their nodes", nullptr, [](KyClassInfo& c) {
            c.classMethodAdd("new", 0,
                             [](const KyVariantArray&) { return KyVariant(kyMake<W>()); });
            // The one-argument "new" takes the workspace name as text.
            c.classMethodAdd("new", 1, [](const KyVariantArray& a) {
                return KyVariant(kyMake<W>(a[0].asString()));
            });
            c.propertyAdd("id", &W::get_id).labelSet("Workspace id");
            c.propertyAdd("name", &W::get_name).labelSet("Workspace name");
            c.propertyAdd("branchNames", &W::get_branchNames).labelSet("Branch names");
            c.propertyAdd("branchCount", &W::get_branchCount).labelSet("Number of branches");
            c.propertyAdd("hasAnyActiveBranch", &W::get_hasAnyActiveBranch)
                .labelSet("A branch is active");
            c.propertyAdd("branches", &W::get_branches).labelSet("Branches");
            c.propertyAdd("__scriptHost", &W::get_scriptHost).labelSet("Script host");
            c.methodAdd("branchGet", &W::branchGet).descriptionSet("The branch of that name");
            c.methodAdd("branchRename", &W::branchRename).descriptionSet("Rename a branch");
            c.methodAdd("alreadyHaveBranchWithChannelId", &W::alreadyHaveBranchWithChannelId)
                .descriptionSet("Whether a branch uses the channel");
            c.methodAdd("branchNameFindByChannelId", &W::branchNameFindByChannelId)
                .descriptionSet("The name of the branch that uses the channel");
            c.methodAdd("nodeCheckAndDiscard", &W::nodeCheckAndDiscard)
                .descriptionSet("Drop a node that another branch has found");
            c.methodAdd("evtPost", &W::evtPost).descriptionSet("Post a workspace event");
            c.methodAdd("loadFinalize", &W::loadFinalize)
                .descriptionSet("Finish loading once the core has rebuilt its modules");
        });
    return info;
}

KyString KysWorkspace::get_id() const {
    std::lock_guard<std::mutex> l(lock_);
    return id_;
}

KyString KysWorkspace::get_name() const {
    std::lock_guard<std::mutex> l(lock_);
    return name_;
}

// The list is copied under the lock so that callers query or call branches without holding lock_.
std::vector<KyVariant> KysWorkspace::branchesSnapshot() const {
    std::lock_guard<std::mutex> l(lock_);
    return branches_;
}

KyStringArray KysWorkspace::get_branchNames() const {
    KyStringArray names;
    for (const auto& b : branchesSnapshot()) names.push_back(b.propertyGet("name").asString());
    return names;
}

uint32_t KysWorkspace::get_branchCount() const {
    std::lock_guard<std::mutex> l(lock_);
    return uint32_t(branches_.size());
}

bool KysWorkspace::get_hasAnyActiveBranch() const {
    for (const auto& b : branchesSnapshot())
        if (b.propertyGet("active").asBool()) return true;
    return false;
}

KyVariant KysWorkspace::get_branches() const {
    return KyVariant(branchesSnapshot());
}

KyVariant KysWorkspace::get_scriptHost() const {
    return KyVariant(KyIntfPtr<KyBaseIntf>(&KysScriptHost::instanceGet()));
}

KyVariant KysWorkspace::branchGet(const KyString& name) const {
    // Returns the first branch of that name in list order, or empty. branchAdd and branchRename
    // refuse a name already in use.
    for (const auto& b : branchesSnapshot())
        if (b.propertyGet("name").asString() == name) return b;
    return {};
}

void KysWorkspace::branchRename(const KyString& oldName, const KyString& newName) {
    const KyVariant b = branchGet(oldName);
    if (b.isEmpty()) throw KyException("There is no branch named '%s'", oldName);
    // Renaming a branch to its own name is allowed and simply sets the name again. Any other new
    // name must be free.
    if (newName != oldName && !branchGet(newName).isEmpty())
        throw KyException("A branch named '%s' already exists", newName);
    b.propertySet("name", newName);
}

KyString KysWorkspace::channelIdOf(const KyVariant& branch) {
    // Empty when the branch has no I/O master or the master has no channel.
    const auto master = branch.propertyGet("ioMaster").asIntf<KyRpcMasterIntf>();
    if (!master) return {};
    const auto channel = master->channel();
    return channel ? channel->idGet() : KyString();
}

// The second argument is not used.
bool KysWorkspace::alreadyHaveBranchWithChannelId(const KyString& channelId, bool) const {
    return !branchNameFindByChannelId(channelId).isEmpty();
}

KyString KysWorkspace::branchNameFindByChannelId(const KyString& channelId) const {
    for (const auto& b : branchesSnapshot())
        if (channelIdOf(b) == channelId) return b.propertyGet("name").asString();
    return {};
}

bool KysWorkspace::nodeCheckAndDiscard(const KyString& nodeId, const KyString& branchName) {
    bool dropped = false;
    // Every branch except the named one is asked, not just the first that holds the node. The
    // result is true when at least one of them discarded it.
    for (const auto& b : branchesSnapshot())
        if (b.propertyGet("name").asString() != branchName &&
            b.call("nodeDiscard", nodeId).asBool())
            dropped = true;
    return dropped;
}

void KysWorkspace::evtPost(uint32_t id, const KyVariant& extra) const {
    KyVariant payload = TrovikEvents::Workspace::objectPayload(
        get_id(), KyVariant(KyIntfPtr<KyBaseIntf>(const_cast<KysWorkspace*>(this))));
    // Unlike the node's evtPost, a null extra is appended here; only an empty one is left out.
    if (!extra.isEmpty()) payload.append(extra);
    KyEventDispatcher::eventPost(TrovikEvents::Workspace::category, id, payload);
}

void KysWorkspace::loadFinalize() {
    // Nothing else starts a loaded branch: reading one starts nothing.
    for (const auto& b : branchesSnapshot()) {
        try {
            // Each branch is tried separately and a failure is logged, so one branch that cannot
            // start holds back neither the others nor the loaded event.
            if (b.propertyGet("autoStart").asBool() && b.propertyGet("canActivate").asBool())
                b.propertySet("active", true);
        } catch (...) {
            KyLog::error("Branch '%s' could not be started: %s", b.propertyGet("name").asString(),
                         KyException::currentMessageGet());
        }
    }
    // Posted after every branch has been tried, whether or not any of them started.
    evtPost(KyWorkspaceEvent::workspaceLoaded, KyVariant::null);
}

void KysWorkspace::requestNotify(const KyEventIntf& evt) {
    if (evt.categoryGet() != WorkspaceRequest::category) return;
    // Keep this object alive while the request runs; skip it once it is going.
    KyIntfPtr<KyBaseIntf> self = KyWeakRef(this).lock();
    if (!self) return;
    const KyVariant& payload = evt.payloadGet();
    // Requests for other workspaces are ignored.
    if (WorkspaceRequest::workspaceIdOf(payload) != get_id()) return;
    try {
        requestHandle(evt.idGet(), payload);
    } catch (const std::exception& e) {
        // Exceptions derived from std::exception are logged with the request id; other thrown
        // values pass on to the caller.
        KyLog::error("Workspace request %d failed: %s", evt.idGet(), e.what());
    }
}

void KysWorkspace::requestHandle(uint32_t id, const KyVariant& payload) {
    const KyString name = WorkspaceRequest::branchNameOf(payload);
    // Adding is the one request that needs no existing branch. Every other request must name a
    // branch that exists, or it is logged and dropped.
    if (id == WorkspaceRequest::workspaceRequestBranchAdd) {
        branchAdd(name, payload);
        return;
    }
    const KyVariant b = branchGet(name);
    if (b.isEmpty()) {
        KyLog::warning("Workspace request %d names no branch '%s'", id, name);
        return;
    }
    const KyVariant value = WorkspaceRequest::valueOf(payload);
    switch (id) {
        case WorkspaceRequest::workspaceRequestBranchDescriptionSet:
            b.propertySet("description", value.asString());
            return;
        case WorkspaceRequest::workspaceRequestBranchActivate:
            b.propertySet("active", true);
            return;
        case WorkspaceRequest::workspaceRequestBranchDeactivate:
            b.propertySet("active", false);  // returns once the worker has stopped
            return;
        case WorkspaceRequest::workspaceRequestBranchIoMasterSet:
            b.propertySet("ioMaster", value);
            return;
        case WorkspaceRequest::workspaceRequestBranchRemove:
            branchRemove(b);
            return;
        case WorkspaceRequest::workspaceRequestNodeRemove:
            // An online node throws; requestNotify logs it.
            b.call("nodeRemove", value.asString());
            return;
        case WorkspaceRequest::workspaceRequestBranchAutoStartSet:
            b.propertySet("autoStart", value.asBool());
            return;
        case WorkspaceRequest::workspaceRequestBranchP2pSet:
            b.propertySet("p2p", value.asBool());
            return;
        default:
            KyLog::warning("Unknown workspace request %d", id);
    }
}

void KysWorkspace::branchAdd(const KyString& name, const KyVariant& payload) {
    // The views and the core key branches by name.
    if (!branchGet(name).isEmpty()) {
        // Refused with a warning rather than an exception, so the request is not logged as failed.
        KyLog::warning("A branch named '%s' already exists; the request to add another is refused",
                       name);
        return;
    }
    // The branch is made through the metaclass with its name and a weak reference to this
    // workspace. Its description, p2p and I/O master are set before it joins the list.
    const KyVariant b = KyMetaclass::get().objectNew(branchClassName, {name, asWeakReference()});
    b.propertySet("description", WorkspaceRequest::valueOf(payload).asString());
    b.propertySet("p2p", WorkspaceRequest::p2pOf(payload));
    b.propertySet("ioMaster", WorkspaceRequest::ioMasterOf(payload));
    {
        std::lock_guard<std::mutex> l(lock_);
        branches_.push_back(b);
    }
    // Added is posted only after the branch is in the list, so a handler that looks it up by name
    // finds it.
    b.call("evtPost", uint32_t(WorkspaceBranch::Added), KyVariant::null);
    // Only now: a branch that starts at once announces Activated after Added.
    b.propertySet("autoStart", WorkspaceRequest::autoStartOf(payload));
}

void KysWorkspace::branchRemove(const KyVariant& branch) {
    branch.propertySet("active", false);  // every node is offline once this returns
    const KyVariant ids = branch.propertyGet("allIds");
    // Nodes are removed only after the branch has stopped, because removing an online node throws.
    for (const auto& id : ids.items()) branch.call("nodeRemove", id.asString());
    {
        std::lock_guard<std::mutex> l(lock_);
        const auto same = [&](const KyVariant& b) {
            return b.asObject().get() == branch.asObject().get();
        };
        // Branches are matched by object identity, not by name.
        branches_.erase(std::remove_if(branches_.begin(), branches_.end(), same), branches_.end());
    }
    // Removed is posted after the branch has left the list.
    branch.call("evtPost", uint32_t(WorkspaceBranch::Removed), KyVariant::null);
}

void KysWorkspace::streamWrite(KyStreamIntf& stream) const {
    KyString id, name;
    {
        std::lock_guard<std::mutex> l(lock_);
        id = id_;
        name = name_;
    }
    // The id and name are copied under the lock and the list is taken as a copy, so no branch
    // writes itself while lock_ is held.
    const std::vector<KyVariant> branches = branchesSnapshot();
    stream.valueWrite("id", id);
    stream.valueWrite("name", name);
    KyStreamContextExistingOrNewScope all(stream, "branches");
    // The count is written first inside "branches", so streamRead knows how many numbered contexts
    // to expect.
    stream.valueWrite("count", uint32_t(branches.size()));
    const KyVariant s = streamAsVariant(stream);
    for (size_t i = 0; i < branches.size(); ++i) {
        KyStreamContextExistingOrNewScope one(stream, branchContextName(i));
        // Each branch writes into its own "branchN" context, in list order, and is given the
        // stream as a script value.
        branches[i].call("streamWrite", s);
    }
}

void KysWorkspace::streamRead(KyStreamIntf& stream) {
    {
        std::lock_guard<std::mutex> l(lock_);
        // A branch reads its owner's id when it is made, so the id comes first.
        id_ = stream.stringRead("id", id_);
        name_ = stream.stringRead("name", name_);
    }
    std::vector<KyVariant> branches;
    KyStreamContextExistingScope all(stream, "branches");
    // A stream without "branches" reads as a workspace with no branches.
    if (all.exists()) {
        const uint32_t n = stream.uintRead("count", 0);
        const KyVariant s = streamAsVariant(stream);
        const KyVariant self = asWeakReference();  // branches do not keep their owner alive
        for (size_t i = 0; i < n; ++i) {
            KyStreamContextExistingScope one(stream, branchContextName(i));
            // A missing numbered context ends the read with an exception. Because the new list is
            // swapped in only at the end, branches_ keeps its old contents, while id_ and name_
            // have already been replaced.
            if (!one.exists())
                throw KyException("The workspace stream lacks branch %d", (unsigned long long)i);
            KyVariant b =
                KyMetaclass::get().objectNew(branchClassName, {stream.stringRead("name"), self});
            b.call("streamRead", s);
            branches.push_back(b);
        }
    }
    std::lock_guard<std::mutex> l(lock_);
    branches_.swap(branches);  // the old list is released after the lock
}

}  // namespace corescript
