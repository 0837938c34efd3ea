/*
 * Shows a prepared report's pages stacked in a scroll area. Each page is drawn on demand into an
 * image at the current zoom, and the images are kept in a short list with the most recently used
 * first. layoutUpdate derives the zoom from the mode and the viewport, then sizes the scroll
 * ranges from the page count and page pixels. paintEvent finds the first visible page from the
 * scroll value and draws pages down to the viewport's bottom. Zoom and resize changes read the
 * current page before relayout and scroll back to it afterwards.
 */
#include "report/KyReportPreview.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <cmath>

#include "kycore/KyException.h"
#include "kycore/KyLog.h"
#include "report/KyReport.h"

KyReportPreview::KyReportPreview(QWidget* parent) : QAbstractScrollArea(parent) {
    viewport()->setAutoFillBackground(true);
    QPalette pal = viewport()->palette();
    pal.setColor(QPalette::Window, QColor(0x80, 0x80, 0x80));
    pal.setColor(QPalette::Base, QColor(0x80, 0x80, 0x80));
    viewport()->setPalette(pal);
    setFocusPolicy(Qt::StrongFocus);
}

void KyReportPreview::reportSet(KyReport* report) {
    report_ = report;
    reportChanged();
}

// The kept images belong to the earlier preparation, so they are dropped, the drawn count restarts
// and the view goes back to the top.
void KyReportPreview::reportChanged() {
    kept_.clear();
    drawn_ = 0;
    layoutUpdate();
    verticalScrollBar()->setValue(0);
    viewport()->update();
}

int KyReportPreview::pageCountGet() const {
    // A report that is set but not prepared counts as no pages, so nothing is painted and the
    // scroll ranges collapse to zero.
    return report_ && report_->isPrepared() ? report_->pageCountGet() : 0;
}

QSize KyReportPreview::pagePixelsGet() const {
    if (!report_) return {};
    const QSizeF pt = report_->pageSizePtGet();
    // Example: a 595 × 842 pt page at zoom 1.5 gives 893 × 1263 pixels.
    return {int(std::lround(pt.width() * zoom_)), int(std::lround(pt.height() * zoom_))};
}

void KyReportPreview::zoomModeSet(ZoomMode mode) {
    if (mode == mode_) return;
    // The page is read before the mode changes, because currentPageGet depends on the zoom that
    // layoutUpdate is about to replace.
    const int page = currentPageGet();
    mode_ = mode;
    layoutUpdate();
    pageShow(page);
    emit zoomModeChanged();
}

void KyReportPreview::zoomSet(double zoom) {
    const int page = currentPageGet();
    // Any explicit zoom makes the mode custom; zoomModeChanged is emitted only when the mode was a
    // fit mode before.
    zoom_ = std::clamp(zoom, 0.05, 8.0);
    const bool changed = mode_ != zoomCustom;
    mode_ = zoomCustom;
    layoutUpdate();
    pageShow(page);
    if (changed) emit zoomModeChanged();
}

