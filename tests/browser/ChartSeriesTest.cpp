// The chart's series from the column descriptions' charting texts, drawn from stored values with
// a gap at each missing value, and the chart's input: wheel, Ctrl rubber band, gestures, double
// click and the cursor at a record outside the window.
#include <QWheelEvent>

#include "ChartFixture.h"

using namespace browsertest;

namespace {

// One minute in milliseconds, the unit of the X axis, which comes from toMSecsSinceEpoch
// timestamps.
constexpr double kMinute = 60'000;

}  // namespace

// Each case maps column names to charting texts. axis=y makes a series and show=0 hides it, while
// minto=c or maxto=c on another column records that column at position 2 or 3 of c's config item.
// Only columns with axis=y give rows in the panel.
TEST_F(ChartTest, ChartingTextsGiveRowsShownFlagsAndRecordedColumns) {
    struct Series {
        const char* id;
        bool shown;
        QString minto;  // position 2, empty for null or absent
        QString maxto;  // position 3
    };
    struct Case {
        const char* name;
        std::map<QString, const char*> texts;
        std::vector<Series> series;
    };
    const Case cases[] = {
        {"y, hidden, shown, maxto and minto of e",
         {{"e", "axis=y"},
          {"kp", "axis=y;show=0"},
          {"e_org", "axis=y;show=1"},
          {"kp_org", "maxto=e"},
          {"e_bgnd", "minto=e"}},
         {{"e", true, "e_bgnd", "kp_org"}, {"kp", false, "", ""}, {"e_org", true, "", ""}}},
        {"x, unknown target, z and null give nothing",
         {{"e", "axis=x"},
          {"kp", "maxto=nosuch"},
          {"e_org", "axis=z"},
          {"kp_org", nullptr},
          {"e_bgnd", "axis=y"}},
         {{"e_bgnd", true, "", ""}}},
        {"no axis=y column",
         {{"e", "axis=x"},
          {"kp", nullptr},
          {"e_org", nullptr},
          {"kp_org", nullptr},
          {"e_bgnd", "minto=e"}},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The new texts are written before the view is opened, so the switch below is what makes
        // them take effect.
        chartingSet(c.texts);
        // Another type first: the column descriptions are read again at the switch back.
        dataView(-1, kApplMain, "luminance");
        dataView(-1, kApplMain, "illuminance");
        const KyStringIndexedMap& config = page->seriesConfigGet();
        QStringList expected;
        for (const Series& s : c.series) expected << s.id;
        EXPECT_EQ(seriesKeys(config), expected);
        EXPECT_EQ(rowIds(), expected);
        for (const Series& s : c.series) {
            // Position 1 of a series' config item is its shown flag, so every item needs at least
            // two entries.
            const std::vector<KyVariant> d = config.itemGet(s.id).items();
            ASSERT_GE(d.size(), 2u);
            EXPECT_EQ(d[1].asBool(), s.shown) << s.id;
            EXPECT_EQ(row(s.id)->visibleGet(), s.shown) << s.id;
            EXPECT_EQ(row(s.id)->swShow_->isChecked(), s.shown) << s.id;
            // A hidden series is expected to have no drawn line segments, and a shown one at least
            // one.
            EXPECT_EQ(page->chart_->segmentSeriesGet(s.id).empty(), !s.shown) << s.id;
            // A null or too-short item compares as empty text, the way the Series fields encode
            // absence.
            const QString minto = d.size() > 2 && !d[2].isNull() ? d[2].asString().qt() : "";
            const QString maxto = d.size() > 3 && !d[3].isNull() ? d[3].asString().qt() : "";
            EXPECT_EQ(minto, s.minto) << s.id;
            EXPECT_EQ(maxto, s.maxto) << s.id;
        }
        EXPECT_EQ(page->chart_->chart()->series().isEmpty(), c.series.empty());
        if (c.series.empty()) {
            // With no series, selecting the first record of the first group must still leave the
            // cursor line hidden.
            page->dataGet()->dataSelect(gm()->idGet(gm()->index(0, 0, gm()->index(0, 0))), true);
            drain();
            EXPECT_FALSE(page->chart_->cursorItemGet()->isVisible()) << "no series, no cursor";
        }
    }
}

TEST_F(ChartTest, StoredValuesArePlottedAndAMissingValueLeavesAGap) {
    // The ids belong to one tag's readings in session 3, in time order, so ids[9], ids[10] and
    // ids[11] are consecutive readings.
    const QStringList ids = client(
        "SELECT d.id FROM illuminance d JOIN tags2illuminance t ON t.owner_id=d.id WHERE "
        "t.tag_id=1 AND t.tag_value='RM-05-K;00012' AND d.session_id=3 ORDER BY d.ts");
    ASSERT_GT(ids.size(), 20);
    // ids[5] gets more decimals than the grid's one-decimal format shows, so the plotted value can
    // be told apart from the displayed text.
    exec(KyString::format("UPDATE illuminance SET e = 1.23456 WHERE id = %s", ids[5]));
    // ids[10] gets a null value, which should split the line at that reading.
    exec(KyString::format("UPDATE illuminance SET e = NULL WHERE id = %s", ids[10]));
    dataView(-1, kApplMain, "illuminance");
    // The grid shows the value by its display format, one decimal.
    bool shownRounded = false;
    const int col = columnOf("e");
    // The search runs over every group until the row of ids[5] has been found and its cell
    // compared with "1.2".
    for (int g = 0; g < gm()->rowCount() && !shownRounded; ++g) {
        const QModelIndex group = gm()->index(g, 0);
        for (int r = 0; r < gm()->rowCount(group); ++r)
            if (QString::number(gm()->idGet(gm()->index(r, 0, group))) == ids[5])
                shownRounded = gm()->data(gm()->index(r, col, group)).toString() == "1.2";
    }
    EXPECT_TRUE(shownRounded);
    // Zoomed to the session's minutes, every raw point of the window is drawn.
    const auto lines = page->chart_->segmentSeriesGet("e");
    // Each group starts its own line, and the null splits one of them, so one more line is
    // expected than there are groups.
    EXPECT_EQ(int(lines.size()), gm()->groupCountGet() + 1) << "the missing value breaks a line";
    auto tsOf = [this](const QString& id) {
        return double(QDateTime::fromString(client("SELECT ts FROM illuminance WHERE id=" + id)[0],
                                            "yyyy-MM-dd HH:mm:ss.zzz")
                          .toMSecsSinceEpoch());
    };
    const double t5 = tsOf(ids[5]);
    KyChartWindow& w = page->chart_->windowGet();
    // A two-minute window around ids[5] holds fewer readings than columns, so decimation keeps
    // every raw point and the exact value can be found.
    w.windowSet({t5 - kMinute, t5 + kMinute}, w.dataYGet());
    page->chart_->redraw();
    bool plotted = false;
    // The comparison is exact: the point must carry the stored double, not a value parsed back
    // from the shown text.
    for (const QPointF& p : drawnPoints("e")) plotted = plotted || p.y() == 1.23456;
    EXPECT_TRUE(plotted) << "the stored value, not the shown text";
    // The two lines around the gap: one ends at the reading before it, the next starts after.
    const double before = tsOf(ids[9]), after = tsOf(ids[11]);
    int endsBefore = 0, startsAfter = 0;
    for (QLineSeries* line : page->chart_->segmentSeriesGet("e")) {
        const auto pts = line->points();
        if (pts.isEmpty()) continue;
        // Each bool adds 0 or 1. Exactly one line ending at the reading before the null, and one
        // starting at the reading after it, show that the gap sits at ids[10].
        endsBefore += pts.back().x() == before;
        startsAfter += pts.front().x() == after;
    }
    EXPECT_EQ(endsBefore, 1);
    EXPECT_EQ(startsAfter, 1);
}

TEST_F(ChartTest, WheelRubberBandGesturesAndDoubleClickMoveTheWindow) {
    dataView(-1, kApplMain, "illuminance");
    KyBrowserChart* chart = page->chart_;
    KyChartWindow& w = chart->windowGet();
    const KyChartRange dataX = w.dataXGet(), dataY = w.dataYGet();
    const QPointF centre = chart->viewport()->rect().center();
    auto wheel = [&](Qt::KeyboardModifiers modifiers) {
        // One upward notch of 120 at the viewport centre, with the modifiers under test.
        QWheelEvent e(centre, chart->viewport()->mapToGlobal(centre), {}, {0, 120}, Qt::NoButton,
                      modifiers, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(chart->viewport(), &e);
    };
    struct Case {
        const char* name;
        Qt::KeyboardModifiers modifiers;
        bool x, y;
    };
    const Case cases[] = {{"Ctrl: X", Qt::ControlModifier, true, false},
                          {"Shift: Y", Qt::ShiftModifier, false, true},
                          {"neither: both", Qt::NoModifier, true, true}};
    for (const Case& c : cases) {
        // Each case starts from the full data, so a width below the data width means that axis was
        // zoomed.
        w.zoomReset();
        wheel(c.modifiers);
        EXPECT_EQ(w.xGet().width() < dataX.width(), c.x) << c.name;
        EXPECT_EQ(w.yGet().width() < dataY.width(), c.y) << c.name;
    }
    // The time labels: a window under 3 days shows the time.
    EXPECT_TRUE(w.isTimeShown());

    // Ctrl rubber band from the upper left to the lower right of the plot's middle.
    w.zoomReset();
    chart->redraw();
    const QRectF area = chart->chart()->plotArea();
    // Plot-area points are mapped through the scene into viewport coordinates, where mouse events
    // are delivered. The band covers the middle half of each axis, so each width should halve,
    // within a fiftieth of the data width.
    const QPointF from = chart->mapFromScene(chart->chart()->mapToScene(
                      area.topLeft() + QPointF(area.width() / 4, area.height() / 4))),
                  to = chart->mapFromScene(chart->chart()->mapToScene(
                      area.topLeft() + QPointF(area.width() * 3 / 4, area.height() * 3 / 4)));
    auto mouse = [&](QEvent::Type type, QPointF pos, Qt::MouseButtons buttons) {
        QMouseEvent e(type, pos, chart->viewport()->mapToGlobal(pos), Qt::LeftButton, buttons,
                      Qt::ControlModifier);
        QCoreApplication::sendEvent(chart->viewport(), &e);
    };
    // Ctrl is held throughout, which makes the left-button drag a rubber band.
    mouse(QEvent::MouseButtonPress, from, Qt::LeftButton);
    mouse(QEvent::MouseMove, to, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, to, Qt::NoButton);
    EXPECT_NEAR(w.xGet().width(), dataX.width() / 2, dataX.width() / 50);
    EXPECT_NEAR(w.yGet().width(), dataY.width() / 2, dataY.width() / 50);

    // A pinch whose centre moves only sideways, fingers apart: X zooms in, Y stays.
    const KyChartRange beforeY = w.yGet();
    const double beforeX = w.xGet().width();
    chart->gestureBegin(centre, 100);
    // The second argument rises from 100 to 120 while the centre moves only along X. The test
    // expects this to narrow X and leave Y exactly as it was.
    chart->chartZoomingHandle(centre + QPointF(10, 0), 120);
    EXPECT_LT(w.xGet().width(), beforeX);
    EXPECT_EQ(w.yGet(), beforeY);
    // A pan keeps the widths.
    const double widthX = w.xGet().width();
    // A 40-pixel sideways pan may move the window but keeps its width to within 1 ms.
    chart->chartPanningHandle(centre + QPointF(40, 0), 120);
    EXPECT_NEAR(w.xGet().width(), widthX, 1);

    QMouseEvent dbl(QEvent::MouseButtonDblClick, centre, chart->viewport()->mapToGlobal(centre),
                    Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    // A double click is expected to reset both axes to the full data ranges, as zoomReset does.
    QCoreApplication::sendEvent(chart->viewport(), &dbl);
    EXPECT_EQ(w.xGet(), dataX);
    EXPECT_EQ(w.yGet(), dataY);
}

TEST_F(ChartTest, ARecordOutsideTheWindowMovesItHalfAWindowIn) {
    dataView(-1, kApplMain, "illuminance");
    KyChartWindow& w = page->chart_->windowGet();
    const KyChartRange data = w.dataXGet();
    // A ten-minute window at the very start of the data.
    w.windowSet({data.min, data.min + 10 * kMinute}, w.dataYGet());
    page->chart_->redraw();
    // The first group is the newest session: its records lie far past the window.
    const QModelIndex group = gm()->index(0, 0);
    const int64_t id = gm()->idGet(gm()->index(5, 0, group));
    // Selecting a record whose time lies past the window moves the window and activates the cursor
    // at that time.
    page->dataGet()->dataSelect(id, true);
    drain();
    const double t = w.cursorGet();
    EXPECT_TRUE(w.cursorActiveGet());
    EXPECT_NEAR(w.xGet().width(), 10 * kMinute, 1);
    // The window keeps its ten-minute width and is placed with the cursor in the middle, so it
    // ends five minutes after t, unless that would pass the end of the data.
    const double expectedEnd = std::min(t + 5 * kMinute, data.max);
    EXPECT_NEAR(w.xGet().max, expectedEnd, 1);
    EXPECT_TRUE(page->chart_->cursorItemGet()->isVisible());
    // The cursor line is drawn as a dashed line, 2 px wide, in the chart's cursor colour.
    EXPECT_EQ(page->chart_->cursorItemGet()->pen().color(), KyBrowserChart::cursorColorGet());
    EXPECT_EQ(page->chart_->cursorItemGet()->pen().style(), Qt::DashLine);
    EXPECT_EQ(page->chart_->cursorItemGet()->pen().width(), 2);
}
