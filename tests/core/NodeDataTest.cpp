// Node-data modules with the core: states and polls (the poll timers'
// handlers are driven directly, so no test waits for a clock), device
// answers into live data sources, view requests, local tags, saving in one
// transaction, the factory table and the node-data registry.
#include <algorithm>
#include <stdexcept>

#include "core/events/TrovikEvents.h"
#include "core/workspace/KyNodeDataFactory.h"
#include "core/workspace/TDmNodeData.h"
#include "db/TFDConnection.h"
#include "db/TFDMemTable.h"
#include "kycore/KyEventDispatcher.h"
#include "kycore/KyReflectedClassContainerDataSource.h"
#include "kycore/KyReflectedObject.h"
#include "kycore/TTimer.h"
#include "tests/core/CoreModulesFixture.h"

using namespace coretest;
using namespace TrovikEvents;

namespace {

// Device types the test modules are registered for (no plug-in uses them).
constexpr unsigned long kTstType = 90001;
// Never registered in these tests, so the factory hands out the base creator for it (as the
// factory test checks with 80001), and modules of this type are plain TDmNodeData.
constexpr unsigned long kUnknownType = 90999;

// A device module: saves into a scratch table and records what it is given.
class TstNodeData : public TDmNodeData {
public:
    using TDmNodeData::TDmNodeData;
    // Has the creator signature that KyNodeDataFactory::registerDmNodeData takes, so SetUp can
    // register it for kTstType and the core builds a TstNodeData whenever a node of that type is
    // added.
    static TDmNodeData* create(TComponent* owner, const KyString& id, unsigned long devType,
                               unsigned long state, const KyIntfPtr<KyReflectedClassIntf>& node) {
        return new TstNodeData(owner, id, devType, state, node);
    }
    // The data table named here supplies the module's default tags;
    // LocalTagsComeFromTheDataTablesDefaultTags expects exactly appliance_id and hub_id from it,
    // locked and without a value.
    KyString dtableNameGet() const override { return "illuminance"; }
    // Lets save go on to doSave; SaveStoresInOneTransactionOnlyWhileOnline counts on it.
    bool canSave() const override { return true; }
    // Records the tag ids in table order, writes one row with the session id, then throws if
    // asked. The insert comes before the throw, so a failing save has written a row that only the
    // transaction's rollback can remove.
    void doSave(int64_t sessionId, TFDDataSet* tags) override {
        // Cleared so the list holds only this call's tags, not those of an earlier save.
        savedTagIds.clear();
        for (tags->First(); !tags->Eof(); tags->Next())
            savedTagIds.push_back(tags->FieldByName("tag_id")->AsLargeInt());
        // The scratch table exists only once the save test has created it; no other test calls
        // save.
        DmCore->conn_->ExecSQL("INSERT INTO scratch (sid) VALUES (?)", {(long long)sessionId});
        if (failSave) throw std::runtime_error("doSave failed");
    }
    bool tryInterpretDataResponse(const KyVariant& request, const KyVariant& response,
                                  bool custom) override {
        // Records every request handed in, before the base decides, so a test can count the
        // answers that reached this module even when the base rejects them.
        interpreted.push_back(request);
        return TDmNodeData::tryInterpretDataResponse(request, response, custom);
    }
    void onDmRequest(unsigned long id, const std::vector<KyVariant>& payload) override {
        // Recorded before the base handles it, so tests see the payload exactly as delivered, node
        // id first.
        requests.push_back(payload);
        TDmNodeData::onDmRequest(id, payload);
    }
    std::vector<int64_t> savedTagIds;
    std::vector<KyVariant> interpreted;
    std::vector<std::vector<KyVariant>> requests;
    // Set by the save test to make doSave throw after its insert.
    bool failSave = false;
};

class NodeDataTest : public CoreModulesTest {
protected:
    NodeDataTest()
        : CoreModulesTest("fromDmNodeData,workspaceNodeRequest,workspaceRequest,workspace") {}
    void SetUp() override {
        // Registered before the fixture's own set-up, so the creator is already in the factory
        // table when modules are built.
        KyNodeDataFactory::registerDmNodeData(kTstType, &TstNodeData::create);
        CoreModulesTest::SetUp();
    }
};

// A state answer's payload is the node id, then the state number; ("n1", 2) is the answer for an
// online node.
KyVariant statePayload(const KyString& id, uint32_t state) {
    return KyVariant::collection({id, state});
}

}  // namespace

