#include "core/workspace/KyWorkspaceBranch.h"

#include "core/events/TrovikEvents.h"
#include "kycore/KyEventDispatcher.h"
#include "kycore/KyException.h"

using TrovikEvents::WorkspaceBranch;
using TrovikEvents::WorkspaceNode;

KyWorkspaceBranch::KyWorkspaceBranch()
    : queue_(kQueueCategories),
      activeNodes_(containerNew()),
      inactiveNodes_(containerNew()),
      worker_(this) {
    queue_.activeSet(false);
    init();
}

KyWorkspaceBranch::KyWorkspaceBranch(const KyString& name, const KyVariant& owner)
    : owner_(owner),
      workspaceId_(owner.propertyGet("id").asString()),
      queue_(kQueueCategories),
      activeNodes_(containerNew()),
      inactiveNodes_(containerNew()),
      name_(name),
      worker_(this) {
    queue_.activeSet(false);
    init();
}

KyWorkspaceBranch::~KyWorkspaceBranch() {
    uninit();
}

const KyClassInfo& KyWorkspaceBranch::classInfoGetStatic() {
    using B = KyWorkspaceBranch;
    static const KyClassInfo info(classNameGetStatic(), "", nullptr, [](KyClassInfo& c) {
        c.classMethodAdd("new", 0, [](const KyVariantArray&) { return B::NEW(); });
        c.classMethodAdd("new", 2, [](const KyVariantArray& a) { return B::NEW(a[0], a[1]); });
        c.propertyAdd("workspaceId", &B::get_workspaceId);
        c.propertyAdd("name", &B::get_name, &B::set_name);
        c.propertyAdd("description", &B::get_description, &B::set_description);
        c.propertyAdd("p2p", &B::get_p2p, &B::set_p2p).defaultSet(true);
        c.propertyAdd("canActivate", &B::get_canActivate);
        c.propertyAdd("active", &B::get_active, &B::set_active);
        c.propertyAdd("autoStart", &B::get_autoStart, &B::set_autoStart).defaultSet(true);
        c.propertyAdd("ioMaster", &B::get_ioMaster, &B::set_ioMaster);
        c.propertyAdd("activeIds", &B::get_activeIds);
        c.propertyAdd("activeNodes", &B::get_activeNodes);
        c.propertyAdd("inactiveIds", &B::get_inactiveIds);
        c.propertyAdd("inactiveNodes", &B::get_inactiveNodes);
        c.propertyAdd("allIds", &B::get_allIds);
        c.propertyAdd("allNodes", &B::get_allNodes);
        // The stream arrives as an object value (KyReflectedObject::streamAsVariant).
        auto streamOf = [](const KyVariant& v) {
            auto s = v.asIntf<KyStreamIntf>();
            if (!s) throw KyException("A branch can only be streamed to a stream object");
            return s;
        };
        c.methodAdd("streamRead", 1, [streamOf](KyReflectedClassIntf& o, const KyVariantArray& a) {
            dynamic_cast<B&>(o).streamRead(*streamOf(a[0]));
            return KyVariant();
        });
        c.methodAdd("streamWrite", 1, [streamOf](KyReflectedClassIntf& o, const KyVariantArray& a) {
            dynamic_cast<B&>(o).streamWrite(*streamOf(a[0]));
            return KyVariant();
        });
        c.methodAdd("evtPost", &B::evtPost);
        c.methodAdd("nodeDiscard", &B::nodeDiscard);
        c.methodAdd("nodeRemove", &B::nodeRemove);
    });
    return info;
}

KyVariant KyWorkspaceBranch::NEW() {
    return KyVariant(kyMake<KyWorkspaceBranch>());
}

KyVariant KyWorkspaceBranch::NEW(const KyVariant& name, const KyVariant& owner) {
    return KyVariant(kyMake<KyWorkspaceBranch>(name.asString(), owner));
}

KyIntfPtr<KyAssocContainerIntf> KyWorkspaceBranch::containerNew() const {
    return kyMake<KyAssocContainer>(asWeakReference());
}

void KyWorkspaceBranch::init() {
    p2p_ = true;
    autoStart_ = false;
    active_ = false;
    recoveryCursor_ = 0;
    healthCheckCursor_ = 0;
    KyIntfPtr<KyAssocContainerIntf>(activeNodes_)->clear();
    KyIntfPtr<KyAssocContainerIntf>(inactiveNodes_)->clear();
}

