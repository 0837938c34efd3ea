// Branch workers on simulated buses (trovik-devsim over pseudo-terminals)
// with the real core script: discovery on a bus, power cycles, unplugging,
// and how many exchanges a deactivation lets a worker finish.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <functional>
#include <mutex>
#include <set>

#include "core/app/TrovikCoreReflection.h"
#include "core/events/TrovikEvents.h"
#include "core/workspace/KyWorkspace.h"
#include "core/workspace/KyWorkspaceBranch.h"
#include "kycomm/KyChannelIoFactory.h"
#include "kycomm/KyChannelIoUart.h"
#include "kycomm/KyRpcFrame.h"
#include "kycomm/KyRpcMaster.h"
#include "kycore/KyClassRegistry.h"
#include "tests/common/TestUtil.h"
#include "tests/workspace/WorkspaceTestUtil.h"
#include "tools/devsim/lib/KySimulator.h"

using namespace TrovikEvents;
using wstest::Recorder;

namespace {

constexpr int kFindMs = 20000;  // discovery of a whole bus, with every free address probed

// A serial port that counts the requests written to it and keeps the
// address of the last one. A hook set by the test runs on the worker each
// time it reads, that is while it waits for the answer to the last request,
// until the hook says it is done.
class CountingChannel : public KyChannelIoIntf {
public:
    using ReadHook = std::function<bool(int lastAddress)>;

    explicit CountingChannel(const KyString& port)
        : port_(KyChannelIoFactory::channelCreate(KyChannelIoUart::classNameGetStatic())) {
        KyVariant(port_).propertySet("port", port);
    }
    int requestCountGet() const { return requests_; }
    int requestCountGet(uint8_t address) const { return requestsTo_[address]; }
    int opensGet() const { return opens_; }
    void readHookSet(ReadHook hook) {
        std::lock_guard<std::mutex> l(hookLock_);
        hook_ = std::move(hook);
    }

    KyString classNameGet() const override { return port_->classNameGet(); }
    KyString idGet() const override { return port_->idGet(); }
    bool open() override {
        ++opens_;
        return port_->open();
    }
    bool lastErrorIsBusy() const override { return port_->lastErrorIsBusy(); }
    void close() override { port_->close(); }
    bool isOpen() const override { return port_->isOpen(); }
    bool isConfigured() const override { return port_->isConfigured(); }
    KyString lastErrorGet() const override { return port_->lastErrorGet(); }
    void flush() override { port_->flush(); }
    void write(const KyBinBuffer& bytes) override {
        KyRpcFrameDecoder decoder;
        decoder.feed(bytes);
        KyRpcFrame frame;
        KyRpcFrameDecoder::Error error;
        if (decoder.next(frame, error) == KyRpcFrameDecoder::Result::Frame) {
            lastAddress_ = frame.addr;
            ++requestsTo_[frame.addr];
        }
        ++requests_;
        port_->write(bytes);
    }
    size_t read(char* buf, size_t max, int timeoutMs) override {
        readHookRun();
        return port_->read(buf, max, timeoutMs);
    }
    uint32_t speedGet() const override { return port_->speedGet(); }
    void speedSet(uint32_t baud) override { port_->speedSet(baud); }

private:
    void readHookRun() {
        ReadHook hook;
        {
            std::lock_guard<std::mutex> l(hookLock_);
            hook = hook_;
        }
        if (!hook || !hook(lastAddress_)) return;
        std::lock_guard<std::mutex> l(hookLock_);
        hook_ = nullptr;
    }

    const KyIntfPtr<KyChannelIoIntf> port_;
    std::atomic<int> requests_{0};      // written by the worker, read by the test
    std::array<std::atomic<int>, 256> requestsTo_{};  // the same, by address
    std::atomic<int> lastAddress_{-1};  // the same
    std::atomic<int> opens_{0};         // the same

    std::mutex hookLock_;
    ReadHook hook_;  // guarded by hookLock_; set by the test, run and cleared by the worker
};

void pump() {
    while (KyEventDispatcher::process()) {
    }
}

class BranchBusSimTest : public ::testing::Test {
protected:
    void SetUp() override {
        pump();
        KyLog::entriesClear();
        trovik_core::reflectionInitDynamic(&KyClassRegistry::instanceGet);
        ws_ = std::make_unique<KyWorkspace>(wstest::scriptPath());
    }
    void TearDown() override {
        ws_.reset();
        pump();
        trovik_core::reflectionUninitDynamic();
    }

