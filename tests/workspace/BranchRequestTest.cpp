// The core script's workspace object with real branches: its branch members,
// the "workspaceRequest" handling and the workspace file across processes.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <map>
#include <thread>

#include "core/app/TrovikCoreReflection.h"
#include "core/events/TrovikEvents.h"
#include "core/workspace/KyWorkspace.h"
#include "core/workspace/KyWorkspaceBranch.h"
#include "kycore/KyClassRegistry.h"
#include "kycore/KyException.h"
#include "kycore/KyMetaclass.h"
#include "kycore/KyStreamXml.h"
#include "tests/common/TestUtil.h"
#include "tests/workspace/BranchFakes.h"
#include "tests/workspace/WorkspaceTestUtil.h"

using namespace TrovikEvents;
using namespace wstest;
using wstest::scriptPath;

namespace {

using R = WorkspaceRequest;

// Calls KyEventDispatcher::process until it returns false, so events that handlers post while
// earlier ones are being delivered are handled too before the caller goes on.
void pump() {
    while (KyEventDispatcher::process()) {
    }
}

// Linear search of a list of event ids, as idsGet returns them.
bool has(const std::vector<uint32_t>& ids, uint32_t id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// Each test gets a new workspace over the core script with the fakes registered. Members are built
// in declaration order, so fakes_, dir_ and the recorder exist before SetUp makes the workspace.
class BranchRequestTest : public ::testing::Test {
protected:
    // Draining first keeps events left by an earlier test out of this test's recorders, and
    // clearing the log makes logHas see only this test's entries. Reflection is set up before the
    // workspace is made.
    void SetUp() override {
        pump();
        KyLog::entriesClear();
        trovik_core::reflectionInitDynamic(&KyClassRegistry::instanceGet);
        ws_ = std::make_unique<KyWorkspace>(scriptPath());
    }
    // The workspace goes first, then the pump delivers what its branches post on the way out; both
    // happen before the core's classes are unregistered.
    void TearDown() override {
        ws_.reset();
        pump();
        trovik_core::reflectionUninitDynamic();
    }

    // Delivers at once, so the handler has run when post returns; tests that need several requests
    // queued together post to the dispatcher directly instead.
    void post(uint32_t id, const KyVariant& payload) {
        KyEventDispatcher::eventPost(R::category, id, payload);
        pump();
    }
    // The payload names this fixture's workspace; requests naming another workspace are ignored,
    // as RequestsForAnotherWorkspaceAreIgnored checks.
    void request(uint32_t id, const KyString& branch) {
        post(id, R::payload(ws_->idGet(), branch));
    }
    void request(uint32_t id, const KyString& branch, const KyVariant& value) {
        post(id, R::payload(ws_->idGet(), branch, value));
    }
    // Adds a branch through the add request.
    void branchAdd(const KyString& name, const KyIntfPtr<FakeMaster>& master,
                   bool autoStart = false, const KyString& description = {}, bool p2p = true) {
        // The defaults give an inactive, peer-to-peer branch with no description; like any post,
        // the add is handled before this returns.
        post(R::workspaceRequestBranchAdd, R::branchAddPayload(ws_->idGet(), name, description,
                                                               KyVariant(master), p2p, autoStart));
    }
    // Throws std::bad_cast if the named branch's object is not a KyWorkspaceBranch; the name must
    // already exist.
    KyWorkspaceBranch& branchOf(const KyString& name) {
        return dynamic_cast<KyWorkspaceBranch&>(*ws_->branchGet(name).asObject());
    }
    // Gives the branch the stored nodes (all offline); those in online are
    // brought online as a worker would.
    void nodesGive(const KyString& branch, const KyStringArray& ids,
                   const KyStringArray& online = {}) {
        // The branch's master and auto-start flag are read first. Name and autoStart are written
        // back with their current values, and the master is set again after streamRead, so only
        // the node list changes.
        KyVariant b = ws_->branchGet(branch);
        const KyVariant master = b.propertyGet("ioMaster");
        const bool autoStart = b.propertyGet("autoStart").asBool();
        auto s = KyStreamXml::create(dir_.filePath("nodes.xml"), KyStreamIntf::ModeWrite);
        s->objectFactorySet(&KyMetaclass::get());
        s->valueWrite("name", branch);
        s->valueWrite("autoStart", autoStart);
        auto nodes = kyMake<KyAssocContainer>();
        for (const auto& id : ids) nodes->append(id, FakeNode::make(id));
        s->objectWrite("nodes", *nodes);
        b.call("streamRead", KyReflectedObject::streamAsVariant(*s));
        branchOf(branch).set_ioMaster(master.asObject());
        for (const auto& id : online) branchOf(branch).nodeRestoreOnline(id, 30);
    }
    // Waits until the branch of that workspace (perhaps added by requests
    // still to be delivered) runs and has announced it: more Activated than
    // Deactivated for it.
    bool activeWait(const KyString& name, KyWorkspace* ws = nullptr) {
        // Each poll drains branchEvents_, so every event it reads, including those of other
        // branches and workspaces, is gone for later waits; a branch whose Activated an earlier
        // wait drained is not found again. The balance is counted per poll: Activated and
        // Deactivated in one drain give 0, and the wait goes on.
        const KyString wsId = (ws ? ws : ws_.get())->idGet();
        return testutil::waitFor([&] {
            int balance = 0;
            for (const auto& e : branchEvents_.drain()) {
                if (WorkspaceBranch::workspaceIdOf(e.payload) != wsId ||
                    WorkspaceBranch::branchNameOf(e.payload) != name)
                    continue;
                balance += e.id == WorkspaceBranch::Activated;
                balance -= e.id == WorkspaceBranch::Deactivated;
            }
            return balance > 0;
        });
    }

    // Declared first, so the fake classes stay registered until every other member, the workspace
    // included, is gone.
    FakesRegistered fakes_;
    // Holds the test's stream files and is removed with the fixture.
    QTemporaryDir dir_;
    Recorder branchEvents_{WorkspaceBranch::category};  // every branch event of the test
    // Made in SetUp and reset in TearDown, before fakes_ and dir_ are destroyed.
    std::unique_ptr<KyWorkspace> ws_;
};

}  // namespace

TEST_F(BranchRequestTest, AddPostsAddedOnceAndBeforeActivated) {
    // Recording starts before the add, so both Added and Activated are caught.
    Recorder rec(WorkspaceBranch::category);
    auto master = FakeMaster::make("fake:1");
    branchAdd("COM1", master, true, "bench", false);
    ASSERT_TRUE(activeWait("COM1"));
    const auto ids = rec.idsGet();
    // Both are iterators into the same vector, so comparing them compares positions: Added must
    // come first.
    const auto added = std::find(ids.begin(), ids.end(), uint32_t(WorkspaceBranch::Added));
    const auto activated = std::find(ids.begin(), ids.end(), uint32_t(WorkspaceBranch::Activated));
    ASSERT_NE(added, ids.end());
    ASSERT_NE(activated, ids.end());
    EXPECT_LT(added, activated);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), uint32_t(WorkspaceBranch::Added)), 1);
    // The position in ids is used as the index into events, which holds the same events in the
    // same order.
    const KyVariant& p = rec.events[added - ids.begin()].payload;
    ASSERT_EQ(p.count(), 3u);
    EXPECT_EQ(WorkspaceBranch::workspaceIdOf(p), ws_->idGet());
    EXPECT_EQ(WorkspaceBranch::branchNameOf(p), "COM1");
    // Item 2 is the branch object itself, the same one branchGet returns.
    EXPECT_EQ(p.item(2).asObject().get(), ws_->branchGet("COM1").asObject().get());

    // The branch holds what the request gave, and knows its workspace.
    EXPECT_EQ(ws_->branchDescriptionGet("COM1"), "bench");
    EXPECT_FALSE(ws_->branchP2pGet("COM1"));
    EXPECT_TRUE(ws_->branchAutoStartGet("COM1"));
    EXPECT_EQ(ws_->branchIoMasterGet("COM1").asObject().get(),
              static_cast<KyBaseIntf*>(master.get()));
    EXPECT_EQ(ws_->branchGet("COM1").propertyGet("workspaceId").asString(), ws_->idGet());
    // The branch reaches the script through the same object that the workspace's "__scriptHost"
    // gives as "script".
    EXPECT_EQ(branchOf("COM1").scriptAccess().asObject().get(),
              ws_->impl().propertyGet("__scriptHost").propertyGet("script").asObject().get());

    // A request to activate posted right behind the add request: Added first too.
    Recorder rec2(WorkspaceBranch::category);
    // Both requests are queued before either is delivered, so the activate is handled right behind
    // the add.
    KyEventDispatcher::eventPost(
        R::category, R::workspaceRequestBranchAdd,
        R::branchAddPayload(ws_->idGet(), "COM2", "", KyVariant(FakeMaster::make("fake:2")), true,
                            false));
    KyEventDispatcher::eventPost(R::category, R::workspaceRequestBranchActivate,
                                 R::payload(ws_->idGet(), "COM2"));
    ASSERT_TRUE(activeWait("COM2"));
    // activeWait drained only branchEvents_; rec2 is a separate recorder, so waiting on it makes
    // sure the Activated it compares has reached it.
    ASSERT_TRUE(testutil::waitFor([&] { return has(rec2.idsGet(), WorkspaceBranch::Activated); }));
    const auto ids2 = rec2.idsGet();
    EXPECT_LT(std::find(ids2.begin(), ids2.end(), uint32_t(WorkspaceBranch::Added)),
              std::find(ids2.begin(), ids2.end(), uint32_t(WorkspaceBranch::Activated)));
}

