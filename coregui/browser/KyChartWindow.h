#pragma once
// The visible window of the data browser's chart over the range of its data: X in milliseconds
// since the epoch, Y in the series' units. Plain maths, no widget: the chart maps pixels to axis
// values and hands those in, so every rule of zooming, panning and the cursor is testable alone.
#include <Qt>

struct KyChartRange {
    double min = 0;
    double max = 0;
    double width() const { return max - min; }
    bool operator==(const KyChartRange&) const = default;
};

class KyChartWindow {
public:
    enum class Axes { X, Y, Both };

    static constexpr double kXFloorMs = 10'000;              // zoom in stops at this window width
    static constexpr double kYFloorShare = 0.01;             // of the data's Y range
    static constexpr double kLongSpanMs = 3 * 86'400'000.0;  // labels drop the time from here
    // What an axis shows either side of a window without span (one reading, readings at one
    // time or of one value), which would leave it no range to draw in: a minute in X; in Y a
    // tenth of the value, or 1 around zero.
    static constexpr double kPointXMarginMs = 60'000;
    static constexpr double kFlatYMarginShare = 0.1;

    void dataSet(KyChartRange x, KyChartRange y);
    // The data changed under a window (a series shown or hidden): Y shows all of it; X keeps
    // the window the user chose, inside the data, or shows all of it when it did before.
    void dataChange(KyChartRange x, KyChartRange y);
    KyChartRange dataXGet() const { return dataX_; }
    KyChartRange dataYGet() const { return dataY_; }
    KyChartRange xGet() const { return x_; }
    KyChartRange yGet() const { return y_; }
    // The ranges the axes show: the window, widened around it where it has no span.
    KyChartRange xShownGet() const;
    KyChartRange yShownGet() const;
    void windowSet(KyChartRange x, KyChartRange y);

    // Brings the window back inside the data; with a reset the axis shows all the data.
    void minimaxCheck(bool resetX, bool resetY);
    // Both axes show all the data.
    void zoomReset() { minimaxCheck(true, true); }
    // Moves the window, when t lies outside it, to hold t half a window inside, clamped to the
    // data; the cursor then stands at t.
    void cursorSet(double t);
    bool cursorActiveGet() const { return cursorActive_; }
    double cursorGet() const { return cursor_; }
    void cursorHide() { cursorActive_ = false; }

    // One zoom step around the axis value under the pointer, which comes to the window's centre.
    // False when nothing changed (factor 0, flat data, or the floor reached).
    bool zoomX(double pointer, bool zoomIn, double factor);
    bool zoomY(double pointer, bool zoomIn, double factor);
    void zoom(double pointerX, double pointerY, bool zoomIn, double factorX, double factorY);
    // Moves the window's start by the given axis distances, keeping its width.
    void pan(double dx, double dy);
    // The axes a wheel step zooms: Ctrl alone X, Shift alone Y, else both.
    static Axes wheelAxes(Qt::KeyboardModifiers modifiers);
    // True while the window spans fewer than 3 whole days: labels then show the time too.
    bool isTimeShown() const { return x_.width() < kLongSpanMs; }

private:
    static bool zoomAxis(KyChartRange& window, KyChartRange data, double pointer, bool zoomIn,
                         double factor, double floor, bool wholeSeconds);
    static KyChartRange clamp(KyChartRange window, KyChartRange data);

    KyChartRange dataX_, dataY_, x_, y_;
    double cursor_ = 0;
    bool cursorActive_ = false;
};
