// The GRY-01 in the running program, on a bus branch the user added (the
// branch maintenance runs and leaves it alone): its tile shows illuminance or
// luminance of the latest reading, two background trimmings driven by the
// simulator's clock, saves in both view modes, and a reading of a class the
// tile has no frame for.
#include "PluginsAppFixture.h"
#include "coregui/meter/TDmNodeDataMeter.h"
#include "coregui/meter/TFmeNodeDataViewMeter.h"
#include "coregui/sessions/TDlgNodeDataSave.h"
#include "coregui/views/TFmeDataSourceView.h"
#include "kycore/KyClassInfo.h"
#include "kycore/KyLog.h"

using namespace pluginstest;

namespace {

constexpr unsigned long kGryType = 1;

class GryAppTest : public PluginsAppTest {
protected:
    void SetUp() override { sim.deviceAdd("bus", "gry01", 4712); }

    static QString frameClass(TFmeNodeDataViewMeter* tile) {
        return tile->dataFrameGet() ? tile->dataFrameGet()->metaObject()->className() : "none";
    }
    static QString text(TFmeNodeDataViewMeter* tile, const char* value, const char* part) {
        return partText(tile->dataFrameGet(), value, part);
    }
    static bool shown(TFmeNodeDataViewMeter* tile, const char* child) {
        auto* w = childOf<QWidget>(tile->dataFrameGet(), child);
        return w && w->isVisibleTo(tile);
    }
    static KyString liveClass(TFmeNodeDataViewMeter* tile) {
        return live(tile) ? live(tile)->classInfoGet().nameGet() : KyString();
    }
    // Waits for the frame of that class and a reading of the module's class.
    static bool frameWait(TFmeNodeDataViewMeter* tile, const char* frame, const char* cls) {
        return testutil::waitFor(
            [&] { return frameClass(tile) == frame && liveClass(tile) == cls; }, kFindMs);
    }
    // Waits for the standard frame with a normal reading and the working mode
    // 2, which comes with its own poll, after the readings' class.
    static bool normalWait(TFmeNodeDataViewMeter* tile) {
        return frameWait(tile, "TFmeGryDataViewStd", "GRY01_Data") &&
               testutil::waitFor([&] { return tile->meterGet()->opmodeGet() == 2u; }, kFindMs);
    }
    // One trimming from the working mode 2 back to it; the countdown prompt
    // shows while the clock stands, then the standard frame with illuminance.
    void trimmingRun(TFmeNodeDataViewMeter* tile, const QString& picture) {
        trigger(tile, "actOpmodeBgndTrimSet_");
        ASSERT_TRUE(frameWait(tile, "TFmeGryDataViewNoBgnd", "GRY01_DataWoBgnd"));
        ASSERT_TRUE(testutil::waitFor([&] { return shown(tile, "txtPrompt_"); }, kFindMs));
        EXPECT_FALSE(shown(tile, "layData_"));
        EXPECT_TRUE(childOf<QLabel>(tile->dataFrameGet(), "txtPrompt_")
                        ->text()
                        .contains("<b>10 (sec)</b>"));
        if (!picture.isEmpty()) {
            const QImage img = testutil::screenshotSave(tile, "devices", picture);
            EXPECT_GT(testutil::pixelsUnlikeCorner(img), 500);
        }
        clock->advance(10000);  // the countdown is over: compensated readings for a while
        ASSERT_TRUE(testutil::waitFor([&] { return shown(tile, "layData_"); }, kFindMs));
        EXPECT_FALSE(shown(tile, "txtPrompt_"));
        EXPECT_EQ(text(tile, "viewBgndLux_", "val_"), item(live(tile), "luxBgndStrMulti", 1));
        if (!picture.isEmpty()) testutil::screenshotSave(tile, "devices", picture + "_done");
        clock->advance(3000);  // the hold is over: the meter leaves trimming
        ASSERT_TRUE(normalWait(tile));
        EXPECT_TRUE(shown(tile, "viewLux_"));
        EXPECT_FALSE(shown(tile, "viewCdm_"));
    }
};

}  // namespace

