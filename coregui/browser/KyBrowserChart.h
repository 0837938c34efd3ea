#pragma once
// The data browser's chart: time series drawn from their segments, decimated to the plot's
// pixel columns and drawn again whenever the window changes; a cursor line at the selected
// record's time; wheel zoom (Ctrl: X, Shift: Y, else both), a Ctrl rubber band zoom, left-button
// drag scroll, pinch and pan gestures, and a double click (a double tap arrives as one) for the
// whole data. Each segment is a line series of its own sharing its series' pen; the legend shows
// one entry per series. GUI thread only.
#include <QChartView>
#include <QColor>
#include <QPointF>
#include <utility>
#include <vector>

#include "KyChartSeriesData.h"
#include "kycore/KyString.h"

class QDateTimeAxis;
class QGestureEvent;
class QRubberBand;
class QGraphicsLineItem;
class QLineSeries;
class QValueAxis;

class KyBrowserChart : public QChartView {
    Q_OBJECT
public:
    struct Series {
        KyString id;
        QString title;
        KyChartSeriesData data;
        QColor color = Qt::black;
        int width = 1;
        bool visible = true;
    };

    explicit KyBrowserChart(QWidget* parent = nullptr);
    // The default colour of the series at that index.
    static QColor paletteColor(size_t index);

    // Replaces all series and shows all their data.
    void seriesSet(std::vector<Series> series);
    void clear();
    // Showing a series hidden from the start makes all line series again (earlier pointers
    // to them dangle). Showing or hiding one fits the axes to the series shown.
    void seriesLookSet(const KyString& id, bool visible, const QColor& color, int width);
    void seriesTitleSet(const KyString& id, const QString& title);
    // Moves the window to hold t (ms since the epoch) and shows the cursor there; without
    // series the cursor stays hidden.
    void cursorSet(double t);
    void cursorHide();
    KyChartWindow& windowGet() { return window_; }
    // Draws the series again over the current window.
    void redraw();
    // The line series drawing a series' segments.
    std::vector<QLineSeries*> segmentSeriesGet(const KyString& id) const;
    // The colour of the line at the cursor's place.
    static QColor cursorColorGet() { return QColor(0x00, 0xff, 0x00); }
    QGraphicsLineItem* cursorItemGet() const { return cursor_; }
    // The narrowest width at which the time axis shows two labels in full.
    int twoLabelsWidthGet() const;

    // Gesture steps at a point of the view: a pinch zooms in while the fingers' distance grows,
    // each axis by its share of the centre's move; a pan moves each axis' window start by the
    // move in pixels. The point and distance become the last ones.
    void chartZoomingHandle(QPointF point, int distance);
    void chartPanningHandle(QPointF point, int distance);
    // A gesture begins: only its point and distance are kept.
    void gestureBegin(QPointF point, int distance);
    // Zooms to the area of the view between two points (the Ctrl rubber band).
    void zoomRectApply(QPointF from, QPointF to);

signals:
    // A drawn point of a series was clicked: the record of its nearest raw point.
    void recordClicked(qint64 id);

protected:
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    struct Drawn {
        size_t series;
        size_t segment;
        QLineSeries* line;
    };
    // The room between two time labels.
    static constexpr int kLabelGap = 16;
    // The diameter of a point drawn alone.
    static constexpr double kMarkerSize = 8;
    // The data's X and Y ranges: of the series shown, of all while none is.
    std::pair<KyChartRange, KyChartRange> dataRangesGet() const;
    // The line series of the shown series over the current window.
    void linesMake();
    // A series' colour, width and shown flag onto its lines.
    void linesLookApply(size_t index);
    void axesApply();
    // An axis measures its labels when their look changes, and when its range changes while it
    // has room; laid out without room or range (the page hidden, no data yet), it keeps the
    // room it had then (none, or too little for the new labels). A new size or new data has
    // both measure them anew.
    void axesMeasure();
    // The time labels' format and count for the view's and the plot's width.
    void labelsFit();
    // Numbers and dates in the program's language, as the grid shows them.
    void localeApply();
    // The narrowest width at which the time axis shows two labels of that format in full.
    int twoLabelsWidthGet(const QString& format) const;
    // The width of a time label in that format.
    int timeLabelWidthGet(const QString& format) const;
    // The time labels' format with the date above the time of day.
    static QString stackedFormatGet();
    void cursorPlace();
    QPointF valueAt(QPointF pos) const;
    void segmentClicked(const Drawn& drawn, const QPointF& point);

    std::vector<Series> series_;
    std::vector<Drawn> drawn_;
    KyChartWindow window_;
    QDateTimeAxis* axisX_ = nullptr;
    QValueAxis* axisY_ = nullptr;
    QGraphicsLineItem* cursor_ = nullptr;
    void gestureEvent(QGestureEvent* event);

    QPointF dragLast_;
    bool dragging_ = false;
    QRubberBand* rubberBand_ = nullptr;
    QPointF rubberFrom_;
    QPointF gestureLast_;
    int gestureDistanceLast_ = 0;
};