TEST_F(BranchRequestTest, EachRequestGivesItsBranchEvent) {
    using B = WorkspaceBranch;
    // One case per request kind: the value sent, if any, whether the branch is activated first,
    // and the branch event ids wanted, in order.
    struct Case {
        const char* what;
        uint32_t id;
        KyVariant value;  // empty: a request without a value
        bool activeBefore;
        std::vector<uint32_t> want;
    } cases[] = {
        {"description",
         R::workspaceRequestBranchDescriptionSet,
         "x",
         false,
         {B::DescriptionChanged}},
        {"activate", R::workspaceRequestBranchActivate, {}, false, {B::Activated}},
        {"deactivate", R::workspaceRequestBranchDeactivate, {}, true, {B::Deactivated}},
        {"deactivate inactive", R::workspaceRequestBranchDeactivate, {}, false, {}},
        {"master",
         R::workspaceRequestBranchIoMasterSet,
         KyVariant(FakeMaster::make("fake:7")),
         false,
         {B::IoMasterSet}},
        {"auto-start",
         R::workspaceRequestBranchAutoStartSet,
         true,
         false,
         {B::AutoStartSet, B::Activated}},
        {"p2p", R::workspaceRequestBranchP2pSet, false, false, {B::P2pSet}},
        {"remove", R::workspaceRequestBranchRemove, {}, false, {B::Removed}},
        {"remove active", R::workspaceRequestBranchRemove, {}, true, {B::Deactivated, B::Removed}},
    };
    // Payload items per event: [workspace id, name, branch (not for Removed), extra].
    const std::map<uint32_t, size_t> counts = {
        {B::DescriptionChanged, 4}, {B::Activated, 3}, {B::Deactivated, 4}, {B::IoMasterSet, 3},
        {B::AutoStartSet, 4},       {B::P2pSet, 4},    {B::Removed, 2}};
    // Each case uses a new branch of its own (COM1 for the first case, COM9 for the ninth), so
    // earlier cases leave nothing behind on it.
    int n = 0;
    for (const auto& c : cases) {
        const KyString name = KyString::format("COM%d", ++n);
        branchAdd(name, FakeMaster::make("fake:" + name));
        const KyVariant b = ws_->branchGet(name);
        if (c.activeBefore) {
            request(R::workspaceRequestBranchActivate, name);
            ASSERT_TRUE(activeWait(name)) << c.what;
        }
        // Drains the add and the activation before recording starts, so only the request's own
        // events are counted.
        pump();
        Recorder rec(B::category);
        // An empty value selects the payload without a value; false and the master are values, so
        // they go as the extra item.
        if (c.value.isEmpty())
            request(c.id, name);
        else
            request(c.id, name, c.value);
        // The wait ends once enough events have arrived, at once when none are wanted. The pump
        // after it lets any extra event arrive, so the equality catches surplus events as well as
        // missing ones.
        testutil::waitFor([&] { return rec.idsGet().size() >= c.want.size(); });
        pump();
        EXPECT_EQ(rec.idsGet(), c.want) << c.what;
        for (const auto& e : rec.events) {
            // counts.at throws for an id missing from the map, so an unexpected kind of event
            // fails the case too.
            EXPECT_EQ(e.payload.count(), counts.at(e.id)) << c.what;
            EXPECT_EQ(B::workspaceIdOf(e.payload), ws_->idGet()) << c.what;
            EXPECT_EQ(B::branchNameOf(e.payload), name) << c.what;
            // Removed carries only the workspace id and the name, so there is no branch to
            // compare.
            if (e.id != B::Removed) {
                EXPECT_EQ(B::branchOf(e.id, e.payload).asObject().get(), b.asObject().get());
            }
        }
        // The value of a set request comes back as the extra item.
        const bool valued =
            c.value.kind() == KyVariant::Kind::String || c.value.kind() == KyVariant::Kind::Bool;
        // Only string and bool values are compared; the master case's value is an object and is
        // left out. For auto-start, want[0] is AutoStartSet, the first event.
        if (valued && !rec.events.empty()) {
            EXPECT_EQ(B::extraOf(c.want[0], rec.events[0].payload), c.value) << c.what;
        }
    }
    // Nine cases add nine branches, and the two remove cases take theirs away, leaving seven.
    EXPECT_EQ(ws_->branchNamesGet().size(), std::size(cases) - 2) << "two were removed";
}

