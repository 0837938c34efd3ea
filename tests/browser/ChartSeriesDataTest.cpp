// Chart series kept as segments, and the per-pixel-column decimation of what is drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "coregui/browser/KyChartSeriesData.h"

// A groupBreak or a null y closes the current segment, so eight pointAdd calls give four segments
// here. The ranges cover only the kept points: the null at x=6 adds nothing, and 1.23456 becomes
// the y minimum.
TEST(ChartSeriesData, GroupChangesAndMissingValuesBreakTheLine) {
    KyChartSeriesData data;
    data.pointAdd(1, 10, 1);
    data.pointAdd(2, 11, 2);
    data.groupBreak();
    data.pointAdd(5, 12, 3);
    // A point without y is dropped rather than stored, and x=7 then starts a new segment instead
    // of extending {5, 12, 3}.
    data.pointAdd(6, std::nullopt, 4);
    data.pointAdd(7, 1.23456, 5);
    data.groupBreak();
    data.groupBreak();  // an empty group opens no segment
    data.pointAdd(9, 8, 6);

    const auto& s = data.segmentsGet();
    ASSERT_EQ(s.size(), 4u);
    EXPECT_EQ(s[0], (KyChartSegment{{1, 10, 1}, {2, 11, 2}}));
    EXPECT_EQ(s[1], (KyChartSegment{{5, 12, 3}}));
    EXPECT_EQ(s[2], (KyChartSegment{{7, 1.23456, 5}}));
    EXPECT_EQ(s[3], (KyChartSegment{{9, 8, 6}}));
    EXPECT_EQ(data.xRangeGet(), (KyChartRange{1, 9}));
    EXPECT_EQ(data.yRangeGet(), (KyChartRange{1.23456, 12}));
}

TEST(ChartSeriesData, NewestFirstRecordsAreDrawnInTimeOrder) {
    KyChartSeriesData data;
    data.pointAdd(30, 3, 3);
    data.pointAdd(20, 2, 2);
    data.groupBreak();
    data.pointAdd(10, 1, 1);
    // Records added newest first are expected back in ascending x within each segment. The X
    // range, 10 to 30, spans both segments whatever their order.
    data.timeSort();
    EXPECT_EQ(data.segmentsGet()[0], (KyChartSegment{{20, 2, 2}, {30, 3, 3}}));
    EXPECT_EQ(data.xRangeGet(), (KyChartRange{10, 30}));
}

TEST(ChartSeriesData, EmptySeriesHasNoSegmentsAndNoNearestPoint) {
    KyChartSeriesData data;
    // The only point has no y, so nothing is stored and the series counts as empty.
    data.pointAdd(1, std::nullopt, 1);
    EXPECT_TRUE(data.isEmpty());
    // An empty segment has no nearest point and yields nullptr.
    EXPECT_EQ(KyChartSeriesData::nearest({}, 5), nullptr);
}

TEST(ChartSeriesData, NearestRawPointInTime) {
    const KyChartSegment segment{{10, 0, 1}, {20, 0, 2}, {30, 0, 3}};
    struct Case {
        double x;
        qint64 id;
    };
    // x=15 lies exactly between 10 and 20 and picks id 1, so a tie goes to the earlier point. x=0
    // and x=99, outside the segment, pick its end points.
    for (const auto& c :
         {Case{0, 1}, Case{14, 1}, Case{15, 1}, Case{16, 2}, Case{29, 3}, Case{99, 3}}) {
        const auto* p = KyChartSeriesData::nearest(segment, c.x);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->recordId, c.id) << c.x;
    }
}

namespace {

// A second apart, a slow wave with one spike.
KyChartSegment waveMake(int count, int spikeAt) {
    KyChartSegment segment;
    for (int i = 0; i < count; ++i)
        segment.push_back({i * 1000.0, i == spikeAt ? 1e6 : std::sin(i / 5000.0), i});
    return segment;
}

}  // namespace

TEST(ChartSeriesData, DecimationKeepsAtMostFourPointsPerColumnAndTheSpike) {
    const int count = 200'000;
    const int spikeAt = 123'457;
    const int columns = 800;
    // That is 200000 points on 800 columns, about 250 per column.
    const KyChartSegment segment = waveMake(count, spikeAt);
    const KyChartRange window{0, (count - 1) * 1000.0};

    const KyChartSegment drawn = KyChartSeriesData::decimate(segment, window, columns);
    EXPECT_LE(drawn.size(), 4u * columns);
    EXPECT_TRUE(
        std::is_sorted(drawn.begin(), drawn.end(), [](auto& a, auto& b) { return a.x < b.x; }));
    EXPECT_EQ(drawn.front(), segment.front());
    EXPECT_EQ(drawn.back(), segment.back());
    EXPECT_NE(std::find(drawn.begin(), drawn.end(), segment[spikeAt]), drawn.end());
    std::vector<int> perColumn(columns + 1);
    // The last point has x equal to window.width(), which maps to index columns, hence columns + 1
    // slots.
    for (const auto& p : drawn) ++perColumn[int(p.x / window.width() * columns)];
    EXPECT_LE(*std::max_element(perColumn.begin(), perColumn.end()), 4);
}

TEST(ChartSeriesData, AWindowWithFewerPointsThanColumnsShowsEveryPointAndItsNeighbours) {
    // spikeAt -1 matches no index, so the wave has no spike.
    const KyChartSegment segment = waveMake(200'000, -1);
    // Ten minutes from the 1000th second: 601 raw points on 800 columns.
    const KyChartRange window{1000 * 1000.0, 1600 * 1000.0};
    const KyChartSegment drawn = KyChartSeriesData::decimate(segment, window, 800);
    ASSERT_EQ(drawn.size(), 601u + 2);
    // The window holds points 1000 to 1600. Because they are fewer than the columns, all of them
    // are kept along with one neighbour on each side (999 and 1601), which gives the half-open
    // index range [999, 1602).
    const KyChartSegment expected(segment.begin() + 999, segment.begin() + 1602);
    EXPECT_EQ(drawn, expected);
}
