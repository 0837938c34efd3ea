/*
 * Keeps a chart's visible X and Y windows within the data ranges and moves them for data changes,
 * cursor jumps, wheel zoom and panning. Zoom and pan clamp the window to the data, keeping its
 * width where the data is wide enough.
 */
#include "KyChartWindow.h"

#include <algorithm>
#include <cmath>

void KyChartWindow::dataSet(KyChartRange x, KyChartRange y) {
    dataX_ = x;
    dataY_ = y;
}

void KyChartWindow::dataChange(KyChartRange x, KyChartRange y) {
    // Captured before the ranges change: a window that showed all of the old X follows the new
    // data whole, and otherwise keeps its width. Y is reset every time.
    const bool allX = x_ == dataX_;
    dataSet(x, y);
    minimaxCheck(allX, true);
}

void KyChartWindow::windowSet(KyChartRange x, KyChartRange y) {
    x_ = x;
    y_ = y;
}

KyChartRange KyChartWindow::xShownGet() const {
    if (x_.width() > 0) return x_;
    return {x_.min - kPointXMarginMs, x_.max + kPointXMarginMs};
}

KyChartRange KyChartWindow::yShownGet() const {
    if (y_.width() > 0) return y_;
    // A flat series would have no height, so it gets a margin of 1 around zero, and otherwise a
    // share of the value.
    const double margin = y_.min == 0 ? 1 : std::abs(y_.min) * kFlatYMarginShare;
    return {y_.min - margin, y_.max + margin};
}

void KyChartWindow::minimaxCheck(bool resetX, bool resetY) {
    if (resetX) {
        x_ = dataX_;
    } else {
        const double w = std::min(x_.width(), dataX_.width());
        if (x_.min < dataX_.min)
            x_ = {dataX_.min, dataX_.min + w};
        else
            x_.max = x_.min + w;
        // Example: data of 0..100 and a window of 90..110 keep the width of 20 but pass the end,
        // so the window becomes 80..100.
        if (x_.max < x_.min || x_.max > dataX_.max) x_ = {dataX_.max - w, dataX_.max};
    }
    if (resetY) y_ = dataY_;
}

void KyChartWindow::cursorSet(double t) {
    const double w = x_.width();
    // A cursor outside the window recentres the window on the cursor, held at the data edge: a
    // window of 100..200, a cursor at 20 and data from 0 give 0..100.
    if (t < x_.min) {
        const double s = std::max(t - w / 2, dataX_.min);
        x_ = {s, s + w};
    } else if (t > x_.max) {
        const double e = std::min(t + w / 2, dataX_.max);
        x_ = {e - w, e};
    }
    cursor_ = t;
    cursorActive_ = true;
}

KyChartRange KyChartWindow::clamp(KyChartRange window, KyChartRange data) {
    const double w = std::min(window.width(), data.width());
    window.max = window.min + w;
    if (window.min < data.min) window = {data.min, data.min + w};
    if (window.max < window.min || window.max > data.max) window = {data.max - w, data.max};
    return window;
}

bool KyChartWindow::zoomAxis(KyChartRange& window, KyChartRange data, double pointer, bool zoomIn,
                             double factor, double floor, bool wholeSeconds) {
    if (factor == 0 || data.width() == 0) return false;
    factor = std::min(factor, 1.0);
    // Each step moves each side by at most a tenth of the width: a window 1000 wide at factor 1
    // zooms in to 800.
    const double h = factor * window.width() * 0.1;
    KyChartRange next = zoomIn ? KyChartRange{window.min + h, window.max - h}
                               : KyChartRange{window.min - h, window.max + h};
    // The X floor counts whole seconds: a window of 10.9 s is 10 s and not zoomed further.
    const double span = wholeSeconds ? std::floor(next.width() / 1000) * 1000 : next.width();
    // Only zooming in is limited by the floor; zooming out is left to clamp.
    if (zoomIn && !(span > floor)) return false;
    const double o = pointer - (window.min + window.max) / 2;
    // Shifting by o centres the new window on the pointer: a window of 0..1000 zoomed in at 900
    // becomes 500..1300, and clamp then fits it to the data.
    next = {next.min + o, next.max + o};
    window = clamp(next, data);
    return true;
}

bool KyChartWindow::zoomX(double pointer, bool zoomIn, double factor) {
    return zoomAxis(x_, dataX_, pointer, zoomIn, factor, kXFloorMs, true);
}

bool KyChartWindow::zoomY(double pointer, bool zoomIn, double factor) {
    return zoomAxis(y_, dataY_, pointer, zoomIn, factor, dataY_.width() * kYFloorShare, false);
}

void KyChartWindow::zoom(double pointerX, double pointerY, bool zoomIn, double factorX,
                         double factorY) {
    // Each axis zooms on its own, so one can reach its floor while the other still changes.
    zoomX(pointerX, zoomIn, factorX);
    zoomY(pointerY, zoomIn, factorY);
}

void KyChartWindow::pan(double dx, double dy) {
    x_ = clamp({x_.min + dx, x_.max + dx}, dataX_);
    y_ = clamp({y_.min + dy, y_.max + dy}, dataY_);
}

KyChartWindow::Axes KyChartWindow::wheelAxes(Qt::KeyboardModifiers modifiers) {
    // Only Ctrl alone or Shift alone picks one axis; Ctrl+Shift or no modifier zooms both.
    if (modifiers == Qt::ControlModifier) return Axes::X;
    if (modifiers == Qt::ShiftModifier) return Axes::Y;
    return Axes::Both;
}
