// The power meter: level to colour, arc and percentage, offline and back,
// colours from the style sheet, the percentage's size rule, its screens, and a
// meter bound to a simulated instrument's power status.
#include <gtest/gtest.h>

#include <QHBoxLayout>
#include <QLabel>

#include "DataViewTestUtil.h"
#include "core/workspace/TDmNodeData.h"
#include "coregui/views/TFmePowerMeter.h"
#include "kycore/KyReflectedClassContainerDataSource.h"
#include "kycore_gui/KyArc.h"
#include "tests/common/GuiUtil.h"
#include "tests/core/CoreSimFixture.h"

using coreguitest::liveMake;

namespace {

// The colours expected without a style sheet: below 10, below 30, at or above 30, and offline.
constexpr QRgb kCritical = 0xFFFF0000;
constexpr QRgb kLow = 0xFFFFA500;
constexpr QRgb kFull = 0xFF008000;
constexpr QRgb kOffline = 0xFF808080;

// The arc's colour is the stroke colour of meter_.
QRgb arcColourOf(const TFmePowerMeter& m) {
    return m.meter_->strokeColorGet().rgba();
}
// The percentage's colour is the WindowText colour of lvl_'s palette.
QRgb textColourOf(const TFmePowerMeter& m) {
    return m.lvl_->palette().color(QPalette::WindowText).rgba();
}

// What the meter shows: colour, arc (degrees clockwise, so negative) and text.
void showsCheck(const TFmePowerMeter& m, QRgb colour, double arc, const char* text) {
    EXPECT_EQ(arcColourOf(m), colour);
    // The arc runs clockwise, so its end angle is negative; 1e-3 allows for rounding in the
    // degrees.
    EXPECT_NEAR(m.meter_->endAngleGet(), arc, 1e-3);
    EXPECT_EQ(m.lvl_->text(), text);
}

}  // namespace

// The sweep is 3.6 degrees per percent, with 5 % as the least shown: 1.5 and 0 both give 5 × 3.6 =
// 18, and 9.9 gives 35.64 while its text rounds up to "10 %" and its colour stays critical.
TEST(TFmePowerMeter, LevelsShowTheirColourArcAndPercentage) {
    struct Case {
        KyVariant level;
        QRgb colour;
        double sweep;
        const char* text;
    } cases[] = {
        {1.5, kCritical, 18, "5 %"}, {0u, kCritical, 18, "5 %"},   {9.9, kCritical, 35.64, "10 %"},
        {10u, kLow, 36, "10 %"},     {29.9, kLow, 107.64, "30 %"}, {30, kFull, 108, "30 %"},
        {"45", kFull, 162, "45 %"},  {100u, kFull, 360, "100 %"},
    };
    TFmePowerMeter m;
    // The tag string is the data source class the meter binds to, the same one looked up later for
    // the simulated instrument.
    EXPECT_EQ(KyControl::tagStringGet(&m), "KyPowerStatus");
    // A new meter is offline, so it shows the offline colour, no arc and "--".
    showsCheck(m, kOffline, 0, "--");
    m.onlineSet(true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level.asString().toStdString());
        m.levelSet(c.level);
        showsCheck(m, c.colour, -c.sweep, c.text);
        // Online, the text colour is the same for every level; only the arc's colour changes.
        EXPECT_EQ(textColourOf(m), 0xFF000000);
    }
}

// Offline hides the level but keeps it; the latest level shows again when the meter is online, as
// 80 × 3.6 = 288 degrees.
TEST(TFmePowerMeter, OfflineShowsNoLevelAndOnlineAgainTheLastOne) {
    TFmePowerMeter m;
    m.onlineSet(true);
    m.levelSet(25u);
    m.onlineSet(false);
    showsCheck(m, kOffline, 0, "--");
    // Offline, the text takes the offline colour as well.
    EXPECT_EQ(textColourOf(m), kOffline);
    m.levelSet(80u);  // a reading while offline is kept for later
    showsCheck(m, kOffline, 0, "--");
    m.onlineSet(true);
    showsCheck(m, kFull, -288, "80 %");

    // A level that is not a number changes nothing.
    EXPECT_NE(testutil::messageOf([&] { m.levelSet("n/a"); }), "no error");
    // The rejected "n/a" leaves the last good level, 80, in place.
    showsCheck(m, kFull, -288, "80 %");
}

