// The drawer's series rows and detail page: one "dataChart" event per real change, the series
// following after the pump, and the series settings in "persistentView.xml" per data type.
#include <QCheckBox>
#include <QComboBox>
#include <QToolButton>
#include <QValueAxis>

#include "ChartFixture.h"
#include "kycore/KyStreamXml.h"

using namespace browsertest;

namespace {

// The values `stored()` reads back for one series; with `exists` false the other fields keep these
// defaults.
struct SeriesSettings {
    bool exists = false;
    bool visible = false;
    uint32_t width = 0;
    uint32_t color = 0;
};

}  // namespace

// Adds direct access to the settings file, so the tests can check what the page wrote and plant
// values before a page reads them.
class ChartSettingsTest : public ChartTest {
protected:
    // Opens the settings read-only, enters the "<dtable>_charting" context and then the series id,
    // and returns the defaults with `exists` false if either is missing. For example,
    // stored("luminance", "kp") finds nothing until luminance's kp row is saved.
    SeriesSettings stored(const char* dtable, const char* id) {
        SeriesSettings out;
        auto s = KyStreamXml::create(settingsFile(), KyStreamIntf::ModeRead);
        KyStreamContextExistingScope type(*s, KyString::format("%s_charting", dtable));
        if (!type.exists()) return out;
        KyStreamContextExistingScope series(*s, id);
        if (!series.exists()) return out;
        out.exists = true;
        out.visible = s->valueRead("visible").asBool();
        out.width = s->valueRead("width").asUInt32();
        out.color = s->valueRead("color").asUInt32();
        return out;
    }
    // Opens the file for update and creates the type and series contexts if they are missing. It
    // writes only the width and leaves the other stored values alone.
    void storedWidthSet(const char* dtable, const char* id, uint32_t width) {
        auto s = KyStreamXml::create(settingsFile(), KyStreamIntf::ModeUpdate);
        {
            KyStreamContextExistingOrNewScope type(*s, KyString::format("%s_charting", dtable));
            KyStreamContextExistingOrNewScope series(*s, id);
            s->valueWrite("width", width);
        }
        // The inner block has already closed both scopes, so the contexts are left before the
        // stream is committed.
        s->commit();
    }
};

TEST_F(ChartTest, EachRealChangeFromTheRowOrTheDetailPagePostsOneEvent) {
    dataView(-1, kApplMain, "illuminance");
    // Drops the events from opening the view, so each check below sees only the change it makes.
    chartEventsTake();
    TFmeDataChartingConfigItem* e = row("e");
    ASSERT_NE(e, nullptr);
    // The one event a single real change of "e" must post.
    const std::vector<std::pair<uint32_t, QString>> one = {
        {TrovikEvents::DataChart::dataChartSeriesChanged, "e"}};

    // From the row.
    e->swShow_->click();
    EXPECT_EQ(chartEventsTake(), one) << "switch";
    drain();
    // The chart follows the change only after the pump has run.
    for (QLineSeries* line : page->chart_->segmentSeriesGet("e")) EXPECT_FALSE(line->isVisible());
    // The switch has just hidden "e" and its width is still the first one, so these three setters
    // change nothing.
    e->visibleSet(false);
    e->widthSet(1);
    e->colorSet(e->colorGet());
    EXPECT_TRUE(chartEventsTake().empty()) << "unchanged values post nothing";
    e->visibleSet(true);
    e->colorSet(Qt::red);
    e->widthSet(4);
    // Each of the three real changes posts its own event.
    EXPECT_EQ(chartEventsTake().size(), 3u);
    drain();
    for (QLineSeries* line : page->chart_->segmentSeriesGet("e")) {
        EXPECT_TRUE(line->isVisible());
        EXPECT_EQ(line->pen().color(), QColor(Qt::red));
        EXPECT_EQ(line->pen().width(), 4);
    }

    // From the detail page, which takes the drawer's place.
    page->configToggle();
    e->btnDetails_->click();
    TFmeDataChartingConfigItemDetail* d = e->detailsGet();
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(page->config_->isHidden());
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(d->lblSeriesTitle_->text(), "Illuminance");
    // The detail page starts from the row's current values: width 4 and red.
    EXPECT_EQ(d->widthGet(), 4);
    EXPECT_EQ(d->colorGet(), QColor(Qt::red));
    EXPECT_EQ(d->cbxWidth_->count(), 6);
    EXPECT_EQ(d->cbxWidth_->itemText(5), "6");
    const QImage shot = testutil::screenshotSave(host.get(), "browser", "chart_drawer_details");
    // A mostly blank picture would fail this: more than 10000 pixels must differ from the corner's
    // colour.
    EXPECT_GT(testutil::pixelsUnlikeCorner(shot), 10000);

    const int blue = d->cbxColor_->findText("blue");
    ASSERT_GE(blue, 0);
    // Emitting `activated` stands for a user's choice in the combo box; `setCurrentIndex` alone
    // would not.
    emit d->cbxColor_->activated(blue);
    EXPECT_EQ(chartEventsTake(), one) << "colour";
    // Index 1 is width 2, as the pen check below confirms.
    emit d->cbxWidth_->activated(1);
    EXPECT_EQ(chartEventsTake(), one) << "width";
    d->swShow_->click();
    EXPECT_EQ(chartEventsTake(), one) << "switch";
    EXPECT_FALSE(e->swShow_->isChecked()) << "the row shows the page's change";
    // The switch is turned back on and its event is dropped, so the repeated width can be checked
    // alone.
    d->swShow_->click();
    chartEventsTake();
    emit d->cbxWidth_->activated(1);
    // Width 2 is already set, so choosing it again must post nothing.
    EXPECT_TRUE(chartEventsTake().empty()) << "the same width again";
    drain();
    for (QLineSeries* line : page->chart_->segmentSeriesGet("e")) {
        EXPECT_EQ(line->pen().color(), QColor(Qt::blue));
        EXPECT_EQ(line->pen().width(), 2);
    }

    d->btnDone_->click();
    EXPECT_TRUE(chartEventsTake().empty()) << "Done passes the values the row has";
    drain();
    // The detail page is gone only after the pump runs.
    EXPECT_EQ(e->detailsGet(), nullptr);
    EXPECT_TRUE(page->config_->isVisible()) << "Done returns to the list";
    e->btnDetails_->click();
    EXPECT_NE(e->detailsGet(), nullptr) << "the page opens again";
}

