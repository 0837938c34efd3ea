// End to end: with the fixture plug-in loaded by the GUI core, a simulated
// instrument of a type the plug-in claims, found on an active branch by the
// real core script, becomes the plug-in's module, and the view factory gives
// the plug-in's view bound to it.
#include <gtest/gtest.h>

#include "CoreGuiTestUtil.h"
#include "coregui/shell/KyCoreGuiModulesManager.h"
#include "coregui/shell/KyNodeDataViewFactory.h"
#include "coregui/shell/TDmCoreGui.h"
#include "coregui/views/TFmeNodeDataView.h"
#include "tests/core/CoreSimFixture.h"

namespace {

constexpr uint32_t kClaimedType = 5;  // known to the core script, claimed by good_plg
constexpr int kFindMs = 15000;        // the worker's look at a new line and the answers

class PluginEndToEndTest : public coretest::CoreSimTest {
protected:
    void SetUp() override {
        TDmCoreGui::modulesPathOverride(coreguitest::fixtureModules());
        CoreSimTest::SetUp();
        gui = std::make_unique<TDmCoreGui>();
        sim.deviceAdd("probe", "generic", 4712, kClaimedType);
        sim.plugAll();
    }
    void TearDown() override {
        // The plug-in's modules and views go before the plug-in itself.
        core->branchesDeactivateAll();
        testutil::waitFor([&] { return !core->hasActiveBranches(); }, kFindMs);
        CoreSimTest::TearDown();
        gui.reset();
        TDmCoreGui::modulesPathOverride({});
    }
    TDmNodeData* onlyModule() {
        const auto& r = core->nodeDataRegistryGet();
        return r.size() == 1 ? r.begin()->second : nullptr;
    }

    std::unique_ptr<TDmCoreGui> gui;
    TComponent owner;
};

}  // namespace

TEST_F(PluginEndToEndTest, AClaimedInstrumentBecomesThePluginsModuleAndGetsItsView) {
    ASSERT_EQ(gui->modulesManagerGet().modulesGet().size(), 1u);
    core->branchAdd("Probe", "", masterOn("probe"), true, true);
    ASSERT_TRUE(testutil::pumpDrain(*core));
    ASSERT_TRUE(testutil::waitFor([&] { return onlyModule() != nullptr; }, kFindMs))
        << "no module for the simulated instrument";
    TDmNodeData* module = onlyModule();
    EXPECT_EQ(module->devTypeGet(), kClaimedType);
    EXPECT_EQ(module->ClassName().toStdString(), "(anonymous namespace)::TDmNodeDataGood");

    std::unique_ptr<TFrame> frame(KyNodeDataViewFactory::instanceGet()->create(
        &owner, module->idGet(), KyNodeDataViewFlavour::flavourFull));
    auto* view = dynamic_cast<TFmeNodeDataView*>(frame.get());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(frame->ClassName().toStdString(), "(anonymous namespace)::TFmeNodeDataViewGood");
    EXPECT_EQ(view->nodeDataGet(), module);
    EXPECT_EQ(view->objectName(), module->idSafeGet().qt());
}
