/*
 * Moves items between two partner list boxes by drag and drop: startDrag wraps the current item
 * and its list in an ItemMime, the receiving box checks through partnerItemOf that the drag came
 * from its partner and the item is still there, and itemTake moves it and runs both boxes' moved
 * handlers.
 */
#include "coregui/views/KyMoveListBox.h"

#include <QDrag>
#include <QDropEvent>

KyMoveListBox::ItemMime::ItemMime(QListWidget* l, QListWidgetItem* i) : list(l), item(i) {
    // The format is set with empty data; the item itself travels in the object's fields.
    setData(mimeType, {});
}

KyMoveListBox::KyMoveListBox(QWidget* parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::MoveAction);
    setAlternatingRowColors(true);
    setFocusPolicy(Qt::NoFocus);
}

void KyMoveListBox::itemTake(QListWidgetItem* item) {
    if (!partner_ || !item || item->listWidget() != partner_) return;
    // takeItem removes the item from the partner without deleting it, and addItem puts it at the
    // end of this list.
    addItem(partner_->takeItem(partner_->row(item)));
    // This list's handler runs first, then the partner's, so both sides see the move.
    if (onItemsMoved_) onItemsMoved_();
    if (partner_->onItemsMoved_) partner_->onItemsMoved_();
}

void KyMoveListBox::startDrag(Qt::DropActions) {
    QListWidgetItem* item = currentItem();
    if (!item) return;
    // The drop side moves the item; nothing is removed here afterwards.
    auto* drag = new QDrag(this);
    drag->setMimeData(new ItemMime(this, item));
    drag->exec(Qt::MoveAction);
}

QListWidgetItem* KyMoveListBox::partnerItemOf(const QMimeData* mime) const {
    const auto* m = dynamic_cast<const ItemMime*>(mime);
    if (!m || !partner_ || m->list != partner_) return nullptr;
    // The item may have left the partner, or gone, since the drag began.
    for (int i = 0; i < partner_->count(); ++i)
        if (partner_->item(i) == m->item) return m->item;
    return nullptr;
}

void KyMoveListBox::dragEnterEvent(QDragEnterEvent* e) {
    // An entering drag is judged as a move over the list, so a drag from anywhere else is refused
    // at once.
    dragMoveEvent(e);
}

bool KyMoveListBox::dragDrop(const QMimeData* data) {
    QListWidgetItem* item = partnerItemOf(data);
    if (item) itemTake(item);
    return item != nullptr;
}

void KyMoveListBox::dragMoveEvent(QDragMoveEvent* e) {
    if (dragOver(e->mimeData())) {
        e->setDropAction(Qt::MoveAction);
        e->accept();
    } else {
        e->ignore();
    }
}

void KyMoveListBox::dropEvent(QDropEvent* e) {
    if (!dragDrop(e->mimeData())) {
        e->ignore();
        return;
    }
    e->setDropAction(Qt::MoveAction);
    e->accept();
}
