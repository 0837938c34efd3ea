#include "KyBrowserChart.h"

#include <QDateTime>
#include <QDateTimeAxis>
#include <QGestureEvent>
#include <QGraphicsLineItem>
#include <QLegendMarker>
#include <QLineSeries>
#include <QLocale>
#include <QMouseEvent>
#include <QRubberBand>
#include <QValueAxis>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "db/KyDbDisplayText.h"
#include "kycore/KyLocale.h"

KyBrowserChart::KyBrowserChart(QWidget* parent) : QChartView(new QChart, parent) {
    chart()->legend()->setVisible(true);
    chart()->legend()->setAlignment(Qt::AlignBottom);
    axisX_ = new QDateTimeAxis(this);
    axisY_ = new QValueAxis(this);
    chart()->addAxis(axisX_, Qt::AlignBottom);
    chart()->addAxis(axisY_, Qt::AlignLeft);
    cursor_ = new QGraphicsLineItem(chart());
    cursor_->setPen(QPen(cursorColorGet(), 2, Qt::DashLine));
    cursor_->setZValue(-1);  // behind the series
    cursor_->hide();
    // The layout moves the plot after a resize or a new range, when the labels and the cursor
    // were placed.
    connect(chart(), &QChart::plotAreaChanged, this, [this] {
        labelsFit();
        cursorPlace();
    });
    localeApply();
    setRenderHint(QPainter::Antialiasing, false);
    rubberBand_ = new QRubberBand(QRubberBand::Rectangle, this);
    rubberBand_->setObjectName("rubberBand_");
    rubberBand_->setStyleSheet("border: 1px solid silver; background: transparent;");
    viewport()->setAttribute(Qt::WA_AcceptTouchEvents);
    viewport()->grabGesture(Qt::PinchGesture);
    viewport()->grabGesture(Qt::PanGesture);
}

QColor KyBrowserChart::paletteColor(size_t index) {
    // Named colours: the series' colour choice lists them by name.
    static const char* const palette[] = {"steelblue",  "crimson", "forestgreen", "darkorange",
                                          "darkviolet", "sienna",  "deeppink",    "slategray",
                                          "olive",      "darkcyan"};
    return QColor::fromString(QLatin1String(palette[index % std::size(palette)]));
}

void KyBrowserChart::clear() {
    chart()->removeAllSeries();
    drawn_.clear();
    series_.clear();
    cursorHide();
}

void KyBrowserChart::seriesSet(std::vector<Series> series) {
    clear();
    series_ = std::move(series);
    const auto [x, y] = dataRangesGet();
    window_.dataSet(x, y);
    window_.zoomReset();
    linesMake();
}

// The axes fit the shown series; all of them while none is shown.
std::pair<KyChartRange, KyChartRange> KyBrowserChart::dataRangesGet() const {
    KyChartRange x, y;
    bool any = false;
    const bool anyShown = std::any_of(series_.begin(), series_.end(), [](const Series& s) {
        return s.visible && !s.data.isEmpty();
    });
    for (const auto& s : series_) {
        if (s.data.isEmpty() || (anyShown && !s.visible)) continue;
        const KyChartRange sx = s.data.xRangeGet(), sy = s.data.yRangeGet();
        x = any ? KyChartRange{std::min(x.min, sx.min), std::max(x.max, sx.max)} : sx;
        y = any ? KyChartRange{std::min(y.min, sy.min), std::max(y.max, sy.max)} : sy;
        any = true;
    }
    return {x, y};
}

void KyBrowserChart::linesMake() {
    chart()->removeAllSeries();
    drawn_.clear();
    // The legend lays itself out again at every change: it waits until all segments are in.
    chart()->legend()->hide();
    for (size_t i = 0; i < series_.size(); ++i) {
        // Hidden series get their lines when shown: every line series costs the chart and its
        // legend a layout pass.
        if (!series_[i].visible) continue;
        const auto& segments = series_[i].data.segmentsGet();
        for (size_t g = 0; g < segments.size(); ++g) {
            auto* line = new QLineSeries;
            line->setName(series_[i].title);
            // A line between points of one time draws nothing: they show as markers.
            const KyChartSegment& segment = segments[g];
            line->setPointsVisible(segment.front().x == segment.back().x);
            line->setMarkerSize(kMarkerSize);
            chart()->addSeries(line);
            line->attachAxis(axisX_);
            line->attachAxis(axisY_);
            const Drawn d{i, g, line};
            drawn_.push_back(d);
            connect(line, &QLineSeries::clicked, this,
                    [this, d](const QPointF& p) { segmentClicked(d, p); });
        }
        linesLookApply(i);
    }
    // One legend entry per series: its first segment's.
    const QList<QLegendMarker*> markers = chart()->legend()->markers();
    for (qsizetype i = 0; i < markers.size() && i < qsizetype(drawn_.size()); ++i)
        markers[i]->setVisible(drawn_[size_t(i)].segment == 0);
    chart()->legend()->show();
    redraw();
    axesMeasure();
}