void KyWorkspaceBranch::uninit() {
    worker_.stopAndWait();
    queue_.activeSet(false);
    queue_.reset();
    KyIntfPtr<KyAssocContainerIntf>(activeNodes_)->clear();
    KyIntfPtr<KyAssocContainerIntf>(inactiveNodes_)->clear();
}

KyString KyWorkspaceBranch::get_workspaceId() const {
    return workspaceId_;
}

KyString KyWorkspaceBranch::get_name() const {
    std::lock_guard<std::mutex> l(textLock_);
    return name_;
}

void KyWorkspaceBranch::set_name(const KyString& name) {
    KyString old;
    {
        std::lock_guard<std::mutex> l(textLock_);
        if (name_ == name) return;
        old = name_;
        name_ = name;
    }
    evtPost(WorkspaceBranch::Renamed, old);
}

KyString KyWorkspaceBranch::get_description() const {
    std::lock_guard<std::mutex> l(textLock_);
    return description_;
}

void KyWorkspaceBranch::set_description(const KyString& description) {
    {
        std::lock_guard<std::mutex> l(textLock_);
        if (description_ == description) return;
        description_ = description;
    }
    evtPost(WorkspaceBranch::DescriptionChanged, description);
}

bool KyWorkspaceBranch::get_p2p() const {
    return p2p_;
}

void KyWorkspaceBranch::set_p2p(bool on) {
    if (p2p_.exchange(on) == on) return;
    evtPost(WorkspaceBranch::P2pSet, on);
    // The nodes were found in the other mode; the worker finds them again.
    // This runs on the caller's thread while the worker may be moving nodes:
    // - every move between the containers is one step under moveLock_, and
    //   the worker names the node it sets offline (nodeOfflineSetChecked),
    //   so a stale index of the worker never hits another node;
    // - the generation bumped here (under moveLock_, before the nodes go
    //   offline) tells a worker that is identifying a device in the old mode
    //   to keep that node offline instead of adding it online after this
    //   sweep; the pool it then re-initialises is the new mode's.
    {
        std::lock_guard<std::mutex> l(moveLock_);
        ++modeGeneration_;
    }
    allNodesOfflineSet();
    pool_.initialize();
}

bool KyWorkspaceBranch::get_canActivate() const {
    if (active_) return false;
    const KyIntfPtr<KyRpcMasterIntf> master = ioMaster_;
    return master && master->isReady() && !master->isActive();
}

bool KyWorkspaceBranch::get_active() const {
    return active_;
}

void KyWorkspaceBranch::set_active(bool on) {
    if (on) {
        // A worker that is still starting or stopping is left alone.
        if (!active_) worker_.start(50, 0);
        return;
    }
    // The thread state counts too: a worker that has not reached its enter
    // step yet is not active, but must be stopped all the same.
    if (!active_ && worker_.stateGet() == KyThread::Idle) return;
    worker_.stopAndWait();
}

bool KyWorkspaceBranch::get_autoStart() const {
    return autoStart_;
}

void KyWorkspaceBranch::set_autoStart(bool on) {
    if (autoStart_.exchange(on) == on) return;
    evtPost(WorkspaceBranch::AutoStartSet, on);
    if (on && get_canActivate()) set_active(true);
}

KyIntfPtr<KyBaseIntf> KyWorkspaceBranch::get_ioMaster() const {
    return KyIntfPtr<KyRpcMasterIntf>(ioMaster_);
}

void KyWorkspaceBranch::set_ioMaster(const KyIntfPtr<KyBaseIntf>& master) {
    ioMaster_ = master.query<KyRpcMasterIntf>();
    evtPost(WorkspaceBranch::IoMasterSet, KyVariant());
}

KyVariant KyWorkspaceBranch::get_activeIds() const {
    return KyIntfPtr<KyAssocContainerIntf>(activeNodes_)->keysGet();
}

KyVariant KyWorkspaceBranch::get_activeNodes() const {
    return KyIntfPtr<KyAssocContainerIntf>(activeNodes_)->valuesGet();
}

KyVariant KyWorkspaceBranch::get_inactiveIds() const {
    return KyIntfPtr<KyAssocContainerIntf>(inactiveNodes_)->keysGet();
}

