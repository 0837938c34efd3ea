// The branch's worker with fake masters and nodes: the health checks and
// their error-count thresholds, the routing of queued requests and polls to
// the nodes of the right branch, and how often an idle worker wakes.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <chrono>
#include <thread>

#include "core/app/TrovikCoreReflection.h"
#include "core/events/TrovikEvents.h"
#include "core/workspace/KyWorkspaceBranch.h"
#include "kycore/KyClassRegistry.h"
#include "kycore/KyMetaclass.h"
#include "kycore/KyStreamXml.h"
#include "tests/common/TestUtil.h"
#include "tests/workspace/BranchFakes.h"
#include "tests/workspace/WorkspaceTestUtil.h"

using namespace TrovikEvents;
using namespace wstest;

namespace {

constexpr uint32_t kOffline = WorkspaceNode::stateOffline;
constexpr uint32_t kStalled = WorkspaceNode::stateStalled;
constexpr uint32_t kOnline = WorkspaceNode::stateOnline;

void pump() {
    while (KyEventDispatcher::process()) {
    }
}

class BranchWorkerTest : public ::testing::Test {
protected:
    void SetUp() override {
        pump();
        KyLog::entriesClear();
        trovik_core::reflectionInitDynamic(&KyClassRegistry::instanceGet);
    }
    void TearDown() override {
        pump();
        trovik_core::reflectionUninitDynamic();
    }

    // A branch in bus mode with the given nodes, of which those listed in
    // online are online at addresses 10, 11, ...
    KyVariant branchWithNodes(const KyString& name, const KyStringArray& ids,
                              const KyStringArray& online) {
        const QString file = dir_.filePath(name + ".xml");
        {
            auto s = KyStreamXml::create(file, KyStreamIntf::ModeWrite);
            s->objectFactorySet(&KyMetaclass::get());
            s->valueWrite("name", name);
            s->valueWrite("p2p", false);
            s->valueWrite("autoStart", false);
            s->objectWrite("ioMaster", *FakeMaster::make("fake:" + name));
            auto nodes = kyMake<KyAssocContainer>();
            for (const auto& id : ids) nodes->append(id, FakeNode::make(id));
            s->objectWrite("nodes", *nodes);
            s->commit();
        }
        KyVariant b =
            KyMetaclass::get().objectNew("KyWorkspaceBranch", {name, FakeOwner::make("ws-1")});
        auto in = KyStreamXml::create(file, KyStreamIntf::ModeRead);
        in->objectFactorySet(&KyMetaclass::get());
        b.call("streamRead", KyReflectedObject::streamAsVariant(*in));
        for (size_t i = 0; i < online.size(); ++i) branchOf(b).nodeRestoreOnline(online[i], 10 + i);
        return b;
    }
    static KyWorkspaceBranch& branchOf(const KyVariant& b) {
        return dynamic_cast<KyWorkspaceBranch&>(*b.asObject());
    }
    // The node of that id, online or not.
    static KyVariant nodeGet(const KyVariant& b, const KyString& id) {
        for (const auto& n : b.propertyGet("allNodes").items())
            if (n.propertyGet("id").asString() == id) return n;
        return {};
    }
    static FakeNode& fakeNode(const KyVariant& b, const KyString& id) {
        return dynamic_cast<FakeNode&>(*nodeGet(b, id).asObject());
    }
    static FakeDevice& fakeDevice(const KyVariant& b, const KyString& id) {
        return dynamic_cast<FakeDevice&>(*fakeNode(b, id).deviceGet());
    }
    static void activate(const KyVariant& b) {
        Recorder rec(WorkspaceBranch::category);
        b.propertySet("active", true);
        ASSERT_TRUE(testutil::waitFor([&] {
            for (auto id : rec.idsGet())
                if (id == WorkspaceBranch::Activated) return true;
            return false;
        }));
    }

    FakesRegistered fakes_;
    QTemporaryDir dir_;
};

}  // namespace

