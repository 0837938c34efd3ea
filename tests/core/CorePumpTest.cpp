// The event pump and the core's dispatch table, and the payload layouts that
// posters and handlers share.
#include "core/events/TrovikEvents.h"
#include "core/workspace/KyWorkspace.h"
#include "kycore/KyEventDispatcher.h"
#include "kycore/KyLog.h"
#include "kycore/TTimer.h"
#include "tests/common/TestUtil.h"
#include "tests/core/CoreTestUtil.h"

using namespace coretest;
using namespace TrovikEvents;

namespace {
// Used only by these tests' posts and recorders, so each recorder sees just the events its own
// test posts.
constexpr const char* kTestCategory = "coreTest";

// Calls the tick handler until the recorder stops growing; the deliveries of each tick.
std::vector<int> ticksRun(TDmCore& core, const EventRecorder& rec) {
    // Each element is the number of deliveries one tick made. The tick that delivers nothing ends
    // the loop and is not pushed, so 1000 queued events at 400 per tick give {400, 400, 200}.
    std::vector<int> perTick;
    for (;;) {
        const size_t before = rec.entries.size();
        // The timer handler is called directly with a null sender, so ticks happen here, one per
        // call, without waiting on the real timer.
        core.evtTicker_Timer(nullptr);
        // The ticker must still be enabled after every tick, including a tick cut short by a
        // throwing subscriber.
        EXPECT_TRUE(core.evtTicker_->isEnabled());
        if (rec.entries.size() == before) return perTick;
        perTick.push_back(int(rec.entries.size() - before));
    }
}

// A separate thread posts ids and int payloads 0..count-1 in order. The join means every event is
// already queued before the first tick runs.
void workerPost(int count) {
    std::thread t([count] {
        for (int i = 0; i < count; ++i)
            KyEventDispatcher::eventPost(kTestCategory, uint32_t(i), KyVariant(int32_t(i)));
    });
    t.join();
}
}  // namespace

// The 1000 events need three ticks at 400 per tick. Every delivery happens on the test's own
// thread, not on the worker that posted it.
TEST_F(CoreTest, PumpDeliversAWorkersEventsInOrderOnTheGuiThreadAtMost400PerTick) {
    TDmCore core;
    // Draining before the recorder exists keeps whatever the new core posted out of the recorded
    // entries.
    ASSERT_TRUE(testutil::pumpDrain(core));
    EventRecorder rec(kTestCategory);
    workerPost(1000);

    EXPECT_EQ(ticksRun(core, rec), std::vector<int>({400, 400, 200}));
    ASSERT_EQ(rec.entries.size(), 1000u);
    for (size_t i = 0; i < rec.entries.size(); ++i) {
        EXPECT_EQ(rec.entries[i].id, i);
        EXPECT_EQ(rec.entries[i].thread, std::this_thread::get_id());
    }
}

// A subscriber's exception must neither stop the pump nor lose or repeat an event, and it must be
// logged.
TEST_F(CoreTest, PumpGoesOnAfterASubscriberThrows) {
    TDmCore core;
    ASSERT_TRUE(testutil::pumpDrain(core));
    EventRecorder rec(kTestCategory);
    // The recorder stores an entry before it calls the thrower, so id 10 is recorded and counts
    // among the first tick's 11 deliveries.
    rec.thrower = [](const EventRecorder::Entry& e) {
        if (e.id == 10) throw KyException::plain("subscriber failed on purpose");
    };
    // The log is cleared so that only this test's error can satisfy the check below.
    KyLog::entriesClear();
    workerPost(1000);

    // The throw ends the first tick after 11 deliveries; the rest follows.
    EXPECT_EQ(ticksRun(core, rec), std::vector<int>({11, 400, 400, 189}));
    ASSERT_EQ(rec.entries.size(), 1000u);
    // Ids 0..999 arrive exactly once and in order: the event that threw is neither delivered again
    // nor followed by a skipped one.
    for (size_t i = 0; i < rec.entries.size(); ++i) EXPECT_EQ(rec.entries[i].id, i);
    bool logged = false;
    for (const auto& e : KyLog::entriesGet())
        logged =
            logged || (e.level == KyLog::Error && e.text.contains("subscriber failed on purpose"));
    EXPECT_TRUE(logged);
}

// There is no pumpDrain and no direct tick here. The 10 events can only arrive through the core's
// own ticker firing while waitFor polls.
TEST_F(CoreTest, PumpRunsFromItsTimer) {
    TDmCore core;
    EventRecorder rec(kTestCategory);
    workerPost(10);
    EXPECT_TRUE(testutil::waitFor([&] { return rec.entries.size() == 10; }));
}