// Every request below names a workspace id other than the fixture's, including an add with no
// master.
TEST_F(BranchRequestTest, RequestsForAnotherWorkspaceAreIgnored) {
    branchAdd("COM1", FakeMaster::make("fake:1"));
    pump();
    Recorder rec(WorkspaceBranch::category);
    for (uint32_t id : {R::workspaceRequestBranchActivate, R::workspaceRequestBranchRemove})
        post(id, R::payload("{another-workspace}", "COM1"));
    post(R::workspaceRequestBranchDescriptionSet, R::payload("{another-workspace}", "COM1", "x"));
    post(R::workspaceRequestBranchAdd,
         R::branchAddPayload("{another-workspace}", "COM9", "", KyVariant(), true, false));
    // No branch event: COM1 keeps its empty description and stays inactive, and no COM9 is added.
    EXPECT_TRUE(rec.idsGet().empty());
    EXPECT_EQ(ws_->branchNamesGet(), KyStringArray{"COM1"});
    EXPECT_EQ(ws_->branchDescriptionGet("COM1"), "");
    EXPECT_FALSE(ws_->branchGet("COM1").propertyGet("active").asBool());
}

TEST_F(BranchRequestTest, TakenNamesAreRefused) {
    branchAdd("COM1", FakeMaster::make("fake:1"), false, "first");
    branchAdd("COM2", FakeMaster::make("fake:2"));
    pump();
    Recorder rec(WorkspaceBranch::category);
    // A second add under a taken name is refused whole: no event and a log line, the first
    // description is kept, and the new master's channel is not taken up.
    branchAdd("COM1", FakeMaster::make("fake:3"), true, "second");
    EXPECT_TRUE(rec.idsGet().empty());
    EXPECT_TRUE(logHas("A branch named 'COM1' already exists"));
    EXPECT_EQ(ws_->branchNamesGet(), (KyStringArray{"COM1", "COM2"}));
    EXPECT_EQ(ws_->branchDescriptionGet("COM1"), "first");
    EXPECT_FALSE(ws_->alreadyHaveBranchWithChannelId("fake:3", false));

    // Renaming onto a taken name, or from an unknown one, throws and changes nothing.
    EXPECT_THROW(ws_->branchRename("COM2", "COM1"), KyException);
    EXPECT_THROW(ws_->branchRename("COM9", "COM8"), KyException);
    EXPECT_EQ(ws_->branchNamesGet(), (KyStringArray{"COM1", "COM2"}));
    EXPECT_TRUE(rec.idsGet().empty());
    // A rename to the same name posts no event, as the single Renamed below shows.
    ws_->branchRename("COM2", "COM2");  // its own name: nothing changes
    ws_->branchRename("COM2", "COM3");
    EXPECT_EQ(ws_->branchNamesGet(), (KyStringArray{"COM1", "COM3"}));
    ASSERT_EQ(rec.idsGet(), std::vector<uint32_t>{WorkspaceBranch::Renamed});
    // Renamed carries the new name as the branch name and the old name as its extra item.
    EXPECT_EQ(WorkspaceBranch::branchNameOf(rec.events[0].payload), "COM3");
    EXPECT_EQ(WorkspaceBranch::extraOf(WorkspaceBranch::Renamed, rec.events[0].payload),
              KyVariant("COM2"));
}