// A bound source drives the level: 42 gives 42 × 3.6 = 151.2 degrees, a value that is not a number
// is ignored, and after unbinding the source's objects no longer reach the meter.
TEST(TFmePowerMeter, FollowsTheLevelOfItsSourceAndKeepsItWhenUnbound) {
    TFmePowerMeter m;
    m.onlineSet(true);
    KyReflectedClassDataSource source(nullptr, "KyPowerStatus");
    m.sourceSet(&source);
    source.objectSet(liveMake(42u, {}));
    showsCheck(m, kFull, -151.2, "42 %");
    source.objectSet(liveMake("n/a", {}));
    showsCheck(m, kFull, -151.2, "42 %");
    // A null object on the source does not clear what the meter shows.
    source.objectSet(nullptr);
    m.sourceSet(nullptr);
    showsCheck(m, kFull, -151.2, "42 %");
    source.objectSet(liveMake(7u, {}));
    showsCheck(m, kFull, -151.2, "42 %");
}

// Colours set through the style sheet's properties are used at the next update after polishing,
// not at once.
TEST(TFmePowerMeter, StyleSheetColoursShowAtTheNextUpdate) {
    TFmePowerMeter plain;
    plain.onlineSet(true);
    plain.levelSet(5u);
    EXPECT_EQ(arcColourOf(plain), kCritical);

    TFmePowerMeter styled;
    styled.setStyleSheet(
        "TFmePowerMeter { qproperty-lvl_critical: #0000ff; qproperty-lvl: #101010;"
        " qproperty-lvl_text: #202020; }"
        "[styleName=\"bounds\"] { qproperty-strokeColor: #303030; qproperty-strokeThickness: 3; }"
        "[styleName=\"lvl\"] { qproperty-strokeThickness: 6; }");
    styled.ensurePolished();
    // Polishing alone does not redraw, so the arc still has the default offline colour from
    // construction.
    EXPECT_EQ(arcColourOf(styled), kOffline) << "the constructor's update came before the sheet";
    styled.onlineSet(true);
    styled.levelSet(5u);
    // The lvl_critical property replaces the critical colour for level 5.
    EXPECT_EQ(arcColourOf(styled), 0xFF0000FF);
    EXPECT_EQ(textColourOf(styled), 0xFF202020);
    styled.onlineSet(false);
    // Offline, the arc takes the lvl property's colour.
    EXPECT_EQ(arcColourOf(styled), 0xFF101010);
    // The ring and the arc take their strokes from the sheet too.
    EXPECT_EQ(styled.bounds_->strokeColorGet().rgba(), 0xFF303030);
    EXPECT_EQ(styled.bounds_->strokeThicknessGet(), 3);
    EXPECT_EQ(styled.meter_->strokeThicknessGet(), 6);
    // Without a sheet the arc is 4 thick.
    EXPECT_EQ(plain.meter_->strokeThicknessGet(), 4);
}

// The percentage is hidden when the meter is 47 or smaller and shown at 48 and up; the sizes
// alternate so that the label is both hidden and shown again.
TEST(TFmePowerMeter, ThePercentageHidesWhenTooSmall) {
    QWidget host;
    TFmePowerMeter m;
    m.parentSet(&host);
    // The host is shown so that each resize is laid out before the check.
    host.show();
    for (auto [side, shown] :
         {std::pair{50, true}, {40, false}, {120, true}, {47, false}, {48, true}}) {
        m.resize(side, side);
        testutil::guiDrain();
        EXPECT_EQ(!m.lvl_->isHidden(), shown) << side << ": lvl_ " << m.lvl_->width();
        // The percentage covers the arc's whole area, whether hidden or shown.
        EXPECT_EQ(m.lvl_->size(), m.meter_->size());
    }
}

