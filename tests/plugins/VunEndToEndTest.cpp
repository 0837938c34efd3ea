// End to end: the GUI core loads the shipped modules folder; a simulated
// VUN-01 found on a branch by the real core script becomes the plug-in's
// module with its tile, which lists the hub's recordings and follows its
// battery.
#include <QRegularExpression>

#include "coregui/views/TFmePowerMeter.h"
#include "tests/plugins/VunSimFixture.h"

using namespace TrovikEvents;
using vuntest::kFindMs;
using vuntest::VunEndToEndTest;

// Both hub types must get the plug-in's module and tile. The view factory must return null for the
// micro flavour, which means no micro view is registered for the hub, while the tile must still be
// created as the plug-in's view class.
TEST_F(VunEndToEndTest, BothHubTypesGetThePluginsModuleAndATileButNoMicroView) {
    TDmNodeData* hub = hubWait();
    ASSERT_NE(hub, nullptr) << "no online module for the hub";
    EXPECT_EQ(hub->ClassName().toStdString(), "TDmNodeDataVun");
    EXPECT_EQ(hub->idEssentialGet().toStdString(), "VUN-01 #712");
    auto* factory = KyNodeDataViewFactory::instanceGet();
    EXPECT_EQ(factory->create(&owner, hub->idGet(), KyNodeDataViewFlavour::flavourMicro), nullptr);
    ASSERT_NE(tileMake(hub), nullptr);
    EXPECT_EQ(tile->ClassName().toStdString(), "TFmeNodeDataViewVun");
    // The other type the hub comes as.
    const auto creator = KyNodeDataFactory::creatorGet(40002);
    // Type 40002 has to resolve to the same creator as type 0, and that creator must not be the
    // generic TDmNodeData::create. Otherwise one of the two hub types would fall back to the plain
    // module.
    EXPECT_EQ(creator, KyNodeDataFactory::creatorGet(0));
    EXPECT_NE(creator, &TDmNodeData::create);
}

TEST_F(VunEndToEndTest, RefreshShowsTheHubsRecordingsByYearMonthAndDay) {
    TDmNodeData* hub = hubWait();
    ASSERT_NE(hub, nullptr);
    // The recorder starts before the tile exists, so any ToDmNodeData request the new tile made on
    // its own would already be caught by the check below.
    coretest::EventRecorder requests(ToDmNodeData::category);
    ASSERT_NE(tileMake(hub), nullptr);
    QTreeWidget* tv = treeOf(tile.get());
    ASSERT_NE(tv, nullptr);
    ASSERT_TRUE(testutil::guiDrain(*core));
    EXPECT_EQ(tv->topLevelItemCount(), 0) << "a fresh tile shows an empty tree";
    EXPECT_TRUE(requests.entries.empty()) << "and asks nothing";

    KyAction* refresh = actionOf("actDataFsRefresh_");
    ASSERT_NE(refresh, nullptr);
    // acts_->update() recomputes the actions' enabled states, so it is called before every
    // isEnabled check to read the state that matches the hub's current work.
    tile->acts_->update();
    ASSERT_TRUE(refresh->isEnabled());
    refresh->trigger();
    tile->acts_->update();
    // Refresh stays disabled while the listing is pending and is enabled again once the tree has
    // filled.
    EXPECT_FALSE(refresh->isEnabled());
    // Each poll drains the GUI first; without that the hub's answer would never reach the tree and
    // the wait would time out.
    ASSERT_TRUE(testutil::waitFor(
        [&] {
            testutil::guiDrain(*core);
            return tv->topLevelItemCount() > 0;
        },
        kFindMs));
    tile->acts_->update();
    EXPECT_TRUE(refresh->isEnabled());

    const auto files = simFiles();
    ASSERT_FALSE(files.empty());
    std::vector<std::string> expected;
    for (const auto& f : files)
        expected.push_back(KyString::format("%s, size: %db", f.name, f.size).toStdString());
    EXPECT_EQ(fileTexts(tv), expected);
    // Grouped year, month, day; named by the start time.
    const QDate first = files.front().start.qt().date();
    EXPECT_EQ(tv->topLevelItem(0)->text(0), first.toString("yyyy"));
    EXPECT_EQ(tv->topLevelItem(0)->child(0)->text(0), first.toString("yyyy-MM"));
    EXPECT_EQ(tv->topLevelItem(0)->child(0)->child(0)->text(0), first.toString("yyyy-MM-dd"));
    // The pattern proves the listed name is a date and time stamp, which is what the year, month
    // and day grouping above is built from.
    EXPECT_TRUE(QRegularExpression("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d, size: \\d+b$")
                    .match(QString::fromStdString(expected.front()))
                    .hasMatch());
    tv->expandAll();
    const QImage img = testutil::screenshotSave(tile.get(), "devices", "vun_tile_hub_recordings");
    // More than 1000 pixels must differ from the corner colour, a cheap proof that the expanded
    // tree actually painted.
    EXPECT_GT(testutil::pixelsUnlikeCorner(img), 1000);
}

TEST_F(VunEndToEndTest, TheBatteryFollowsTheHub) {
    TDmNodeData* hub = hubWait();
    ASSERT_NE(hub, nullptr);
    ASSERT_NE(tileMake(hub), nullptr);
    auto* pwr = tile->findChild<TFmePowerMeter*>("pwr_");
    ASSERT_NE(pwr, nullptr);
    EXPECT_TRUE(pwr->onlineGet());
    // Two levels are set in turn, so the second must replace the first on screen rather than match
    // a stale value.
    for (unsigned level : {42u, 17u}) {
        ASSERT_EQ(sim.commandRun(KyString::format("battery hub %d", level)), "ok");
        // Calling the rare-request timer's handler directly asks the hub now, instead of waiting
        // for the timer's period.
        hub->tmrRequestRare_Timer(nullptr);
        EXPECT_TRUE(testutil::waitFor(
            [&] {
                testutil::guiDrain(*core);
                // The expected text is the level with one percent sign, since "%%" in the format
                // yields a single "%". For example, 42 gives "42 %".
                return pwr->levelTextGet() == KyString::format("%d %%", level);
            },
            kFindMs))
            << "level " << level << ", shown " << pwr->levelTextGet().toStdString();
    }
}
