// The data browser page's chart over the small readings database: series from the column
// descriptions, one segment per session, stored values, the cursor and point clicks.
#include <QDateTimeAxis>
#include <QLegendMarker>
#include <QLineSeries>

#include "ChartFixture.h"

using namespace browsertest;

TEST_F(BrowserTest, ChartDrawsOneSegmentPerSessionFromStoredValues) {
    dataView(-1, kApplMain, "illuminance");
    const KyStringIndexedMap& config = page->seriesConfigGet();
    ASSERT_TRUE(config.itemExists("e")) << seriesKeys(config).join(",").toStdString();
    EXPECT_TRUE(config.itemGet("e").items()[1].asBool());
    ASSERT_TRUE(config.itemExists("kp"));
    EXPECT_FALSE(config.itemGet("kp").items()[1].asBool()) << "axis=y;show=0";

    KyBrowserChart* chart = page->chart_;
    auto lines = chart->segmentSeriesGet("e");
    const int sessions = gm()->groupCountGet();
    ASSERT_GE(sessions, 2);
    EXPECT_EQ(int(lines.size()), sessions) << "a gap between sessions";
    int markers = 0;
    for (auto* m : chart->chart()->legend()->markers())
        if (m->isVisible() && m->series()->isVisible()) ++markers;
    EXPECT_EQ(markers, 1) << "one legend entry for the shown series";
    EXPECT_TRUE(chart->segmentSeriesGet("kp").empty()) << "hidden at start";
    chart->seriesLookSet("kp", true, Qt::red, 2);
    const auto kp = chart->segmentSeriesGet("kp");
    ASSERT_FALSE(kp.empty());
    EXPECT_EQ(kp.front()->pen().color(), QColor(Qt::red));
    EXPECT_EQ(kp.back()->pen().width(), 2);
    chart->seriesLookSet("kp", false, Qt::red, 2);
    for (auto* line : chart->segmentSeriesGet("kp")) EXPECT_FALSE(line->isVisible());
    lines = chart->segmentSeriesGet("e");  // showing a hidden series made the lines again

    // Stored values, not the grid's one-decimal text.
    const QStringList stored = client(
        "SELECT e FROM illuminance d JOIN tags2illuminance t ON t.owner_id=d.id WHERE "
        "t.tag_id=1 AND t.tag_value='RM-05-K;00012' AND e IS NOT NULL ORDER BY d.ts LIMIT 1");
    ASSERT_EQ(stored.size(), 1);
    bool any = false;
    for (auto* line : lines)
        for (const QPointF& p : line->points()) any = any || p.y() == stored[0].toDouble();
    EXPECT_TRUE(any) << stored[0].toStdString();

    // A record selected: the cursor stands at its time; a clicked point selects its record.
    const QModelIndex group = gm()->index(0, 0);
    const int64_t id = gm()->idGet(gm()->index(2, 0, group));
    page->dataGet()->dataSelect(id, true);
    drain();
    EXPECT_TRUE(chart->windowGet().cursorActiveGet());
    eventsTake();
    const QPointF last = lines.front()->points().back();
    emit lines.front()->clicked(last);
    auto events = eventsTake();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].id, P::persistentDataBrowserDataSelected);
    drain();
    EXPECT_EQ(grid()->currentIdGet(), events[0].payload.asInt64());

    const QImage shot = testutil::screenshotSave(host.get(), "browser", "grid_and_chart");
    EXPECT_GT(testutil::pixelsUnlikeCorner(shot), 10000);

    // Zoomed to an hour, the time axis reads each time as the grid's cell does: no zone.
    auto* axis = qobject_cast<QDateTimeAxis*>(chart->chart()->axes(Qt::Horizontal).value(0));
    ASSERT_NE(axis, nullptr);
    KyChartWindow& w = chart->windowGet();
    w.windowSet({last.x() - 3600000, last.x()}, w.yGet());
    chart->redraw();
    ASSERT_TRUE(w.isTimeShown());
    const QModelIndex cell = gm()->index(2, 0, group);
    const QDateTime at = gm()->valueGet(cell).asDateTime().qt();
    EXPECT_EQ(QLocale().toString(at, axis->format()), gm()->data(cell).toString());
}

TEST_F(BrowserTest, ChartWithoutSeriesColumnsIsEmptyAndHidesTheCursor) {
    exec("UPDATE colinfos2dtable SET col_charting = NULL");
    dataView(-1, kApplMain, "illuminance");
    EXPECT_TRUE(page->seriesConfigGet().isEmpty());
    EXPECT_TRUE(page->chart_->chart()->series().isEmpty());
    EXPECT_FALSE(page->chart_->windowGet().cursorActiveGet());
}
