// End to end: the GUI core loads the shipped modules folder; a simulated
// RM-05-K found on a branch by the real core script becomes the plug-in's
// module with its views, an instrument no plug-in claims a plain module
// without; a luminance reading saved with the prompts is read back with the
// sqlite3 client.
#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>

#include "coregui/sessions/TDlgNodeDataSave.h"
#include "coregui/shell/KyNodeDataViewFactory.h"
#include "coregui/shell/TDmCoreGui.h"
#include "coregui/views/TDmNodeDataGui.h"
#include "coregui/views/TFmeNodeDataView.h"
#include "coregui/views/TFmeNodeDataViewMicro.h"
#include "kycore/KyPath.h"
#include "kycore/KyReflectedClassDataSource.h"
#include "tests/common/DlgResponder.h"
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

    testutil::DlgResponder responder;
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

TEST_F(Rm5kEndToEndTest, ALuminanceReadingIsSavedWithItsFixedTagsIntoANewSession) {
    if (QStandardPaths::findExecutable("sqlite3").isEmpty()) GTEST_SKIP() << "no sqlite3 client";
    TDmNodeData* meter = meterWait();
    ASSERT_NE(meter, nullptr) << "no module for the RM-05-K";
    auto* gm = dynamic_cast<TDmNodeDataGui*>(meter);
    ASSERT_NE(gm, nullptr);
    ASSERT_TRUE(testutil::waitFor([&] { return liveMode(meter) == 0x02; }, kFindMs));
    // The view's toDmNodeDataOpmodeSet switches the instrument to luminance.
    KyVariant p = KyVariant::collection({0x03u});
    meter->dmRequestPost(TrovikEvents::ToDmNodeData::toDmNodeDataOpmodeSet, p);
    ASSERT_TRUE(testutil::waitFor([&] { return liveMode(meter) == 0x03; }, kFindMs));
    EXPECT_EQ(meter->dtableNameGet(), "luminance");
    ASSERT_TRUE(meter->canSave());

    double saved = -1;
    responder.answerSet("TDlgSessionEdit", TDlgBase::mrOk);
    responder.answerSet("TDlgNodeDataSave", TDlgBase::mrOk, [&](TDlgBase& d) {
        saved = dynamic_cast<TDlgNodeDataSave&>(d).snapshotGet().propertyGet("val").asDouble();
    });
    gm->saveWithPrompt();
    ASSERT_TRUE(testutil::guiDrain(*core));
    ASSERT_EQ(responder.entries.size(), 2u);

    const QString file = dir.filePath("trovik.dat");
    EXPECT_EQ(testutil::sqliteClientRun(file, "SELECT count(*) FROM luminance"), "1");
    EXPECT_EQ(testutil::sqliteClientRun(file, "SELECT count(*) FROM illuminance"), "0");
    EXPECT_NEAR(testutil::sqliteClientRun(file, "SELECT l FROM luminance").toDouble(), saved,
                1e-9 * std::max(1.0, std::abs(saved)));
    EXPECT_EQ(testutil::sqliteClientRun(file,
                              "SELECT group_concat(n, ';') FROM (SELECT t.name || '=' || "
                              "x.tag_value || '/' || x.locked AS n FROM tags2luminance AS x "
                              "JOIN tags AS t ON t.id=x.tag_id ORDER BY t.id)")
                  .toStdString(),
              "appliance_id=RM-05-K #4711/1;hub_id=trovik/1");
    EXPECT_EQ(testutil::sqliteClientRun(file,
                              "SELECT count(*) FROM dtables2session AS x JOIN dtables AS d ON "
                              "d.id=x.dtable_id JOIN luminance AS l ON l.session_id=x.session_id "
                              "WHERE d.name='luminance'"),
              "1");

    ASSERT_EQ(sim.commandRun("unplug meter"), "ok");
    EXPECT_TRUE(testutil::waitFor([&] { return !meter->isActive(); }, kFindMs));
    EXPECT_FALSE(meter->canSave());
}