TEST_F(BranchRequestTest, RemovingABranchStopsItAndRemovesItsNodesFirst) {
    auto master = FakeMaster::make("fake:1");
    branchAdd("COM1", master);
    // n1 is online and n2 offline before the branch starts.
    nodesGive("COM1", {"n1", "n2"}, {"n1"});
    request(R::workspaceRequestBranchActivate, "COM1");
    ASSERT_TRUE(activeWait("COM1"));
    pump();
    const KyVariant b = ws_->branchGet("COM1");
    // Records both categories in one list, so the order across them can be checked.
    Recorder rec("workspaceBranch,workspaceNode");
    request(R::workspaceRequestBranchRemove, "COM1");
    pump();
    // Expected order: Deactivated, one workspaceNodeRemoved per node, then Removed. The two node
    // events may come in either order, hence the sort.
    ASSERT_EQ(rec.events.size(), 4u);
    EXPECT_EQ(rec.events[0].category, WorkspaceBranch::category);
    EXPECT_EQ(rec.events[0].id, uint32_t(WorkspaceBranch::Deactivated));
    KyStringArray removedNodes;
    for (size_t i = 1; i < 3; ++i) {
        EXPECT_EQ(rec.events[i].category, WorkspaceNode::category);
        EXPECT_EQ(rec.events[i].id, uint32_t(WorkspaceNode::workspaceNodeRemoved));
        removedNodes.push_back(WorkspaceNode::nodeIdOf(rec.events[i].payload));
    }
    std::sort(removedNodes.begin(), removedNodes.end());
    EXPECT_EQ(removedNodes, (KyStringArray{"n1", "n2"}));
    EXPECT_EQ(rec.events[3].id, uint32_t(WorkspaceBranch::Removed));
    // Removed carries two items, with no branch object.
    EXPECT_EQ(rec.events[3].payload.count(), 2u);

    EXPECT_TRUE(ws_->branchNamesGet().empty());
    EXPECT_EQ(ws_->impl().propertyGet("branchCount").asUInt32(), 0u);
    // Removing the branch closes its master.
    EXPECT_FALSE(master->isActive());
    // b still holds the removed branch object, which has no nodes left and is inactive.
    EXPECT_EQ(b.propertyGet("allIds").count(), 0u) << "no node outlives its branch";
    EXPECT_FALSE(b.propertyGet("active").asBool());
}

