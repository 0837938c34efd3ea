/*
 * Keeps the tiles in a vector and places them on pages of a columns-by-rows grid. The tile
 * mutators check their index, edit the vector, re-ask the filter where a data string or the filter
 * changed, and then call changed(). changed() marks the model dirty and lays out at once unless a
 * beginUpdate/endUpdate bracket is open, in which case the last endUpdate lays out if anything
 * changed. layout() writes each tile's page and cells, sets the page count and pulls the current
 * page back into range. The selection index follows the selected tile through removes and moves.
 */
#include "widgets/KyTileListModel.h"

#include <algorithm>

// Example: a length of 500 with cells of 100 and gaps of 10 gives a step of 110 and (500 - 10) /
// 110 = 4, since four cells and five gaps take 450. A length shorter than one cell, or smaller
// than the gap, still gives 1, and a step of zero or less gives 1 without dividing.
QSize KyTileListModel::fitGet(QSize size, QSize cell, QSize gap) {
    auto fit = [](int length, int unit, int g) {
        const int step = g + unit;
        return step > 0 ? std::max(1, (length - g) / step) : 1;
    };
    return {fit(size.width(), cell.width(), gap.width()),
            fit(size.height(), cell.height(), gap.height())};
}

int KyTileListModel::indexOf(const KyString& dataString) const {
    // An empty text never matches, not even a tile whose data string is empty.
    if (dataString.isEmpty()) return -1;
    for (int i = 0; i < countGet(); ++i)
        if (tiles_[size_t(i)].dataString == dataString) return i;
    return -1;
}

int KyTileListModel::indexOfView(const QObject* view) const {
    if (!view) return -1;
    for (int i = 0; i < countGet(); ++i)
        if (tiles_[size_t(i)].view == view) return i;
    return -1;
}

int KyTileListModel::tileAdd(const KyString& dataString, QObject* view) {
    KyTile tile;
    // keyNext_ only grows, so a removed tile's key is never given again.
    tile.key = keyNext_++;
    tile.dataString = dataString;
    tile.view = view;
    tiles_.push_back(tile);
    const int index = countGet() - 1;
    // The new tile is asked of the filter at once, so an applied filter can hide it from its first
    // layout.
    shownUpdate(index);
    changed();
    return index;
}

void KyTileListModel::tileRemove(int index) {
    if (index < 0 || index >= countGet()) return;
    tiles_.erase(tiles_.begin() + index);
    // Removing the selected tile clears the selection through selectedSet, which emits
    // selectedChanged. Removing an earlier tile only shifts the index, with no signal. For
    // example, with tile 3 selected, removing tile 1 leaves tile 2 selected.
    if (selected_ == index)
        selectedSet(-1);
    else if (selected_ > index)
        --selected_;
    changed();
}

void KyTileListModel::tileMove(int from, int to) {
    if (from < 0 || from >= countGet() || to < 0 || to >= countGet() || from == to) return;
    const KyTile tile = tiles_[size_t(from)];
    tiles_.erase(tiles_.begin() + from);
    tiles_.insert(tiles_.begin() + to, tile);
    // Example: with tiles A B C D and C selected (2), moving 0 to 3 gives B C D A and index 1 by
    // the first shift. Moving 3 to 1 instead gives A D B C and index 3 by the second. These shifts
    // change selected_ without emitting selectedChanged.
    if (selected_ == from)
        selected_ = to;
    else if (from < selected_ && selected_ <= to)
        --selected_;
    else if (to <= selected_ && selected_ < from)
        ++selected_;
    changed();
}

void KyTileListModel::dataStringSet(int index, const KyString& dataString) {
    if (index < 0 || index >= countGet() || tiles_[size_t(index)].dataString == dataString) return;
    tiles_[size_t(index)].dataString = dataString;
    shownUpdate(index);
    changed();
}

void KyTileListModel::rowSpanSet(int index, int span) {
    // A span below 1 is stored as 1. A span wider than the grid is kept as given and only cut to
    // the grid by layout().
    if (index < 0 || index >= countGet() || tiles_[size_t(index)].rowSpan == span) return;
    tiles_[size_t(index)].rowSpan = std::max(1, span);
    changed();
}

void KyTileListModel::columnSpanSet(int index, int span) {
    if (index < 0 || index >= countGet() || tiles_[size_t(index)].columnSpan == span) return;
    tiles_[size_t(index)].columnSpan = std::max(1, span);
    changed();
}