    // A branch on the simulator's port, through a master with that reply timeout.
    KyVariant busBranchAdd(const KyString& name, const KyString& port, int timeoutMs,
                           bool p2p = false) {
        auto ch = KyChannelIoFactory::channelCreate(KyChannelIoUart::classNameGetStatic());
        KyVariant(ch).propertySet("port", sim_.serverGet(port)->linkPathGet());
        return busBranchAdd(name, ch, timeoutMs, p2p);
    }
    KyVariant busBranchAdd(const KyString& name, const KyIntfPtr<KyChannelIoIntf>& ch,
                           int timeoutMs, bool p2p = false) {
        auto master = KyRpcMaster::create();
        master->channelSet(ch);
        master->replyTimeoutSet(timeoutMs);
        KyEventDispatcher::eventPost(WorkspaceRequest::category,
                                     WorkspaceRequest::workspaceRequestBranchAdd,
                                     WorkspaceRequest::branchAddPayload(
                                         ws_->idGet(), name, {}, KyVariant(master), p2p, false));
        pump();
        return ws_->branchGet(name);
    }
    uint32_t simAddressGet(const KyString& port, uint32_t serial) {
        uint32_t addr = 0;
        sim_.serverGet(port)->portGet()->deviceWith(serial,
                                                    [&](KySimDevice& d) { addr = d.addressGet(); });
        return addr;
    }
    // Waits (delivering events) until the branch has n nodes that are online
    // and have announced it (a node is stored before it announces itself).
    bool onlineWait(const KyVariant& b, size_t n) {
        return testutil::waitFor(
            [&] {
                const KyVariant nodes = b.propertyGet("activeNodes");
                bool online = nodes.count() == n;
                for (const auto& node : nodes.items())
                    online = online && node.propertyGet("onlineState").asUInt32() ==
                                           WorkspaceNode::stateOnline;
                pump();  // what the nodes posted until now
                return online;
            },
            kFindMs);
    }
    static KyVariant nodeGet(const KyVariant& b, const KyString& id) {
        for (const auto& n : b.propertyGet("allNodes").items())
            if (n.propertyGet("id").asString() == id) return n;
        return {};
    }
    static uint32_t ioAddrOf(const KyVariant& node) {
        return node.propertyGet("device").propertyGet("ioAddr").asUInt32();
    }
    static std::vector<uint32_t> idsOf(const std::vector<Recorder::Event>& events,
                                       const KyString& category) {
        std::vector<uint32_t> ids;
        for (const auto& e : events)
            if (e.category == category) ids.push_back(e.id);
        return ids;
    }
    static size_t countOf(const std::vector<uint32_t>& ids, uint32_t id) {
        return size_t(std::count(ids.begin(), ids.end(), id));
    }

    KySimulator sim_{11, 115200, KySimPtyServer::folderDefaultGet()};
    std::unique_ptr<KyWorkspace> ws_;
};

}  // namespace

