/*
 * Shows the tiles of its model on a canvas inside a scroll area, giving each tile on a page a
 * frame that serves as its host, placed by the tile's cells. Model signals drive it: a layout
 * change syncs the hosts, a page change scrolls, and a selection change restyles each host.
 * hostsSync loads hosts for newly shown tiles, places the kept ones anew and drops the rest
 * through hostDrop, which calls the unload callback before it deletes a host. Mouse events on the
 * canvas reach mouseHandle through the event filter; pressed_, pressPos_ and dragging_ carry a
 * press over to its release.
 */
#include "widgets/KyTileList.h"

#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>

#include "kycore_gui/KyControl.h"

KyTileList::KyTileList(QWidget* parent) : QScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The canvas keeps the size hostsSync gives it; that size sets how far the view scrolls.
    setWidgetResizable(false);
    canvas_ = new QWidget;
    canvas_->setObjectName("tileCanvas");
    canvas_->installEventFilter(this);
    setWidget(canvas_);
    viewport()->setAutoFillBackground(false);
    canvas_->setAutoFillBackground(false);
    connect(&model_, &KyTileListModel::layoutChanged, this, [this] { hostsSync(); });
    connect(&model_, &KyTileListModel::pageChanged, this, [this](int page) { pageShow(page); });
    connect(&model_, &KyTileListModel::selectedChanged, this, [this](int) {
        for (int i = 0; i < model_.countGet(); ++i)
            if (QWidget* w = hostGet(i)) {
                // Repolishing makes the style sheet look at the changed property again.
                w->setProperty("selected", i == model_.selectedGet());
                KyControl::repolish(w);
            }
    });
}

KyTileList::~KyTileList() {
    // The views go back to their owner before the hosts go.
    while (!hosts_.empty()) hostDrop(hosts_.begin());
}

void KyTileList::cellSizeSet(QSize size) {
    if (size == cell_) return;
    cell_ = size;
    hostsSync();
}

QSize KyTileList::fitGet() const {
    return KyTileListModel::fitGet(size(), cell_, gapGet());
}

int KyTileList::pageHeight() const {
    // The rows plus one gap each, plus a gap at the bottom: 2 rows of 240 give 2 * 248 + 8 = 504.
    return model_.rowsGet() * (cell_.height() + kGap) + kGap;
}

QRect KyTileList::tileRect(const KyTile& tile) const {
    const QRect& c = tile.cells;
    // With 320 by 240 cells and 2 rows per page, a tile at cell (1, 0), two cells wide, on page 1
    // lies at x 8 + 328 = 336, y 504 + 8 = 512, and is 2 * 320 + 8 = 648 wide.
    const int x = kGap + c.x() * (cell_.width() + kGap);
    const int y = tile.page * pageHeight() + kGap + c.y() * (cell_.height() + kGap);
    return {x, y, c.width() * cell_.width() + (c.width() - 1) * kGap,
            c.height() * cell_.height() + (c.height() - 1) * kGap};
}

// Hosts follow the shown tiles: new ones are loaded, gone ones unloaded, the
// rest only placed anew.
void KyTileList::hostsSync() {
    // One repaint for the whole pass.
    canvas_->setUpdatesEnabled(false);
    // Only tiles with a page of 0 or more are shown, keyed by tile key so that a host survives a
    // change of its tile's index.
    std::map<uint64_t, int> shown;
    for (int i = 0; i < model_.countGet(); ++i)
        if (model_.tileGet(i).page >= 0) shown[model_.tileGet(i).key] = i;
    // it++ moves the iterator on before hostDrop erases the entry it pointed to.
    for (auto it = hosts_.begin(); it != hosts_.end();)
        if (!shown.count(it->first))
            hostDrop(it++);
        else
            ++it;
    // At least one page high, even while the model has no pages.
    canvas_->resize(kGap + model_.columnsGet() * (cell_.width() + kGap),
                    std::max(1, model_.pageCountGet()) * pageHeight());
    for (const auto& [key, index] : shown) {
        const KyTile& tile = model_.tileGet(index);
        auto it = hosts_.find(key);
        const bool fresh = it == hosts_.end();
        if (fresh) {
            auto* w = new QFrame(canvas_);
            w->setObjectName("tileHost");
            w->setAttribute(Qt::WA_StyledBackground);
            KyControl::styleLookupSet(w, "tileHost");
            it = hosts_.emplace(key, Host{w, tile}).first;
        }
        // The stored tile is refreshed on every pass, so the unload callback gets the tile as last
        // placed.
        it->second.tile = tile;
        QWidget* w = it->second.widget;
        w->setProperty("selected", index == model_.selectedGet());
        w->setGeometry(tileRect(tile));
        if (fresh) {
            // The load callback runs once the host is placed and shown.
            w->show();
            if (onLoadTile_) onLoadTile_(tile, w);
        }
    }
    canvas_->setUpdatesEnabled(true);
}