TEST_F(GryAppTest, TheTileFollowsViewModeTrimmingAndAForeignClassAndSavesBoth) {
    if (!hasSqliteClient()) GTEST_SKIP() << "no sqlite3 client";
    double savedCdm = -1;
    double savedLuxBgnd = -1;
    KyLog::entriesClear();
    const int status = programRun([&] {
        sim.plugAll();
        DmCore->branchAdd("Bus", "", masterOn("bus"), false, true);
        auto* tile = tileWait<TFmeNodeDataViewMeter>(
            kGryType, [](TFmeNodeDataViewMeter* t) { return live(t) != nullptr; }, kFindMs);
        ASSERT_NE(tile, nullptr) << "no tile with a reading";
        DmCore->branchesAutoCreateContinue();
        EXPECT_EQ(tile->nodeDataGet()->ClassName().toStdString(), "TDmNodeDataGry");
        EXPECT_EQ(frameClass(tile), "TFmeGryDataViewStd");
        EXPECT_EQ(text(tile, "viewLux_", "val_"), item(live(tile), "luxStrMulti", 1));
        EXPECT_EQ(text(tile, "viewLux_", "unit_"), item(live(tile), "luxStrMulti", 3));
        EXPECT_EQ(text(tile, "viewLux_", "unit_"), "lx");
        QImage img = testutil::screenshotSave(tile, "devices", "gry_app_tile_illuminance");
        EXPECT_GT(testutil::pixelsUnlikeCorner(img), 500);

        trigger(tile, "actVopmodeLum_");
        ASSERT_TRUE(testutil::waitFor([&] { return shown(tile, "viewCdm_"); }, kFindMs));
        EXPECT_FALSE(shown(tile, "viewLux_"));
        EXPECT_EQ(text(tile, "viewCdm_", "val_"), item(live(tile), "cdmStrMulti", 1));
        EXPECT_EQ(text(tile, "viewCdm_", "unit_"), QStringLiteral("cd/m²"));
        testutil::screenshotSave(tile, "devices", "gry_app_tile_luminance");

        // A save in view mode 1 asks for a session first.
        responder.answerSet("TDlgSessionEdit", TDlgBase::mrOk);
        responder.answerSet("TDlgNodeDataSave", TDlgBase::mrOk, [&](TDlgBase& d) {
            const KyVariant snap = dynamic_cast<TDlgNodeDataSave&>(d).snapshotGet();
            if (savedCdm < 0)
                savedCdm = snap.propertyGet("cdm").asDouble();
            else
                savedLuxBgnd = snap.propertyGet("luxBgnd").asDouble();
        });
        trigger(tile, "actDataSave_");
        ASSERT_TRUE(testutil::waitFor([&] { return responder.entries.size() == 2; }, kFindMs));

        trimmingRun(tile, "gry_app_trimming");
        // A save while trimming, half-way through the countdown: illuminance.
        trigger(tile, "actOpmodeBgndTrimSet_");
        ASSERT_TRUE(frameWait(tile, "TFmeGryDataViewNoBgnd", "GRY01_DataWoBgnd"));
        clock->advance(5000);
        ASSERT_TRUE(testutil::waitFor(
            [&] { return live(tile) && live(tile)->propertyGet("luxBgnd").asDouble() > 0; },
            kFindMs));
        trigger(tile, "actDataSave_");
        ASSERT_TRUE(testutil::waitFor([&] { return responder.entries.size() == 3; }, kFindMs));
        clock->advance(8000);
        ASSERT_TRUE(normalWait(tile));
        trimmingRun(tile, "");  // the second full cycle with the tile bound

        ASSERT_EQ(sim.commandRun("liveclass bus RM5K_Data"), "ok");
        ASSERT_TRUE(testutil::waitFor([&] { return liveClass(tile) == "RM5K_Data"; }, kFindMs));
        ASSERT_TRUE(testutil::waitFor([&] { return !tile->dataFrameGet(); }, kFindMs));
        testutil::screenshotSave(tile, "devices", "gry_app_tile_unsupported_class");
        ASSERT_EQ(sim.commandRun("liveclass bus -"), "ok");
        ASSERT_TRUE(frameWait(tile, "TFmeGryDataViewStd", "GRY01_Data"));
        EXPECT_EQ(text(tile, "viewLux_", "val_"), item(live(tile), "luxStrMulti", 1));
    });
    EXPECT_EQ(status, 0);

    int unsupported = 0;
    for (const KyLog::Entry& e : KyLog::entriesGet())
        unsupported += e.text.qt().contains("Unsupported live data class 'RM5K_Data'");
    EXPECT_GE(unsupported, 1);
    EXPECT_EQ(sqliteRun("SELECT count(*) FROM luminance"), "1");
    EXPECT_NEAR(sqliteRun("SELECT l FROM luminance").toDouble(), savedCdm,
                1e-9 * std::max(1.0, std::abs(savedCdm)));
    EXPECT_EQ(sqliteRun("SELECT count(*) FROM illuminance WHERE e_org IS NOT NULL AND e_bgnd "
                        "IS NOT NULL"),
              "1");
    EXPECT_NEAR(sqliteRun("SELECT e_bgnd FROM illuminance").toDouble(), savedLuxBgnd,
                1e-9 * std::max(1.0, std::abs(savedLuxBgnd)));
    for (const char* table : {"luminance", "illuminance"}) {
        EXPECT_EQ(sqliteRun(QString("SELECT group_concat(n, ';') FROM (SELECT t.name || '=' || "
                                    "x.tag_value AS n FROM tags2%1 AS x JOIN tags AS t ON "
                                    "t.id=x.tag_id WHERE t.name IN ('appliance_id', 'hub_id') "
                                    "ORDER BY t.name)")
                                .arg(table))
                      .toStdString(),
                  "appliance_id=GRY-01 #4712;hub_id=trovik")
            << table;
    }
}