TEST_F(BranchBusSimTest, ABusOfThreeGivesThreeNodesAndAPowerCycleNoSecondNode) {
    const uint32_t serials[] = {5001, 5002, 5003};
    sim_.deviceAdd("bus", "rm5k", serials[0]);
    sim_.deviceAdd("bus", "gry01", serials[1]);
    sim_.deviceAdd("bus", "tq470f", serials[2]);
    sim_.plugAll();
    Recorder rec("workspaceNode,workspaceBranch");
    KyVariant b = busBranchAdd("bus", "bus", 100);
    b.propertySet("active", true);
    ASSERT_TRUE(onlineWait(b, 3));

    // Three new nodes, each at the bus address its instrument took.
    const auto nodeEvents = idsOf(rec.drain(), WorkspaceNode::category);
    EXPECT_EQ(countOf(nodeEvents, WorkspaceNode::workspaceNodeAdded), 3u);
    std::set<uint32_t> addresses;
    std::map<uint32_t, KyString> idBySerial;
    for (const auto& n : b.propertyGet("activeNodes").items()) {
        const uint32_t serial =
            n.propertyGet("device").propertyGet("fwId").propertyGet("serial").asUInt32();
        EXPECT_EQ(ioAddrOf(n), simAddressGet("bus", serial));
        EXPECT_EQ(n.propertyGet("onlineState").asUInt32(), uint32_t(WorkspaceNode::stateOnline));
        addresses.insert(ioAddrOf(n));
        idBySerial[serial] = n.propertyGet("id").asString();
    }
    EXPECT_EQ(addresses.size(), 3u);
    EXPECT_EQ(addresses.count(255), 0u);

    // Switched off and on: back at 255 while its node is still online. It
    // takes a new address and keeps its node.
    const KyVariant gry = nodeGet(b, idBySerial[serials[1]]);
    const uint32_t oldAddr = ioAddrOf(gry);
    rec.events.clear();
    ASSERT_EQ(sim_.commandRun("powercycle bus/5002"), "ok");
    ASSERT_TRUE(testutil::waitFor(
        [&] {
            pump();
            const uint32_t a = simAddressGet("bus", serials[1]);
            return a != 255 && a != oldAddr && ioAddrOf(gry) == a;
        },
        kFindMs));
    EXPECT_EQ(b.propertyGet("allIds").count(), 3u);
    EXPECT_EQ(nodeGet(b, idBySerial[serials[1]]).asObject().get(), gry.asObject().get());
    const auto afterCycle = idsOf(rec.drain(), WorkspaceNode::category);
    EXPECT_EQ(countOf(afterCycle, WorkspaceNode::workspaceNodeAdded), 0u);
    EXPECT_EQ(countOf(afterCycle, WorkspaceNode::workspaceNodeMigrated), 0u);

    // Deactivated: every node offline, the port closed, a clean log.
    rec.events.clear();
    b.propertySet("active", false);
    EXPECT_FALSE(b.propertyGet("ioMaster").asIntf<KyRpcMasterIntf>()->isActive());
    EXPECT_EQ(b.propertyGet("activeIds").count(), 0u);
    EXPECT_EQ(b.propertyGet("inactiveIds").count(), 3u);
    auto& ev = rec.drain();
    EXPECT_EQ(countOf(idsOf(ev, WorkspaceNode::category), WorkspaceNode::workspaceNodeOffline), 3u);
    const auto branchEvents = idsOf(ev, WorkspaceBranch::category);
    ASSERT_EQ(branchEvents, std::vector<uint32_t>{WorkspaceBranch::Deactivated});
    for (const auto& e : ev) {
        if (e.category == WorkspaceBranch::category) {
            EXPECT_EQ(WorkspaceBranch::extraOf(e.id, e.payload).count(), 0u);
        }
    }
}

TEST_F(BranchBusSimTest, UnpluggedTheWorkerEndsAndReplugsBringTheSameNodesBack) {
    for (uint32_t serial : {6001u, 6002u}) sim_.deviceAdd("bus", "rm5k", serial);
    sim_.plugAll();
    Recorder rec("workspaceNode,workspaceBranch");
    KyVariant b = busBranchAdd("bus", "bus", 100);
    b.propertySet("active", true);
    ASSERT_TRUE(onlineWait(b, 2));
    const KyVariant nodesBefore = b.propertyGet("activeNodes");
    rec.events.clear();

    ASSERT_EQ(sim_.commandRun("unplug bus"), "ok");
    ASSERT_TRUE(testutil::waitFor(
        [&] {
            pump();
            return !idsOf(rec.events, WorkspaceBranch::category).empty();
        },
        kFindMs));
    EXPECT_FALSE(b.propertyGet("active").asBool());
    EXPECT_EQ(b.propertyGet("activeIds").count(), 0u);
    for (const auto& n : nodesBefore.items())
        EXPECT_EQ(n.propertyGet("onlineState").asUInt32(), uint32_t(WorkspaceNode::stateOffline));
    const auto& ended = rec.events.back();
    ASSERT_EQ(ended.id, uint32_t(WorkspaceBranch::Deactivated));
    EXPECT_GE(WorkspaceBranch::extraOf(ended.id, ended.payload).count(), 1u)
        << "the error that ended the worker";

    // Plugged in again: the same node objects come back, announced as online only.
    ASSERT_EQ(sim_.commandRun("replug bus"), "ok");
    rec.events.clear();
    b.propertySet("active", true);
    ASSERT_TRUE(onlineWait(b, 2));
    for (const auto& n : nodesBefore.items())
        EXPECT_EQ(nodeGet(b, n.propertyGet("id").asString()).asObject().get(), n.asObject().get());
    // A node shows its new state a moment before it posts it: wait for both posts.
    const auto onlinePosts = [&] {
        return countOf(idsOf(rec.drain(), WorkspaceNode::category),
                       WorkspaceNode::workspaceNodeOnline);
    };
    ASSERT_TRUE(testutil::waitFor([&] { return onlinePosts() >= 2; }, kFindMs));
    const auto nodeEvents = idsOf(rec.drain(), WorkspaceNode::category);
    EXPECT_EQ(countOf(nodeEvents, WorkspaceNode::workspaceNodeAdded), 0u);
    EXPECT_EQ(countOf(nodeEvents, WorkspaceNode::workspaceNodeOnline), 2u);
    b.propertySet("active", false);
}

