// What the main program and the plug-ins rely on of the workspace, the module
// factories and the module bases, one row per service line, called as they
// call it.
#include "ServicesFixture.h"
#include "core/app/TrovikCoreReflection.h"
#include "core/events/TrovikEvents.h"
#include "core/workspace/KyHyperModuleFactory.h"
#include "core/workspace/KyNodeDataFactory.h"
#include "core/workspace/KyWorkspace.h"
#include "core/workspace/TDmHyperModule.h"
#include "core/workspace/TDmNodeData.h"
#include "kycomm/KyChannelIoFactory.h"
#include "kycomm/KyChannelIoUart.h"
#include "kycomm/KyCommReflection.h"
#include "kycomm/KyRpcMaster.h"
#include "kycore/KyClassRegistry.h"
#include "kycore/KyCoreReflection.h"
#include "kycore/KyMetaclass.h"
#include "kycore/KyReflectedClassContainerDataSource.h"
#include "kycore/KyStreamXml.h"
#include "kycore/TTimer.h"
#include "kyscript/KyScriptReflection.h"
#include "tests/core/CoreFakeNode.h"

using namespace servicestest;
using namespace TrovikEvents;

namespace {

// A hyper module as the logger is one: a type, a data table, classes it takes.
class SvcHyperModule : public TDmHyperModule {
public:
    // The type and data table set here are what idGet builds its ids from: "SvcLogger" alone, or
    // "SvcLogger-<name>" when the name is not empty, as the idGet row checks.
    explicit SvcHyperModule(const KyString& name) : TDmHyperModule(name) {
        type_ = "SvcLogger";
        dtable_ = "sessions";
    }
    // Factory function that SetUp registers under "SvcLogger". KyHyperModuleFactory::create calls
    // it, and the caller owns the module it returns; the moduleRegister row holds it in a
    // unique_ptr.
    static TDmHyperModule* create(const KyString& name) { return new SvcHyperModule(name); }
    void edit() override {}
    void dataView() override {}
    // The return value decides whether an activation is accepted. Setting accept to false lets the
    // activeSet row check that a refused change is neither stored nor posted.
    bool doActiveSet(bool) override { return accept; }
    void onNameSet() override {}
    // Read by doActiveSet on every activeSet call, so a row can flip it between calls.
    bool accept = true;
};

// A node data subclass used to tell which registered factory built a module, and to reach the
// protected save snapshot.
class SvcNodeData : public TDmNodeData {
public:
    using TDmNodeData::TDmNodeData;
    // Has the same signature as TDmNodeData::create, so both can be handed to registerDmNodeData
    // interchangeably.
    static TDmNodeData* create(TComponent* owner, const KyString& nodeId, unsigned long devType,
                               unsigned long onlineState,
                               const KyIntfPtr<KyReflectedClassIntf>& node) {
        return new SvcNodeData(owner, nodeId, devType, onlineState, node);
    }
    // Exposes the protected objectToSave_ for reading only.
    const KyVariant& pendingDataObject() const { return objectToSave_; }
};

class WorkspaceServicesTest : public ServicesTest {
protected:
    void SetUp() override {
        ServicesTest::SetUp();
        // The registration comes before any row runs. The moduleRegister row relies on it being
        // the first one, so that its later registration with nullptr is the one that loses.
        KyHyperModuleFactory::moduleRegister("SvcLogger", &SvcHyperModule::create);
    }
    // A module made as the core makes it when its node is announced.
    TDmNodeData* nodeDataAdd(const KyString& id, unsigned long devType, unsigned long state) {
        // Announces a fake node built by coretest::nodeMake with the given id, device type and
        // online state. The core reacts by building the node's module through the node data
        // factory, chosen by device type.
        KyEventDispatcher::eventPost(
            WorkspaceNode::category, WorkspaceNode::workspaceNodeAdded,
            WorkspaceNode::payload("ws", "Branch 1", id, coretest::nodeMake(id, devType, state)));
        // The core only handles the announcement once posted events are delivered, so without this
        // drain nodeDataGet would run before the module exists.
        drain();
        // Rows ASSERT that this is not null before using it.
        return DmCore->nodeDataGet(id);
    }
    // Runs every library's reflectionInit once. The first row calls this twice to check that a
    // second round registers no further classes.
    static void reflectionRound() {
        kycore::reflectionInit();
        kycomm::reflectionInit();
        kyscript::reflectionInit();
        trovik_core::reflectionInit();
    }
};

}  // namespace