TEST_F(NodeDataTest, PollsRunOnlyWhileOnlineAndEachStateChangeIsPostedOnce) {
    rec();
    // An online node starts with both poll timers running.
    TDmNodeData* m = added("n1", kUnknownType, TDmNodeData::stateOnline);
    ASSERT_NE(m, nullptr);
    // 15000 and 1000, so one rare poll falls on every fifteen regular ones.
    EXPECT_EQ(m->tmrRequestRare_->intervalGet(), 15000);
    EXPECT_EQ(m->tmrRequestRegular_->intervalGet(), 1000);
    EXPECT_TRUE(m->tmrRequestRare_->isEnabled());
    EXPECT_TRUE(m->tmrRequestRegular_->isEnabled());
    // The state answer comes before the core announces the module.
    // (Other modules' events, such as an earlier test's module going away, may come between.)
    const auto& e = recorder_->entries;
    // Looks for the first entry of the category and id rather than adjacent entries, since other
    // modules' events may sit in between.
    const auto firstOf = [&](uint32_t id) {
        return std::find_if(e.begin(), e.end(), [&](const auto& x) {
            return x.category == FromDmNodeData::category && x.id == id;
        });
    };
    const auto state = firstOf(FromDmNodeData::fromDmNodeDataOnlineState);
    const auto announced = firstOf(FromDmNodeData::fromDmNodeDataAdded);
    ASSERT_NE(state, e.end());
    ASSERT_NE(announced, e.end());
    // Iterator distances compare the two events' positions in the recorded order.
    EXPECT_LT(state - e.begin(), announced - e.begin());
    EXPECT_EQ(state->payload, statePayload("n1", 2));
    EXPECT_EQ(announced->payload, KyVariant::collection({"n1"}));

    // One tick of each timer posts its request with the plain node id and the timer runs on.
    m->tmrRequestRegular_Timer(m->tmrRequestRegular_);
    m->tmrRequestRegular_Timer(m->tmrRequestRegular_);
    m->tmrRequestRare_Timer(m->tmrRequestRare_);
    drain();
    const auto regular = payloadsOf(WorkspaceNodeRequest::category,
                                    WorkspaceNodeRequest::workspaceNodeRequestRegular);
    const auto rare =
        payloadsOf(WorkspaceNodeRequest::category, WorkspaceNodeRequest::workspaceNodeRequestRare);
    ASSERT_EQ(regular.size(), 2u);
    ASSERT_EQ(rare.size(), 1u);
    // The poll payload is the bare id string, not a collection.
    EXPECT_EQ(regular[0], KyVariant("n1"));
    EXPECT_EQ(rare[0], KyVariant("n1"));
    EXPECT_TRUE(m->tmrRequestRegular_->isEnabled());
    EXPECT_TRUE(m->tmrRequestRare_->isEnabled());

    // One row per node event: the state the module should then report and whether both timers
    // should run.
    struct Step {
        uint32_t event;
        unsigned long state;
        bool polling;
    };
    // Trace from state 2: Online again posts nothing; Stalled posts (n1,1); Online posts (n1,2);
    // Offline posts (n1,0). With the answer at creation that makes four state answers.
    const Step steps[] = {
        {WorkspaceNode::workspaceNodeOnline, 2, true},    // repeated: nothing posted
        {WorkspaceNode::workspaceNodeStalled, 1, false},  // a stalled node is not polled
        {WorkspaceNode::workspaceNodeOnline, 2, true},
        {WorkspaceNode::workspaceNodeOffline, 0, false},
    };
    for (const Step& s : steps) {
        nodeEventPost(s.event, "n1");
        // Posted after the n1 event; the expectations below show it does not touch this module.
        nodeEventPost(s.event, "other");  // another node's state changes nothing here
        drain();
        EXPECT_EQ(m->stateGet(), s.state);
        EXPECT_EQ(m->tmrRequestRare_->isEnabled(), s.polling);
        EXPECT_EQ(m->tmrRequestRegular_->isEnabled(), s.polling);
    }
    const auto states =
        payloadsOf(FromDmNodeData::category, FromDmNodeData::fromDmNodeDataOnlineState);
    // 4 = one answer when the module was added plus three changes; the repeated Online step adds
    // none.
    ASSERT_EQ(states.size(), 4u);
    EXPECT_EQ(states[1], statePayload("n1", 1));
    EXPECT_EQ(states[2], statePayload("n1", 2));
    EXPECT_EQ(states[3], statePayload("n1", 0));
}

