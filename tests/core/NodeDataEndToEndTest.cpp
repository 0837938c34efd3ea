// End to end: a simulated RM-05-K on a branch of the core script's workspace,
// found by the branch worker, becomes a node-data module of the core that
// follows the instrument; the workspace file keeps the branch and its node
// for the next process.
#include "CoreSimFixture.h"
#include "core/events/TrovikEvents.h"
#include "core/workspace/TDmNodeData.h"
#include "kycore/KyReflectedClassContainerDataSource.h"
#include "kycore/KyReflectedClassIntf.h"

using namespace coretest;
using namespace TrovikEvents;

namespace {

constexpr int kFindMs = 15000;  // the worker's look at a new line and the instrument's answers

class NodeDataEndToEndTest : public CoreSimTest {
protected:
    void SetUp() override {
        CoreSimTest::SetUp();
        sim.plugAll();
    }

    // The branch "Meter" on the simulator's port, started at once.
    void branchStart() {
        core->branchAdd("Meter", "", masterOn("meter"), true, true);
        ASSERT_TRUE(testutil::pumpDrain(*core));
        ASSERT_EQ(branches(), KyStringArray{"Meter"});
    }
    // The only module, once it is there and in that state; null otherwise.
    TDmNodeData* moduleWait(unsigned long state, int timeoutMs = kFindMs) {
        auto only = [&]() -> TDmNodeData* {
            const auto& r = core->nodeDataRegistryGet();
            return r.size() == 1 ? r.begin()->second : nullptr;
        };
        testutil::waitFor([&] { return only() && only()->stateGet() == state; }, timeoutMs);
        return only() && only()->stateGet() == state ? only() : nullptr;
    }
    // The battery charge in the module's power-status source; -1 while it has none.
    static int levelOf(TDmNodeData* module) {
        auto* source = module->dataSourceFind("KyPowerStatus");
        if (!source || !source->objectGet()) return -1;
        return int(source->objectGet()->propertyGet("level").asUInt32());
    }
};

// The next process's view of the file that the test below saved.
class NodeDataEndToEndChild : public CoreDbTest {
protected:
    void SetUp() override {
        trovik_core::reflectionInit();
        CoreDbTest::SetUp();
    }
};

}  // namespace

TEST_F(NodeDataEndToEndTest, AnInstrumentOnABranchIsAModuleThatFollowsIt) {
    EventRecorder states(FromDmNodeData::category);
    branchStart();
    TDmNodeData* module = moduleWait(WorkspaceNode::stateOnline);
    ASSERT_NE(module, nullptr) << "no online module";
    EXPECT_EQ(
        module->idGet(),
        core->ws().branchGet("Meter").propertyGet("allNodes").item(0).propertyGet("id").asString());
    EXPECT_EQ(module->idEssentialGet().toStdString(), "RM-05-K #4711");
    ASSERT_NE(module->dataSourceFind("KyPowerStatus"), nullptr);

    // The rare poll asks for the power status; the source shows what the battery says.
    for (unsigned level : {42u, 17u}) {
        ASSERT_EQ(sim.commandRun(KyString::format("battery meter %d", level)), "ok");
        module->tmrRequestRare_Timer(nullptr);
        EXPECT_TRUE(testutil::waitFor([&] { return levelOf(module) == int(level); }))
            << "level " << level << ", source " << levelOf(module);
    }

    ASSERT_EQ(sim.commandRun("unplug meter"), "ok");
    EXPECT_EQ(moduleWait(WorkspaceNode::stateOffline), module);
    // Each change was announced once, in order.
    std::vector<uint32_t> announced;
    for (const auto& e : states.entries)
        if (e.id == FromDmNodeData::fromDmNodeDataOnlineState)
            announced.push_back(e.payload.item(1).asUInt32());
    ASSERT_FALSE(announced.empty());
    EXPECT_EQ(announced.front(), uint32_t(WorkspaceNode::stateOnline));
    EXPECT_EQ(announced.back(), uint32_t(WorkspaceNode::stateOffline));
    for (size_t i = 1; i < announced.size(); ++i) EXPECT_NE(announced[i], announced[i - 1]);
}

TEST_F(NodeDataEndToEndTest, TheWorkspaceFileKeepsTheBranchAndItsNodeForTheNextProcess) {
    branchStart();
    TDmNodeData* module = moduleWait(WorkspaceNode::stateOnline);
    ASSERT_NE(module, nullptr) << "no online module";
    const KyString nodeId = module->idGet();
    // Stopped, so that the next process can open the port.
    core->branchesDeactivateAll();
    ASSERT_TRUE(testutil::waitFor([&] { return !core->hasActiveBranches(); }, kFindMs));

    const QString file = dir.filePath("saved.tvws");
    core->workspaceSave(file);
    const QByteArray text = fileBytes(file);
    EXPECT_LT(text.indexOf("hyperModules"), text.indexOf("workspace\""));
    {
        auto s = KyStreamXml::create(file, KyStreamIntf::ModeRead);
        {
            KyStreamContextExistingScope hm(*s, "hyperModules");
            ASSERT_TRUE(hm.exists());
            EXPECT_EQ(s->valueRead("hyperModulesCount").asUInt32(), 0u);
            EXPECT_FALSE(s->contextExists("hyperModuleItems"));
        }
        EXPECT_TRUE(s->hasValue("workspace"));
    }

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TROVIK_TEST_WS_FILE", file);
    env.insert("TROVIK_TEST_NODE_ID", nodeId);
    QString out;
    EXPECT_EQ(
        childRun("NodeDataEndToEndChild.DISABLED_LoadsTheBranchAndRebuildsItsModule", env, &out), 0)
        << out.toStdString();
    EXPECT_TRUE(out.contains("[  PASSED  ] 1 test")) << out.toStdString();
}

// Run by the test above in a process of its own.
TEST_F(NodeDataEndToEndChild, DISABLED_LoadsTheBranchAndRebuildsItsModule) {
    const KyString nodeId = qEnvironmentVariable("TROVIK_TEST_NODE_ID");
    core->workspaceLoad(qEnvironmentVariable("TROVIK_TEST_WS_FILE"));
    ASSERT_TRUE(testutil::pumpDrain(*core));
    EXPECT_EQ(core->ws().branchNamesGet(), KyStringArray{"Meter"});
    ASSERT_EQ(core->nodeDataRegistryGet().size(), 1u);
    TDmNodeData* module = core->nodeDataGet(nodeId);
    ASSERT_NE(module, nullptr);
    // "loadFinalize" ran once: the workspace announced itself loaded once.
    int loaded = 0;
    for (const auto& e : events.entries)
        loaded +=
            e.category == KyWorkspaceEvent::category && e.id == KyWorkspaceEvent::workspaceLoaded;
    EXPECT_EQ(loaded, 1);

    // It started the branch, which finds the instrument again: the same module goes online.
    EXPECT_TRUE(testutil::waitFor([&] { return module->stateGet() == WorkspaceNode::stateOnline; },
                                  kFindMs));
    EXPECT_EQ(core->nodeDataRegistryGet().size(), 1u);
    EXPECT_EQ(core->nodeDataGet(nodeId), module);
}