void KyTileListModel::gridSet(int columns, int rows) {
    columns = std::max(1, columns);
    rows = std::max(1, rows);
    // The values are raised to 1 before the comparison, so asking for 0 columns on a one-column
    // grid changes nothing.
    if (columns == columns_ && rows == rows_) return;
    columns_ = columns;
    rows_ = rows;
    changed();
}

void KyTileListModel::pageSet(int page) {
    // With no pages the range is just 0. Changing the page only emits pageChanged; it does not lay
    // out.
    page = std::clamp(page, 0, std::max(0, pageCount_ - 1));
    if (page == page_) return;
    page_ = page;
    emit pageChanged(page);
}

void KyTileListModel::selectedSet(int index) {
    // Any index out of range, including one below -1, means no selection.
    if (index < -1 || index >= countGet()) index = -1;
    if (index == selected_) return;
    selected_ = index;
    emit selectedChanged(index);
}

void KyTileListModel::filterApply(const KyString& text) {
    // Unlike filterClear, this always re-asks every tile, even when the text is the same.
    filtered_ = true;
    filterText_ = text;
    for (int i = 0; i < countGet(); ++i) shownUpdate(i);
    changed();
}

void KyTileListModel::filterClear() {
    if (!filtered_) return;
    filtered_ = false;
    filterText_ = KyString();
    for (int i = 0; i < countGet(); ++i) shownUpdate(i);
    changed();
}

void KyTileListModel::shownUpdate(int index) {
    KyTile& tile = tiles_[size_t(index)];
    // A tile shows when no filter is applied or no callback is set; otherwise the callback
    // decides.
    tile.shown = !filtered_ || !filter_ || filter_(tile, filterText_);
}

void KyTileListModel::endUpdate() {
    // An extra endUpdate does not take the count below zero.
    if (updating_ > 0) --updating_;
    if (updating_ == 0 && dirty_) layout();
}

void KyTileListModel::changed() {
    // dirty_ remembers a change made during an update, for the last endUpdate.
    dirty_ = true;
    if (updating_ == 0) layout();
}

// The shown tiles flow in their order onto pages of columns by rows cells:
// each takes the first free place, at or after the place of the tile before
// it, where its spans (cut to the grid) fit; a tile that fits nowhere on the
// page starts the next one.
void KyTileListModel::layout() {
    dirty_ = false;
    ++layouts_;
    // The occupancy of the current page only, row-major: place at = row * columns_ + column.
    std::vector<bool> used(size_t(columns_ * rows_), false);
    int page = 0;
    int cursor = 0;
    bool pageUsed = false;
    auto fits = [&](int at, int cs, int rs) {
        const int r = at / columns_, c = at % columns_;
        if (c + cs > columns_ || r + rs > rows_) return false;
        for (int y = r; y < r + rs; ++y)
            for (int x = c; x < c + cs; ++x)
                if (used[size_t(y * columns_ + x)]) return false;
        return true;
    };
    for (KyTile& tile : tiles_) {
        // Reset first, so hidden tiles end with page -1 and empty cells.
        tile.page = -1;
        tile.cells = {};
        if (!tile.shown) continue;
        // Spans are cut to the grid so that every tile fits on an empty page; the fresh page's
        // place 0 then always fits.
        const int cs = std::min(tile.columnSpan, columns_);
        const int rs = std::min(tile.rowSpan, rows_);
        // The search starts at the previous tile's place, so a later tile never fills a hole left
        // before it. Example on 3 by 2: A (2 by 1) takes place 0. B (2 by 1) fails at 1 and 2 and
        // takes 3, row 1. C (1 by 1) starts at 3 and takes 5.
        int at = cursor;
        while (at < columns_ * rows_ && !fits(at, cs, rs)) ++at;
        if (at >= columns_ * rows_) {
            std::fill(used.begin(), used.end(), false);
            // The page number only advances if some tile is already on the current page.
            page += pageUsed ? 1 : 0;
            at = 0;
        }
        for (int y = at / columns_; y < at / columns_ + rs; ++y)
            for (int x = at % columns_; x < at % columns_ + cs; ++x)
                used[size_t(y * columns_ + x)] = true;
        tile.page = page;
        tile.cells = QRect(at % columns_, at / columns_, cs, rs);
        cursor = at;
        pageUsed = true;
    }
    // No shown tiles give zero pages.
    pageCount_ = pageUsed ? page + 1 : 0;
    // With zero pages the bound is 1, so any page from 1 up falls back to 0. pageChanged is
    // emitted before layoutChanged.
    if (page_ >= std::max(1, pageCount_)) pageSet(std::max(0, pageCount_ - 1));
    emit layoutChanged();
}