TEST_F(BranchWorkerTest, ErrorCountsMoveANodeBetweenOnlineStalledAndOffline) {
    const KyVariant failed = KyVariant::collection({false, KyVariant()});
    const KyVariant otherDevice = KyVariant::collection({true, FakeFwId::make("other")});
    const KyVariant newFirmware = KyVariant::collection({true, FakeFwId::make("n1", "2")});
    struct Case {
        const char* what;
        uint32_t state;
        uint32_t errors;
        KyVariant reply;  // empty: the node's own id
        uint32_t stateAfter;
        bool queried;
    } cases[] = {
        {"3 errors keep it online", kOnline, 3, {}, kOnline, true},
        {"4 errors stall it", kOnline, 4, {}, kStalled, false},
        {"5 errors on a stalled node: checked on", kStalled, 5, {}, kOnline, true},
        {"6 errors set it offline", kOnline, 6, {}, kOffline, false},
        {"6 errors also from stalled", kStalled, 6, {}, kOffline, false},
        {"a good answer brings a stalled node back", kStalled, 0, {}, kOnline, true},
        {"a failed query alone costs nothing", kOnline, 2, failed, kOnline, true},
        {"a failed query leaves a stalled node stalled", kStalled, 4, failed, kStalled, true},
        {"another instrument at its address", kOnline, 0, otherDevice, kOffline, true},
        {"new firmware of the same instrument", kOnline, 0, newFirmware, kOnline, true},
    };
    for (const auto& c : cases) {
        KyVariant b = branchWithNodes("B1", {"n1"}, {"n1"});
        FakeNode& node = fakeNode(b, "n1");
        FakeDevice& dev = fakeDevice(b, "n1");
        node.onlineStateSet(c.state);
        dev.ioErrorCount_ = c.errors;
        dev.queryReplySet(c.reply);
        branchOf(b).activeNodesCheck();
        EXPECT_EQ(node.onlineStateGet(), c.stateAfter) << c.what;
        EXPECT_EQ(dev.queries_ > 0, c.queried) << c.what;
        EXPECT_EQ(b.propertyGet("activeIds").count(), c.stateAfter == kOffline ? 0u : 1u) << c.what;
        if (c.reply == newFirmware) {
            EXPECT_TRUE(dev.fwIdGet().asIntf<FakeFwId>()->versionGet() == "2") << c.what;
        }
    }
}

TEST_F(BranchWorkerTest, ChecksGoToEachOnlineNodeInTurnAndStayOnAFailure) {
    KyVariant b = branchWithNodes("B1", {"n1", "n2", "n3"}, {"n1", "n2", "n3"});
    KyWorkspaceBranch& branch = branchOf(b);
    auto queries = [&] {
        std::vector<int> q;
        for (const char* id : {"n1", "n2", "n3"}) q.push_back(fakeDevice(b, id).queries_);
        return q;
    };
    for (int i = 0; i < 4; ++i) branch.activeNodesCheck();
    EXPECT_EQ(queries(), (std::vector<int>{2, 1, 1}));

    // A failed query keeps the cursor on n2.
    fakeDevice(b, "n2").queryReplySet(KyVariant::collection({false, KyVariant()}));
    branch.activeNodesCheck();
    branch.activeNodesCheck();
    EXPECT_EQ(queries(), (std::vector<int>{2, 3, 1}));

    // n2 goes offline; n3, now at its index, is checked next.
    fakeDevice(b, "n2").ioErrorCount_ = 6;
    branch.activeNodesCheck();
    EXPECT_EQ(b.propertyGet("activeIds").asStringArray(), (KyStringArray{"n1", "n3"}));
    branch.activeNodesCheck();
    EXPECT_EQ(queries(), (std::vector<int>{2, 3, 2}));

    // Nothing online: no exchange at all.
    branch.allNodesOfflineSet();
    branch.activeNodesCheck();
    EXPECT_EQ(queries(), (std::vector<int>{2, 3, 2}));
}

