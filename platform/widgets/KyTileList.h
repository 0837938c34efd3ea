#pragma once
// A tile list: the tiles of its model laid out as a grid of cells (320 by 240
// unless set otherwise) with fixed gaps, page under page in a vertical scroll.
// Each shown tile gets a host control; the load callback puts the tile's view
// into it and the unload callback takes the view out again before the host
// goes, so a view shown nowhere is parked by its owner, never left without a
// parent. A click on a tile toggles its selection and is reported; while
// reordering is on, a tile dragged onto another takes that one's place.
// GUI thread only.
#include <QScrollArea>
#include <functional>
#include <map>

#include "widgets/KyTileListModel.h"

class KyTileList : public QScrollArea {
    Q_OBJECT
public:
    // The tile as it was when its host was made or last placed.
    using TileHandler = std::function<void(const KyTile& tile, QWidget* host)>;
    using ClickHandler = std::function<void(int index)>;
    static constexpr int kGap = 8;

    explicit KyTileList(QWidget* parent = nullptr);
    ~KyTileList() override;

    KyTileListModel* modelGet() { return &model_; }
    const KyTileListModel* modelGet() const { return &model_; }

    void cellSizeSet(QSize size);
    QSize cellSizeGet() const { return cell_; }
    QSize gapGet() const { return {kGap, kGap}; }
    // The columns and rows that fit the list's present size.
    QSize fitGet() const;

    void onLoadTileSet(TileHandler h) { onLoadTile_ = std::move(h); }
    void onUnloadTileSet(TileHandler h) { onUnloadTile_ = std::move(h); }
    void onTileClickSet(ClickHandler h) { onTileClick_ = std::move(h); }

    // The host of a shown tile; null while the tile is not displayed.
    QWidget* hostGet(int index) const;
    // Repaints the tile when it is displayed.
    void tileRepaint(int index);
    // Scrolls so that the page's top shows.
    void pageShow(int page);
    // The tile under a point of the canvas; -1 for none.
    int tileAt(QPoint canvasPos) const;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    struct Host {
        QWidget* widget;
        KyTile tile;
    };
    void hostsSync();
    void hostDrop(std::map<uint64_t, Host>::iterator it);
    QRect tileRect(const KyTile& tile) const;
    int pageHeight() const;
    bool mouseHandle(QEvent* e);

    KyTileListModel model_;
    QWidget* canvas_ = nullptr;
    QSize cell_{320, 240};
    std::map<uint64_t, Host> hosts_;  // by tile key; the widgets are the canvas's children
    TileHandler onLoadTile_;
    TileHandler onUnloadTile_;
    ClickHandler onTileClick_;
    int pressed_ = -1;
    QPoint pressPos_;
    bool dragging_ = false;
};