TEST_F(BranchRequestTest, NodeRemoveRequest) {
    branchAdd("COM1", FakeMaster::make("fake:1"));
    nodesGive("COM1", {"n1", "n2"}, {"n1"});
    pump();
    Recorder rec(WorkspaceNode::category);
    // n1 is online, so the request is refused with a log line and no event; the offline n2 is then
    // removed.
    request(R::workspaceRequestNodeRemove, "COM1", "n1");
    EXPECT_TRUE(rec.idsGet().empty());
    EXPECT_TRUE(logHas("Could not remove device node 'n1' while it's not Offline"));
    request(R::workspaceRequestNodeRemove, "COM1", "n2");
    ASSERT_EQ(rec.idsGet(), std::vector<uint32_t>{WorkspaceNode::workspaceNodeRemoved});
    EXPECT_EQ(WorkspaceNode::nodeIdOf(rec.events[0].payload), "n2");
    EXPECT_EQ(ws_->branchGet("COM1").propertyGet("allIds").asStringArray(), KyStringArray{"n1"});
}

TEST_F(BranchRequestTest, WorkspaceQueriesAndNodeCheck) {
    branchAdd("COM1", FakeMaster::make("fake:1"));
    branchAdd("COM2", FakeMaster::make("fake:2"));
    EXPECT_EQ(ws_->branchNamesGet(), (KyStringArray{"COM1", "COM2"}));
    EXPECT_EQ(ws_->impl().propertyGet("branchCount").asUInt32(), 2u);
    EXPECT_EQ(ws_->impl().propertyGet("branches").count(), 2u);
    EXPECT_TRUE(ws_->branchGet("COM9").isEmpty());
    EXPECT_TRUE(ws_->alreadyHaveBranchWithChannelId("fake:1", false));
    EXPECT_FALSE(ws_->alreadyHaveBranchWithChannelId("fake:9", false));
    EXPECT_EQ(ws_->branchNameFindByChannelId("fake:2"), "COM2");
    EXPECT_EQ(ws_->branchNameFindByChannelId("fake:9"), "");
    // enumEval resolves the script's enum name to the same value as the C++ constant.
    EXPECT_EQ(ws_->script()->call("enumEval", "KyWorkspaceBranchEvent$$Removed").asUInt32(),
              uint32_t(WorkspaceBranch::Removed));

    nodesGive("COM1", {"n1", "n2"}, {"n1"});
    nodesGive("COM2", {"n3"});
    const KyVariant obj = ws_->impl();
    // n1 is held by COM1, not COM2: the call answers true and COM1 drops n1, so the repeated call
    // answers false. n3 belongs to COM2 itself and stays.
    EXPECT_TRUE(obj.call("nodeCheckAndDiscard", "n1", "COM2").asBool());
    EXPECT_EQ(ws_->branchGet("COM1").propertyGet("allIds").asStringArray(), KyStringArray{"n2"});
    EXPECT_FALSE(obj.call("nodeCheckAndDiscard", "n1", "COM2").asBool());
    EXPECT_FALSE(obj.call("nodeCheckAndDiscard", "n3", "COM2").asBool()) << "not its own branch";
    EXPECT_EQ(ws_->branchGet("COM2").propertyGet("allIds").asStringArray(), KyStringArray{"n3"});

    // The maintenance thread and workers ask while the pump adds and removes branches.
    std::atomic<bool> done{false};
    // These reads run on this thread while the main thread adds and removes COM5 twenty times
    // through requests. The test ends only when both threads finish, and only COM1 and COM2 may
    // remain.
    std::thread asker([&] {
        while (!done) {
            ws_->alreadyHaveBranchWithChannelId("fake:1", false);
            ws_->branchNameFindByChannelId("fake:5");
            obj.call("nodeCheckAndDiscard", "n9", "COM1");
            obj.propertyGet("hasAnyActiveBranch");
        }
    });
    for (int i = 0; i < 20; ++i) {
        branchAdd("COM5", FakeMaster::make("fake:5"));
        request(R::workspaceRequestBranchRemove, "COM5");
    }
    // done is atomic, so the asker sees it and leaves its loop before join returns.
    done = true;
    asker.join();
    EXPECT_EQ(ws_->branchNamesGet(), (KyStringArray{"COM1", "COM2"}));
}