TEST_F(BranchWorkerTest, RequestsReachTheOnlineNodesOfTheirBranchOnly) {
    KyVariant b1 = branchWithNodes("B1", {"a", "b", "off"}, {"a", "b"});
    KyVariant b2 = branchWithNodes("B2", {"c"}, {"c"});
    // Posted before the worker starts: never routed.
    KyEventDispatcher::eventPost(ToDevice::category, ToDevice::toDeviceRpcRequest,
                                 ToDevice::rpcPayload("a", 1, KyVariant::null));
    activate(b1);
    activate(b2);

    const KyVariant toAll = ToDevice::rpcPayload(ToDevice::all, 20, KyVariant::null);
    const KyVariant toC =
        ToDevice::customPayload("c", "measurementsReset", KyVariant::collection({1u}));
    KyEventDispatcher::eventPost(ToDevice::category, ToDevice::toDeviceRpcRequest, toAll);
    KyEventDispatcher::eventPost(ToDevice::category, ToDevice::toDeviceCustomRequest, toC);
    for (const char* target : {"zz", "off"})
        KyEventDispatcher::eventPost(ToDevice::category, ToDevice::toDeviceRpcRequest,
                                     ToDevice::rpcPayload(target, 2, KyVariant::null));
    KyEventDispatcher::eventPost(WorkspaceNodeRequest::category,
                                 WorkspaceNodeRequest::workspaceNodeRequestRare,
                                 WorkspaceNodeRequest::payload("off"));
    // Each worker serves its queue in order: once these polls are served,
    // everything posted before them has been routed.
    for (const char* id : {"a", "c"})
        KyEventDispatcher::eventPost(WorkspaceNodeRequest::category,
                                     WorkspaceNodeRequest::workspaceNodeRequestRegular,
                                     WorkspaceNodeRequest::payload(id));
    ASSERT_TRUE(testutil::waitFor([&] {
        return !fakeNode(b1, "a").polledGet().empty() && !fakeNode(b2, "c").polledGet().empty();
    }));
    b1.propertySet("active", false);
    b2.propertySet("active", false);

    auto handled = [&](const KyVariant& b, const char* id) {
        return fakeDevice(b, id).handledGet();
    };
    const KyVariant allCall =
        KyVariant::collection({uint32_t(ToDevice::toDeviceRpcRequest), toAll});
    EXPECT_EQ(handled(b1, "a"), std::vector<KyVariant>{allCall});
    EXPECT_EQ(handled(b1, "b"), std::vector<KyVariant>{allCall});
    EXPECT_EQ(
        handled(b2, "c"),
        (std::vector<KyVariant>{
            allCall, KyVariant::collection({uint32_t(ToDevice::toDeviceCustomRequest), toC})}));
    EXPECT_TRUE(handled(b1, "off").empty());
    EXPECT_TRUE(fakeNode(b1, "off").polledGet().empty());
    EXPECT_EQ(fakeNode(b1, "a").polledGet(),
              std::vector<KyVariant>{KyVariant::collection(
                  {uint32_t(WorkspaceNodeRequest::workspaceNodeRequestRegular), "a"})});
    EXPECT_EQ(fakeNode(b1, "a").polledGet()[0].item(1).kind(), KyVariant::Kind::String);
    EXPECT_FALSE(logHas("Thread worker")) << "dropped requests end no worker";
}