TEST_F(BranchBusSimTest, DeactivationWaitsForOneExchangeAtMost) {
    // Every pass on this bus probes free addresses nobody answers, each
    // exchange waiting out the reply timeout. A deactivation that comes while
    // the worker waits at one of them lets no other exchange begin; one that
    // waited for the rest of the pass would see at least the hand-over at 255.
    // It is asked for from within that wait, on the worker (where it only
    // asks), with the count taken there: the test's thread cannot tell which
    // exchange runs when its stop comes (it once saw a probe's address before
    // the probe was counted, and took that probe for one after the stop).
    // Counted, not timed: the count is the same on a slow machine.
    constexpr int kTimeoutMs = 1000;  // a reply timeout a loaded machine keeps
    sim_.deviceAdd("bus", "rm5k", 7001);
    sim_.plugAll();
    auto line = kyMake<CountingChannel>(sim_.serverGet("bus")->linkPathGet());
    KyVariant b = busBranchAdd("bus", line, kTimeoutMs);
    for (int round = 0; round < 3; ++round) {
        b.propertySet("active", true);
        ASSERT_TRUE(onlineWait(b, 1));
        const int nodeAddr = int(ioAddrOf(b.propertyGet("activeNodes").item(0)));
        std::atomic<int> atStop{-1};
        line->readHookSet([&](int lastAddress) {
            if (lastAddress == 255 || lastAddress == nodeAddr) return false;
            atStop = line->requestCountGet();
            b.propertySet("active", false);
            return true;
        });
        ASSERT_TRUE(testutil::waitFor([&] { return atStop >= 0; }, kFindMs));
        b.propertySet("active", false);  // waits for the worker's end
        EXPECT_EQ(line->requestCountGet() - atStop, 0) << round;
        pump();
    }
}

TEST_F(BranchBusSimTest, ANodeTakenOverByAnotherBranchGivesBackItsBusAddress) {
    // The same instrument on two channels: it moves from bus a to the
    // peer-to-peer line b (silence stands for the cable).
    sim_.deviceAdd("a", "rm5k", 8001);
    sim_.deviceAdd("a", "rm5k", 8002);
    sim_.deviceAdd("b", "rm5k", 8001);
    ASSERT_EQ(sim_.commandRun("silence a/8002 on"), "ok");
    ASSERT_EQ(sim_.commandRun("silence b/8001 on"), "ok");
    sim_.plugAll();
    auto lineA = kyMake<CountingChannel>(sim_.serverGet("a")->linkPathGet());
    KyVariant a = busBranchAdd("A", lineA, 100);
    KyVariant b = busBranchAdd("B", "b", 100, true);
    a.propertySet("active", true);
    ASSERT_TRUE(onlineWait(a, 1));
    const KyString id = a.propertyGet("activeIds").item(0).asString();
    const uint32_t addr = ioAddrOf(nodeGet(a, id));
    b.propertySet("active", true);

    Recorder rec(WorkspaceNode::category);
    ASSERT_EQ(sim_.commandRun("silence a/8001 on"), "ok");
    ASSERT_EQ(sim_.commandRun("silence b/8001 off"), "ok");
    ASSERT_TRUE(onlineWait(b, 1));
    EXPECT_EQ(b.propertyGet("activeIds").item(0).asString(), id);
    EXPECT_EQ(ioAddrOf(nodeGet(b, id)), 255u) << "peer-to-peer: no bus address";
    EXPECT_EQ(simAddressGet("b", 8001), 255u);
    EXPECT_TRUE(nodeGet(a, id).isEmpty()) << "dropped by the branch that had it";
    const auto ids = idsOf(rec.drain(), WorkspaceNode::category);
    EXPECT_EQ(countOf(ids, WorkspaceNode::workspaceNodeMigrated), 1u);
    EXPECT_EQ(countOf(ids, WorkspaceNode::workspaceNodeAdded), 0u);

    // The next new device on bus a is handed the address given back. B took
    // the node over at some moment of A's pass: a discovery step of A's that
    // chose the first free address before then, and waits out its probe
    // there, hands that one to whatever answers next at 255. So the device
    // comes once A has sent a request to the given-back address: that request
    // is no such step's, and every discovery after it chooses anew.
    const int toAddr = lineA->requestCountGet(uint8_t(addr));
    ASSERT_TRUE(testutil::waitFor(
        [&] {
            pump();
            return lineA->requestCountGet(uint8_t(addr)) > toAddr;
        },
        kFindMs));
    ASSERT_EQ(sim_.commandRun("silence a/8002 off"), "ok");
    ASSERT_TRUE(onlineWait(a, 1));
    EXPECT_EQ(ioAddrOf(a.propertyGet("activeNodes").item(0)), addr);
    EXPECT_EQ(simAddressGet("a", 8002), addr);
    a.propertySet("active", false);
    b.propertySet("active", false);
}

