#pragma once
// The points of one chart series, kept outside the chart as segments: a group change or a
// reading without a value ends a segment, so the drawn line breaks there. Each point remembers
// its record's id for point clicks. X in milliseconds since the epoch.
#include <QtGlobal>
#include <optional>
#include <vector>

#include "KyChartWindow.h"

struct KyChartPoint {
    double x = 0;
    double y = 0;
    qint64 recordId = -1;
    bool operator==(const KyChartPoint&) const = default;
};

using KyChartSegment = std::vector<KyChartPoint>;

class KyChartSeriesData {
public:
    // A point with a value extends the open segment; without one it closes it.
    void pointAdd(double x, std::optional<double> y, qint64 recordId);
    // A new group starts: the next point opens a new segment.
    void groupBreak() { open_ = false; }
    // Puts each segment's points in time order (records may come newest first); drawing,
    // decimation and point lookup expect it.
    void timeSort();
    const std::vector<KyChartSegment>& segmentsGet() const { return segments_; }
    bool isEmpty() const { return segments_.empty(); }
    KyChartRange xRangeGet() const;
    KyChartRange yRangeGet() const;

    // The points of a segment to draw over [window.min, window.max] at `columns` pixel columns:
    // per column its first, least, greatest and last point in time order; every point when the
    // window holds no more points than columns. The nearest point outside on each side is kept
    // so that the line reaches the plot's edges.
    static KyChartSegment decimate(const KyChartSegment& segment, KyChartRange window, int columns);
    // The raw point of the segment nearest in time to x; null for an empty segment.
    static const KyChartPoint* nearest(const KyChartSegment& segment, double x);

private:
    std::vector<KyChartSegment> segments_;
    bool open_ = false;
};
