/*
 * Keeps its items in a list it owns, and place() does all the measuring. setGeometry calls place()
 * to move the items, and heightForWidth calls the same code only to count lines. Because both use
 * one routine, the height a layout asks for matches the height the items take.
 */
#include "widgets/KyFlowLayout.h"

#include <QWidget>

KyFlowLayout::KyFlowLayout(QWidget* parent, int hSpacing, int vSpacing)
    : QLayout(parent), hSpacing_(hSpacing), vSpacing_(vSpacing) {
    setContentsMargins(0, 0, 0, 0);
}

KyFlowLayout::~KyFlowLayout() {
    // The layout owns its items, so any item not taken out with takeAt is deleted here.
    for (QLayoutItem* item : items_) delete item;
}

void KyFlowLayout::addItem(QLayoutItem* item) {
    items_.push_back(item);
}

QLayoutItem* KyFlowLayout::itemAt(int index) const {
    return index >= 0 && index < count() ? items_[size_t(index)] : nullptr;
}

QLayoutItem* KyFlowLayout::takeAt(int index) {
    if (index < 0 || index >= count()) return nullptr;
    QLayoutItem* item = items_[size_t(index)];
    items_.erase(items_.begin() + index);
    return item;
}

int KyFlowLayout::heightForWidth(int width) const {
    // A zero-height rectangle is enough because only the width decides where lines break.
    return place(QRect(0, 0, width, 0), false);
}

int KyFlowLayout::contentsHeightGet(int width) const {
    // With no items this returns 0 instead of the margins.
    return items_.empty() ? 0 : heightForWidth(width);
}

QSize KyFlowLayout::minimumSize() const {
    QSize size;
    for (const QLayoutItem* item : items_) size = size.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize KyFlowLayout::sizeHint() const {
    return minimumSize();
}

void KyFlowLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    place(rect, true);
}

int KyFlowLayout::place(const QRect& rect, bool apply) const {
    const QMargins m = contentsMargins();
    const QRect area = rect.marginsRemoved(m);
    int x = area.x();
    int y = area.y();
    int lineHeight = 0;
    for (QLayoutItem* item : items_) {
        // Hidden widgets take no room.
        if (item->widget() && item->widget()->isHidden()) continue;
        const QSize hint = item->sizeHint();
        // A line is wrapped only after its first item, so an item wider than the area gets a line
        // of its own. For example, in an area from 0 to 99, an item 50 wide at x = 60 would end at
        // 110, past 100, so it moves down.
        if (x > area.x() && x + hint.width() > area.right() + 1) {
            x = area.x();
            y += lineHeight + vSpacing_;
            lineHeight = 0;
        }
        if (apply) item->setGeometry(QRect(QPoint(x, y), hint));
        x += hint.width() + hSpacing_;
        lineHeight = std::max(lineHeight, hint.height());
    }
    // y already holds the top margin. For example, with no margins and two lines each 20 high with
    // a spacing of 2, this gives 22 + 20 = 42.
    return y + lineHeight - rect.y() + m.bottom();
}
