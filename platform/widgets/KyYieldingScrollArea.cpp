#include "widgets/KyYieldingScrollArea.h"

#include <QEvent>
#include <QScrollBar>

KyYieldingScrollArea::KyYieldingScrollArea(QWidget* parent) : QScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
}

void KyYieldingScrollArea::contentsSet(QWidget* contents) {
    setWidget(contents);
    contents->installEventFilter(this);
    setMaximumHeight(sizeHint().height());
}

QSize KyYieldingScrollArea::sizeHint() const {
    const int frame = 2 * frameWidth();
    if (!widget()) return {frame, frame};
    return widget()->sizeHint() + QSize(frame + verticalScrollBar()->sizeHint().width(), frame);
}

QSize KyYieldingScrollArea::minimumSizeHint() const {
    // As narrow as the contents can be, as low as one pixel: the height is what yields.
    const int frame = 2 * frameWidth();
    const int width = widget() ? widget()->minimumSizeHint().width() : 0;
    return {width + frame + verticalScrollBar()->sizeHint().width(), frame + 1};
}

bool KyYieldingScrollArea::eventFilter(QObject* watched, QEvent* event) {
    if (watched == widget() && event->type() == QEvent::LayoutRequest) {
        setMaximumHeight(sizeHint().height());
        updateGeometry();
    }
    return QScrollArea::eventFilter(watched, event);
}
