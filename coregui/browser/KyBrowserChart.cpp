#include "KyBrowserChart.h"

#include <QDateTime>
#include <QDateTimeAxis>
#include <QGraphicsLineItem>
#include <QLegendMarker>
#include <QLineSeries>
#include <QLocale>
#include <QMouseEvent>
#include <QValueAxis>
#include <QWheelEvent>
#include <algorithm>

KyBrowserChart::KyBrowserChart(QWidget* parent) : QChartView(new QChart, parent) {
    chart()->legend()->setVisible(true);
    chart()->legend()->setAlignment(Qt::AlignBottom);
    axisX_ = new QDateTimeAxis(this);
    axisY_ = new QValueAxis(this);
    chart()->addAxis(axisX_, Qt::AlignBottom);
    chart()->addAxis(axisY_, Qt::AlignLeft);
    cursor_ = new QGraphicsLineItem(chart());
    cursor_->setPen(QPen(QColor(Qt::green), 2, Qt::DashLine));
    cursor_->setZValue(-1);  // behind the series
    cursor_->hide();
    setRenderHint(QPainter::Antialiasing, false);
}

QColor KyBrowserChart::paletteColor(size_t index) {
    static const QColor palette[] = {
        QColor(0x1f77b4), QColor(0xd62728), QColor(0x2ca02c), QColor(0xff7f0e), QColor(0x9467bd),
        QColor(0x8c564b), QColor(0xe377c2), QColor(0x7f7f7f), QColor(0xbcbd22), QColor(0x17becf),
    };
    return palette[index % std::size(palette)];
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
    // The legend lays itself out again at every change: it waits until all segments are in.
    chart()->legend()->hide();
    KyChartRange x, y;
    bool any = false;
    for (const auto& s : series_) {
        if (s.data.isEmpty()) continue;
        const KyChartRange sx = s.data.xRangeGet(), sy = s.data.yRangeGet();
        x = any ? KyChartRange{std::min(x.min, sx.min), std::max(x.max, sx.max)} : sx;
        y = any ? KyChartRange{std::min(y.min, sy.min), std::max(y.max, sy.max)} : sy;
        any = true;
    }
    window_.dataSet(x, y);
    window_.zoomReset();
    for (size_t i = 0; i < series_.size(); ++i) {
        // Hidden series get their lines when shown: every line series costs the chart and its
        // legend a layout pass.
        if (!series_[i].visible) continue;
        const auto& segments = series_[i].data.segmentsGet();
        for (size_t g = 0; g < segments.size(); ++g) {
            auto* line = new QLineSeries;
            line->setName(series_[i].title);
            chart()->addSeries(line);
            line->attachAxis(axisX_);
            line->attachAxis(axisY_);
            const Drawn d{i, g, line};
            drawn_.push_back(d);
            connect(line, &QLineSeries::clicked, this,
                    [this, d](const QPointF& p) { segmentClicked(d, p); });
        }
        seriesLookSet(series_[i].id, series_[i].visible, series_[i].color, series_[i].width);
    }
    // One legend entry per series: its first segment's.
    const QList<QLegendMarker*> markers = chart()->legend()->markers();
    for (qsizetype i = 0; i < markers.size() && i < qsizetype(drawn_.size()); ++i)
        markers[i]->setVisible(drawn_[size_t(i)].segment == 0);
    chart()->legend()->show();
    redraw();
}

void KyBrowserChart::seriesLookSet(const KyString& id, bool visible, const QColor& color,
                                   int width) {
    auto it =
        std::find_if(series_.begin(), series_.end(), [&](const Series& s) { return s.id == id; });
    if (it == series_.end()) return;
    const bool linesMissing = visible && !it->visible;
    it->visible = visible;
    it->color = color;
    it->width = width;
    if (linesMissing) {
        const KyChartWindow window = window_;
        seriesSet(std::move(series_));
        window_ = window;
        redraw();
        return;
    }
    for (const auto& d : drawn_) {
        Series& s = series_[d.series];
        if (s.id != id) continue;
        s.visible = visible;
        s.color = color;
        s.width = width;
        QPen pen(color, width);
        d.line->setPen(pen);
        d.line->setVisible(visible);
    }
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
    const KyChartRange x = window_.xGet(), y = window_.yGet();
    axisX_->setRange(QDateTime::fromMSecsSinceEpoch(qint64(x.min)),
                     QDateTime::fromMSecsSinceEpoch(qint64(x.max)));
    axisY_->setRange(y.min, y.max);
    const QLocale locale;
    const QString date = locale.dateFormat(QLocale::ShortFormat);
    axisX_->setFormat(window_.isTimeShown() ? date + " " + locale.timeFormat(QLocale::LongFormat)
                                            : date);
    cursorPlace();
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
    const KyChartRange x = window_.xGet();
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
    if (event->button() == Qt::LeftButton && !(event->modifiers() & Qt::ControlModifier)) {
        dragging_ = true;
        dragLast_ = event->position();
    }
    QChartView::mousePressEvent(event);
}

void KyBrowserChart::mouseMoveEvent(QMouseEvent* event) {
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
    QChartView::mouseReleaseEvent(event);
}

void KyBrowserChart::mouseDoubleClickEvent(QMouseEvent* event) {
    window_.zoomReset();
    redraw();
    event->accept();
}

void KyBrowserChart::resizeEvent(QResizeEvent* event) {
    QChartView::resizeEvent(event);
    redraw();
}

void KyBrowserChart::segmentClicked(const Drawn& drawn, const QPointF& point) {
    const auto& segment = series_[drawn.series].data.segmentsGet()[drawn.segment];
    if (const KyChartPoint* p = KyChartSeriesData::nearest(segment, point.x()))
        emit recordClicked(p->recordId);
}