KyVariant KyWorkspaceBranch::get_inactiveNodes() const {
    return KyIntfPtr<KyAssocContainerIntf>(inactiveNodes_)->valuesGet();
}

KyVariant KyWorkspaceBranch::get_allIds() const {
    std::lock_guard<std::mutex> l(moveLock_);  // a node moving meanwhile is seen once
    return get_activeIds() + get_inactiveIds();
}

KyVariant KyWorkspaceBranch::get_allNodes() const {
    std::lock_guard<std::mutex> l(moveLock_);
    return get_activeNodes() + get_inactiveNodes();
}

void KyWorkspaceBranch::evtPost(uint32_t id, const KyVariant& extra) const {
    KyEventDispatcher::eventPost(
        WorkspaceBranch::category, id,
        WorkspaceBranch::payload(id, workspaceId_, get_name(), asWeakReference(), extra));
}

void KyWorkspaceBranch::streamWrite(KyStreamIntf& stream) const {
    stream.valueWrite("name", get_name());
    stream.valueWrite("p2p", get_p2p());
    stream.valueWrite("autoStart", get_autoStart());
    stream.valueWrite("description", get_description());
    valueStreamWrite(stream, "ioMaster", KyVariant(KyIntfPtr<KyRpcMasterIntf>(ioMaster_)));
    // Every node is stored, the online ones after the offline ones, as a stop of the branch
    // would leave them: a file written while the branch runs (a desktop session's save) must
    // not lose the nodes that happen to be online, nor the hyper-module links to them. After
    // a load every node is offline until found again.
    const KyIntfPtr<KyAssocContainerIntf> all = containerNew();
    {
        std::lock_guard<std::mutex> l(moveLock_);  // a node moving meanwhile is stored once
        for (const auto* nodes : {&inactiveNodes_, &activeNodes_}) {
            const KyIntfPtr<KyAssocContainerIntf> c(*nodes);
            const KyVariant keys = c->keysGet();
            const KyVariant values = c->valuesGet();
            for (size_t i = 0; i < keys.count(); ++i)
                all->append(keys.item(i).asString(), values.item(i));
        }
    }
    valueStreamWrite(stream, "nodes", KyVariant(all));
}

void KyWorkspaceBranch::streamRead(KyStreamIntf& stream) {
    init();
    {
        std::lock_guard<std::mutex> l(textLock_);
        name_ = stream.stringRead("name", KyString());
    }
    p2p_ = stream.boolRead("p2p", true);
    autoStart_ = stream.boolRead("autoStart", true);
    {
        std::lock_guard<std::mutex> l(textLock_);
        description_ = stream.stringRead("description", KyString());
    }
    ioMaster_ = stream.objectRead("ioMaster").query<KyRpcMasterIntf>();

    const KyIntfPtr<KyBaseIntf> read = stream.objectRead("nodes");
    KyIntfPtr<KyAssocContainerIntf> nodes =
        read ? read.query<KyAssocContainerIntf>() : containerNew();
    if (!nodes)
        throw KyException("The nodes of branch '%s' are not stored as a node container",
                          get_name());
    const KyVariant self = asWeakReference();
    nodes->ownerSet(self);
    inactiveNodes_ = nodes;
    for (size_t i = 0; i < nodes->count(); ++i) nodes->itemAt(i).item(1).propertySet("owner", self);
}

bool KyWorkspaceBranch::nodeDiscard(const KyString& nodeId) {
    // Called by another branch's worker (through the workspace object) when
    // it found this node on its own channel. An online node dropped here
    // leases a bus address of this branch: it goes back to the pool, or
    // neither discovery nor recovery would use it again until the pool is
    // re-initialised. The release happens after the lock, on the device's
    // address as it is now; this branch's worker names the nodes it moves,
    // so the drop cannot make it act on another node.
    KyVariant dropped;  // released after the lock: the last release may run script code
    bool wasOnline = false;
    {
        std::lock_guard<std::mutex> l(moveLock_);
        for (const auto* slot : {&activeNodes_, &inactiveNodes_}) {
            const KyIntfPtr<KyAssocContainerIntf> nodes = *slot;
            dropped = nodes->valueOf(nodeId);
            if (nodes->keyDelete(nodeId)) {
                wasOnline = slot == &activeNodes_;
                break;
            }
            dropped = KyVariant();
        }
    }
    if (dropped.isEmpty()) return false;
    if (wasOnline) pool_.release(dropped.propertyGet("device").propertyGet("ioAddr").asUInt32());
    return true;
}