TEST_F(BranchWorkerTest, PollsKeepUpWithABusWhoseFreeAddressesAreSilent) {
    // Every silent address probed costs a reply timeout, so a bus pass is
    // slow; the polls queued meanwhile must all be served in the next pass,
    // not three per pass while more keep coming.
    KyVariant b = branchWithNodes("B1", {"a"}, {"a"});
    auto& master = dynamic_cast<FakeMaster&>(*branchOf(b).get_ioMaster());
    master.silentProbeMs_ = 40;
    activate(b);
    const int probesBefore = master.silentProbes_;
    constexpr size_t kPolls = 12;
    for (size_t i = 0; i < kPolls; ++i)
        KyEventDispatcher::eventPost(WorkspaceNodeRequest::category,
                                     WorkspaceNodeRequest::workspaceNodeRequestRegular,
                                     WorkspaceNodeRequest::payload("a"));
    ASSERT_TRUE(testutil::waitFor([&] { return fakeNode(b, "a").polledGet().size() == kPolls; }));
    // A pass probes three silent addresses (two recoveries, one hand-over);
    // the polls arrived during at most two passes.
    EXPECT_LE(master.silentProbes_ - probesBefore, 6);
    b.propertySet("active", false);
}

// Recovery probes at most two free bus addresses per pass, walking the free addresses
// with a cursor that never wraps within a pass; a node found starts the walk afresh.
TEST_F(BranchWorkerTest, RecoveryWalksTheFreeAddressesTwoAtATime) {
    KyVariant b = branchWithNodes("B1", {}, {});
    KyWorkspaceBranch& branch = branchOf(b);
    auto master = b.propertyGet("ioMaster").asIntf<FakeMaster>();
    // A full bus but for five free addresses: 250 to 254.
    for (int a = 1; a <= 249; ++a) {
        master->deviceAddr_ = a;
        master->deviceIdSet(KyString::format("d%d", a));
        ASSERT_TRUE(branch.nodeAddNew(uint32_t(a)));
    }
    master->deviceAddr_ = -1;
    master->selectsTake();
    const auto pass = [&] {
        branch.lostNodesTryRecover();
        return master->selectsTake();
    };
    using Probes = std::vector<int>;
    EXPECT_EQ(pass(), (Probes{250, 251}));
    EXPECT_EQ(pass(), (Probes{252, 253}));
    EXPECT_EQ(pass(), (Probes{254})) << "the cursor at 4 of five";
    EXPECT_EQ(pass(), (Probes{250, 251}));

    // A lost node answers at 252 and is found: its address is leased and the walk
    // starts again at the first free address.
    master->deviceAddr_ = 252;
    master->deviceIdSet("lost");
    EXPECT_EQ(pass(), (Probes{252, 253}));
    EXPECT_EQ(b.propertyGet("activeIds").count(), 250u);
    master->deviceAddr_ = -1;
    EXPECT_EQ(pass(), (Probes{250, 251}));
    EXPECT_EQ(pass(), (Probes{253, 254}));
    EXPECT_EQ(pass(), (Probes{250, 251}));

    // With one free address left it is probed in every pass; with none, nothing is.
    for (int a : {250, 251, 253}) {
        master->deviceAddr_ = a;
        master->deviceIdSet(KyString::format("d%d", a));
        ASSERT_TRUE(branch.nodeAddNew(uint32_t(a)));
    }
    master->deviceAddr_ = -1;
    master->selectsTake();
    EXPECT_EQ(pass(), (Probes{254}));
    EXPECT_EQ(pass(), (Probes{254}));
    master->deviceAddr_ = 254;
    master->deviceIdSet("d254");
    EXPECT_EQ(pass(), (Probes{254}));
    EXPECT_EQ(pass(), (Probes{}));
}