// Screenshots of four meters in a row, at 100 and at the 50 the meter is made for: levels 5, 25
// and 80 online and one offline.
TEST(PowerMeterScreens, FiveTwentyFiveEightyAndOffline) {
    coreguitest::StyledGui gui;
    // Large, and at the size the meter is made for.
    for (int side : {100, 50}) {
        SCOPED_TRACE(side);
        QWidget row;
        auto* l = new QHBoxLayout(&row);
        std::vector<std::unique_ptr<TFmePowerMeter>> meters;
        for (unsigned level : {5u, 25u, 80u, 60u}) {
            meters.push_back(std::make_unique<TFmePowerMeter>());
            TFmePowerMeter* m = meters.back().get();
            m->parentSet(&row);
            m->setFixedSize(side, side);
            l->addWidget(m);
            m->onlineSet(true);
            m->levelSet(level);
        }
        // The last meter, at 60, goes offline, so it shows "--" and has no arc colour to look for.
        meters.back()->onlineSet(false);
        const QImage shot = testutil::screenshotSave(
            &row, "coregui", side == 100 ? "power_meters" : "power_meters_design_size");
        const std::vector<const char*> texts{"5 %", "25 %", "80 %", "--"};
        // 0 means no arc colour is checked for that meter.
        const std::vector<QRgb> colours{kCritical, kLow, kFull, 0};
        for (size_t i = 0; i < meters.size(); ++i) {
            EXPECT_EQ(meters[i]->lvl_->text(), texts[i]);
            EXPECT_TRUE(meters[i]->lvl_->isVisible());
            // The arc's colour is on screen inside this meter (none for the offline one).
            const QRect r = meters[i]->geometry();
            int hits = 0;
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x)
                    hits += colours[i] && shot.pixel(x, y) == colours[i];
            if (colours[i]) {
                // More than 5 such pixels shows that the arc was drawn in that meter.
                EXPECT_GT(hits, 5) << texts[i];
            }
        }
        // More than 300 pixels unlike the corner shows that the row was drawn at all.
        EXPECT_GT(testutil::pixelsUnlikeCorner(shot), 300);
    }
}

namespace {

class PowerMeterEndToEndTest : public coretest::CoreSimTest {
protected:
    void SetUp() override {
        CoreSimTest::SetUp();
        sim.plugAll();
    }
    // Waits up to 15000 ms for the only module to reach state 2, and returns null if it does not
    // get there in time.
    TDmNodeData* onlineModuleWait() {
        auto only = [&]() -> TDmNodeData* {
            const auto& r = core->nodeDataRegistryGet();
            return r.size() == 1 ? r.begin()->second : nullptr;
        };
        testutil::waitFor([&] { return only() && only()->stateGet() == 2; }, 15000);
        return only() && only()->stateGet() == 2 ? only() : nullptr;
    }
};

}  // namespace

TEST_F(PowerMeterEndToEndTest, AMeterShowsTheBatteryOfASimulatedInstrument) {
    core->branchAdd("Meter", "", masterOn("meter"), true, true);
    ASSERT_TRUE(testutil::pumpDrain(*core));
    TDmNodeData* module = onlineModuleWait();
    ASSERT_NE(module, nullptr) << "no online module";

    TFmePowerMeter meter;
    // The meter's tag string picks the module's power status source.
    auto* source = module->dataSourceFind(KyControl::tagStringGet(&meter));
    ASSERT_NE(source, nullptr);
    meter.sourceSet(source);
    meter.onlineSet(true);

    for (auto [level, text, colour] :
         {std::tuple{42u, "42 %", kFull}, std::tuple{17u, "17 %", kLow}}) {
        // The simulator sets the battery level: 42 must show in the full colour and 17 in the low
        // colour.
        ASSERT_EQ(sim.commandRun(KyString::format("battery meter %d", level)), "ok");
        // Calling tmrRequestRare_Timer directly sends the request now instead of waiting for the
        // timer.
        module->tmrRequestRare_Timer(nullptr);
        EXPECT_TRUE(testutil::waitFor([&] { return meter.lvl_->text() == text; }, 15000))
            << "shows " << meter.lvl_->text().toStdString();
        EXPECT_EQ(arcColourOf(meter), colour);
    }

    ASSERT_EQ(sim.commandRun("unplug meter"), "ok");
    EXPECT_TRUE(testutil::waitFor([&] { return module->stateGet() == 0; }, 15000));
    // Nothing ties the meter's online state to the module here, so the test sets it from the
    // module's state after the unplug.
    meter.onlineSet(module->stateGet() != 0);
    showsCheck(meter, kOffline, 0, "--");
}
