// The workspace file of the core and the rebuilding of the node-data modules
// when a workspace is (re)loaded.
#include <QFileInfo>
#include <algorithm>

#include "core/events/TrovikEvents.h"
#include "core/workspace/TDmNodeData.h"
#include "kycore/KyEventDispatcher.h"
#include "kycore/KyReflectedObject.h"
#include "tests/core/CoreFakeNode.h"
#include "tests/core/CoreTestUtil.h"

using namespace coretest;
using namespace TrovikEvents;

namespace {

// A device type no plug-in claims: the nodes get the base module.
constexpr unsigned long kUnclaimedType = 77777;

// A reflected branch whose only property, "allNodes", hands its nodes to the core as one variant
// list.
class TstWsBranch : public KyReflectedObject {
public:
    explicit TstWsBranch(std::vector<KyVariant> nodes) : nodes_(std::move(nodes)) {}
    static const KyClassInfo& classInfoGetStatic() {
        // The class info is built once, on first use, through the function-local static.
        static const KyClassInfo info("TstWsBranch", "", nullptr, [](KyClassInfo& c) {
            c.propertyAdd("allNodes", &TstWsBranch::get_allNodes);
        });
        return info;
    }
    const KyClassInfo& classInfoGet() const override { return classInfoGetStatic(); }
    KyVariant get_allNodes() const { return KyVariant(nodes_); }

private:
    std::vector<KyVariant> nodes_;
};

// A workspace object with branches of nodes that counts its loadFinalize calls.
class TstWs : public KyReflectedObject {
public:
    explicit TstWs(std::vector<KyVariant> branches) : branches_(std::move(branches)) {}
    static const KyClassInfo& classInfoGetStatic() {
        static const KyClassInfo info("TstWs", "", nullptr, [](KyClassInfo& c) {
            c.propertyAdd("branches", &TstWs::get_branches);
            // loadFinalize is registered as a reflected method so the core can call it by name;
            // finalized counts those calls.
            c.methodAdd("loadFinalize", &TstWs::loadFinalize);
        });
        return info;
    }
    const KyClassInfo& classInfoGet() const override { return classInfoGetStatic(); }
    KyVariant get_branches() const { return KyVariant(branches_); }
    void loadFinalize() { ++finalized; }
    int finalized = 0;

private:
    std::vector<KyVariant> branches_;
};

// Builds a branch of offline nodes of the unclaimed type, so every node gets the base module.
KyVariant branchOf(std::initializer_list<const char*> ids) {
    std::vector<KyVariant> nodes;
    for (const char* id : ids)
        nodes.push_back(nodeMake(id, kUnclaimedType, TDmNodeData::stateOffline));
    return KyVariant(kyMake<TstWsBranch>(nodes));
}

}  // namespace

// A workspace reload rebuilds the node-data modules from the branches, drops modules whose node is
// gone, and calls loadFinalize once.
TEST_F(CoreTest, AReloadRebuildsOneModulePerNodeThenFinalizesOnce) {
    TDmCore core;
    core.settingsLoad();
    core.dbInit({});
    EventRecorder rec(FromDmNodeData::category);
    auto ws = kyMake<TstWs>(std::vector<KyVariant>{branchOf({"a", "b"}), branchOf({"c"})});
    // A module of a node the workspace no longer has goes.
    core.onDeviceAdded("gone", nodeMake("gone", kUnclaimedType, TDmNodeData::stateOffline));
    KyEventDispatcher::eventPost(KyWorkspaceEvent::category, KyWorkspaceEvent::workspaceReloading,
                                 KyWorkspaceEvent::objectPayload("ws", KyVariant(ws)));
    // The reload runs while the posted events are pumped.
    ASSERT_TRUE(testutil::pumpDrain(core));
    EXPECT_EQ(ws->finalized, 1);
    EXPECT_EQ(core.branchedCountGet(), 2);
    EXPECT_EQ(core.nodeDataGet("gone"), nullptr);
    KyStringArray ids;
    // The registry is keyed by the hash of each module's id.
    for (const auto& [hash, module] : core.nodeDataRegistryGet()) {
        EXPECT_EQ(hash, module->idGet().hashGet());
        ids.push_back(module->idGet());
    }
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (KyStringArray{"a", "b", "c"}));
    // Four "added" events: one for "gone" and one each for a, b and c.
    EXPECT_EQ(rec.countOf(FromDmNodeData::category, FromDmNodeData::fromDmNodeDataAdded), 4);

    // Closing every module drops them at once, while their "destroyed" events arrive only when
    // pumped.
    core.allNodeDataClose();
    EXPECT_FALSE(core.haveDataModules());
    ASSERT_TRUE(testutil::pumpDrain(core));
    EXPECT_EQ(rec.countOf(FromDmNodeData::category, FromDmNodeData::fromDmNodeDataDestroyed), 4);
}

