// The chart's window maths: zoom, pan, the cursor and the clamps to the data, over milliseconds.
#include <gtest/gtest.h>

#include "coregui/browser/KyChartWindow.h"

namespace {

constexpr double kSecond = 1000;
constexpr double kDay = 86'400'000;
const KyChartRange kDataX{0, 1000 * kSecond};
const KyChartRange kDataY{0, 100};

// The 1e-6 tolerance absorbs floating-point error in the window arithmetic.
void expectRange(const KyChartRange& actual, const KyChartRange& expected, const char* name) {
    EXPECT_NEAR(actual.min, expected.min, 1e-6) << name;
    EXPECT_NEAR(actual.max, expected.max, 1e-6) << name;
}

KyChartWindow windowMake(KyChartRange x, KyChartRange y = kDataY) {
    KyChartWindow w;
    // The data ranges are set before the window; the cases vary only the window.
    w.dataSet(kDataX, kDataY);
    w.windowSet(x, y);
    return w;
}

}  // namespace

TEST(ChartWindow, ZoomStepRecentresOnThePointerAndStaysInsideTheData) {
    struct Case {
        const char* name;
        bool yAxis;
        KyChartRange window;
        double pointer;
        bool zoomIn;
        double factor;
        KyChartRange expected;
        bool changed;
    };
    const Case cases[] = {
        {"in at the centre",
         false,
         kDataX,
         500 * kSecond,
         true,
         1,
         {100 * kSecond, 900 * kSecond},
         true},
        {"in right of centre",
         false,
         kDataX,
         600 * kSecond,
         true,
         1,
         {200 * kSecond, 1000 * kSecond},
         true},
        {"in near the end: clamped",
         false,
         kDataX,
         900 * kSecond,
         true,
         1,
         {200 * kSecond, 1000 * kSecond},
         true},
        {"in near the start: clamped", false, kDataX, 0, true, 1, {0, 800 * kSecond}, true},
        {"half factor",
         false,
         kDataX,
         500 * kSecond,
         true,
         0.5,
         {50 * kSecond, 950 * kSecond},
         true},
        {"factor above 1 counts as 1",
         false,
         kDataX,
         500 * kSecond,
         true,
         3,
         {100 * kSecond, 900 * kSecond},
         true},
        {"factor 0 does nothing",
         false,
         {100 * kSecond, 200 * kSecond},
         150 * kSecond,
         true,
         0,
         {100 * kSecond, 200 * kSecond},
         false},
        {"out: width capped at the data", false, kDataX, 500 * kSecond, false, 1, kDataX, true},
        {"out inside the data",
         false,
         {400 * kSecond, 500 * kSecond},
         450 * kSecond,
         false,
         1,
         {390 * kSecond, 510 * kSecond},
         true},
        {"X floor: 9.6 s refused",
         false,
         {0, 12 * kSecond},
         6 * kSecond,
         true,
         1,
         {0, 12 * kSecond},
         false},
        {"X floor: 10.96 s is 10 whole seconds",
         false,
         {0, 13.7 * kSecond},
         6.85 * kSecond,
         true,
         1,
         {0, 13.7 * kSecond},
         false},
        {"X floor: 11.04 s allowed",
         false,
         {0, 13.8 * kSecond},
         6.9 * kSecond,
         true,
         1,
         {1.38 * kSecond, 12.42 * kSecond},
         true},
        {"Y in at the centre", true, kDataY, 50, true, 1, {10, 90}, true},
        {"Y in below centre", true, kDataY, 40, true, 1, {0, 80}, true},
        {"Y floor: 0.96 refused", true, {0, 1.2}, 0.6, true, 1, {0, 1.2}, false},
        {"Y floor: 1.04 allowed", true, {0, 1.3}, 0.65, true, 1, {0.13, 1.17}, true},
    };
    for (const auto& c : cases) {
        KyChartWindow w = c.yAxis ? windowMake(kDataX, c.window) : windowMake(c.window);
        const bool changed = c.yAxis ? w.zoomY(c.pointer, c.zoomIn, c.factor)
                                     : w.zoomX(c.pointer, c.zoomIn, c.factor);
        EXPECT_EQ(changed, c.changed) << c.name;
        expectRange(c.yAxis ? w.yGet() : w.xGet(), c.expected, c.name);
        // Zooming one axis must leave the other at its data range.
        expectRange(c.yAxis ? w.xGet() : w.yGet(), c.yAxis ? kDataX : kDataY, c.name);
    }
}

TEST(ChartWindow, FlatDataIsNotZoomed) {
    KyChartWindow w;
    // With y data 5 to 5 there is no span, so zooming Y either way is expected to report no change
    // and keep 5..5.
    w.dataSet(kDataX, {5, 5});
    w.windowSet(kDataX, {5, 5});
    EXPECT_FALSE(w.zoomY(5, true, 1));
    EXPECT_FALSE(w.zoomY(5, false, 1));
    expectRange(w.yGet(), {5, 5}, "flat");
}

// A window without span is widened only for display. A single time gets ±60 s (500 s shows
// 440..560 s), a single value gets ±10% of its size (40 shows 36..44, and -20 shows -22..-18), and
// zero gets ±1. xGet and yGet still return the unwidened ranges.
TEST(ChartWindow, AxesShowARangeAroundAWindowWithoutSpan) {
    const struct {
        const char* name;
        KyChartRange x, y, shownX, shownY;
    } cases[] = {
        {"spans kept",
         {10 * kSecond, 20 * kSecond},
         {-3, 7},
         {10 * kSecond, 20 * kSecond},
         {-3, 7}},
        {"one time, one value",
         {500 * kSecond, 500 * kSecond},
         {40, 40},
         {440 * kSecond, 560 * kSecond},
         {36, 44}},
        {"a negative value", kDataX, {-20, -20}, kDataX, {-22, -18}},
        {"zero", kDataX, {0, 0}, kDataX, {-1, 1}},
    };
    for (const auto& c : cases) {
        const KyChartWindow w = windowMake(c.x, c.y);
        expectRange(w.xShownGet(), c.shownX, c.name);
        expectRange(w.yShownGet(), c.shownY, c.name);
        expectRange(w.xGet(), c.x, c.name);
        expectRange(w.yGet(), c.y, c.name);
    }
}

