#pragma once
// What a tile list holds, apart from its widgets: the tiles in their order
// (each with its data string, a guarded pointer to the view it hosts, and its
// row and column spans), the grid of columns and rows that the list fits to
// its size, the pages the shown tiles flow onto, a selected tile, and a
// filter that asks a callback per tile. Changes made between beginUpdate and
// endUpdate are laid out once, at the last endUpdate. GUI thread only.
#include <QObject>
#include <QPointer>
#include <QRect>
#include <functional>
#include <vector>

#include "kycore/KyString.h"

struct KyTile {
    uint64_t key = 0;  // unique in its list, for the tile's whole life
    KyString dataString;
    QPointer<QObject> view;  // the view may go on its own: the pointer then reads null
    int rowSpan = 1;
    int columnSpan = 1;
    bool shown = true;  // by the filter
    // Where the last layout put it, in cells of its page (empty while hidden).
    int page = -1;
    QRect cells;
};

class KyTileListModel : public QObject {
    Q_OBJECT
public:
    // Decides whether a tile shows under a filter text.
    using Filter = std::function<bool(const KyTile& tile, const KyString& filterText)>;

    // The columns and rows of cw by rh cells with gaps gx, gy that fit w by h:
    // (w - gx) / (gx + cw) and (h - gy) / (gy + rh), each at least 1.
    static QSize fitGet(QSize size, QSize cell, QSize gap);

    int countGet() const { return int(tiles_.size()); }
    const KyTile& tileGet(int index) const { return tiles_.at(size_t(index)); }
    // The first tile with that data string; -1 for none or an empty text.
    int indexOf(const KyString& dataString) const;
    int indexOfView(const QObject* view) const;

    // Returns the new tile's index (the last).
    int tileAdd(const KyString& dataString, QObject* view);
    void tileRemove(int index);
    void tileMove(int from, int to);
    void dataStringSet(int index, const KyString& dataString);
    void rowSpanSet(int index, int span);
    void columnSpanSet(int index, int span);

    // The grid; at least one column and one row.
    void gridSet(int columns, int rows);
    int columnsGet() const { return columns_; }
    int rowsGet() const { return rows_; }
    int pageCountGet() const { return pageCount_; }
    int pageGet() const { return page_; }
    void pageSet(int page);

    int selectedGet() const { return selected_; }
    void selectedSet(int index);

    void filterSet(Filter filter) { filter_ = std::move(filter); }
    // Asks the filter about every tile; without a filter every tile shows.
    void filterApply(const KyString& text);
    void filterClear();
    bool isFiltered() const { return filtered_; }
    const KyString& filterTextGet() const { return filterText_; }

    void reorderingSet(bool on) { reordering_ = on; }
    bool isReordering() const { return reordering_; }

    void beginUpdate() { ++updating_; }
    void endUpdate();
    bool isUpdating() const { return updating_ > 0; }
    // How many layouts ran (tests count the passes).
    int layoutCountGet() const { return layouts_; }

signals:
    // The tiles were laid out anew (positions, spans, shown tiles).
    void layoutChanged();
    void pageChanged(int page);
    void selectedChanged(int index);

private:
    void changed();
    void layout();
    void shownUpdate(int index);

    std::vector<KyTile> tiles_;
    int columns_ = 1;
    int rows_ = 1;
    int pageCount_ = 0;
    int page_ = 0;
    int selected_ = -1;
    Filter filter_;
    bool filtered_ = false;
    KyString filterText_;
    bool reordering_ = false;
    int updating_ = 0;
    bool dirty_ = false;
    int layouts_ = 0;
    uint64_t keyNext_ = 1;
};
