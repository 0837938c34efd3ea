// End to end: the GUI core loads the shipped modules folder; a simulated
// RM-05-K found on a branch by the real core script becomes the plug-in's
// module with its views, an instrument no plug-in claims a plain module
// without. (A reading saved through the program: Rm5kAppEndToEndTest.cpp.)
#include <gtest/gtest.h>

#include "coregui/shell/KyNodeDataViewFactory.h"
#include "coregui/shell/TDmCoreGui.h"
#include "coregui/views/TFmeNodeDataView.h"
#include "coregui/views/TFmeNodeDataViewMicro.h"
#include "kycore/KyPath.h"
#include "kycore/KyReflectedClassDataSource.h"
#include "tests/common/GuiUtil.h"
#include "tests/plugins/GuiCoreSimFixture.h"

namespace {

constexpr uint32_t kUnclaimedType = 5;  // known to the core script, claimed by no plug-in

class Rm5kEndToEndTest : public pluginstest::GuiCoreSimTest {
protected:
    void SetUp() override {
        GuiCoreSimTest::SetUp();
        sim.deviceAdd("probe", "generic", 4712, kUnclaimedType);
        sim.plugAll();
    }
    TDmNodeData* meterWait() {
        core->branchAdd("Meter", "", masterOn("meter"), true, true);
        EXPECT_TRUE(testutil::pumpDrain(*core));
        testutil::waitFor([&] { return moduleOfType(10) != nullptr; }, kFindMs);
        return moduleOfType(10);
    }
    // The working mode of the meter's live reading; 0 while it has none.
    static uint32_t liveMode(TDmNodeData* m) {
        auto* s = m->liveDataSourceGet();
        if (!s || !s->objectGet()) return 0;
        return s->objectGet()->propertyGet("opmode").asUInt32() |
               s->objectGet()->propertyGet("opmodeModifier").asUInt32();
    }
};

}  // namespace

TEST_F(Rm5kEndToEndTest, TheMeterGetsThePluginsModuleAndViewsAnUnclaimedTypeAPlainModule) {
    core->branchAdd("Probe", "", masterOn("probe"), true, true);
    TDmNodeData* meter = meterWait();
    ASSERT_NE(meter, nullptr) << "no module for the RM-05-K";
    ASSERT_TRUE(
        testutil::waitFor([&] { return moduleOfType(kUnclaimedType) != nullptr; }, kFindMs));
    EXPECT_EQ(meter->ClassName().toStdString(), "TDmNodeDataRM5K");
    EXPECT_EQ(moduleOfType(kUnclaimedType)->ClassName().toStdString(), "TDmNodeData");

    auto* factory = KyNodeDataViewFactory::instanceGet();
    std::unique_ptr<TFrame> full(
        factory->create(&owner, meter->idGet(), KyNodeDataViewFlavour::flavourFull));
    // Once the mode is known the module announces nothing more by itself.
    ASSERT_TRUE(testutil::waitFor([&] { return liveMode(meter) == 0x02; }, kFindMs));
    ASSERT_TRUE(testutil::pumpDrain(*core));
    coretest::EventRecorder answers(TrovikEvents::FromDmNodeData::category);
    std::unique_ptr<TFrame> micro(
        factory->create(&owner, meter->idGet(), KyNodeDataViewFlavour::flavourMicro));
    ASSERT_TRUE(testutil::pumpDrain(*core));
    // The bound micro view asked for the working mode, and the module answered.
    EXPECT_EQ(answers.countOf(TrovikEvents::FromDmNodeData::category,
                              TrovikEvents::FromDmNodeData::fromDmNodeDataOpmode),
              1);
    ASSERT_NE(full, nullptr);
    ASSERT_NE(micro, nullptr);
    EXPECT_EQ(full->ClassName().toStdString(), "TFmeNodeDataViewRM5K");
    EXPECT_EQ(micro->ClassName().toStdString(), "TFmeNodeDataViewRM5Kmicro");
    EXPECT_EQ(dynamic_cast<TFmeNodeDataView*>(full.get())->nodeDataGet(), meter);
    EXPECT_EQ(dynamic_cast<TFmeNodeDataViewMicro*>(micro.get())->nodeDataGet(), meter);
    EXPECT_EQ(factory->create(&owner, moduleOfType(kUnclaimedType)->idGet(),
                              KyNodeDataViewFlavour::flavourFull),
              nullptr);
}