TEST_F(NodeDataTest, AnOfflineNodeStartsWithoutPollsOrStateAnswer) {
    rec();
    // Starts offline, so neither timer is enabled and no state answer is posted.
    TDmNodeData* m = added("n0", kUnknownType, TDmNodeData::stateOffline);
    ASSERT_NE(m, nullptr);
    EXPECT_FALSE(m->tmrRequestRare_->isEnabled());
    EXPECT_FALSE(m->tmrRequestRegular_->isEnabled());
    // Zero, counted over everything recorded since rec() was called before the module was added.
    EXPECT_EQ(rec().countOf(FromDmNodeData::category, FromDmNodeData::fromDmNodeDataOnlineState),
              0);
}

TEST_F(NodeDataTest, DeviceAnswersFillTheLiveDataSourceOfTheirOwnNodeOnly) {
    auto* m = added<TstNodeData>("n1", kTstType, TDmNodeData::stateOnline);
    ASSERT_NE(m, nullptr);
    // Only the classes the node announces get sources: power status and live data, but no
    // OtherData.
    KyReflectedClassContainerDataSource* power = m->dataSourceFind("KyPowerStatus");
    ASSERT_NE(power, nullptr);
    ASSERT_NE(m->dataSourceFind("LiveData"), nullptr);
    EXPECT_EQ(m->dataSourceFind("OtherData"), nullptr);

    // FakeData(true) makes an object the power source takes; per the comment below,
    // FakeData(false) makes one of a class the node does not announce.
    const KyVariant obj(kyMake<FakeData>(true));
    const KyVariant ok = FromDevice::response(true, obj);
    // Another node's answer, a failed answer and a named request's answer are not taken.
    KyEventDispatcher::eventPost(FromDevice::category, FromDevice::fromDeviceRpcResponse,
                                 FromDevice::payload("other", KyVariant(7u), ok));
    KyEventDispatcher::eventPost(
        FromDevice::category, FromDevice::fromDeviceRpcResponse,
        FromDevice::payload("n1", KyVariant(7u), FromDevice::response(false, obj)));
    KyEventDispatcher::eventPost(FromDevice::category, FromDevice::fromDeviceCustomResponse,
                                 FromDevice::payload("n1", KyVariant("named"), ok));
    // An object of a class the node does not announce is not taken.
    KyEventDispatcher::eventPost(
        FromDevice::category, FromDevice::fromDeviceRpcResponse,
        FromDevice::payload("n1", KyVariant(8u),
                            FromDevice::response(true, KyVariant(kyMake<FakeData>(false)))));
    drain();
    EXPECT_FALSE(power->validGet());
    // 3 = the failed answer, the named request's answer and the unannounced class; each was seen
    // and refused, while the other node's answer never arrived.
    EXPECT_EQ(m->interpreted.size(), 3u);  // the other node's answer never reached it

    // The same request id, from n1 and marked successful, is the first answer the power source
    // takes.
    KyEventDispatcher::eventPost(FromDevice::category, FromDevice::fromDeviceRpcResponse,
                                 FromDevice::payload("n1", KyVariant(7u), ok));
    drain();
    ASSERT_TRUE(power->validGet());
    EXPECT_EQ(KyVariant(power->objectGet()), obj);

    // A batch of three requests with two responses interprets two pairs.
    m->interpreted.clear();
    // A batch is (requests, responses) paired by position; requests 1 and 2 meet the two
    // responses, and request 3 has none, so only two are interpreted.
    const KyVariant batch = KyVariant::collection(
        {KyVariant::collection({1u, 2u, 3u}), KyVariant::collection({ok, ok})});
    KyEventDispatcher::eventPost(FromDevice::category, FromDevice::fromDeviceBatchResponse,
                                 KyVariant::collection({"n1", batch}));
    drain();
    ASSERT_EQ(m->interpreted.size(), 2u);
    EXPECT_EQ(m->interpreted[0], KyVariant(1u));
    EXPECT_EQ(m->interpreted[1], KyVariant(2u));
}