TEST_F(ChartSettingsTest, SeriesSettingsAreKeptPerDataTypeAndRestored) {
    dataView(-1, kApplMain, "illuminance");
    row("e")->colorSet(QColor(Qt::red));
    row("e")->widthSet(3);
    row("kp")->visibleSet(true);
    // Switching to luminance saves illuminance's rows, and the lambda keeps l's colour for the
    // checks after the next switch.
    const QColor lColor = [&] {
        dataView(-1, kApplMain, "luminance");  // saves illuminance's rows under illuminance
        return row("l")->colorGet();
    }();
    const SeriesSettings e = stored("illuminance", "e");
    EXPECT_TRUE(e.exists);
    EXPECT_EQ(e.width, 3u);
    EXPECT_EQ(e.color, QColor(Qt::red).rgba());
    EXPECT_TRUE(stored("illuminance", "kp").visible);
    EXPECT_FALSE(stored("luminance", "kp").exists) << "not under the next type";
    // Width 1 comes from luminance's own settings; e's width of 3 does not carry over.
    EXPECT_EQ(row("l")->widthGet(), 1) << "luminance's own settings";
    row("l")->widthSet(5);

    // Switching back saves luminance's rows, including l's width of 5.
    dataView(-1, kApplMain, "illuminance");
    EXPECT_EQ(stored("luminance", "l").width, 5u);
    EXPECT_EQ(stored("luminance", "l").color, lColor.rgba());
    EXPECT_FALSE(stored("luminance", "kp").visible) << "each type its own kp";
    EXPECT_TRUE(stored("illuminance", "kp").visible);
    EXPECT_EQ(row("e")->widthGet(), 3);
    EXPECT_EQ(row("e")->colorGet(), QColor(Qt::red));
    EXPECT_TRUE(row("kp")->visibleGet());
    drain();
    // The visible flag read back from the settings is enough to draw kp's segments.
    EXPECT_FALSE(page->chart_->segmentSeriesGet("kp").empty()) << "the loaded flag shows it";

    // A restart: the page saves as it goes and the next one reads it back.
    page->dataViewLayoutSet(TFmePersistentDataView::layoutGridAndChart);
    page.reset();
    // Widths that no page would write are planted directly, while no page is open.
    storedWidthSet("illuminance", "e_org", 0);
    storedWidthSet("illuminance", "kp_org", 7);
    pageMake();
    dataView(-1, kApplMain, "illuminance");
    EXPECT_EQ(row("e")->widthGet(), 3);
    EXPECT_EQ(row("e")->colorGet(), QColor(Qt::red));
    EXPECT_TRUE(row("kp")->visibleGet());
    // The detail page offers six widths, so 0 falls outside them and the row shows 1 instead.
    EXPECT_EQ(row("e_org")->widthGet(), 1) << "width 0 shows as 1";
    EXPECT_EQ(row("kp_org")->widthGet(), 1) << "width 7 shows as 1";
    auto s = KyStreamXml::create(settingsFile(), KyStreamIntf::ModeRead);
    EXPECT_TRUE(s->hasValue("layout"));
    // The chart's width was never dragged or stored, so only the layout is written.
    EXPECT_FALSE(s->hasValue("chartWidth")) << "half the box: no width was asked for";
    dataView(-1, kApplMain, "luminance");
    EXPECT_EQ(row("l")->widthGet(), 5);
}