void KyWorkspaceBranch::nodeRemove(const KyString& nodeId) {
    KyVariant node;
    {
        std::lock_guard<std::mutex> l(moveLock_);
        if (KyIntfPtr<KyAssocContainerIntf>(activeNodes_)->hasKey(nodeId))
            throw KyException("Could not remove device node '%s' while it's not Offline", nodeId);
        const KyIntfPtr<KyAssocContainerIntf> inactive = inactiveNodes_;
        if (!inactive->hasKey(nodeId)) return;
        node = inactive->valueOf(nodeId);
        inactive->keyDelete(nodeId);
    }
    node.call("evtPost", uint32_t(WorkspaceNode::workspaceNodeRemoved), KyVariant());
}

KyVariant KyWorkspaceBranch::scriptAccess() const {
    return owner_.propertyGet("__scriptHost").propertyGet("script");
}

void KyWorkspaceBranch::nodeRestoreOnline(const KyString& nodeId, unsigned long address) {
    nodeRestoreOnlineIn(nodeId, address, kAnyGeneration);
}

bool KyWorkspaceBranch::nodeRestoreOnlineIn(const KyString& nodeId, unsigned long address,
                                            uint64_t generation) {
    KyVariant node;
    {
        std::lock_guard<std::mutex> l(moveLock_);
        if (generation != kAnyGeneration && generation != modeGeneration_) return false;
        const KyIntfPtr<KyAssocContainerIntf> inactive = inactiveNodes_;
        const KyVariant index = inactive->indexOf(nodeId);
        if (index.isEmpty()) return true;
        const KyVariant item = inactive->itemAt(index.asUInt64());
        // Appended first, so a failure leaves the node where it was.
        KyIntfPtr<KyAssocContainerIntf>(activeNodes_)->append(nodeId, item.item(1));
        inactive->deleteAt(index.asUInt64());
        node = item.item(1);
    }
    const KyVariant device = node.propertyGet("device");
    device.propertySet("ioAddr", uint32_t(address));
    device.propertySet("ioMaster", get_ioMaster());
    nodeOnlineStart(node);
    return true;
}

void KyWorkspaceBranch::nodeOnlineStart(const KyVariant& node) {
    worked_ = true;
    node.propertySet("onlineState", uint32_t(WorkspaceNode::stateOnline));
    node.call("requestAll");
}

void KyWorkspaceBranch::nodeOfflineSet(unsigned long index) {
    nodeOfflineSetChecked(index, KyVariant());
}

void KyWorkspaceBranch::nodeOfflineSetChecked(unsigned long index, const KyVariant& expected) {
    const KyBaseIntf* const wanted = expected.asObject().get();
    KyVariant item;
    {
        std::lock_guard<std::mutex> l(moveLock_);
        const KyIntfPtr<KyAssocContainerIntf> active = activeNodes_;
        const size_t count = active->count();
        auto isAt = [&](size_t i) { return active->itemAt(i).item(1).asObject().get() == wanted; };
        if (wanted && (index >= count || !isAt(index))) {
            index = count;
            for (size_t i = 0; i < count && index == count; ++i)
                if (isAt(i)) index = i;
        }
        if (index >= count) return;  // gone offline or dropped meanwhile
        item = active->itemAt(index);
        // Appended first, so a failure leaves the node where it was.
        KyIntfPtr<KyAssocContainerIntf>(inactiveNodes_)
            ->append(item.item(0).asString(), item.item(1));
        active->deleteAt(index);
    }
    const KyVariant node = item.item(1);
    worked_ = true;
    pool_.release(node.propertyGet("device").propertyGet("ioAddr").asUInt32());
    node.propertySet("onlineState", uint32_t(WorkspaceNode::stateOffline));
}

void KyWorkspaceBranch::allNodesOfflineSet() {
    const KyIntfPtr<KyAssocContainerIntf> active = activeNodes_;
    while (!active->isEmpty()) nodeOfflineSet(0);
}
