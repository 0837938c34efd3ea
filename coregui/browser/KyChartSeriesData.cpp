/*
 * Builds a series' segments from readings, puts them in time order, and serves the chart with
 * ranges, decimated point lists and nearest-point lookups. pointAdd and groupBreak build the
 * segments, and timeSort must run before xRangeGet, decimate and nearest, which rely on ascending
 * x.
 */
#include "KyChartSeriesData.h"

#include <algorithm>
#include <functional>
#include <cmath>
#include <limits>

void KyChartSeriesData::pointAdd(double x, std::optional<double> y, qint64 recordId) {
    if (!y) {
        open_ = false;
        return;
    }
    // A segment is created only together with its first point, so no segment is ever empty; the
    // range getters rely on that.
    if (!open_) segments_.emplace_back();
    open_ = true;
    segments_.back().push_back({x, *y, recordId});
}

void KyChartSeriesData::timeSort() {
    const auto earlier = [](const KyChartPoint& a, const KyChartPoint& b) { return a.x < b.x; };
    const auto later = [](const KyChartPoint& a, const KyChartPoint& b) { return a.x > b.x; };
    // A strictly descending segment is reversed in linear time. Any other order, for example 5, 5,
    // 3, is stable-sorted, so equal times keep their input order.
    for (auto& segment : segments_) {
        // Newest first without equal times (the records' usual order) only needs turning round.
        if (std::adjacent_find(segment.begin(), segment.end(), std::not_fn(later)) == segment.end())
            std::reverse(segment.begin(), segment.end());
        else
            std::stable_sort(segment.begin(), segment.end(), earlier);
    }
}

KyChartRange KyChartSeriesData::xRangeGet() const {
    if (segments_.empty()) return {};
    // With each segment sorted, its front and back hold its least and greatest x.
    KyChartRange r{segments_.front().front().x, segments_.front().back().x};
    for (const auto& segment : segments_) {
        r.min = std::min(r.min, segment.front().x);
        r.max = std::max(r.max, segment.back().x);
    }
    return r;
}

KyChartRange KyChartSeriesData::yRangeGet() const {
    if (segments_.empty()) return {};
    // Y needs every point, because values are not ordered.
    KyChartRange r{std::numeric_limits<double>::max(), std::numeric_limits<double>::lowest()};
    for (const auto& segment : segments_) {
        for (const auto& p : segment) {
            r.min = std::min(r.min, p.y);
            r.max = std::max(r.max, p.y);
        }
    }
    return r;
}

namespace {
bool xLess(const KyChartPoint& p, double x) {
    return p.x < x;
}
bool xGreater(double x, const KyChartPoint& p) {
    return x < p.x;
}

// First, least, greatest and last of [from, to), in time order, each once.
void columnAppend(KyChartSegment& out, KyChartSegment::const_iterator from,
                  KyChartSegment::const_iterator to) {
    auto [least, greatest] = std::minmax_element(
        from, to, [](const KyChartPoint& a, const KyChartPoint& b) { return a.y < b.y; });
    auto last = to - 1;
    std::vector<KyChartSegment::const_iterator> picks{from, least, greatest, last};
    // Sorting the iterators restores time order and unique drops repeats, so a one-point column
    // yields that point once and any column yields at most four.
    std::sort(picks.begin(), picks.end());
    picks.erase(std::unique(picks.begin(), picks.end()), picks.end());
    for (auto it : picks) out.push_back(*it);
}
}  // namespace

KyChartSegment KyChartSeriesData::decimate(const KyChartSegment& segment, KyChartRange window,
                                           int columns) {
    // first is the first point at or after window.min, and end is the first point after
    // window.max.
    auto first = std::lower_bound(segment.begin(), segment.end(), window.min, xLess);
    auto end = std::upper_bound(first, segment.end(), window.max, xGreater);
    KyChartSegment out;
    if (first != segment.begin()) out.push_back(*(first - 1));
    if (columns <= 0 || end - first <= columns || window.width() <= 0) {
        out.insert(out.end(), first, end);
    } else {
        const double step = window.width() / columns;
        for (auto from = first; from != end;) {
            // Example: a window of 0..100 at 10 columns has a step of 10; a point at x 23 is in
            // column 2, which ends at 30, so the points from 23 up to below 30 form that column.
            const auto column = std::floor((from->x - window.min) / step);
            const double columnEnd = window.min + (column + 1) * step;
            auto to = std::lower_bound(from, end, columnEnd, xLess);
            // Rounding can put from at or past columnEnd; taking at least one point keeps the loop
            // moving.
            if (to == from) ++to;
            columnAppend(out, from, to);
            from = to;
        }
    }
    if (end != segment.end()) out.push_back(*end);
    return out;
}

const KyChartPoint* KyChartSeriesData::nearest(const KyChartSegment& segment, double x) {
    if (segment.empty()) return nullptr;
    auto it = std::lower_bound(segment.begin(), segment.end(), x, xLess);
    if (it == segment.end()) return &segment.back();
    // Ties go to the earlier point: with points at 10 and 20, x 15 gives 10.
    if (it != segment.begin() && x - (it - 1)->x <= it->x - x) return &*(it - 1);
    return &*it;
}