// Each case is posted and drained in turn, and both counters are checked against its cumulative
// expectation. Only branch Added, Removed, Activated and Deactivated move the counts. Renamed
// carries the old name, so the running b1 becomes b3, and the later Deactivated of b3 ends it.
TEST_F(CoreTest, DispatchTableMovesOnlyTheBranchCounters) {
    const KyString ws = "ws-1";
    const KyVariant branch = KyVariant::null;
    struct Case {
        const char* category;
        uint32_t id;
        KyVariant payload;
        int branches;  // the counts after this event, cumulative
        int active;
    } cases[] = {
        {WorkspaceBranch::category, WorkspaceBranch::Added,
         WorkspaceBranch::payload(WorkspaceBranch::Added, ws, "b1", branch), 1, 0},
        {WorkspaceBranch::category, WorkspaceBranch::Added,
         WorkspaceBranch::payload(WorkspaceBranch::Added, ws, "b2", branch), 2, 0},
        {WorkspaceBranch::category, WorkspaceBranch::Activated,
         WorkspaceBranch::payload(WorkspaceBranch::Activated, ws, "b1", branch), 2, 1},
        {WorkspaceBranch::category, WorkspaceBranch::Renamed,
         WorkspaceBranch::payload(WorkspaceBranch::Renamed, ws, "b3", branch, "b1"), 2, 1},
        {WorkspaceBranch::category, WorkspaceBranch::DescriptionChanged,
         WorkspaceBranch::payload(WorkspaceBranch::DescriptionChanged, ws, "b3", branch, "d"), 2,
         1},
        {WorkspaceBranch::category, WorkspaceBranch::IoMasterSet,
         WorkspaceBranch::payload(WorkspaceBranch::IoMasterSet, ws, "b3", branch), 2, 1},
        {WorkspaceBranch::category, WorkspaceBranch::AutoStartSet,
         WorkspaceBranch::payload(WorkspaceBranch::AutoStartSet, ws, "b3", branch, true), 2, 1},
        {WorkspaceBranch::category, WorkspaceBranch::P2pSet,
         WorkspaceBranch::payload(WorkspaceBranch::P2pSet, ws, "b3", branch, true), 2, 1},
        {Trovik::category, Trovik::trovikBranchErrors, Trovik::branchErrors({"e"}), 2, 1},
        {Workspace::category, Workspace::workspaceLoaded, Workspace::objectPayload(ws, {}), 2, 1},
        {WorkspaceNode::category, WorkspaceNode::workspaceNodeOnline,
         WorkspaceNode::payload({}, {}, "n1", {}), 2, 1},
        {ToDmHyperModule::category, ToDmHyperModule::toDmHyperModuleRemove,
         ToDmHyperModule::payload("Logger-none"), 2, 1},
        {WorkspaceBranch::category, WorkspaceBranch::Deactivated,
         WorkspaceBranch::payload(WorkspaceBranch::Deactivated, ws, "b3", branch), 2, 0},
        {WorkspaceBranch::category, WorkspaceBranch::Removed,
         WorkspaceBranch::payload(WorkspaceBranch::Removed, ws, "b3", branch), 1, 0},
        // A Deactivated without Activated (a failed open) leaves the count alone.
        {WorkspaceBranch::category, WorkspaceBranch::Deactivated,
         WorkspaceBranch::payload(WorkspaceBranch::Deactivated, ws, "b2", branch), 1, 0},
    };
    TDmCore core;
    ASSERT_TRUE(testutil::pumpDrain(core));
    for (const auto& c : cases) {
        // Each event is delivered before the checks; otherwise the counts would still reflect the
        // previous case.
        KyEventDispatcher::eventPost(c.category, c.id, c.payload);
        ASSERT_TRUE(testutil::pumpDrain(core));
        // The trace names the failing case by its category and id.
        SCOPED_TRACE(KyString::format("%s %d", c.category, c.id).toStdString());
        EXPECT_EQ(core.branchedCountGet(), c.branches);
        EXPECT_EQ(core.hasActiveBranches(), c.active > 0);
    }
    // None of these events may set the database-in-use flag.
    EXPECT_EQ(core.flagsGet() & TDmCore::flagDbInUse, 0u);
}