TEST_F(BranchBusSimTest, TwoDevicesNeverShareABusAddress) {
    // 9001 is of no known kind: it answers, but gives no firmware id. It
    // wins the arbitration at 255 first (lowest serial).
    sim_.deviceAdd("bus", "generic", 9001, 777);
    sim_.deviceAdd("bus", "rm5k", 9002);
    sim_.deviceAdd("bus", "rm5k", 9003);
    ASSERT_EQ(sim_.commandRun("silence bus/9003 on"), "ok");
    sim_.plugAll();
    // A device whose answer to the probe of its address comes after the
    // reply timeout leaves that address looking free, and the next new
    // device is handed it: the timeout is one a loaded machine keeps.
    constexpr int kTimeoutMs = 1000;
    KyVariant b = busBranchAdd("bus", "bus", kTimeoutMs);
    b.propertySet("active", true);
    ASSERT_TRUE(onlineWait(b, 1));
    const uint32_t unknownAddr = simAddressGet("bus", 9001);
    EXPECT_NE(unknownAddr, 255u) << "it was handed an address";
    EXPECT_NE(simAddressGet("bus", 9002), unknownAddr) << "that address stays taken";

    // Started again, the branch's pool is all free while the devices keep
    // their addresses: a free address is probed before it is handed out.
    b.propertySet("active", false);
    b.propertySet("active", true);
    ASSERT_EQ(sim_.commandRun("silence bus/9003 off"), "ok");
    ASSERT_TRUE(onlineWait(b, 2));
    const std::set<uint32_t> addresses = {unknownAddr, simAddressGet("bus", 9002),
                                          simAddressGet("bus", 9003)};
    EXPECT_EQ(addresses.size(), 3u);
    EXPECT_EQ(addresses.count(255), 0u);
    b.propertySet("active", false);
}

TEST_F(BranchBusSimTest, AStartWhileAnotherHoldsThePortForAMomentOpensOnceItIsFree) {
    // Another user (the branch maintenance checking the port for an
    // instrument) holds the port when the branch starts, and lets it go
    // after the branch has found it busy.
    sim_.deviceAdd("meter", "rm5k", 6001);
    sim_.plugAll();
    const KyString port = sim_.serverGet("meter")->linkPathGet();
    auto holder = KyChannelIoFactory::channelCreate(KyChannelIoUart::classNameGetStatic());
    KyVariant(holder).propertySet("port", port);
    ASSERT_TRUE(holder->open());
    auto line = kyMake<CountingChannel>(port);
    KyVariant b = busBranchAdd("meter", line, 1000, true);
    Recorder rec(WorkspaceBranch::category);
    b.propertySet("active", true);
    ASSERT_TRUE(testutil::waitFor([&] { return line->opensGet() >= 2; }))
        << "a busy port is tried again";
    holder->close();
    ASSERT_TRUE(onlineWait(b, 1));
    EXPECT_TRUE(b.propertyGet("active").asBool());
    EXPECT_EQ(idsOf(rec.drain(), WorkspaceBranch::category),
              std::vector<uint32_t>{WorkspaceBranch::Activated});
    EXPECT_FALSE(wstest::logHas("is in use"));
    b.propertySet("active", false);
}