TEST_F(ChartTest, TwoSeriesWithAGapAndTheCursorOnScreen) {
    // These are the ids of the main appliance's session-18 readings, in time order.
    const QStringList ids = client(
        "SELECT d.id FROM illuminance d JOIN tags2illuminance t ON t.owner_id=d.id WHERE "
        "t.tag_id=1 AND t.tag_value='RM-05-K;00012' AND d.session_id=18 ORDER BY d.ts");
    ASSERT_GT(ids.size(), 100);
    // Clears e and kp on 30 readings from the 41st onwards, which makes a gap inside the session.
    exec(KyString::format("UPDATE illuminance SET e = NULL, kp = NULL WHERE id IN (%s)",
                          ids.mid(40, 30).join(",")));
    dataView(-1, kApplMain, "illuminance");
    row("kp")->visibleSet(true);
    drain();
    KyChartWindow& w = page->chart_->windowGet();
    const KyChartRange data = w.dataXGet();
    // Shows the last 20 minutes of data (60'000 ms each) while keeping the y range.
    w.windowSet({data.max - 20 * 60'000, data.max}, w.dataYGet());
    page->chart_->redraw();
    // Selecting the 21st reading makes the chart show its cursor.
    page->dataGet()->dataSelect(ids[20].toLongLong(), true);
    drain();
    EXPECT_TRUE(page->chart_->cursorItemGet()->isVisible());
    EXPECT_FALSE(page->chart_->segmentSeriesGet("kp").empty());
    const QImage shot = testutil::screenshotSave(host.get(), "browser", "chart_two_series_gap");
    EXPECT_GT(testutil::pixelsUnlikeCorner(shot), 10000);
}

// A series ticked in the drawer comes on the scale at once, not at the next refresh; untied
// again, the values fit the series left. A time window the user chose stays.
TEST_F(ChartTest, TheAxesTakeInEverySeriesShownAtOnce) {
    // Sets kp to 10^7 plus the id, so kp sits far above every e value.
    exec("UPDATE illuminance SET kp = 1.0e7 + id");
    const double kpMax = scalar(
                             "SELECT MAX(kp) FROM illuminance d JOIN tags2illuminance t ON "
                             "t.owner_id=d.id WHERE t.tag_id=1 AND "
                             "t.tag_value='RM-05-K;00012'")
                             .asDouble();
    dataView(-1, kApplMain, "illuminance");
    KyBrowserChart* chart = page->chart_;
    auto* axisY = qobject_cast<QValueAxis*>(chart->chart()->axes(Qt::Vertical).value(0));
    ASSERT_NE(axisY, nullptr);
    const double eMax = axisY->max();
    ASSERT_LT(eMax, 1.0e7) << "kp hidden at the start";
    // Kept to check that the time window is still the whole data range after kp is shown.
    const KyChartRange allTime = chart->windowGet().xGet();

    row("kp")->swShow_->click();
    drain();
    ASSERT_FALSE(chart->segmentSeriesGet("kp").empty());
    EXPECT_GE(axisY->max(), kpMax) << "the second series on the scale";
    // The scale also reaches down to the lowest data value.
    EXPECT_LE(axisY->min(), chart->windowGet().dataYGet().min);
    EXPECT_EQ(chart->windowGet().xGet(), chart->windowGet().dataXGet()) << "all the time still";
    const std::vector<QPointF> kp = drawnPoints("kp");
    // Counts the kp points drawn outside the y axis; the test expects none.
    EXPECT_EQ(std::count_if(
                  kp.begin(), kp.end(),
                  [&](const QPointF& p) { return p.y() > axisY->max() || p.y() < axisY->min(); }),
              0)
        << "of " << kp.size() << " points off the scale";
    const QImage shot = testutil::screenshotSave(host.get(), "browser", "chart_second_series");
    EXPECT_GT(testutil::pixelsUnlikeCorner(shot), 10000);

    // Zoomed in time, then kp hidden: the values fit e alone, the time window stays.
    KyChartWindow& w = chart->windowGet();
    // The last hour of the data, 3'600'000 ms.
    const KyChartRange hour{allTime.max - 3'600'000, allTime.max};
    w.windowSet(hour, w.yGet());
    chart->redraw();
    row("kp")->swShow_->click();
    drain();
    // With kp hidden again, the y scale returns to the maximum it had with e alone.
    EXPECT_DOUBLE_EQ(axisY->max(), eMax);
    EXPECT_EQ(w.xGet(), hour);
}