void KyBrowserChart::seriesLookSet(const KyString& id, bool visible, const QColor& color,
                                   int width) {
    auto it =
        std::find_if(series_.begin(), series_.end(), [&](const Series& s) { return s.id == id; });
    if (it == series_.end()) return;
    const bool shownChanged = visible != it->visible;
    it->visible = visible;
    it->color = color;
    it->width = width;
    if (shownChanged) {
        // The axes take in the series shown now at once.
        const auto [x, y] = dataRangesGet();
        window_.dataChange(x, y);
    }
    // A series hidden from the start has no lines yet.
    if (shownChanged && visible && segmentSeriesGet(id).empty()) {
        linesMake();
        return;
    }
    linesLookApply(size_t(it - series_.begin()));
    if (shownChanged) redraw();
}

void KyBrowserChart::linesLookApply(size_t index) {
    const Series& s = series_[index];
    for (const auto& d : drawn_) {
        if (d.series != index) continue;
        d.line->setPen(QPen(s.color, s.width));
        d.line->setVisible(s.visible);
    }
}

void KyBrowserChart::seriesTitleSet(const KyString& id, const QString& title) {
    for (auto& s : series_)
        if (s.id == id) s.title = title;
    for (const auto& d : drawn_)
        if (series_[d.series].id == id) d.line->setName(title);
}

std::vector<QLineSeries*> KyBrowserChart::segmentSeriesGet(const KyString& id) const {
    std::vector<QLineSeries*> out;
    for (const auto& d : drawn_)
        if (series_[d.series].id == id) out.push_back(d.line);
    return out;
}

void KyBrowserChart::redraw() {
    const int columns = std::max(1, int(chart()->plotArea().width()));
    for (const auto& d : drawn_) {
        const auto& segment = series_[d.series].data.segmentsGet()[d.segment];
        QList<QPointF> points;
        for (const auto& p : KyChartSeriesData::decimate(segment, window_.xGet(), columns))
            points.append({p.x, p.y});
        d.line->replace(points);
    }
    axesApply();
}

void KyBrowserChart::axesApply() {
    const KyChartRange x = window_.xShownGet(), y = window_.yShownGet();
    axisX_->setRange(QDateTime::fromMSecsSinceEpoch(qint64(x.min)),
                     QDateTime::fromMSecsSinceEpoch(qint64(x.max)));
    axisY_->setRange(y.min, y.max);
    labelsFit();
    cursorPlace();
}

void KyBrowserChart::labelsFit() {
    // The stored times are local and have no zone: the axis names none, as the grid. Where two
    // labels of one line do not fit side by side, the date goes above the time of day; that
    // goes by the view's width, as the plot's changes with the format.
    QString format = window_.isTimeShown() ? KyDbDisplayText::dateTimeFormatGet()
                                           : KyDbDisplayText::dateFormatGet();
    if (window_.isTimeShown() && width() < twoLabelsWidthGet(format)) format = stackedFormatGet();
    axisX_->setFormat(format);
    // As many labels as fit side by side: the axis gives each label an equal share of its width
    // (the first and last labels, at the window's ends, and so the plot stay as they are).
    const int labelWidth = timeLabelWidthGet(format) + kLabelGap;
    axisX_->setTickCount(std::clamp(int(chart()->plotArea().width()) / labelWidth, 2, 10));
}

QString KyBrowserChart::stackedFormatGet() {
    return KyDbDisplayText::dateFormatGet() + "'<br>'" + KyDbDisplayText::timeFormatGet();
}

int KyBrowserChart::timeLabelWidthGet(const QString& format) const {
    // Measured in the axis' own font (the chart's theme sets it, not the view's font), at a
    // time whose every field has two digits; a stacked label as its wider line.
    const QDateTime widest(QDate(2000, 12, 28), QTime(20, 58, 58));
    const QFontMetrics fm(axisX_->labelsFont());
    int width = 0;
    for (const QString& line : widest.toString(format).split("<br>"))
        width = std::max(width, fm.horizontalAdvance(line));
    return width;
}