TEST_F(BranchWorkerTest, AnIdleWorkerDoesNotSpin) {
    // Nothing answers and nothing is queued: with a master whose probes fail
    // at once, a loop that never waited would take a whole core. The probes
    // count the loop's passes: a loaded or instrumented machine makes them
    // fewer, never more, while a loop that does not wait makes thousands.
    for (const bool p2p : {true, false}) {
        // A bus pass probes two addresses for lost nodes and one for a new device.
        const int probesPerPass = p2p ? 1 : 3;
        KyVariant b = branchWithNodes("B1", {}, {});
        b.propertySet("p2p", p2p);
        auto& master = dynamic_cast<FakeMaster&>(*branchOf(b).get_ioMaster());
        activate(b);
        // The window holds the whole count: it starts before the first reading
        // and ends after the last.
        QElapsedTimer window;
        window.start();
        const int probes0 = master.silentProbes_;
        // A measuring window, not a wait for a result.
        std::this_thread::sleep_for(std::chrono::seconds(1));
        const int passes = (master.silentProbes_ - probes0) / probesPerPass;
        const qint64 ms = window.elapsed();
        b.propertySet("active", false);
        // One pass per idle wait, and the ones under way at both ends.
        EXPECT_LE(passes, ms / KyWorkspaceBranch::kIdleWaitMs + 2)
            << (p2p ? "peer-to-peer" : "bus") << " in " << ms << " ms";
        EXPECT_GT(passes, 0) << "the worker made no pass at all";
    }
}

TEST_F(BranchWorkerTest, ADeviceIdentifiedWhileP2pChangesStaysOffline) {
    // The worker identifies a bus device while another thread switches the
    // branch to peer-to-peer and sets every node offline: the node found in
    // the old mode must not appear online after that sweep.
    KyVariant b = branchWithNodes("B1", {}, {});
    auto master = b.propertyGet("ioMaster").asIntf<FakeMaster>();
    master->deviceAddr_ = 5;
    master->deviceIdSet("m1");
    master->gateSet(false);
    std::thread identify([&] { EXPECT_TRUE(branchOf(b).nodeAddNew(5)); });
    ASSERT_TRUE(testutil::waitFor([&] { return master->capsWaiting_.load(); }));
    b.propertySet("p2p", true);
    master->gateSet(true);
    identify.join();
    EXPECT_EQ(b.propertyGet("activeIds").count(), 0u);
    EXPECT_EQ(b.propertyGet("inactiveIds").asStringArray(), (KyStringArray{"m1"}));
    FakeNode& node = fakeNode(b, "m1");
    EXPECT_EQ(node.onlineStateGet(), kOffline);
    EXPECT_EQ(node.postedGet(), std::vector<uint32_t>{WorkspaceNode::workspaceNodeAdded});

    // Found again in the new mode: the same node comes online, unannounced.
    master->deviceAddr_ = 255;
    EXPECT_TRUE(branchOf(b).nodeAddNew(255));
    EXPECT_EQ(b.propertyGet("activeIds").asStringArray(), (KyStringArray{"m1"}));
    EXPECT_EQ(node.onlineStateGet(), kOnline);
    EXPECT_EQ(node.postedGet(), std::vector<uint32_t>{WorkspaceNode::workspaceNodeAdded});
    EXPECT_EQ(fakeDevice(b, "m1").ioAddrGet(), 255u);
    EXPECT_EQ(fakeDevice(b, "m1").ioMasterGet().get(), master.get());
}

TEST_F(BranchWorkerTest, ANodeAddedOfflineIsRememberedWithoutAnyExchange) {
    KyVariant b = branchWithNodes("B1", {}, {});
    auto master = b.propertyGet("ioMaster").asIntf<FakeMaster>();
    branchOf(b).nodeOfflineAdd(FakeFwId::make("x1"));
    EXPECT_EQ(b.propertyGet("inactiveIds").asStringArray(), (KyStringArray{"x1"}));
    EXPECT_EQ(b.propertyGet("activeIds").count(), 0u);
    FakeNode& node = fakeNode(b, "x1");
    EXPECT_EQ(node.postedGet(), std::vector<uint32_t>{WorkspaceNode::workspaceNodeAdded});
    EXPECT_EQ(node.onlineStateGet(), kOffline);
    EXPECT_TRUE(fakeDevice(b, "x1").ioMasterGet().get() == nullptr);
    EXPECT_EQ(master->selected_, 255) << "no device was addressed";
}
