#pragma once
// The preview of a prepared report: its pages one below the other, scrolled.
// Only the pages in view are drawn (a few drawn pages are kept for
// scrolling back), so a report of any length costs the memory of a few
// pages. Zoom modes: the whole page in view, the page width filling the
// view, or a set factor. GUI thread only.
#include <QAbstractScrollArea>
#include <QImage>
#include <list>

class KyReport;

class KyReportPreview : public QAbstractScrollArea {
    Q_OBJECT
public:
    enum ZoomMode { zoomWholePage, zoomPageWidth, zoomCustom };
    static constexpr int pageGap = 12;   // pixels around the pages
    static constexpr int pagesKept = 6;  // drawn pages kept

    explicit KyReportPreview(QWidget* parent = nullptr);

    // The report shown (not owned; null: none); call reportChanged after
    // preparing it again.
    void reportSet(KyReport* report);
    void reportChanged();

    void zoomModeSet(ZoomMode mode);
    ZoomMode zoomModeGet() const { return mode_; }
    // Pixels per point; setting it makes the mode custom.
    void zoomSet(double zoom);
    double zoomGet() const { return zoom_; }

    int pageCountGet() const;
    // The page at the top of the view (0-based).
    int currentPageGet() const;
    void pageShow(int page);
    // How many pages have been drawn since the report was set (for tests).
    int pagesDrawnGet() const { return drawn_; }

signals:
    void zoomModeChanged();

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;

private:
    QSize pagePixelsGet() const;
    void layoutUpdate();
    const QImage& pageImageGet(int page);

    KyReport* report_ = nullptr;
    ZoomMode mode_ = zoomWholePage;
    double zoom_ = 1;
    std::list<std::pair<int, QImage>> kept_;  // most recent first
    int drawn_ = 0;
};