void KyReportPreview::layoutUpdate() {
    const double oldZoom = zoom_;
    // In custom mode zoom_ is left alone. The fit modes measure the viewport minus the gaps, and
    // max(1, …) keeps the factor positive in a tiny viewport. Example: an 800 × 600 viewport and a
    // 595 × 842 pt page give an area of 776 × 576, so byWidth is 1.30 and byHeight 0.68. Whole
    // page takes 0.68 and page width takes 1.30.
    if (report_ && mode_ != zoomCustom) {
        const QSizeF pt = report_->pageSizePtGet();
        const QSize area = viewport()->size() - QSize(2 * pageGap, 2 * pageGap);
        const double byWidth = std::max(1, area.width()) / pt.width();
        const double byHeight = std::max(1, area.height()) / pt.height();
        zoom_ = mode_ == zoomPageWidth ? byWidth : std::min(byWidth, byHeight);
    }
    // The kept images were drawn at the old scale.
    if (zoom_ != oldZoom) kept_.clear();
    const QSize page = pagePixelsGet();
    const int n = pageCountGet();
    // There is a gap above each page and one below the last. Example: 3 pages of 575 px give 3 ×
    // 587 + 12 = 1773 px, and the scroll range ends one viewport height short of that.
    const int total = n * (page.height() + pageGap) + pageGap;
    verticalScrollBar()->setRange(0, std::max(0, total - viewport()->height()));
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setSingleStep(std::max(1, page.height() / 20));
    horizontalScrollBar()->setRange(0,
                                    std::max(0, page.width() + 2 * pageGap - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    viewport()->update();
}

int KyReportPreview::currentPageGet() const {
    const int step = pagePixelsGet().height() + pageGap;
    if (step <= 0 || pageCountGet() == 0) return 0;
    // The integer division picks the page whose slot holds the top of the view. The clamp covers a
    // scroll value inside the final gap.
    return std::clamp(verticalScrollBar()->value() / step, 0, pageCountGet() - 1);
}

void KyReportPreview::pageShow(int page) {
    const int step = pagePixelsGet().height() + pageGap;
    // A negative page is treated as page 0; the scroll bar keeps the value within its range.
    verticalScrollBar()->setValue(std::max(0, page) * step);
    viewport()->update();
}

const QImage& KyReportPreview::pageImageGet(int page) {
    // The search is linear, since at most pagesKept entries exist; a hit moves to the front so it
    // is evicted last.
    for (auto it = kept_.begin(); it != kept_.end(); ++it)
        if (it->first == page) {
            kept_.splice(kept_.begin(), kept_, it);
            return kept_.front().second;
        }
    const QSize size = pagePixelsGet();
    QImage img(size, QImage::Format_RGB32);
    img.fill(Qt::white);
    // The image's resolution gives the report its scale: zoom pixels per point.
    const int dpm = int(std::lround(zoom_ * 72 / 0.0254));
    img.setDotsPerMeterX(dpm);
    img.setDotsPerMeterY(dpm);
    {
        // The painter lives in its own scope so that it finishes with the image before the image
        // is moved into the list.
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        // A drawing error is logged and leaves the page white or partly drawn, rather than letting
        // the exception leave paintEvent.
        try {
            report_->pageDraw(p, page);
        } catch (const KyException& e) {
            KyLog::error(e.messageGet());
        }
    }
    ++drawn_;
    kept_.emplace_front(page, std::move(img));
    // The least recently used image is dropped. The returned front entry is never the one removed.
    if (int(kept_.size()) > pagesKept) kept_.pop_back();
    return kept_.front().second;
}

void KyReportPreview::paintEvent(QPaintEvent*) {
    const int n = pageCountGet();
    if (n == 0) return;
    QPainter p(viewport());
    const QSize page = pagePixelsGet();
    const int step = page.height() + pageGap;
    const int top = verticalScrollBar()->value();
    // A page narrower than the viewport is centred; otherwise it starts one gap from the left and
    // moves with the horizontal scroll bar.
    const int x = std::max(pageGap, (viewport()->width() - page.width()) / 2) -
                  horizontalScrollBar()->value();
    // This is the first page whose slot reaches the top of the view; the loop stops at the first
    // page that starts below the viewport.
    const int first = std::max(0, (top - pageGap) / std::max(1, step));
    for (int i = first; i < n; ++i) {
        const int y = pageGap + i * step - top;
        if (y >= viewport()->height()) break;
        // The offset dark rectangle drawn before the page serves as its shadow.
        p.fillRect(QRect(x + 3, y + 3, page.width(), page.height()), QColor(0x50, 0x50, 0x50));
        p.drawImage(QPoint(x, y), pageImageGet(i));
    }
}

void KyReportPreview::resizeEvent(QResizeEvent* e) {
    QAbstractScrollArea::resizeEvent(e);
    const int page = currentPageGet();
    layoutUpdate();
    // Custom zoom keeps the scroll offset as it is. The fit modes scroll to the start of the page
    // that was on top.
    if (mode_ != zoomCustom) pageShow(page);
}

void KyReportPreview::wheelEvent(QWheelEvent* e) {
    if (e->modifiers() & Qt::ControlModifier) {
        // Each step multiplies or divides the zoom by 1.1, for example 1.0 → 1.1 → 1.21, and
        // switches to custom mode.
        zoomSet(zoom_ * (e->angleDelta().y() > 0 ? 1.1 : 1 / 1.1));
        e->accept();
        return;
    }
    QAbstractScrollArea::wheelEvent(e);
}