TEST_F(NodeDataTest, ViewRequestsReachTheirModuleWithTheNodeIdFirst) {
    // Stalled, so the state query below should answer 1.
    auto* m = added<TstNodeData>("n1", kTstType, TDmNodeData::stateStalled);
    ASSERT_NE(m, nullptr);
    rec();
    KyVariant request = KyVariant::collection({"arg"});
    m->dmRequestPost(ToDmNodeData::toDmNodeDataOnlineStateQuery, request);
    KyVariant foreign = KyVariant::collection({"other"});
    // Its first item is not "n1", so the module does not take it; exactly one request is expected.
    KyEventDispatcher::eventPost(ToDmNodeData::category, 0, foreign);
    drain();
    ASSERT_EQ(m->requests.size(), 1u);
    ASSERT_EQ(m->requests[0].size(), 2u);
    EXPECT_EQ(m->requests[0][0], KyVariant("n1"));
    EXPECT_EQ(m->requests[0][1], KyVariant("arg"));
    const auto states =
        payloadsOf(FromDmNodeData::category, FromDmNodeData::fromDmNodeDataOnlineState);
    ASSERT_EQ(states.size(), 1u);
    // The query's answer is the module's current state, 1 for stalled.
    EXPECT_EQ(states[0], statePayload("n1", 1));

    // remove asks the workspace to remove the node from its branch; dataView opens the browser.
    m->remove();
    drain();
    const auto removal =
        payloadsOf(WorkspaceRequest::category, WorkspaceRequest::workspaceRequestNodeRemove);
    ASSERT_EQ(removal.size(), 1u);
    // The removal request names the workspace id, the node's branch and the node id.
    EXPECT_EQ(removal[0], KyVariant::collection({core_->ws().idGet(), "Branch 1", "n1"}));
    // remove only asks: the module stays registered until the workspace reports the node gone.
    EXPECT_EQ(core_->nodeDataGet("n1"), m);
}

TEST_F(NodeDataTest, LocalTagsComeFromTheDataTablesDefaultTags) {
    TDmNodeData* plain = added("p", kUnknownType, TDmNodeData::stateOnline);
    ASSERT_NE(plain, nullptr);
    // A base module still gets an open tags table, just with no rows.
    EXPECT_TRUE(plain->tblTags_->Active());
    EXPECT_EQ(plain->tblTags_->RecordCount(), 0);

    auto* m = added<TstNodeData>("n1", kTstType, TDmNodeData::stateOnline);
    ASSERT_NE(m, nullptr);
    KyStringArray names;
    for (m->tblTags_->First(); !m->tblTags_->Eof(); m->tblTags_->Next()) {
        names.push_back(m->tblTags_->FieldByName("name")->AsString());
        EXPECT_TRUE(m->tblTags_->FieldByName("locked")->AsBoolean());
        EXPECT_TRUE(m->tblTags_->FieldByName("tag_value")->IsNull());
    }
    // Local tags come out in table order.
    EXPECT_EQ(names, (KyStringArray{"appliance_id", "hub_id"}));
}

