// The RM-05-K in the running program: the branch maintenance finds the
// simulated meter when its port is plugged in, its tile shows the latest
// reading, follows the measurement kind and a background trimming driven by
// the simulator's clock, and saves a reading into a new session.
#include <QToolButton>

#include "PluginsAppFixture.h"
#include "coregui/meter/TDmNodeDataMeter.h"
#include "coregui/meter/TFmeNodeDataViewMeter.h"
#include "coregui/sessions/TDlgNodeDataSave.h"
#include "coregui/views/TFmeDataSourceView.h"
#include "coregui/views/TFmeLabelledValueView.h"

using namespace pluginstest;

namespace {

constexpr unsigned long kRm5kType = 10;
constexpr int kTileMs = 10000;  // from plugging the port to the tile with its reading

class Rm5kAppTest : public PluginsAppTest {
protected:
    void SetUp() override { sim.deviceAdd("meter", "rm5k", 4711); }

    // The meter's tile once it shows a data frame and its module holds a
    // reading (a mode answer empties the source until the next one); null
    // after the deadline.
    TFmeNodeDataViewMeter* meterTileWait(int ms) {
        return tileWait<TFmeNodeDataViewMeter>(
            kRm5kType,
            [](TFmeNodeDataViewMeter* t) { return t->dataFrameGet() != nullptr && live(t); }, ms);
    }
    static QString text(TFmeNodeDataViewMeter* tile, const char* value, const char* part) {
        return partText(tile->dataFrameGet(), value, part);
    }
    // The picture shows each command of the tile's bar as its action stands: an
    // enabled one's picture in colour, a disabled one's in grey.
    static void commandBarAsItsActions(TFmeNodeDataViewMeter* tile, const QImage& shot) {
        tile->acts_->update();
        const auto buttons = tile->cmdBarGet()->findChildren<QToolButton*>();
        ASSERT_FALSE(buttons.isEmpty());
        for (QToolButton* b : buttons) {
            if (!b->isVisibleTo(tile) || !b->defaultAction()) continue;
            const QRect r(b->mapTo(tile, QPoint(0, 0)), b->size());
            int colourful = 0;
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x)
                    colourful += QColor(shot.pixel(x, y)).hsvSaturation() > 120;
            EXPECT_EQ(colourful > r.width() * r.height() / 10, b->defaultAction()->isEnabled())
                << b->defaultAction()->objectName().toStdString() << " " << colourful;
        }
    }
    static QString frameClass(TFmeNodeDataViewMeter* tile) {
        return tile->dataFrameGet() ? tile->dataFrameGet()->metaObject()->className() : "none";
    }
    // Waits for the tile to show the frame of that class with the quantity's letter.
    static bool frameWait(TFmeNodeDataViewMeter* tile, const char* cls, const char* label) {
        return testutil::waitFor(
            [&] { return frameClass(tile) == cls && text(tile, "viewVal_", "lbl_") == label; },
            kFindMs);
    }
};

}  // namespace

TEST_F(Rm5kAppTest, ThePluggedInMeterGetsATileThatFollowsItsKindAndItsTrimming) {
    const int status = programRun([&] {
        DmCore->branchesAutoCreateContinue();
        QElapsedTimer plugged;
        plugged.start();
        sim.plugAll();
        TFmeNodeDataViewMeter* tile = meterTileWait(kTileMs + 5000);
        ASSERT_NE(tile, nullptr) << "no tile with a reading";
        EXPECT_LT(plugged.elapsed(), kTileMs);
        EXPECT_EQ(tile->nodeDataGet()->ClassName().toStdString(), "TDmNodeDataRM5K");
        EXPECT_EQ(frameClass(tile), "TFmeRM5KdataViewStd");
        // What the tile shows is the latest reading, whichever that is now.
        ASSERT_TRUE(live(tile));
        EXPECT_EQ(text(tile, "viewVal_", "lbl_"), "E:");
        EXPECT_EQ(text(tile, "viewVal_", "val_"), item(live(tile), "valStrMulti", 1));
        EXPECT_EQ(text(tile, "viewVal_", "unit_"), item(live(tile), "valStrMulti", 3));
        EXPECT_EQ(text(tile, "viewVal_", "unit_"), "lx");
        QImage img = testutil::screenshotSave(tile, "devices", "rm5k_app_tile_illuminance");
        EXPECT_GT(testutil::pixelsUnlikeCorner(img), 500);
        commandBarAsItsActions(tile, img);

        trigger(tile, "actOpmodeLuminanceSet_");
        ASSERT_TRUE(frameWait(tile, "TFmeRM5KdataViewStd", "L:"));
        EXPECT_EQ(tile->meterGet()->opmodeGet(), 0x03u);
        ASSERT_TRUE(testutil::waitFor([&] { return bool(live(tile)); }, kFindMs));
        EXPECT_EQ(text(tile, "viewVal_", "unit_"), QStringLiteral("cd/m²"));
        EXPECT_EQ(text(tile, "viewVal_", "val_"), item(live(tile), "valStrMulti", 1));
        img = testutil::screenshotSave(tile, "devices", "rm5k_app_tile_luminance");
        commandBarAsItsActions(tile, img);

        // The simulator's clock stands still: the countdown waits for the test.
        trigger(tile, "actOpmodeBgndTrimSet_");
        ASSERT_TRUE(frameWait(tile, "TFmeRM5KdataViewNoBgnd", "L:"));
        ASSERT_TRUE(testutil::waitFor([&] { return bool(live(tile)); }, kFindMs));
        auto* prompt = childOf<QLabel>(tile->dataFrameGet(), "txtPrompt_");
        auto* data = childOf<QWidget>(tile->dataFrameGet(), "layData_");
        ASSERT_NE(prompt, nullptr);
        ASSERT_NE(data, nullptr);
        EXPECT_TRUE(prompt->isVisibleTo(tile));
        EXPECT_FALSE(data->isVisibleTo(tile));
        EXPECT_TRUE(prompt->text().contains("<b>10 (sec)</b>")) << prompt->text().toStdString();
        img = testutil::screenshotSave(tile, "devices", "rm5k_app_trimming_countdown");
        EXPECT_GT(testutil::pixelsUnlikeCorner(img), 500);

        clock->advance(10000);  // the countdown is over: compensated readings
        ASSERT_TRUE(testutil::waitFor([&] { return data->isVisibleTo(tile); }, kFindMs));
        EXPECT_FALSE(prompt->isVisibleTo(tile));
        EXPECT_EQ(text(tile, "viewBgndVal_", "lbl_"), "L<sub>bgnd</sub>:");
        EXPECT_EQ(text(tile, "viewBgndVal_", "val_"), item(live(tile), "valBgndStrMulti", 1));
        EXPECT_EQ(text(tile, "viewOrgVal_", "val_"), item(live(tile), "valOrgStrMulti", 1));
        EXPECT_GT(live(tile)->propertyGet("valBgnd").asDouble(), 0.0);
        testutil::screenshotSave(tile, "devices", "rm5k_app_trimming_compensated");

        clock->advance(3000);  // the simulator leaves trimming by itself
        ASSERT_TRUE(frameWait(tile, "TFmeRM5KdataViewStd", "L:"));
        EXPECT_EQ(tile->meterGet()->opmodeGet(), 0x03u);
    });
    EXPECT_EQ(status, 0);
}