TEST_F(CoreTest, WorkspaceFileHoldsTheHyperModulesThenTheWorkspace) {
    TDmCore core;
    const KyString id = core.ws().idGet();
    core.workspaceSave({});
    const QByteArray text = fileBytes(TDmCore::defaultWsPathGet());
    ASSERT_FALSE(text.isEmpty());
    // The hyperModules section is written before the workspace entry.
    EXPECT_LT(text.indexOf("hyperModules"), text.indexOf("workspace\""));

    auto s = KyStreamXml::create(TDmCore::defaultWsPathGet(), KyStreamIntf::ModeRead);
    {
        KyStreamContextExistingScope hm(*s, "hyperModules");
        ASSERT_TRUE(hm.exists());
        EXPECT_TRUE(s->hasValue("hyperModulesCount"));
        // With no hyper modules the count is 0 and no item context is written.
        EXPECT_EQ(s->valueRead("hyperModulesCount").asUInt32(), 0u);
        EXPECT_FALSE(s->contextExists("hyperModuleItems"));
    }
    EXPECT_TRUE(s->hasValue("workspace"));

    // Another path creates that file; a missing path loads the default file.
    const QString other = settingsFolder() + "other.tvws";
    core.workspaceSave(other);
    EXPECT_TRUE(QFileInfo::exists(other));
    EventRecorder rec(KyWorkspaceEvent::category);
    // A path with no file falls back to the default file saved above, so the workspace id is
    // unchanged.
    core.workspaceLoad(settingsFolder() + "missing.tvws");
    EXPECT_EQ(core.ws().idGet(), id);
    ASSERT_TRUE(testutil::pumpDrain(core));
    // Loading announces the reload; the rebuild ends with one "loadFinalize".
    EXPECT_EQ(rec.countOf(KyWorkspaceEvent::category, KyWorkspaceEvent::workspaceReloading), 1);
    EXPECT_EQ(rec.countOf(KyWorkspaceEvent::category, KyWorkspaceEvent::workspaceLoaded), 1);
    // Loading also sets the flag for hyper modules being loaded.
    EXPECT_NE(core.flagsGet() & TDmCore::flagHyperModulesLoaded, 0u);
}

// Run in a child process by the next test (with a HOME of its own): a new
// process loads the file the first one saved.
TEST_F(CoreTest, DISABLED_WorkspaceLoadChild) {
    // Loads the file named by the environment and expects the workspace id the parent process
    // saved.
    TDmCore core;
    core.workspaceLoad(qEnvironmentVariable("TROVIK_TEST_WS_FILE"));
    EXPECT_EQ(core.ws().idGet(), KyString(qEnvironmentVariable("TROVIK_TEST_WS_ID")));
    ASSERT_TRUE(testutil::pumpDrain(core));
}

TEST_F(CoreTest, AWorkspaceSavedByOneProcessLoadsInTheNext) {
    KyString id;
    {
        // The core is destroyed at the end of this scope, before the child process reads the file.
        TDmCore core;
        id = core.ws().idGet();
        core.workspaceSave({});
    }
    // The child inherits this environment plus the saved id and the file path.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TROVIK_TEST_WS_ID", id);
    env.insert("TROVIK_TEST_WS_FILE", TDmCore::defaultWsPathGet());
    QString out;
    // childRun runs the disabled test by name in a child process; exit code 0 means its
    // expectations held.
    EXPECT_EQ(childRun("CoreTest.DISABLED_WorkspaceLoadChild", env, &out), 0) << out.toStdString();
}
