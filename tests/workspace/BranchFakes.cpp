/*
 * Test doubles for the workspace branch code: a master, a firmware id, a device, a node and an
 * owner, each described by reflection so that script-side code can create and query them by class
 * name. FakeMaster answers only at deviceAddr_; a probe of any other address sleeps silentProbeMs_
 * like a real reply timeout, and capabilitiesRead blocks on a gate that the test opens with
 * gateSet, so a test can hold a worker in the middle of discovery. FakeOwner supplies the script
 * callbacks that turn a capabilities string into a FakeFwId, then a FakeDevice, then a FakeNode.
 * The devices and nodes record the events they handle or post, behind lock-guarded getters that
 * the test reads. FakesRegistered registers all five classes while it lives.
 */
#include "tests/workspace/BranchFakes.h"

#include <chrono>
#include <thread>
#include <tuple>
#include <utility>

#include "core/events/TrovikEvents.h"
#include "kycore/KyEventDispatcher.h"
#include "kycore/KyException.h"

namespace wstest {

const KyClassInfo& FakeMaster::classInfoGetStatic() {
    using M = FakeMaster;
    static const KyClassInfo info("TstFakeMaster", "", nullptr, [](KyClassInfo& c) {
        c.classMethodAdd("new", 0, [](const KyVariantArray&) { return KyVariant(kyMake<M>()); });
        c.propertyAdd("channelId", &M::channelIdGet, &M::channelIdSet).persistentSet();
        // Each property name is paired with a pointer-to-member, so the getter and setter lambdas
        // capture only that pointer; "ready" defaults to true and "openFails" to false.
        for (auto [name, flag, def] : {std::tuple{"ready", &M::ready_, true},
                                       std::tuple{"openFails", &M::openFails_, false}})
            c.propertyAdd(
                 name, "bool",
                 [flag](const KyReflectedClassIntf& o) {
                     return KyVariant(bool(dynamic_cast<const M&>(o).*flag));
                 },
                 [flag](KyReflectedClassIntf& o, const KyVariant& v) {
                     dynamic_cast<M&>(o).*flag = v.asBool();
                 })
                .persistentSet()
                .defaultSet(def);
    });
    return info;
}

// Sets the flags directly rather than through the reflected properties, so the defaults above play
// no part here.
KyIntfPtr<FakeMaster> FakeMaster::make(const KyString& channelId, bool ready, bool openFails) {
    auto m = kyMake<FakeMaster>();
    m->channelIdSet(channelId);
    m->ready_ = ready;
    m->openFails_ = openFails;
    return m;
}

void FakeMaster::open() {
    // The throw comes before open_ and opens_ change, so a failed open leaves both as they were.
    if (openFails_) throw KyException("The port %s cannot be opened", channelIdGet());
    open_ = true;
    ++opens_;
}

void FakeMaster::close() {
    open_ = false;
    ++closes_;
}

void FakeMaster::channelSet(const KyIntfPtr<KyChannelIoIntf>& ch) {
    // A null channel clears the id to an empty string.
    channelIdSet(ch ? ch->idGet() : KyString());
}

KyIntfPtr<KyChannelIoIntf> FakeMaster::channel() const {
    // Builds a new FakeChannel on each call from the stored id alone.
    return kyMake<FakeChannel>(channelIdGet());
}

void FakeMaster::addressSelect(uint8_t a) {
    selected_ = a;
    // Every selection is appended under lock_, so the test sees the order of the addresses the
    // worker chose.
    std::lock_guard<std::mutex> l(lock_);
    selects_.push_back(a);
}

std::vector<int> FakeMaster::selectsTake() {
    std::lock_guard<std::mutex> l(lock_);
    // Hands over the list and leaves it empty: after selects 3, 5, a take returns {3, 5}, and a
    // second take returns {}.
    return std::exchange(selects_, {});
}

bool FakeMaster::probe() {
    // Only a match with deviceAddr_ answers, and it does so at once; every other address counts as
    // a silent probe and costs the sleep below.
    if (selected_ == deviceAddr_) return true;
    ++silentProbes_;
    // The reply timeout of a real master at an address where nobody answers.
    std::this_thread::sleep_for(std::chrono::milliseconds(silentProbeMs_.load()));
    return false;
}

KyVariant FakeMaster::capabilitiesRead() {
    // A failed probe throws here, so the gate is only reached at the device's address.
    if (!probe()) throw KyException("The fake master has no device");
    std::unique_lock<std::mutex> l(lock_);
    capsWaiting_ = true;
    // The predicate form returns at once when the gate is already open and rides out spurious
    // wakeups; capsWaiting_ stays true the whole time, so a test can see that the worker is held
    // here.
    gateCv_.wait(l, [this] { return gateOpen_; });
    capsWaiting_ = false;
    // deviceId_ "n1" gives "caps:n1", which the owner's deviceKnownCapsFwIdRead turns back into a
    // FakeFwId with text "n1".
    return KyVariant("caps:" + deviceId_);
}

KyString FakeMaster::deviceIdGet() const {
    std::lock_guard<std::mutex> l(lock_);
    return deviceId_;
}

void FakeMaster::deviceIdSet(const KyString& id) {
    std::lock_guard<std::mutex> l(lock_);
    deviceId_ = id;
}

void FakeMaster::gateSet(bool open) {
    std::lock_guard<std::mutex> l(lock_);
    gateOpen_ = open;
    // Wakes every capabilitiesRead caller waiting on the gate; setting it false only stops later
    // ones.
    gateCv_.notify_all();
}

KyVariant FakeMaster::firmwareIdRead() {
    // These calls need a real device reply and always throw, so only probe and capabilitiesRead
    // ever succeed on this master.
    throw KyException("The fake master has no device");
}

KyVariant FakeMaster::rpcNumbered(uint32_t, const KyVariant&) {
    throw KyException("The fake master has no device");
}

KyVariant FakeMaster::rpcNamed(const KyString&, const KyVariant&) {
    throw KyException("The fake master has no device");
}

KyRpcAnswer FakeMaster::exchange(uint8_t, const KyRpcRequest&) {
    throw KyException("The fake master has no device");
}

KyString FakeMaster::channelIdGet() const {
    std::lock_guard<std::mutex> l(lock_);
    return channelId_;
}

void FakeMaster::channelIdSet(const KyString& id) {
    std::lock_guard<std::mutex> l(lock_);
    channelId_ = id;
}

const KyClassInfo& FakeFwId::classInfoGetStatic() {
    using F = FakeFwId;
    static const KyClassInfo info("TstFakeFwId", "", nullptr, [](KyClassInfo& c) {
        c.classMethodAdd("new", 0, [](const KyVariantArray&) { return KyVariant(kyMake<F>()); });
        c.propertyAdd("text", &F::textGet, &F::textSet).persistentSet();
        c.propertyAdd("version", &F::versionGet, &F::versionSet).persistentSet();
        c.methodAdd("asString", &F::asString);
        c.methodAdd("comparePartial", &F::comparePartial);
    });
    return info;
}

KyVariant FakeFwId::make(const KyString& text, const KyString& version) {
    auto f = kyMake<FakeFwId>();
    f->textSet(text);
    f->versionSet(version);
    return KyVariant(f);
}

uint32_t FakeFwId::comparePartial(const KyVariant& other, uint32_t) const {
    auto o = other.asIntf<FakeFwId>();
    // Returns 0 only when the other value is a FakeFwId with the same text and version, and 1
    // otherwise; the second argument is ignored.
    return o && o->textGet() == textGet() && o->versionGet() == versionGet() ? 0 : 1;
}

bool FakeFwId::isEqual(const KyBaseIntf* other) const {
    auto o = dynamic_cast<const FakeFwId*>(other);
    // Compares text only, so ids "a"/"1" and "a"/"2" are equal here while comparePartial gives 1
    // for them.
    return o && o->textGet() == textGet();
}

KyString FakeFwId::textGet() const {
    std::lock_guard<std::mutex> l(lock_);
    return text_;
}

void FakeFwId::textSet(const KyString& t) {
    std::lock_guard<std::mutex> l(lock_);
    text_ = t;
}

KyString FakeFwId::versionGet() const {
    std::lock_guard<std::mutex> l(lock_);
    return version_;
}

void FakeFwId::versionSet(const KyString& v) {
    std::lock_guard<std::mutex> l(lock_);
    version_ = v;
}

const KyClassInfo& FakeDevice::classInfoGetStatic() {
    using D = FakeDevice;
    static const KyClassInfo info("TstFakeDevice", "", nullptr, [](KyClassInfo& c) {
        c.classMethodAdd("new", 0, [](const KyVariantArray&) { return KyVariant(kyMake<D>()); });
        c.propertyAdd("ioAddr", &D::ioAddrGet, &D::ioAddrSet).persistentSet();
        c.propertyAdd("ioMaster", &D::ioMasterGet, &D::ioMasterSet);
        c.propertyAdd("fwId", &D::fwIdGet, &D::fwIdSet).persistentSet();
        c.propertyAdd("ioErrorCount", "uint32", [](const KyReflectedClassIntf& o) {
            return KyVariant(uint32_t(dynamic_cast<const D&>(o).ioErrorCount_));
        });
        c.methodAdd("fwIdQuery", &D::fwIdQuery);
        c.methodAdd("fwIdSet", &D::fwIdSet);
        c.methodAdd("evtHandle", &D::evtHandle);
    });
    return info;
}

KyVariant FakeDevice::fwIdGet() const {
    std::lock_guard<std::mutex> l(lock_);
    return fwId_;
}

void FakeDevice::fwIdSet(const KyVariant& id) {
    std::lock_guard<std::mutex> l(lock_);
    fwId_ = id;
}

KyVariant FakeDevice::fwIdQuery() {
    // Counts every query, then returns the reply a test set or, by default, the pair {true,
    // fwId_}.
    ++queries_;
    std::lock_guard<std::mutex> l(lock_);
    return queryReply_.isEmpty() ? KyVariant::collection({true, fwId_}) : queryReply_;
}

void FakeDevice::queryReplySet(const KyVariant& reply) {
    std::lock_guard<std::mutex> l(lock_);
    queryReply_ = reply;
}

void FakeDevice::evtHandle(uint32_t id, const KyVariant& payload) {
    std::lock_guard<std::mutex> l(lock_);
    // Each event is stored as an {id, payload} pair in arrival order.
    handled_.push_back(KyVariant::collection({id, payload}));
}

std::vector<KyVariant> FakeDevice::handledGet() const {
    std::lock_guard<std::mutex> l(lock_);
    return handled_;
}

const KyClassInfo& FakeNode::classInfoGetStatic() {
    using N = FakeNode;
    static const KyClassInfo info("TstFakeNode", "", nullptr, [](KyClassInfo& c) {
        c.classMethodAdd("new", 0, [](const KyVariantArray&) { return KyVariant(kyMake<N>()); });
        c.propertyAdd("id", &N::idGet, &N::idSet).persistentSet();
        c.propertyAdd("device", &N::deviceGet, &N::deviceSet).persistentSet();
        c.propertyAdd("owner", &N::ownerGet, &N::ownerSet);
        c.propertyAdd("onlineState", &N::onlineStateGet, &N::onlineStateSet);
        c.methodAdd("evtPost", &N::evtPost);
        c.methodAdd("requestAll", &N::requestAll);
        c.methodAdd("evtHandle", &N::evtHandle);
    });
    return info;
}

// The node's id also becomes the text of its device's firmware id.
KyVariant FakeNode::make(const KyString& id) {
    auto n = kyMake<FakeNode>();
    n->idSet(id);
    auto d = kyMake<FakeDevice>();
    d->fwIdSet(FakeFwId::make(id));
    n->deviceSet(d);
    return KyVariant(n);
}

void FakeNode::evtHandle(uint32_t id, const KyVariant& nodeId) {
    std::lock_guard<std::mutex> l(lock_);
    // Stores the {id, nodeId} pairs in arrival order for polledGet.
    polled_.push_back(KyVariant::collection({id, nodeId}));
}

std::vector<KyVariant> FakeNode::polledGet() const {
    std::lock_guard<std::mutex> l(lock_);
    return polled_;
}

KyString FakeNode::idGet() const {
    std::lock_guard<std::mutex> l(lock_);
    return id_;
}

void FakeNode::idSet(const KyString& id) {
    std::lock_guard<std::mutex> l(lock_);
    id_ = id;
}

KyVariant FakeNode::ownerGet() const {
    std::lock_guard<std::mutex> l(lock_);
    return owner_;
}

void FakeNode::ownerSet(const KyVariant& owner) {
    std::lock_guard<std::mutex> l(lock_);
    owner_ = owner;
}

void FakeNode::evtPost(uint32_t id, const KyVariant&) {
    {
        std::lock_guard<std::mutex> l(lock_);
        posted_.push_back(id);
    }
    using TrovikEvents::WorkspaceNode;
    KyEventDispatcher::eventPost(
        WorkspaceNode::category, id,
        WorkspaceNode::payload({}, {}, idGet(), KyVariant(KyIntfPtr<KyBaseIntf>(this))));
}

std::vector<uint32_t> FakeNode::postedGet() const {
    std::lock_guard<std::mutex> l(lock_);
    return posted_;
}

const KyClassInfo& FakeOwner::classInfoGetStatic() {
    using O = FakeOwner;
    static const KyClassInfo info("TstFakeOwner", "", nullptr, [](KyClassInfo& c) {
        c.propertyAdd("id", &O::idGet);
        // Both properties return the owner itself, so a call on owner.script lands on the methods
        // added below.
        c.propertyAdd("__scriptHost", "KyVariant", [](const KyReflectedClassIntf& o) {
            return KyVariant(KyIntfPtr<KyBaseIntf>(const_cast<KyReflectedClassIntf*>(&o)));
        });
        c.propertyAdd("script", "KyVariant", [](const KyReflectedClassIntf& o) {
            return KyVariant(KyIntfPtr<KyBaseIntf>(const_cast<KyReflectedClassIntf*>(&o)));
        });
        // enumEval always yields 1, and nodeCheckAndDiscard always yields false, so no node is
        // ever discarded.
        c.methodAdd("enumEval", 1,
                    [](KyReflectedClassIntf&, const KyVariantArray&) { return KyVariant(1u); });
        c.methodAdd("nodeCheckAndDiscard", 2,
                    [](KyReflectedClassIntf&, const KyVariantArray&) { return KyVariant(false); });
        c.methodAdd(
            "deviceKnownCapsFwIdRead", 2, [](KyReflectedClassIntf&, const KyVariantArray& a) {
                const KyString caps = a[1].asString();
                // mid(5) strips the "caps:" prefix; any other string gives an empty variant.
                return caps.startsWith("caps:") ? FakeFwId::make(caps.qt().mid(5)) : KyVariant();
            });
        // One lambda serves both arities; a second argument is ignored.
        auto deviceCreate = [](KyReflectedClassIntf&, const KyVariantArray& a) {
            auto d = kyMake<FakeDevice>();
            d->fwIdSet(a[0]);
            return KyVariant(d);
        };
        c.methodAdd("devicesDeviceCreate", 1, deviceCreate);
        c.methodAdd("devicesDeviceCreate", 2, deviceCreate);
        c.methodAdd("workspaceNodeCreate", 3, [](KyReflectedClassIntf&, const KyVariantArray& a) {
            auto n = kyMake<FakeNode>();
            // a[0] is the owning branch and a[1] the device; the node id comes from the device's
            // fwId through asString.
            n->idSet(a[1].propertyGet("fwId").call("asString", 0u).asString());
            n->deviceSet(a[1].asObject());
            n->ownerSet(a[0]);
            return KyVariant(n);
        });
    });
    return info;
}

KyVariant FakeOwner::make(const KyString& id) {
    auto o = kyMake<FakeOwner>();
    o->id_ = id;
    return KyVariant(o);
}

namespace {
// Built during static initialisation, which also builds each class's info.
const KyClassInfo* const kFakes[] = {
    &FakeMaster::classInfoGetStatic(), &FakeFwId::classInfoGetStatic(),
    &FakeDevice::classInfoGetStatic(), &FakeNode::classInfoGetStatic(),
    &FakeOwner::classInfoGetStatic(),
};
}  // namespace

FakesRegistered::FakesRegistered() {
    // Registration lasts until the destructor runs, which unregisters the same five classes.
    for (const KyClassInfo* c : kFakes) c->doRegister();
}

FakesRegistered::~FakesRegistered() {
    for (const KyClassInfo* c : kFakes) c->unregister();
}

}  // namespace wstest