int KyBrowserChart::twoLabelsWidthGet() const {
    return twoLabelsWidthGet(stackedFormatGet());
}

int KyBrowserChart::twoLabelsWidthGet(const QString& format) const {
    // The plot holds two labels side by side (each gets half its width), and half a label
    // overhangs it on either side, the left half over the value labels.
    const QMargins m = chart()->margins() + contentsMargins();
    return m.left() + m.right() + 3 * timeLabelWidthGet(format) + 2 * kLabelGap;
}

void KyBrowserChart::cursorSet(double t) {
    if (drawn_.empty()) {
        cursorHide();
        return;
    }
    window_.cursorSet(t);
    redraw();
}

void KyBrowserChart::cursorHide() {
    window_.cursorHide();
    cursor_->hide();
}

void KyBrowserChart::cursorPlace() {
    const KyChartRange x = window_.xShownGet();
    const double t = window_.cursorGet();
    if (!window_.cursorActiveGet() || drawn_.empty() || t < x.min || t > x.max) {
        cursor_->hide();
        return;
    }
    const QRectF area = chart()->plotArea();
    const double px = chart()->mapToPosition({t, window_.yGet().min}, drawn_.front().line).x();
    cursor_->setLine(px, area.top(), px, area.bottom());
    cursor_->show();
}

QPointF KyBrowserChart::valueAt(QPointF pos) const {
    const QPointF scene = mapToScene(pos.toPoint());
    const QPointF inChart = chart()->mapFromScene(scene);
    if (drawn_.empty()) return {};
    return chart()->mapToValue(inChart, drawn_.front().line);
}

void KyBrowserChart::wheelEvent(QWheelEvent* event) {
    event->accept();
    if (drawn_.empty()) return;
    const QPointF v = valueAt(event->position());
    const bool zoomIn = event->angleDelta().y() > 0;
    switch (KyChartWindow::wheelAxes(event->modifiers())) {
        case KyChartWindow::Axes::X:
            window_.zoomX(v.x(), zoomIn, 1);
            break;
        case KyChartWindow::Axes::Y:
            window_.zoomY(v.y(), zoomIn, 1);
            break;
        case KyChartWindow::Axes::Both:
            window_.zoom(v.x(), v.y(), zoomIn, 1, 1);
            break;
    }
    redraw();
}

void KyBrowserChart::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && event->modifiers() == Qt::ControlModifier) {
        rubberFrom_ = event->position();
        rubberBand_->setGeometry(QRect(rubberFrom_.toPoint(), QSize()));
        rubberBand_->show();
    } else if (event->button() == Qt::LeftButton) {
        dragging_ = true;
        dragLast_ = event->position();
    }
    QChartView::mousePressEvent(event);
}

void KyBrowserChart::mouseMoveEvent(QMouseEvent* event) {
    if (rubberBand_->isVisible())
        rubberBand_->setGeometry(
            QRect(rubberFrom_.toPoint(), event->position().toPoint()).normalized());
    if (dragging_ && !drawn_.empty()) {
        const QPointF from = valueAt(dragLast_), to = valueAt(event->position());
        // Dragging moves the data with the pointer: the window goes the other way.
        window_.pan(from.x() - to.x(), from.y() - to.y());
        dragLast_ = event->position();
        redraw();
    }
    QChartView::mouseMoveEvent(event);
}

void KyBrowserChart::mouseReleaseEvent(QMouseEvent* event) {
    dragging_ = false;
    if (rubberBand_->isVisible()) {
        rubberBand_->hide();
        zoomRectApply(rubberFrom_, event->position());
    }
    QChartView::mouseReleaseEvent(event);
}

void KyBrowserChart::zoomRectApply(QPointF from, QPointF to) {
    if (drawn_.empty()) return;
    constexpr double kMinimumPixels = 4;  // a click with Ctrl held is no zoom
    if (std::abs(to.x() - from.x()) < kMinimumPixels ||
        std::abs(to.y() - from.y()) < kMinimumPixels)
        return;
    // As chart kits do: a band drawn leftwards undoes the zoom.
    if (to.x() < from.x()) {
        window_.zoomReset();
    } else {
        const QPointF a = valueAt(from), b = valueAt(to);
        window_.windowSet({std::min(a.x(), b.x()), std::max(a.x(), b.x())},
                          {std::min(a.y(), b.y()), std::max(a.y(), b.y())});
        window_.minimaxCheck(false, false);
    }
    redraw();
}