TEST_F(NodeDataTest, SaveStoresInOneTransactionOnlyWhileOnline) {
    core_->conn_->ExecSQL("CREATE TABLE scratch (sid INTEGER)");
    auto rows = [&] {
        return core_->conn_->ExecSQLScalar("SELECT COUNT(*) FROM scratch").asInt64();
    };
    auto* m = added<TstNodeData>("n1", kTstType, TDmNodeData::stateOnline);
    ASSERT_NE(m, nullptr);
    const int64_t hyperTag =
        core_->conn_->ExecSQLScalar("SELECT id FROM tags WHERE name='hyper_module'").asInt64();
    ASSERT_GT(hyperTag, 0);
    // Holds the same fields doSave and the tag table read: tag_id, locked and tag_value.
    TFDMemTable extra;
    extra.fieldDefAdd("tag_id", ftLargeint);
    extra.fieldDefAdd("locked", ftBoolean);
    extra.fieldDefAdd("tag_value", ftWideMemo);
    extra.Open();
    extra.Append();
    extra.FieldByName("tag_id")->SetAsLargeInt(hyperTag);
    extra.FieldByName("locked")->SetAsBoolean(true);
    extra.FieldByName("tag_value")->SetAsString("Logger-a");
    extra.Post();

    m->save(5, &extra);
    EXPECT_EQ(rows(), 1);
    // 3 = the module's two default tags (appliance_id, hub_id) followed by the one extra row, so
    // the hyper tag sits at index 2.
    ASSERT_EQ(m->savedTagIds.size(), 3u);  // the module's tags, then the extra ones
    EXPECT_EQ(m->savedTagIds[2], hyperTag);
    // The transaction is committed and closed once save returns.
    EXPECT_FALSE(core_->conn_->InTransaction());

    // A failing doSave leaves nothing behind and its exception reaches the caller.
    m->failSave = true;
    // Session 6's row was inserted before the throw; the row count staying at 1 shows it was
    // rolled back.
    EXPECT_THROW(m->save(6, nullptr), std::runtime_error);
    EXPECT_EQ(rows(), 1);
    EXPECT_FALSE(core_->conn_->InTransaction());
    m->failSave = false;

    // Stalled or offline: nothing is stored and nothing is raised.
    for (uint32_t ev : {WorkspaceNode::workspaceNodeStalled, WorkspaceNode::workspaceNodeOffline}) {
        // After each of these events the module refuses to save without raising.
        nodeEventPost(ev, "n1");
        drain();
        m->savedTagIds.clear();
        EXPECT_NO_THROW(m->save(7, nullptr));
        EXPECT_TRUE(m->savedTagIds.empty());
        EXPECT_EQ(rows(), 1);
    }
}

TEST_F(NodeDataTest, NodeEventsCreateAndCloseOneModulePerNode) {
    rec();
    TDmNodeData* first = added("n1", kUnknownType, TDmNodeData::stateStalled);
    ASSERT_NE(first, nullptr);
    // An unknown device type gets the base module with the node's type and state.
    EXPECT_EQ(first->ClassName(), KyString("TDmNodeData"));
    EXPECT_EQ(first->devTypeGet(), kUnknownType);
    EXPECT_EQ(first->stateGet(), 1u);
    EXPECT_EQ(first->idEssentialGet(), KyString("ess-n1"));
    EXPECT_EQ(first->ownerGet(), core_.get());
    EXPECT_TRUE(core_->haveDataModules());

    // Announced again: the earlier module is closed first, one module stays.
    TstNodeData* second = added<TstNodeData>("n1", kTstType, TDmNodeData::stateOnline);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(core_->nodeDataRegistryGet().size(), 1u);
    EXPECT_EQ(rec().countOf(FromDmNodeData::category, FromDmNodeData::fromDmNodeDataDestroyed), 1);
    EXPECT_EQ(rec().countOf(FromDmNodeData::category, FromDmNodeData::fromDmNodeDataAdded), 2);
    // Only the live module answers the node's events.
    nodeEventPost(WorkspaceNode::workspaceNodeOffline, "n1");
    drain();
    EXPECT_EQ(second->stateGet(), 0u);

    // Added so that a module other than the removed one remains afterwards.
    added("n2", kUnknownType, TDmNodeData::stateOffline);
    nodeEventPost(WorkspaceNode::workspaceNodeRemoved, "n1");
    // A removal for an id without a module is ignored.
    nodeEventPost(WorkspaceNode::workspaceNodeRemoved, "unknown");
    drain();
    EXPECT_EQ(core_->nodeDataGet("n1"), nullptr);
    ASSERT_NE(core_->nodeDataGet("n2"), nullptr);
    const auto destroyed =
        payloadsOf(FromDmNodeData::category, FromDmNodeData::fromDmNodeDataDestroyed);
    // 2 = the module replaced above, then n1's removal; n2 is untouched.
    ASSERT_EQ(destroyed.size(), 2u);
    EXPECT_EQ(destroyed[1], KyVariant::collection({"n1"}));
}