// Branches are told apart by workspace and name. A Deactivated that carries an error text stands
// for a failed open and leaves the active count alone.
TEST_F(CoreTest, AFailedActivationKeepsTheOtherBranchesActive) {
    const KyVariant branch = KyVariant::null;
    TDmCore core;
    ASSERT_TRUE(testutil::pumpDrain(core));
    // The extra argument fills the payload's last slot: an error text for Deactivated, the old
    // name for Renamed. Returning pumpDrain's result lets each call be asserted.
    const auto post = [&](uint32_t id, const KyString& ws, const KyString& name,
                          const KyVariant& extra = {}) {
        KyEventDispatcher::eventPost(WorkspaceBranch::category, id,
                                     WorkspaceBranch::payload(id, ws, name, branch, extra));
        return testutil::pumpDrain(core);
    };
    // Trace: ws-1/b1 runs. ws-2/b1 and ws-1/b2 (twice) fail to open and change nothing. b1 is
    // renamed b9, so deactivating "b1" finds no running branch and b9 is still active. Only
    // deactivating b9 leaves none active.
    ASSERT_TRUE(post(WorkspaceBranch::Activated, "ws-1", "b1"));
    // The same name in another workspace is another branch.
    ASSERT_TRUE(post(WorkspaceBranch::Deactivated, "ws-2", "b1", "open failed"));
    EXPECT_TRUE(core.hasActiveBranches());
    // Two failed activations in a row still cannot outweigh the running branch.
    ASSERT_TRUE(post(WorkspaceBranch::Deactivated, "ws-1", "b2", "open failed"));
    ASSERT_TRUE(post(WorkspaceBranch::Deactivated, "ws-1", "b2", "open failed"));
    EXPECT_TRUE(core.hasActiveBranches());
    // A running branch renamed is still the one that ends.
    ASSERT_TRUE(post(WorkspaceBranch::Renamed, "ws-1", "b9", "b1"));
    ASSERT_TRUE(post(WorkspaceBranch::Deactivated, "ws-1", "b1"));
    EXPECT_TRUE(core.hasActiveBranches());
    ASSERT_TRUE(post(WorkspaceBranch::Deactivated, "ws-1", "b9"));
    EXPECT_FALSE(core.hasActiveBranches());
}

TEST_F(CoreTest, PayloadLayouts) {
    // A weak null branch object is passed, and it is not one of Removed's items. The payload is
    // workspace, name and then the extra item if there is one: 3 items with the extra, 2 without.
    const KyVariant branch = KyVariant::weak(nullptr);
    const KyVariant removed =
        WorkspaceBranch::payload(WorkspaceBranch::Removed, "ws", "b", branch, "extra");
    EXPECT_EQ(removed.count(), 3u);
    EXPECT_EQ(removed.item(2), KyVariant("extra"));
    EXPECT_EQ(WorkspaceBranch::payload(WorkspaceBranch::Removed, "ws", "b", branch).count(), 2u);

    // Activated, unlike Removed, carries the branch value as its third item.
    const KyVariant activated =
        WorkspaceBranch::payload(WorkspaceBranch::Activated, "ws", "b", KyVariant("branch"));
    ASSERT_EQ(activated.count(), 3u);
    EXPECT_EQ(activated.item(0), KyVariant("ws"));
    EXPECT_EQ(activated.item(1), KyVariant("b"));
    EXPECT_EQ(activated.item(2), KyVariant("branch"));

    // A module rename payload is the module id as it was, then the old name and the new name.
    // moduleIdOf reads item 0.
    const KyVariant renamed = FromDmHyperModule::renamedPayload("Logger-old", "old", "new");
    ASSERT_EQ(renamed.count(), 3u);
    EXPECT_EQ(renamed.item(0), KyVariant("Logger-old"));
    EXPECT_EQ(FromDmHyperModule::moduleIdOf(renamed), "Logger-old");
    EXPECT_EQ(renamed.item(1), KyVariant("old"));
    EXPECT_EQ(renamed.item(2), KyVariant("new"));

    // A node request payload is the node id as a plain string, not a collection.
    const KyVariant poll = WorkspaceNodeRequest::payload("node-1");
    EXPECT_EQ(poll.kind(), KyVariant::Kind::String);
    EXPECT_EQ(poll.asString(), "node-1");

    // The real poster: a device request without parameters carries null.
    TDmCore core;
    ASSERT_TRUE(testutil::pumpDrain(core));
    EventRecorder rec(ToDevice::category);
    // These posts go through the workspace's own request functions, so the layout is checked as
    // real callers build it. A request without parameters carries a null params item, a custom
    // request to all is marked as such, and the two parameters 1 and "a" make a params collection
    // of 2.
    KyWorkspace::rpcRequestPost("node-1", 7);
    KyWorkspace::customRequestPost(ToDevice::all, "findMe");
    KyWorkspace::rpcRequestPost("node-1", 8, 1, KyString("a"));
    ASSERT_TRUE(testutil::pumpDrain(core));
    ASSERT_EQ(rec.entries.size(), 3u);
    EXPECT_EQ(rec.entries[0].id, ToDevice::toDeviceRpcRequest);
    EXPECT_EQ(ToDevice::targetOf(rec.entries[0].payload), "node-1");
    EXPECT_EQ(ToDevice::requestKeyOf(rec.entries[0].payload), KyVariant(uint32_t(7)));
    EXPECT_TRUE(ToDevice::requestParamsOf(rec.entries[0].payload).isNull());
    EXPECT_EQ(rec.entries[1].id, ToDevice::toDeviceCustomRequest);
    EXPECT_TRUE(ToDevice::isForAll(rec.entries[1].payload));
    EXPECT_TRUE(ToDevice::requestParamsOf(rec.entries[1].payload).isNull());
    EXPECT_EQ(ToDevice::requestParamsOf(rec.entries[2].payload).count(), 2u);
}