TEST_F(BranchRequestTest, LoadFinalizeStartsOnlyAutoStartBranchesThatCanActivate) {
    // A can start, B's master is not ready, and C is not set to start on its own.
    branchAdd("A", FakeMaster::make("fake:1"), true);
    branchAdd("B", FakeMaster::make("fake:2", false), true);  // not ready: cannot start
    branchAdd("C", FakeMaster::make("fake:3"), false);
    ASSERT_TRUE(activeWait("A"));
    {
        auto out = KyStreamXml::create(dir_.filePath("ws.tvws"), KyStreamIntf::ModeWrite);
        ws_->save(out);
        out->commit();
    }
    // The pump delivers what the old branches post on the way out before the new recorder is made.
    ws_.reset();  // its branches announce their end before the recording starts
    pump();
    KyWorkspace other(scriptPath());
    Recorder rec("workspace,workspaceBranch");
    // load alone activates nothing; loadFinalize then starts the auto-start branches whose master
    // is ready.
    other.load(KyStreamXml::create(dir_.filePath("ws.tvws"), KyStreamIntf::ModeRead));
    EXPECT_EQ(other.branchNamesGet(), (KyStringArray{"A", "B", "C"}));
    for (const auto& name : other.branchNamesGet())
        EXPECT_FALSE(other.branchGet(name).propertyGet("active").asBool())
            << "loading starts nothing";
    other.impl().call("loadFinalize");
    ASSERT_TRUE(activeWait("A", &other));
    EXPECT_TRUE(other.branchGet("A").propertyGet("active").asBool());
    EXPECT_FALSE(other.branchGet("B").propertyGet("active").asBool());
    EXPECT_FALSE(other.branchGet("C").propertyGet("active").asBool());
    // The worker's Activated may come before or after the announcement.
    std::vector<std::pair<KyString, uint32_t>> got;
    // Sorting by category, then id, makes the comparison independent of when the worker's
    // Activated arrives.
    for (const auto& e : rec.events) got.emplace_back(e.category, e.id);
    std::sort(got.begin(), got.end());
    // Exactly one Activated, from A: B's master is not ready and C does not auto-start.
    EXPECT_EQ(got, (std::vector<std::pair<KyString, uint32_t>>{
                       {Workspace::category, Workspace::workspaceReloading},
                       {Workspace::category, Workspace::workspaceLoaded},
                       {WorkspaceBranch::category, WorkspaceBranch::Activated}}))
        << "loaded branches post no Added";
}