// A window that overruns the data is shifted back inside with its width kept, and one wider than
// the data becomes the data range. resetX sets X to the data range, while Y, passed false, stays
// at 20..30.
TEST(ChartWindow, MinimaxCheckKeepsTheWindowWidthInsideTheData) {
    struct Case {
        const char* name;
        KyChartRange window;
        bool resetX;
        KyChartRange expected;
    };
    const Case cases[] = {
        {"inside: kept", {100 * kSecond, 200 * kSecond}, false, {100 * kSecond, 200 * kSecond}},
        {"before the start", {-50 * kSecond, 50 * kSecond}, false, {0, 100 * kSecond}},
        {"past the end", {950 * kSecond, 1050 * kSecond}, false, {900 * kSecond, 1000 * kSecond}},
        {"wider than the data", {-500 * kSecond, 1500 * kSecond}, false, kDataX},
        {"reset", {100 * kSecond, 200 * kSecond}, true, kDataX},
    };
    for (const auto& c : cases) {
        KyChartWindow w = windowMake(c.window, {20, 30});
        w.minimaxCheck(c.resetX, false);
        expectRange(w.xGet(), c.expected, c.name);
        expectRange(w.yGet(), {20, 30}, c.name);
    }
    KyChartWindow w = windowMake({100 * kSecond, 200 * kSecond}, {20, 30});
    // zoomReset resets both axes, as the double click does in the chart.
    w.zoomReset();
    expectRange(w.xGet(), kDataX, "double click");
    expectRange(w.yGet(), kDataY, "double click");
}

// A cursor inside the window, or on its edge, leaves it alone. Otherwise the window is centred on
// the cursor with its width kept (200 s gives 150..250 s) and then clamped into the data (20 s
// gives 0..100 s). In every case the cursor becomes active and keeps its exact time.
TEST(ChartWindow, CursorOutsideTheWindowMovesItHalfAWindowInClampedToTheData) {
    struct Case {
        const char* name;
        double t;
        KyChartRange expected;
    };
    const KyChartRange window{400 * kSecond, 500 * kSecond};
    const Case cases[] = {
        {"inside: window kept", 450 * kSecond, window},
        {"on the edge: window kept", 500 * kSecond, window},
        {"before", 200 * kSecond, {150 * kSecond, 250 * kSecond}},
        {"before, near the start", 20 * kSecond, {0, 100 * kSecond}},
        {"after", 700 * kSecond, {650 * kSecond, 750 * kSecond}},
        {"after, near the end", 990 * kSecond, {900 * kSecond, 1000 * kSecond}},
    };
    for (const auto& c : cases) {
        KyChartWindow w = windowMake(window);
        EXPECT_FALSE(w.cursorActiveGet());
        w.cursorSet(c.t);
        expectRange(w.xGet(), c.expected, c.name);
        EXPECT_TRUE(w.cursorActiveGet()) << c.name;
        EXPECT_EQ(w.cursorGet(), c.t) << c.name;
    }
}

TEST(ChartWindow, PanKeepsTheWidthAndStopsAtTheDataEdges) {
    KyChartWindow w = windowMake({400 * kSecond, 500 * kSecond}, {20, 30});
    // pan shifts X and Y by the given amounts; here X moves +50 s and Y moves -5.
    w.pan(50 * kSecond, -5);
    expectRange(w.xGet(), {450 * kSecond, 550 * kSecond}, "moved");
    expectRange(w.yGet(), {15, 25}, "moved");
    // An overshoot stops at the data edge with the width kept: X stops at 900..1000 s and Y at
    // 0..10.
    w.pan(1000 * kSecond, -100);
    expectRange(w.xGet(), {900 * kSecond, 1000 * kSecond}, "stopped at the end");
    expectRange(w.yGet(), {0, 10}, "stopped at the start");
}

TEST(ChartWindow, WheelModifiersPickTheAxes) {
    using A = KyChartWindow::Axes;
    EXPECT_EQ(KyChartWindow::wheelAxes(Qt::ControlModifier), A::X);
    EXPECT_EQ(KyChartWindow::wheelAxes(Qt::ShiftModifier), A::Y);
    EXPECT_EQ(KyChartWindow::wheelAxes(Qt::NoModifier), A::Both);
    // Only Ctrl alone picks X and only Shift alone picks Y; Ctrl with Shift, Alt, or no modifier
    // zooms both axes.
    EXPECT_EQ(KyChartWindow::wheelAxes(Qt::ControlModifier | Qt::ShiftModifier), A::Both);
    EXPECT_EQ(KyChartWindow::wheelAxes(Qt::AltModifier), A::Both);
}

TEST(ChartWindow, LabelsShowTheTimeUnderThreeDays) {
    KyChartWindow w;
    // No data range is set here; the label rule depends only on the window width, where one
    // millisecond under three days shows the time and exactly three days does not.
    w.windowSet({0, 3 * kDay - 1}, kDataY);
    EXPECT_TRUE(w.isTimeShown());
    w.windowSet({0, 3 * kDay}, kDataY);
    EXPECT_FALSE(w.isTimeShown());
}