void KyTileList::hostDrop(std::map<uint64_t, Host>::iterator it) {
    QWidget* w = it->second.widget;
    // A copy, since the entry is gone after erase.
    const KyTile tile = it->second.tile;
    hosts_.erase(it);
    // Unloading first lets the callback take the view out before the host, its parent, is deleted.
    if (onUnloadTile_) onUnloadTile_(tile, w);
    delete w;
}

QWidget* KyTileList::hostGet(int index) const {
    if (index < 0 || index >= model_.countGet()) return nullptr;
    auto it = hosts_.find(model_.tileGet(index).key);
    return it == hosts_.end() ? nullptr : it->second.widget;
}

void KyTileList::tileRepaint(int index) {
    if (QWidget* w = hostGet(index)) w->update();
}

void KyTileList::pageShow(int page) {
    verticalScrollBar()->setValue(page * pageHeight());
}

int KyTileList::tileAt(QPoint canvasPos) const {
    for (int i = 0; i < model_.countGet(); ++i) {
        const KyTile& t = model_.tileGet(i);
        if (t.page >= 0 && tileRect(t).contains(canvasPos)) return i;
    }
    return -1;
}

bool KyTileList::eventFilter(QObject* watched, QEvent* e) {
    if (watched == canvas_ && mouseHandle(e)) return true;
    return QScrollArea::eventFilter(watched, e);
}

// Press and release on one tile: a click. While reordering is on, a press
// that moves on becomes a drag, and its release over another tile moves the
// pressed tile there.
bool KyTileList::mouseHandle(QEvent* e) {
    if (e->type() != QEvent::MouseButtonPress && e->type() != QEvent::MouseMove &&
        e->type() != QEvent::MouseButtonRelease)
        return false;
    auto* me = static_cast<QMouseEvent*>(e);
    const QPoint pos = me->position().toPoint();
    if (e->type() == QEvent::MouseButtonPress) {
        // Other buttons are left to the canvas.
        if (me->button() != Qt::LeftButton) return false;
        pressed_ = tileAt(pos);
        pressPos_ = pos;
        dragging_ = false;
        // A press on empty canvas is not taken, and pressed_ stays -1, so its moves and release
        // are let through as well.
        return pressed_ >= 0;
    }
    if (pressed_ < 0) return false;
    if (e->type() == QEvent::MouseMove) {
        if (model_.isReordering() &&
            (pos - pressPos_).manhattanLength() >= QApplication::startDragDistance()) {
            dragging_ = true;
            canvas_->setCursor(Qt::ClosedHandCursor);
        }
        return true;
    }
    // The state is copied and reset before acting, so the next press starts clean whatever the
    // callbacks do.
    const int pressed = pressed_;
    const int target = tileAt(pos);
    const bool dragged = dragging_;
    pressed_ = -1;
    dragging_ = false;
    canvas_->unsetCursor();
    if (dragged) {
        // A drop on empty canvas or back on the same tile moves nothing.
        if (target >= 0 && target != pressed) model_.tileMove(pressed, target);
    } else if (target == pressed) {
        // A click on the selected tile clears the selection; one on any other tile selects it.
        model_.selectedSet(model_.selectedGet() == pressed ? -1 : pressed);
        if (onTileClick_) onTileClick_(pressed);
    }
    return true;
}