void KyBrowserChart::gestureBegin(QPointF point, int distance) {
    gestureLast_ = point;
    gestureDistanceLast_ = distance;
}

void KyBrowserChart::chartZoomingHandle(QPointF point, int distance) {
    const double dx = std::abs(point.x() - gestureLast_.x());
    const double dy = std::abs(point.y() - gestureLast_.y());
    const double length = std::hypot(dx, dy);
    if (length != 0 && !drawn_.empty()) {
        const QPointF v = valueAt(point);
        window_.zoom(v.x(), v.y(), distance > gestureDistanceLast_, dx / length, dy / length);
        redraw();
    }
    gestureBegin(point, distance);
}

void KyBrowserChart::chartPanningHandle(QPointF point, int distance) {
    if (!drawn_.empty()) {
        // Each window start moves to the value at its own pixel plus the move, in whole pixels.
        const QPointF move(std::trunc(point.x() - gestureLast_.x()),
                           std::trunc(point.y() - gestureLast_.y()));
        const QRectF area = chart()->plotArea();
        const QPointF startX =
            chart()->mapToValue({area.left() + move.x(), area.bottom()}, drawn_.front().line);
        const QPointF startY =
            chart()->mapToValue({area.left(), area.bottom() + move.y()}, drawn_.front().line);
        const KyChartRange x = window_.xShownGet(), y = window_.yShownGet();
        window_.pan(startX.x() - x.min, startY.y() - y.min);
        redraw();
    }
    gestureBegin(point, distance);
}

bool KyBrowserChart::viewportEvent(QEvent* event) {
    if (event->type() != QEvent::Gesture) return QChartView::viewportEvent(event);
    gestureEvent(static_cast<QGestureEvent*>(event));
    return true;
}

void KyBrowserChart::gestureEvent(QGestureEvent* event) {
    if (auto* pinch = static_cast<QPinchGesture*>(event->gesture(Qt::PinchGesture))) {
        const QPointF point = mapFromGlobal(pinch->centerPoint());
        const int distance = int(pinch->totalScaleFactor() * 1000);
        if (pinch->state() == Qt::GestureStarted)
            gestureBegin(point, distance);
        else
            chartZoomingHandle(point, distance);
        event->accept(pinch);
    }
    if (auto* pan = static_cast<QPanGesture*>(event->gesture(Qt::PanGesture))) {
        if (pan->state() == Qt::GestureStarted)
            gestureBegin(mapFromGlobal(pan->hotSpot()), gestureDistanceLast_);
        else
            chartPanningHandle(gestureLast_ + pan->delta(), gestureDistanceLast_);
        event->accept(pan);
    }
}

void KyBrowserChart::mouseDoubleClickEvent(QMouseEvent* event) {
    window_.zoomReset();
    redraw();
    event->accept();
}

void KyBrowserChart::localeApply() {
    QLocale locale = KyLocale::locale();
    locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    chart()->setLocale(locale);
    chart()->setLocalizeNumbers(true);
    labelsFit();
}

void KyBrowserChart::changeEvent(QEvent* event) {
    QChartView::changeEvent(event);
    if (event->type() != QEvent::LanguageChange) return;
    localeApply();
    axesMeasure();
}

void KyBrowserChart::resizeEvent(QResizeEvent* event) {
    QChartView::resizeEvent(event);
    redraw();
    axesMeasure();
}

void KyBrowserChart::axesMeasure() {
    // Hiding and showing the labels has an axis measure them (nothing else the axis offers does
    // it while its value stays).
    for (QAbstractAxis* axis : std::initializer_list<QAbstractAxis*>{axisX_, axisY_}) {
        const bool shown = axis->labelsVisible();
        axis->setLabelsVisible(!shown);
        axis->setLabelsVisible(shown);
    }
}

void KyBrowserChart::segmentClicked(const Drawn& drawn, const QPointF& point) {
    const auto& segment = series_[drawn.series].data.segmentsGet()[drawn.segment];
    if (const KyChartPoint* p = KyChartSeriesData::nearest(segment, point.x()))
        emit recordClicked(p->recordId);
}