TEST_F(Rm5kAppTest, SaveAsksForASessionThenTheTagsAndStoresTheLuminanceReading) {
    if (!hasSqliteClient()) GTEST_SKIP() << "no sqlite3 client";
    double saved = -1;
    KyString applianceId;
    const int status = programRun([&] {
        DmCore->branchesAutoCreateContinue();
        sim.plugAll();
        TFmeNodeDataViewMeter* tile = meterTileWait(kTileMs + 5000);
        ASSERT_NE(tile, nullptr) << "no tile with a reading";
        applianceId = tile->nodeDataGet()->idEssentialGet();
        trigger(tile, "actOpmodeLuminanceSet_");
        ASSERT_TRUE(frameWait(tile, "TFmeRM5KdataViewStd", "L:"));
        ASSERT_TRUE(testutil::waitFor([&] { return bool(live(tile)); }, kFindMs));

        responder.answerSet("TDlgSessionEdit", TDlgBase::mrOk);
        responder.answerSet("TDlgNodeDataSave", TDlgBase::mrOk, [&](TDlgBase& d) {
            saved = dynamic_cast<TDlgNodeDataSave&>(d).snapshotGet().propertyGet("val").asDouble();
        });
        trigger(tile, "actDataSave_");
        ASSERT_TRUE(testutil::waitFor([&] { return responder.entries.size() == 2; }, kFindMs));
        EXPECT_EQ(responder.entries[0].className.toStdString(), "TDlgSessionEdit");
        EXPECT_EQ(responder.entries[1].className.toStdString(), "TDlgNodeDataSave");
        ASSERT_TRUE(testutil::waitFor(
            [&] { return sqliteRun("SELECT count(*) FROM luminance") == "1"; }, kFindMs));

        // The node goes offline before the maintenance removes its branch and module.
        QPointer<TFmeNodeDataViewMeter> kept(tile);
        ASSERT_EQ(sim.commandRun("unplug meter"), "ok");
        ASSERT_TRUE(testutil::waitFor(
            [&] { return !kept || !kept->nodeDataGet() || !kept->nodeDataGet()->isActive(); },
            kFindMs));
        ASSERT_TRUE(kept) << "the tile went before its module went offline";
        EXPECT_FALSE(actionOf(kept, "actDataSave_")->isEnabled());
    });
    EXPECT_EQ(status, 0);

    EXPECT_EQ(sqliteRun("SELECT count(*) FROM luminance"), "1");
    EXPECT_EQ(sqliteRun("SELECT count(*) FROM illuminance"), "0");
    EXPECT_NEAR(sqliteRun("SELECT l FROM luminance").toDouble(), saved,
                1e-9 * std::max(1.0, std::abs(saved)));
    EXPECT_EQ(sqliteRun("SELECT group_concat(n, ';') FROM (SELECT t.name || '=' || x.tag_value || "
                        "'/' || x.locked AS n FROM tags2luminance AS x JOIN tags AS t ON "
                        "t.id=x.tag_id ORDER BY t.id)")
                  .toStdString(),
              "appliance_id=" + applianceId.toStdString() + "/1;hub_id=trovik/1");
    EXPECT_EQ(sqliteRun("SELECT count(*) FROM dtables2session AS x JOIN dtables AS d ON "
                        "d.id=x.dtable_id JOIN luminance AS l ON l.session_id=x.session_id "
                        "WHERE d.name='luminance'"),
              "1");
}