TEST_F(BranchRequestTest, SaveThenLoadInANewProcess) {
    // COM1 auto-starts, has a description and has p2p off; COM2 gets the stored node n7.
    branchAdd("COM1", FakeMaster::make("fake:1"), true, "bench", false);
    branchAdd("COM2", FakeMaster::make("fake:2"));
    nodesGive("COM2", {"n7"});
    ASSERT_TRUE(activeWait("COM1"));
    const QString file = dir_.filePath("workspace.tvws");
    {
        auto out = KyStreamXml::create(file, KyStreamIntf::ModeWrite);
        ws_->save(out);
        out->commit();
    }
    // The child finds the file and the expected workspace id in its environment.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TROVIK_TEST_WS_FILE", file);
    env.insert("TROVIK_TEST_WS_ID", ws_->idGet().qt());
    QString out;
    // The child runs only the named test. gtest skips DISABLED_ tests unless told to run disabled
    // ones, so the child test stays out of the normal pass. Its output is shown if it fails.
    EXPECT_EQ(testutil::childRun("BranchRequestChild.DISABLED_LoadInNewProcess", env, &out), 0)
        << out.toStdString();
}

// Run by SaveThenLoadInANewProcess in a process of its own, which starts the
// way the program does: the core's classes registered with reflectionInit.
TEST(BranchRequestChild, DISABLED_LoadInNewProcess) {
    const QString file = qEnvironmentVariable("TROVIK_TEST_WS_FILE");
    ASSERT_FALSE(file.isEmpty());
    // Classes are registered the program's way, before the fakes, which load needs to re-create
    // the masters and nodes.
    trovik_core::reflectionInit();
    FakesRegistered fakes;
    KyWorkspace ws(scriptPath());
    Recorder rec("workspace,workspaceBranch");
    auto in = KyStreamXml::create(file, KyStreamIntf::ModeRead);
    ws.load(in);
    // The loaded workspace takes the saved id, not a new one.
    EXPECT_EQ(ws.idGet(), KyString(qEnvironmentVariable("TROVIK_TEST_WS_ID")));
    ASSERT_EQ(ws.branchNamesGet(), (KyStringArray{"COM1", "COM2"}));
    const KyVariant machine = ws.impl().propertyGet("__scriptHost").propertyGet("script");
    for (const auto& name : ws.branchNamesGet()) {
        const KyVariant b = ws.branchGet(name);
        EXPECT_EQ(b.propertyGet("workspaceId").asString(), ws.idGet());
        auto& branch = dynamic_cast<KyWorkspaceBranch&>(*b.asObject());
        EXPECT_EQ(branch.scriptAccess().asObject().get(), machine.asObject().get())
            << "the owner is the loaded workspace";
        EXPECT_FALSE(b.propertyGet("active").asBool());
    }
    EXPECT_EQ(ws.branchDescriptionGet("COM1"), "bench");
    EXPECT_FALSE(ws.branchP2pGet("COM1"));
    EXPECT_TRUE(ws.branchAutoStartGet("COM1"));
    EXPECT_FALSE(ws.branchAutoStartGet("COM2"));
    const KyVariant com2 = ws.branchGet("COM2");
    // The stored node comes back inactive, with the loaded branch as its owner.
    EXPECT_EQ(com2.propertyGet("inactiveIds").asStringArray(), KyStringArray{"n7"});
    EXPECT_EQ(com2.propertyGet("inactiveNodes").item(0).propertyGet("owner").asObject().get(),
              com2.asObject().get());

    // Only COM1 is set to auto-start; the wait allows for its worker.
    ws.impl().call("loadFinalize");
    EXPECT_TRUE(
        testutil::waitFor([&] { return ws.branchGet("COM1").propertyGet("active").asBool(); }));
    EXPECT_FALSE(ws.branchGet("COM2").propertyGet("active").asBool());
    pump();
    // Neither loading nor starting posts Added.
    for (const auto& e : rec.events) EXPECT_NE(e.id, uint32_t(WorkspaceBranch::Added));
}
