/*
 * Keeps its maximum height at its size hint, which is the contents' height at the current viewport
 * width, and reports as its minimum the owner's least height. A layout can then squeeze it
 * anywhere between the two, and the rest scrolls. heightFollow runs again when the contents ask
 * for layout through the event filter, when the area resizes, and when the contents or the
 * least-height callback are set. It updates the geometry only when the maximum or the least height
 * changed.
 */
#include "widgets/KyYieldingScrollArea.h"

#include <QEvent>
#include <QScrollBar>
#include <algorithm>

KyYieldingScrollArea::KyYieldingScrollArea(QWidget* parent) : QScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    // Resizable contents take the viewport's width, which is why there is no horizontal bar.
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Maximum vertically: the layout never makes it taller than its hint.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
}

void KyYieldingScrollArea::contentsSet(QWidget* contents) {
    setWidget(contents);
    // The filter lets the area see the contents' LayoutRequest events.
    contents->installEventFilter(this);
    heightFollow();
}

void KyYieldingScrollArea::heightLeastSet(std::function<int()> least) {
    heightLeastGet_ = std::move(least);
    heightFollow();
}

QSize KyYieldingScrollArea::sizeHint() const {
    const int frame = 2 * frameWidth();
    if (!widget()) return {frame, frame};
    // Contents whose height follows their width (lines that wrap) at the width they have.
    const QSize hint = widget()->sizeHint();
    // Before the viewport has a width, the plain hint height is used.
    const int height = widget()->hasHeightForWidth() && viewport()->width() > 0
                           ? widget()->heightForWidth(viewport()->width())
                           : hint.height();
    // The vertical bar's width is always reserved.
    return {hint.width() + frame + verticalScrollBar()->sizeHint().width(), height + frame};
}

QSize KyYieldingScrollArea::minimumSizeHint() const {
    // As narrow as the contents can be, as low as the least height: the height is what yields.
    const int frame = 2 * frameWidth();
    const int width = widget() ? widget()->minimumSizeHint().width() : 0;
    return {width + frame + verticalScrollBar()->sizeHint().width(),
            std::min(frame + std::max(heightLeast_, 1), sizeHint().height())};
}

bool KyYieldingScrollArea::eventFilter(QObject* watched, QEvent* event) {
    if (watched == widget() && event->type() == QEvent::LayoutRequest) heightFollow();
    return QScrollArea::eventFilter(watched, event);
}

void KyYieldingScrollArea::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    heightFollow();
}

void KyYieldingScrollArea::heightFollow() {
    const int height = sizeHint().height();
    const int least = heightLeastGet_ ? heightLeastGet_() : 0;
    // Nothing changed, so no new geometry request, which would bring another resize and another
    // call here.
    if (height == maximumHeight() && least == heightLeast_) return;
    heightLeast_ = least;
    setMaximumHeight(height);
    updateGeometry();
}