TEST(NodeDataFactoryTest, LaterRegistrationsReplaceAndUnclaimedTypesGetTheBase) {
    struct Creators {
        static TDmNodeData* a(TComponent*, const KyString&, unsigned long, unsigned long,
                              const KyIntfPtr<KyReflectedClassIntf>&) {
            // Never called; the test only compares function pointers.
            return nullptr;
        }
        static TDmNodeData* b(TComponent*, const KyString&, unsigned long, unsigned long,
                              const KyIntfPtr<KyReflectedClassIntf>&) {
            return nullptr;
        }
    };
    // A collection registers one creator for several types at once.
    KyNodeDataFactory::registerDmNodeData(KyVariant::collection({80000u, 80002u, 80003u}),
                                          &Creators::a);
    // A later registration replaces the creator for 80002 only; 80000 and 80003 keep a.
    KyNodeDataFactory::registerDmNodeData(KyVariant(80002u), &Creators::b);
    struct Case {
        unsigned long type;
        KyNodeDataCreator expected;
    };
    const Case cases[] = {
        {80000, &Creators::a},
        {80002, &Creators::b},
        {80003, &Creators::a},
        {80001, &TDmNodeData::create},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KyNodeDataFactory::creatorGet(c.type), c.expected) << c.type;
}

TEST_F(NodeDataTest, DiscardGoesWithoutTheRemovalResponse) {
    // The id holds '.', '-', ' ' and ';' so idSafeGet has something to replace.
    const KyVariant node = nodeMake("a.b-c d;e", kUnknownType, TDmNodeData::stateOnline);
    // Built with no owner, so neither module goes into the core's registry.
    TDmNodeData* kept =
        TDmNodeData::create(nullptr, "kept", kUnknownType, 0, node.asIntf<KyReflectedClassIntf>());
    TDmNodeData* gone = TDmNodeData::create(nullptr, "a.b-c d;e", kUnknownType, 0,
                                            node.asIntf<KyReflectedClassIntf>());
    // Each of '.', '-', ' ' and ';' becomes '_': "a.b-c d;e" reads "a_b_c_d_e".
    EXPECT_EQ(gone->idSafeGet(), KyString("a_b_c_d_e"));
    rec();
    // Discarding null does nothing; discarding a module posts no destroyed event, so only deleting
    // kept shows up below.
    TDmNodeData::discard(nullptr);
    TDmNodeData::discard(gone);
    delete kept;
    drain();
    const auto destroyed =
        payloadsOf(FromDmNodeData::category, FromDmNodeData::fromDmNodeDataDestroyed);
    ASSERT_EQ(destroyed.size(), 1u);
    EXPECT_EQ(destroyed[0], KyVariant::collection({"kept"}));

    const std::pair<unsigned long, const char*> texts[] = {
        {0, "Offline"}, {1, "Stalled"}, {2, "Online"}, {3, "Unknown"}};
    for (const auto& [state, text] : texts)
        EXPECT_EQ(TDmNodeData::nodeStateStringGet(state), KyString(text));
}
