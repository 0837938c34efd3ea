// The tile list's model without widgets: fitting, flowing tiles onto pages,
// order, selection, the per-tile filter and one layout per update.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMouseEvent>

#include "widgets/KyTileList.h"
#include "widgets/KyTileListModel.h"

namespace {

// Joins each tile's data string in model order, for example "ACDB".
std::string order(const KyTileListModel& m) {
    std::string s;
    for (int i = 0; i < m.countGet(); ++i) s += m.tileGet(i).dataString.toStdString();
    return s;
}

}  // namespace

TEST(KyTileListModel, FitsColumnsAndRowsToTheSize) {
    // Each column needs its cell width plus one gap, with one more gap at the start, so n columns
    // need 8 + n·328 px and n rows need 8 + n·248 px. For 1920×1080 that gives (1920 − 8) / 328 =
    // 5 columns and (1080 − 8) / 248 = 4 rows. A size smaller than one cell still gets one.
    const QSize cell(320, 240), gap(8, 8);
    struct Case {
        QSize size;
        int columns, rows;
    } cases[] = {
        {{100, 100}, 1, 1},  // narrower than one column
        {{0, 0}, 1, 1},      //
        {{336, 256}, 1, 1},  // 8 + 320 + 8: exactly one
        {{664, 504}, 2, 2},  // exactly two
        {{663, 503}, 1, 1},  // one pixel short of two
        {{992, 752}, 3, 3},  // exactly three
        {{991, 751}, 2, 2},  // one pixel short of three
        {{1920, 1080}, 5, 4},
    };
    for (const Case& c : cases) {
        const QSize fit = KyTileListModel::fitGet(c.size, cell, gap);
        EXPECT_EQ(fit.width(), c.columns) << c.size.width();
        EXPECT_EQ(fit.height(), c.rows) << c.size.height();
    }
}

TEST(KyTileListModel, TilesFlowInOrderOntoPagesWithSpansCutToTheGrid) {
    KyTileListModel m;
    // The grid has three columns and two rows per page, as E's width being cut to 3 shows.
    m.gridSet(3, 2);
    for (const char* s : {"A", "B", "C", "D", "E"}) m.tileAdd(s, nullptr);
    m.columnSpanSet(1, 2);  // B two wide
    m.rowSpanSet(2, 2);     // C two high
    m.columnSpanSet(4, 9);  // E wider than the grid: all columns
    EXPECT_EQ(m.tileGet(0).cells, QRect(0, 0, 1, 1));
    EXPECT_EQ(m.tileGet(1).cells, QRect(1, 0, 2, 1));
    EXPECT_EQ(m.tileGet(0).page, 0);
    EXPECT_EQ(m.tileGet(1).page, 0);
    // C is two rows high: only a column's full height holds it, on the next page.
    EXPECT_EQ(m.tileGet(2).page, 1);
    EXPECT_EQ(m.tileGet(2).cells, QRect(0, 0, 1, 2));
    EXPECT_EQ(m.tileGet(3).page, 1);
    EXPECT_EQ(m.tileGet(3).cells, QRect(1, 0, 1, 1));
    // E needs a whole row of three. On page 1, row 0 has only column 2 free and row 1 only columns
    // 1–2, so E starts page 2, which makes three pages.
    EXPECT_EQ(m.tileGet(4).page, 2);
    EXPECT_EQ(m.tileGet(4).cells, QRect(0, 0, 3, 1));
    EXPECT_EQ(m.pageCountGet(), 3);

    // Wider grid: everything on one page.
    m.gridSet(4, 3);
    // On 4×3, A, B and C fill row 0, D starts row 1 and E takes row 2, so everything fits on one
    // page. E's stored span of 9 is now cut to 4, so the cut happens at layout rather than when
    // the span is set.
    EXPECT_EQ(m.pageCountGet(), 1);
    EXPECT_EQ(m.tileGet(4).cells.width(), 4);
}

TEST(KyTileListModel, OrderSelectionAndDataStrings) {
    KyTileListModel m;
    for (const char* s : {"A", "B", "C", "D"}) m.tileAdd(s, nullptr);
    m.selectedSet(1);
    // The selection follows its tile: B was selected at 1 and is at 3 after the move.
    m.tileMove(1, 3);
    EXPECT_EQ(order(m), "ACDB");
    EXPECT_EQ(m.selectedGet(), 3);
    // Moving A from 0 to 2 shifts C and D down but leaves B, and with it the selection, at 3.
    m.tileMove(0, 2);
    EXPECT_EQ(order(m), "CDAB");
    EXPECT_EQ(m.selectedGet(), 3);
    // Removing a tile before the selected one shifts the selection down: C goes, so B is now at 2.
    // Removing the selected tile itself then sets the selection to −1.
    m.tileRemove(0);
    EXPECT_EQ(m.selectedGet(), 2);
    m.tileRemove(2);
    EXPECT_EQ(m.selectedGet(), -1);
    EXPECT_EQ(order(m), "DA");
    EXPECT_EQ(m.indexOf("A"), 1);
    // An empty text matches no tile.
    EXPECT_EQ(m.indexOf(""), -1);
    // indexOf follows the changed data string, so the old text no longer finds the tile.
    m.dataStringSet(1, "Z");
    EXPECT_EQ(m.indexOf("A"), -1);
    EXPECT_EQ(m.indexOf("Z"), 1);
    // Keys stay with their tiles.
    const uint64_t key = m.tileGet(0).key;
    m.tileMove(0, 1);
    EXPECT_EQ(m.tileGet(1).key, key);
}