// All rows share one fixture and one core, which is why each row announces a node under its own id
// and uses its own device type.
TEST_F(WorkspaceServicesTest, EveryLineOfTheWorkspaceServices) {
    // Each row is a description and a lambda, run in the order listed by rowsRun.
    const std::vector<Row> rows = {
        {"reflectionInit of kycore, kycomm, kyscript, trovik_core: classes made by name",
         [&] {
             reflectionRound();
             // The class count after the first round, compared after the second round to show the
             // init calls can be repeated.
             const size_t size = KyClassRegistry::instanceGet().classNamesGet().size();
             // One class from each of three libraries, created purely by its registered name.
             for (const char* cls : {"KyWorkspaceBranch", "KyRpcMaster", "KyChannelIoUart"})
                 EXPECT_TRUE(bool(KyMetaclass::get().objectCreate(cls))) << cls;
             reflectionRound();
             EXPECT_EQ(KyClassRegistry::instanceGet().classNamesGet().size(), size);
         }},
        {"KyWorkspace::monitor: the progress monitor, shared",
         [&] {
             // The monitor is a shared object: two calls return the same pointer.
             const auto m = DmCore->ws().monitor();
             ASSERT_TRUE(bool(m));
             EXPECT_EQ(m.get(), DmCore->ws().monitor().get());
         }},
        {"rpcRequestPost: toDevice 1002 [node, [number, parameters]]",
         [&] {
             // Records only ToDevice events, so the two posts below are the only entries.
             EventRecorder rec(ToDevice::category);
             // Posted with no parameters. The check below shows they arrive as a null variant.
             KyWorkspace::rpcRequestPost("n1", 7u);
             KyWorkspace::rpcRequestPost("n1", 8u, KyVariant(3u));
             drain();
             ASSERT_EQ(rec.entries.size(), 2u);
             EXPECT_EQ(rec.entries[0].id, uint32_t(ToDevice::toDeviceRpcRequest));
             EXPECT_EQ(ToDevice::targetOf(rec.entries[0].payload), "n1");
             EXPECT_EQ(ToDevice::requestKeyOf(rec.entries[0].payload).asUInt32(), 7u);
             // No parameters travel as null (the script reads null as none).
             EXPECT_EQ(ToDevice::requestParamsOf(rec.entries[0].payload).kind(),
                       KyVariant::Kind::Null);
             // A single parameter still travels as a collection, here of one item.
             const KyVariant p = ToDevice::requestParamsOf(rec.entries[1].payload);
             ASSERT_EQ(p.count(), 1u);
             EXPECT_EQ(p.item(0).asUInt32(), 3u);
         }},
        {"customRequestPost: toDevice 1007 [node, [name, parameters]]",
         [&] {
             EventRecorder rec(ToDevice::category);
             // The two trailing parameters arrive as a collection of two, keyed by the request
             // name.
             KyWorkspace::customRequestPost("n1", "findMe", KyVariant(true), KyVariant("x"));
             drain();
             ASSERT_EQ(rec.entries.size(), 1u);
             EXPECT_EQ(rec.entries[0].id, uint32_t(ToDevice::toDeviceCustomRequest));
             EXPECT_EQ(ToDevice::requestKeyOf(rec.entries[0].payload).asString(), "findMe");
             EXPECT_EQ(ToDevice::requestParamsOf(rec.entries[0].payload).count(), 2u);
         }},
        {"registerDmNodeData: a later registration replaces; unclaimed types get TDmNodeData",
         [&] {
             // Device types 811 and 812 get the base factory first. Then 811 is registered again
             // with SvcNodeData, and because the later registration wins, node "a" comes out as
             // SvcNodeData. Type 813 was never registered, so node "b" falls back to plain
             // TDmNodeData.
             KyNodeDataFactory::registerDmNodeData(KyVariant::collection({811u, 812u}),
                                                   &TDmNodeData::create);
             KyNodeDataFactory::registerDmNodeData(811ul, &SvcNodeData::create);
             EXPECT_NE(dynamic_cast<SvcNodeData*>(nodeDataAdd("a", 811, 2)), nullptr);
             TDmNodeData* other = nodeDataAdd("b", 813, 2);
             ASSERT_NE(other, nullptr);
             EXPECT_EQ(other->ClassName(), "TDmNodeData");
         }},
        {"moduleRegister: the first registration wins; create prepares tags",
         [&] {
             // "SvcLogger" is already registered from SetUp, so this nullptr registration is
             // ignored and create still builds a SvcHyperModule.
             KyHyperModuleFactory::moduleRegister("SvcLogger", nullptr);
             std::unique_ptr<TDmHyperModule> m(KyHyperModuleFactory::create("SvcLogger", "A"));
             ASSERT_NE(dynamic_cast<SvcHyperModule*>(m.get()), nullptr);
             EXPECT_EQ(m->idGet(), "SvcLogger-A");
             // create has already prepared the tag table, which holds at least the locked
             // hyper_module row.
             EXPECT_GE(m->tagsGet()->RecordCount(), 1);  // the locked hyper_module row
         }},
        {"TDmNodeData: poll timers (rare 15000 ms) off until requestsAllow(true)",
         [&] {
             KyNodeDataFactory::registerDmNodeData(821ul, &SvcNodeData::create);
             // Announced with state 0, so both poll timers are expected to stay off.
             TDmNodeData* nd = nodeDataAdd("c", 821, 0);
             ASSERT_NE(nd, nullptr);
             EXPECT_EQ(nd->tmrRequestRare_->intervalGet(), 15000);
             EXPECT_FALSE(nd->tmrRequestRare_->isEnabled());
             EXPECT_FALSE(nd->tmrRequestRegular_->isEnabled());
             // requestsAllow(true) switches on both the rare timer and the regular timer.
             nd->requestsAllow(true);
             EXPECT_TRUE(nd->tmrRequestRare_->isEnabled());
             EXPECT_TRUE(nd->tmrRequestRegular_->isEnabled());
             EXPECT_NE(nd->tblTags_, nullptr);
             EXPECT_NE(nd->tblSave_, nullptr);
             // The save prompt's snapshot: objectToSave_, empty until a prompt holds one.
             EXPECT_TRUE(static_cast<SvcNodeData*>(nd)->pendingDataObject().isEmpty());
         }},
        {"tryInterpretDataResponse (base): false for custom and for other shapes",
         [&] {
             // The base class answers false in all three shapes: when the third argument (custom)
             // is true, when the answer's second item is a number rather than an object, and when
             // the answer is just [false].
             TDmNodeData* nd = nodeDataAdd("d", 831, 2);
             ASSERT_NE(nd, nullptr);
             EXPECT_FALSE(nd->tryInterpretDataResponse(KyVariant::collection({1u, KyVariant::null}),
                                                       KyVariant::collection({true, KyVariant(3u)}),
                                                       true));
             EXPECT_FALSE(nd->tryInterpretDataResponse(KyVariant::collection({1u, KyVariant::null}),
                                                       KyVariant::collection({true, 3u}), false));
             EXPECT_FALSE(nd->tryInterpretDataResponse(KyVariant::collection({1u, KyVariant::null}),
                                                       KyVariant::collection({false}), false));
         }},
        {"objectTryAssign / dataSourceFind: the node's own source of the object's class takes it",
         [&] {
             TDmNodeData* nd = nodeDataAdd("m", 832, 2);
             ASSERT_NE(nd, nullptr);
             // Precondition for this row: the fake node lists a data source for KyPowerStatus.
             ASSERT_NE(nd->dataSourceFind("KyPowerStatus"), nullptr);
             // An empty pointer is refused. A FakeData made with false is refused too, while the
             // one made with true is taken by that source.
             EXPECT_FALSE(nd->objectTryAssign({}));
             EXPECT_FALSE(nd->objectTryAssign(kyMake<coretest::FakeData>(false)));
             const KyIntfPtr<KyReflectedClassIntf> power(kyMake<coretest::FakeData>(true));
             EXPECT_TRUE(nd->objectTryAssign(power));
             // After the assignment, the source holds that very object, not a copy.
             EXPECT_EQ(nd->dataSourceFind("KyPowerStatus")->objectGet().get(), power.get());
             // A numbered answer [true, object] is assigned the same way.
             EXPECT_TRUE(nd->tryInterpretDataResponse(
                 KyVariant::collection({1u, KyVariant::null}),
                 KyVariant::collection({true, KyVariant(power)}), false));
         }},
        {"onStateSet (base): only on a change; requests allowed while online; response 10",
         [&] {
             // Starts offline with state 0, so the first onStateSet(2) is a real change.
             TDmNodeData* nd = nodeDataAdd("e", 841, 0);
             ASSERT_NE(nd, nullptr);
             EventRecorder rec(FromDmNodeData::category);
             // The second call with the same state posts nothing, so exactly one online-state
             // event is counted.
             nd->onStateSet(2);
             nd->onStateSet(2);
             drain();
             EXPECT_EQ(
                 rec.countOf(FromDmNodeData::category, FromDmNodeData::fromDmNodeDataOnlineState),
                 1);
             EXPECT_TRUE(nd->isActive());
             EXPECT_TRUE(nd->tmrRequestRegular_->isEnabled());
             // State 1 counts as not online: the module turns inactive and the regular timer
             // stops.
             nd->onStateSet(1);
             EXPECT_FALSE(nd->isActive());
             EXPECT_FALSE(nd->tmrRequestRegular_->isEnabled());
         }},
        {"dataSourceFind: null for a class the node does not list",
         [&] {
             TDmNodeData* nd = nodeDataAdd("f", 851, 2);
             ASSERT_NE(nd, nullptr);
             EXPECT_EQ(nd->dataSourceFind("NoSuchClass"), nullptr);
         }},
        {"dmRequestPost / dmResponsePost: node id first, on toDmNodeData / fromDmNodeData",
         [&] {
             TDmNodeData* nd = nodeDataAdd("g", 861, 2);
             ASSERT_NE(nd, nullptr);
             // A single recorder watching two categories, named in one comma-separated string.
             EventRecorder rec("toDmNodeData,fromDmNodeData");
             KyVariant req = KyVariant::collection({5u});
             // The node id "g" is put first in the posted payload, ahead of the request, and the
             // same holds for the response below.
             nd->dmRequestPost(ToDmNodeData::toDmNodeDataOpmodeSet, req);
             KyVariant resp = KyVariant::collection({6u});
             nd->dmResponsePost(FromDmNodeData::fromDmNodeDataOpmode, resp);
             drain();
             ASSERT_EQ(rec.entries.size(), 2u);
             EXPECT_EQ(rec.entries[0].category, ToDmNodeData::category);
             EXPECT_EQ(rec.entries[0].payload.item(0).asString(), "g");
             EXPECT_EQ(rec.entries[0].payload.item(1).asUInt32(), 5u);
             EXPECT_EQ(rec.entries[1].category, FromDmNodeData::category);
             EXPECT_EQ(rec.entries[1].payload.item(0).asString(), "g");
         }},
        {"idEssentialGet: the node's \"idEssential\"; isActive while online",
         [&] {
             TDmNodeData* nd = nodeDataAdd("j", 891, 2);
             ASSERT_NE(nd, nullptr);
             // The value comes from the fake node's "idEssential" property, which for node "j" is
             // "ess-j".
             EXPECT_EQ(nd->idEssentialGet(), "ess-j");
             EXPECT_TRUE(nd->isActive());
         }},
        {"localTagsPrepare: the local tag table with its columns, then doLocalTagsPrepare",
         [&] {
             TDmNodeData* nd = nodeDataAdd("k", 892, 2);
             ASSERT_NE(nd, nullptr);
             // Gives the local tag table the five columns checked below.
             nd->localTagsPrepare();
             for (const char* f : {"tag_id", "locked", "name", "full_name", "tag_value"})
                 EXPECT_NE(nd->tblTags_->FindField(f), nullptr) << f;
         }},
        {"TDmHyperModule::settingsSave / settingsLoad: linksCount, linkedNodeData/link_%d",
         [&] {
             TDmNodeData* nd = nodeDataAdd("l", 893, 2);
             ASSERT_NE(nd, nullptr);
             // A settings file written by one module and read back by another.
             const KyString file = TDmCore::settingsFolderGet() + "links.xml";
             {
                 // Kept in its own scope so that saver and out are gone, with the stream
                 // committed, before the file is reopened for reading.
                 SvcHyperModule saver("Saver");
                 saver.nodeDataLink(nd);
                 auto out = KyStreamXml::create(file, KyStreamIntf::ModeWrite);
                 saver.settingsSave(out);
                 out->commit();
             }
             auto in = KyStreamXml::create(file, KyStreamIntf::ModeRead);
             // Defaults to 0 when the entry is missing, so reading 1 shows it was written.
             EXPECT_EQ(in->uintRead("linksCount", 0), 1u);
             {
                 // Enters the "linkedNodeData" group. Inside it, "link_0" holds the first linked
                 // node's id.
                 KyStreamContextExistingScope links(*in, "linkedNodeData");
                 ASSERT_TRUE(links.exists());
                 EXPECT_EQ(in->stringRead("link_0"), "l");
             }
             SvcHyperModule loader("Loader");
             // Loads from the same stream and restores the list of linked node ids. The row then
             // drops the links with allLinksClean.
             loader.settingsLoad(in);
             EXPECT_EQ(loader.linkedDataGet(), std::vector<KyString>{"l"});
             loader.allLinksClean();
         }},
        {"save: nothing unless online",
         [&] {
             // Offline with state 0, which is the case where save must write nothing.
             TDmNodeData* nd = nodeDataAdd("h", 871, 0);
             ASSERT_NE(nd, nullptr);
             const int64_t session = DmCore->sessionCreate("s", "", nullptr, false, "");
             // total_changes() counts every row the connection has changed. An equal value after
             // save proves save wrote no row.
             const long long before = scalar("SELECT total_changes()").asInt64();
             nd->save(session, nullptr);
             EXPECT_EQ(scalar("SELECT total_changes()").asInt64(), before);
         }},
        {"TDmHyperModule::activeSet: stored and posted only when changed and accepted",
         [&] {
             // Created on the heap and handed to the core with hmAdd. It is taken out again with
             // hmRemove at the end of the row.
             auto* m = new SvcHyperModule("B");
             DmCore->hmAdd(m);
             drain();
             EventRecorder rec(FromDmHyperModule::category);
             m->accept = false;
             // Refused because doActiveSet returns false, so activeGet stays false.
             m->activeSet(true);
             EXPECT_FALSE(m->activeGet());
             m->accept = true;
             // Accepted: the state is stored and posted once. The repeated call with the same
             // value posts nothing, so one event is counted.
             m->activeSet(true);
             m->activeSet(true);
             drain();
             EXPECT_TRUE(m->activeGet());
             EXPECT_EQ(rec.countOf(FromDmHyperModule::category,
                                   FromDmHyperModule::fromDmHyperModuleActiveState),
                       1);
             DmCore->hmRemove(m);
         }},
        {"idGet: the type, or type \"-\" name; idGetI18n with the translated type",
         [&] {
             // An empty name leaves the id as the type alone, with no trailing "-".
             SvcHyperModule plain(""), named("N");
             EXPECT_EQ(plain.idGet(), "SvcLogger");
             EXPECT_EQ(named.idGet(), "SvcLogger-N");
             EXPECT_EQ(named.idGetI18n(), "SvcLogger-N");  // no translation of the type here
         }},
        {"tagsSet: the given rows become the module's tags",
         [&] {
             SvcHyperModule m("T");
             // A fresh local tag table from the fixture. One unlocked "hub_id" row is appended,
             // then the table is handed to the module.
             auto tags = localTagsMake();
             DmCore->localTagAppend(tags.get(), "hub_id", "h1", true, false);
             m.tagsSet(tags.get());
             EXPECT_EQ(TDmCore::localTagValueGet(m.tagsGet(), "hub_id", true), "h1");
         }},
        {"supports: false for none; an empty class list takes every module",
         [&] {
             SvcHyperModule m("S");
             // A null node is never supported. SvcHyperModule lists no classes, so it accepts any
             // node.
             EXPECT_FALSE(m.supports(nullptr));
             TDmNodeData* nd = nodeDataAdd("i", 881, 2);
             EXPECT_TRUE(m.supports(nd));
         }},
        {"workspaceLoad(\"\"): returns before any module exists; then 2, fromDmHyperModule 8, 3",
         [&] {
             // A module that will be saved in the workspace and brought back by workspaceLoad.
             DmCore->hmAdd(new SvcHyperModule("W"));
             // A UART channel on a port path that does not exist, attached to the branch's RPC
             // master. This gives the workspace one branch to save.
             auto channel =
                 KyChannelIoFactory::channelCreate(KyChannelIoUart::classNameGetStatic());
             KyVariant(channel).propertySet("port", "/nonexistent/ttyW");
             auto master = KyRpcMaster::create();
             master->channelSet(channel);
             DmCore->branchAdd("Branch W", "", KyIntfPtr<KyRpcMasterIntf>(master.get()), false,
                               false);
             drain();
             ASSERT_EQ(DmCore->ws().branchNamesGet(), KyStringArray{"Branch W"});
             // Saves with an empty name and closes all modules, so that loading has to recreate
             // them.
             DmCore->workspaceSave({});
             DmCore->allHyperModulesClose();
             drain();
             EventRecorder rec("workspace,fromDmHyperModule");
             // workspaceLoad returns before any module exists. The modules only appear once the
             // posted events are drained.
             DmCore->workspaceLoad({});
             EXPECT_FALSE(DmCore->haveHyperModules());
             drain();
             EXPECT_TRUE(DmCore->haveHyperModules());
             // Keeps only workspace events and module-added events. Their order must be reloading,
             // then added, then loaded.
             std::vector<std::pair<std::string, uint32_t>> order;
             for (const auto& e : rec.entries)
                 if (e.category == Workspace::category ||
                     e.id == FromDmHyperModule::fromDmHyperModuleAdded)
                     order.emplace_back(e.category.toStdString(), e.id);
             const std::vector<std::pair<std::string, uint32_t>> expected = {
                 {"workspace", Workspace::workspaceReloading},
                 {"fromDmHyperModule", FromDmHyperModule::fromDmHyperModuleAdded},
                 {"workspace", Workspace::workspaceLoaded}};
             EXPECT_EQ(order, expected);
             // "workspace" 3 carries [workspace id, workspace object].
             for (const auto& e : rec.entries) {
                 // The loaded event's payload names the same workspace id the core's workspace now
                 // reports.
                 if (e.category == Workspace::category && e.id == Workspace::workspaceLoaded) {
                     EXPECT_EQ(Workspace::workspaceIdOf(e.payload), DmCore->ws().idGet());
                 }
             }
         }},
    };
    rowsRun(rows);
}