TEST(KyTileListModel, TheFilterAsksPerTileAndClearingShowsAll) {
    KyTileListModel m;
    for (const char* s : {"ab1", "xy", "AB2"}) m.tileAdd(s, nullptr);
    std::vector<std::string> asked;
    // The filter is called with each tile and the applied text. It compares in capitals, so "ab"
    // keeps "ab1" and "AB2".
    m.filterSet([&](const KyTile& t, const KyString& text) {
        asked.push_back(t.dataString.toStdString());
        return t.dataString.toUpper().contains(text.toUpper());
    });
    m.filterApply("ab");
    // Every tile is asked once, in model order.
    EXPECT_EQ(asked, (std::vector<std::string>{"ab1", "xy", "AB2"}));
    EXPECT_TRUE(m.tileGet(0).shown);
    EXPECT_FALSE(m.tileGet(1).shown);
    // A hidden tile is placed on no page, which is shown as −1.
    EXPECT_EQ(m.tileGet(1).page, -1);
    EXPECT_TRUE(m.tileGet(2).shown);
    // A tile added under a filter is asked at once.
    m.tileAdd("zz", nullptr);
    EXPECT_FALSE(m.tileGet(3).shown);
    m.filterClear();
    for (int i = 0; i < m.countGet(); ++i) EXPECT_TRUE(m.tileGet(i).shown) << i;
}

TEST(KyTileListModel, OneUpdateLaysOutOnce) {
    KyTileListModel m;
    int layoutSignals = 0;
    QObject::connect(&m, &KyTileListModel::layoutChanged, [&] { ++layoutSignals; });
    const int before = m.layoutCountGet();
    // Brackets nest. Only the outermost endUpdate lays out, once for the ten adds, the grid change
    // and the span change together, and it emits layoutChanged once.
    m.beginUpdate();
    m.beginUpdate();
    for (int i = 0; i < 10; ++i) m.tileAdd(KyString::number(i), nullptr);
    m.gridSet(2, 2);
    m.columnSpanSet(3, 2);
    m.endUpdate();
    EXPECT_EQ(m.layoutCountGet(), before);
    m.endUpdate();
    EXPECT_EQ(m.layoutCountGet(), before + 1);
    EXPECT_EQ(layoutSignals, 1);
    // Nothing changed: no layout.
    m.beginUpdate();
    m.endUpdate();
    // Setting the grid to the size it already has lays out nothing.
    m.gridSet(2, 2);
    EXPECT_EQ(m.layoutCountGet(), before + 1);
}

TEST(KyTileList, HostsFollowTheShownTilesAndReorderingDragsMoveTiles) {
    std::vector<std::string> loads, unloads;  // outlive the list, which unloads as it goes
    KyTileList list;
    // With the 8-pixel gaps of the fit rule, 700×560 holds two 320×240 columns and two rows: (700
    // − 8) / 328 = 2 and (560 − 8) / 248 = 2.
    list.resize(700, 560);
    list.onLoadTileSet(
        [&](const KyTile& t, QWidget*) { loads.push_back(t.dataString.toStdString()); });
    list.onUnloadTileSet(
        [&](const KyTile& t, QWidget*) { unloads.push_back(t.dataString.toStdString()); });
    KyTileListModel* m = list.modelGet();
    m->gridSet(2, 2);
    for (const char* s : {"A", "B", "C"}) m->tileAdd(s, nullptr);
    // Each added tile is loaded at once, in order.
    EXPECT_EQ(loads, (std::vector<std::string>{"A", "B", "C"}));
    ASSERT_NE(list.hostGet(1), nullptr);
    // Tile 1 sits in the second column, at x = 8 + 328 (the first gap plus one cell and its gap)
    // and y = 8, with the cell's size of 320×240.
    EXPECT_EQ(list.hostGet(1)->geometry(), QRect(8 + 328, 8, 320, 240));
    m->filterSet([](const KyTile& t, const KyString&) { return t.dataString != "B"; });
    m->filterApply("x");
    // Hiding B unloads it and drops its host, so hostGet returns null.
    EXPECT_EQ(unloads, (std::vector<std::string>{"B"}));
    EXPECT_EQ(list.hostGet(1), nullptr);
    // The clicks and drags below use tiles 0 and 2, whose hosts stayed through the filter.
    m->filterClear();

    int clicked = -1;
    list.onTileClickSet([&](int i) { clicked = i; });
    list.show();
    QWidget* canvas = list.widget();
    auto at = [&](int i) { return list.hostGet(i)->geometry().center(); };
    // Events go straight to the canvas with local and global positions. A release carries no held
    // buttons, while a press or move carries the left one.
    auto send = [&](QEvent::Type type, QPoint p) {
        QMouseEvent e(type, p, canvas->mapToGlobal(p), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, {});
        QCoreApplication::sendEvent(canvas, &e);
    };
    // A click selects, a second one deselects.
    send(QEvent::MouseButtonPress, at(2));
    send(QEvent::MouseButtonRelease, at(2));
    EXPECT_EQ(clicked, 2);
    EXPECT_EQ(m->selectedGet(), 2);
    send(QEvent::MouseButtonPress, at(2));
    send(QEvent::MouseButtonRelease, at(2));
    EXPECT_EQ(m->selectedGet(), -1);
    // A drag without reordering moves nothing.
    const QPoint from = at(0), to = at(2);
    send(QEvent::MouseButtonPress, from);
    send(QEvent::MouseMove, to);
    send(QEvent::MouseButtonRelease, to);
    EXPECT_EQ(order(*m), "ABC");
    m->reorderingSet(true);
    send(QEvent::MouseButtonPress, from);
    send(QEvent::MouseMove, to);
    send(QEvent::MouseButtonRelease, to);
    // With reordering on, the same drag moves A to C's index, 2, which gives BCA.
    EXPECT_EQ(order(*m), "BCA");
}
