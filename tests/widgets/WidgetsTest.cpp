/*
 * Tests the data-set and GUI helpers one behaviour at a time: a data set grouped into a tree model
 * and shown in a grouped grid, numbers formatted for display, widget sizing and timers, the ending
 * of open update brackets, the save dialog and the workbook writer. Records builds one four-record
 * table that several tests group by groupString, with id as the record key. Widget tests show
 * their widgets and drain or idle the event loop before they measure. Dialogs are answered by a
 * DlgResponder rather than a user.
 */
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QProcess>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <cerrno>
#include <cstring>
#include <memory>

#include "db/KyDbDisplayText.h"
#include "db/TFDMemTable.h"
#include "kycore/KyException.h"
#include "kycore_gui/KyUpdateBracket.h"
#include "kycore_gui/KyUtilities.h"
#include "tests/common/DecimalCommaLocale.h"
#include "tests/common/DlgResponder.h"
#include "tests/common/GuiUtil.h"
#include "tests/common/TestUtil.h"
#include "tests/common/XlsxCells.h"
#include "widgets/KyBusySpinner.h"
#include "widgets/KyDataSetGroupModel.h"
#include "widgets/KyExpander.h"
#include "widgets/KyFlowLayout.h"
#include "widgets/KyGroupedGrid.h"
#include "widgets/KyTreeView.h"
#include "widgets/KyWidgetsUtilities.h"
#include "widgets/KyXlsxWriter.h"
#include "widgets/KyYieldingScrollArea.h"
#include "widgets/TSaveDialog.h"

namespace {

// Records: group text, id, time stamp, a formatted number, a column null in
// every row and a text; groups "A" and "B" interleave.
struct Records {
    // Four records are appended in order. Each record's seconds equal its id, so every time stamp
    // differs, and "empty" is never assigned, so it stays null.
    Records() {
        t.fieldDefAdd("groupString", ftWideString, 64);
        t.fieldDefAdd("id", ftLargeint);
        t.fieldDefAdd("ts", ftDateTime);
        // The group model shows e through this format: 1.04 becomes "1.0" and 3.26 becomes "3.3".
        t.fieldDefAdd("e", ftFloat)->SetDisplayFormat("0.0");
        t.fieldDefAdd("empty", ftFloat);
        t.fieldDefAdd("note", ftWideString, 64)->SetDisplayLabel("Note");
        t.Open();
        const struct {
            const char* group;
            long long id;
            double e;
            const char* note;
        } rows[] = {{"A", 10, 1.04, "<b>x</b>"},
                    {"A", 11, 2.0, ""},
                    {"B", 12, 3.26, "b"},
                    {"A", 13, 4.5, "a"}};
        for (const auto& r : rows) {
            t.Append();
            t.FieldByName("groupString")->SetAsString(r.group);
            t.FieldByName("id")->SetAsLargeInt(r.id);
            t.FieldByName("ts")->SetAsDateTime(
                KyDateTime(QDateTime(QDate(2026, 3, 4), QTime(5, 6, int(r.id)))));
            t.FieldByName("e")->SetAsFloat(r.e);
            t.FieldByName("note")->SetAsString(r.note);
            t.Post();
        }
    }
    TFDMemTable t;
};

// For each group, lists "[label]" and then this column's cell for each of that group's records.
QStringList column(const KyDataSetGroupModel& m, int column) {
    QStringList out;
    for (int g = 0; g < m.rowCount(); ++g) {
        const QModelIndex group = m.index(g, 0);
        out << "[" + m.data(group).toString() + "]";
        for (int r = 0; r < m.rowCount(group); ++r)
            out << m.data(m.index(r, column, group)).toString();
    }
    return out;
}

TEST(GroupModelTest, GroupsInOnePassWithCountsAndCellsFormattedWhenShown) {
    Records rec;
    KyDataSetGroupModel m;
    m.dataSetSet(&rec.t, "groupString", "id");
    // "nosuch" is not a field of the data set, yet it still gets a column, with empty cells.
    m.columnsSet({{"e", "E"}, {"note", "Note"}, {"nosuch", "X"}});
    m.rebuild();
    ASSERT_EQ(m.groupCountGet(), 2);
    EXPECT_EQ(m.recordCountGet(), 4);
    // A text met again later joins its group; the records keep their order.
    EXPECT_EQ(column(m, 0), (QStringList{"[A (3)]", "1.0", "2.0", "4.5", "[B (1)]", "3.3"}));
    EXPECT_EQ(column(m, 1), (QStringList{"[A (3)]", "<b>x</b>", "", "a", "[B (1)]", "b"}));
    EXPECT_EQ(column(m, 2), (QStringList{"[A (3)]", "", "", "", "[B (1)]", ""}))
        << "a field the data set lacks shows nothing";
    EXPECT_EQ(m.columnCount(), 4) << "the id column follows the shown ones";
    EXPECT_EQ(column(m, m.idColumnGet()),
              (QStringList{"[A (3)]", "10", "11", "13", "[B (1)]", "12"}));
    EXPECT_EQ(m.headerData(1, Qt::Horizontal).toString(), "Note");

    // The second group row is B, whose only record is 12.
    const QModelIndex b = m.index(1, 0);
    EXPECT_TRUE(m.isGroup(b));
    EXPECT_EQ(m.idGet(b), -1);
    EXPECT_EQ(m.idGet(m.index(0, 0, b)), 12);
    // Record 13 is the third record of group A, so it is at row 2 under group row 0.
    EXPECT_EQ(m.indexOfId(13), m.index(2, 0, m.index(0, 0)));
    EXPECT_FALSE(m.indexOfId(99).isValid());
    // Group rows are 48 px high and record rows 24 px. The yielding-area test below counts rows by
    // these heights.
    EXPECT_EQ(m.data(b, Qt::SizeHintRole).toSize().height(), 48);
    EXPECT_EQ(m.data(m.index(0, 0, b), Qt::SizeHintRole).toSize().height(), 24);
    // The empty-column test reads the stored nulls.
    EXPECT_TRUE(m.fieldHasValues("e"));
    EXPECT_FALSE(m.fieldHasValues("empty"));
    EXPECT_EQ(rec.t.RecNo(), 4) << "nothing moved the cursor";

    m.dataSetSet(&rec.t, {}, "id");
    m.rebuild();
    EXPECT_EQ(m.rowCount(), 4) << "without a group field the records are the rows";
    EXPECT_FALSE(m.isGroup(m.index(0, 0)));
    EXPECT_EQ(m.idGet(m.index(2, 0)), 12);
}

TEST(GroupModelTest, QuickLinksTakeTheDescriptionsOrderAndSkipMissingFields) {
    Records rec;
    TFDMemTable infos;
    infos.fieldDefAdd("name", ftWideString, 32);
    infos.Open();
    // "gone" is not a field of rec.t and must be skipped. The kept columns follow the order in
    // infos, note before e.
    for (const char* n : {"note", "gone", "e"}) {
        infos.Append();
        infos.FieldByName("name")->SetAsString(n);
        infos.Post();
    }
    infos.First();
    KyDataSetGroupModel m;
    m.dataSetSet(&rec.t, "groupString", "id");
    KyUtilities::gridQuickLinksInit(&m, &infos, &rec.t);
    ASSERT_EQ(m.columnsGet().size(), 2u);
    EXPECT_EQ(m.columnsGet()[0].fieldName, "note");
    // The header is the field's display label, "Note"; e has no label, so its header is its name.
    EXPECT_EQ(m.columnsGet()[0].header, "Note");
    EXPECT_EQ(m.columnsGet()[1].fieldName, "e");
    EXPECT_EQ(m.columnsGet()[1].header, "e");
    // The infos cursor must be left on the first record, where First put it.
    EXPECT_EQ(infos.RecNo(), 1);
    infos.Close();
    // Reading from a closed infos table throws KyException.
    EXPECT_THROW(KyUtilities::gridQuickLinksInit(&m, &infos, &rec.t), KyException);
}

TEST(DisplayTextTest, NumbersFollowTheirFormat) {
    const struct {
        const char* format;
        double value;
        const char* text;
    } cases[] = {
        {"0.0", 3.14159, "3.1"},         {"0.00", 2, "2.00"},          {"%0.1f", 12.345, "12.3"},
        {"%0.3f", 0.5, "0.500"},         {"", 0.25, "0.25"},           {"0", 2.6, "3"},
        {"#,##0", 1234567, "1,234,567"}, {"0.000", -1.0005, "-1.000"},
    };
    // The saved default is restored after the loop. A failing EXPECT does not return, so the
    // restore runs even when a case fails.
    const QLocale saved;
    // The C locale fixes the decimal point and the thousands comma that the expected texts use.
    QLocale::setDefault(QLocale::c());
    // The cases cover picture formats, printf-style formats such as "%0.1f", an empty format that
    // gives "0.25", rounding to a whole "3", and "#,##0" grouping thousands.
    for (const auto& c : cases)
        EXPECT_EQ(KyDbDisplayText::numberFormat(c.value, c.format), c.text) << c.format;
    QLocale::setDefault(saved);
}

TEST(FlowLayoutTest, WrapsAtTheWidthAndTakesNoHeightWithoutItems) {
    QWidget host;
    auto* flow = new KyFlowLayout(&host, 2, 2);
    // With no items the layout needs no height at any width.
    EXPECT_EQ(flow->contentsHeightGet(100), 0);
    for (int i = 0; i < 5; ++i) {
        auto* w = new QLabel(&host);
        w->setFixedSize(40, 20);
        flow->addWidget(w);
    }
    // 40 + 2 + 40 fits 100; the third wraps: three lines.
    EXPECT_EQ(flow->heightForWidth(100), 3 * 20 + 2 * 2);
    // At 300 px, five widgets take 5·40 + 4·2 = 208 px, which is one line of 20.
    EXPECT_EQ(flow->heightForWidth(300), 20);
    flow->setGeometry(QRect(0, 0, 100, 64));
    // The third item starts the second line at y = 20 + 2.
    EXPECT_EQ(flow->itemAt(2)->geometry().topLeft(), QPoint(0, 22));
    // The second item sits to the right of the first, at x = 40 + 2.
    EXPECT_EQ(flow->itemAt(1)->geometry().topLeft(), QPoint(42, 0));
}

TEST(ExpanderTest, HeightFollowsTheState) {
    KyExpander e;
    e.contentSizeSet(96);
    const int header = e.headerHeightGet();
    // Collapsed, the expander is as high as its header alone.
    EXPECT_EQ(e.height(), header);
    e.expandedSet(true);
    EXPECT_EQ(e.height(), header + 96);
    // Clicking the button toggles the expander, here collapsing it again.
    e.buttonGet()->click();
    EXPECT_FALSE(e.isExpanded());
    EXPECT_EQ(e.height(), header);
}

// A bracket that notes when its last update ends.
class NotingWidget : public QWidget, public KyUpdateBracket {
public:
    // log_ refers to the caller's list, which must outlive the widget.
    NotingWidget(QWidget* parent, const char* name, QStringList& log) : QWidget(parent), log_(log) {
        setObjectName(name);
    }

protected:
    // Runs when the widget's last bracket ends and appends the widget's name, so the test can read
    // the order in which brackets were ended.
    void updateEnded() override { log_ << objectName(); }

private:
    QStringList& log_;
};

// The arc turns only while shown: a hidden spinner keeps no timer running,
// and turns on again once shown.
// A text that wraps gets a row as high as its lines at the width its cell
// has: its column's less the indentation of its depth, or the whole row's for
// a row whose first cell spans it; and again when the column is widened.
TEST(TreeViewTest, ARowIsAsHighAsItsTextWrappedToItsCell) {
    const QString text = "Lorem ipsum dolor sit amet, consectetur adipiscing elit";
    QStandardItemModel model(0, 2);
    auto* parent = new QStandardItem("p");
    auto* child = new QStandardItem(text);
    parent->appendRow({child, new QStandardItem("v")});
    auto* spanned = new QStandardItem(text);
    // Setting ExtendedRole on the first cell makes it span the whole row.
    spanned->setData(true, KyTreeView::ExtendedRole);
    model.appendRow({parent, new QStandardItem("v")});
    model.appendRow({spanned, new QStandardItem()});
    KyTreeView tree;
    tree.setModel(&model);
    // Without stretching, both columns keep exactly 120 px.
    tree.header()->setStretchLastSection(false);
    tree.setColumnWidth(0, 120);
    tree.setColumnWidth(1, 120);
    tree.expandAll();
    tree.resize(260, 400);
    tree.show();
    // idleWait lets the tree lay out its rows before their heights are read.
    testutil::idleWait();
    const QFontMetrics fm(tree.font());
    const auto linesOf = [&](const QModelIndex& i) {
        // Integer division, so row padding smaller than one line spacing does not count as a line.
        return tree.visualRect(i).height() / fm.lineSpacing();
    };
    const QModelIndex c = model.indexFromItem(child);
    const QModelIndex s = model.indexFromItem(spanned);
    // In 120 px less two indentations the text takes four lines or more; on
    // the row's whole width, fewer but more than one.
    EXPECT_GE(linesOf(c), 4);
    EXPECT_GE(linesOf(s), 2);
    EXPECT_LT(linesOf(s), linesOf(c));
    // This width holds the whole text plus two indentations and a 20 px margin, so the child row
    // should take one line.
    tree.setColumnWidth(0, fm.horizontalAdvance(text) + 2 * tree.indentation() + 20);
    testutil::idleWait();
    EXPECT_EQ(linesOf(c), 1);
}

TEST(BusySpinnerTest, TurnsWhileAnimatingAndShownOnly) {
    QWidget window;
    auto* spinner = new KyBusySpinner(&window);
    // The spinner's own timer, found as its child, shows whether it is turning.
    const QTimer* timer = spinner->findChild<QTimer*>();
    ASSERT_NE(timer, nullptr);
    // Each step acts, then states whether the spinner should be animating and whether its timer
    // should run. The timer runs only while animating and shown, and hiding either the spinner or
    // its window stops it.
    struct Step {
        const char* what;
        std::function<void()> act;
        bool animating, ticking;
    } steps[] = {
        {"animating, never shown", [&] { spinner->animatingSet(true); }, true, false},
        {"shown", [&] { window.show(); }, true, true},
        {"its window hidden", [&] { window.hide(); }, true, false},
        {"shown again", [&] { window.show(); }, true, true},
        {"itself hidden", [&] { spinner->hide(); }, true, false},
        {"itself shown", [&] { spinner->show(); }, true, true},
        {"stopped", [&] { spinner->animatingSet(false); }, false, false},
        {"its window hidden and shown", [&] { window.hide(), window.show(); }, false, false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        EXPECT_EQ(spinner->isAnimating(), s.animating);
        EXPECT_EQ(timer->isActive(), s.ticking);
    }
    // The window is still shown from the last step, so animating again must advance the angle.
    // waitFor polls until it changes.
    spinner->animatingSet(true);
    const int angle = spinner->angleGet();
    EXPECT_TRUE(testutil::waitFor([&] { return spinner->angleGet() != angle; }));
}

TEST(DanglingUpdateUnlockTest, EndsEveryOpenBracketDeepestFirst) {
    QStringList ended;
    QWidget frame;
    auto* outer = new NotingWidget(&frame, "outer", ended);
    auto* inner = new NotingWidget(outer, "inner", ended);
    auto* grid = new KyGroupedGrid(&frame);
    auto* plain = new QWidget(&frame);
    auto* plainChild = new QWidget(plain);
    // The grid's bracket is opened twice, outer's and inner's once each, and plain has updates
    // turned off directly.
    grid->BeginUpdate();
    grid->BeginUpdate();
    outer->BeginUpdate();
    inner->BeginUpdate();
    plain->setUpdatesEnabled(false);
    // A null root does nothing, and the grid stays updating.
    KyUtilities::danglingUpdateUnlock(nullptr);  // nothing
    EXPECT_TRUE(grid->IsUpdating());
    // Walks the widgets under frame. It ends every open bracket at each nesting level, here both
    // of the grid's, and turns updates back on, children included.
    KyUtilities::danglingUpdateUnlock(&frame);
    EXPECT_FALSE(grid->IsUpdating());
    EXPECT_TRUE(grid->updatesEnabled());
    EXPECT_TRUE(plain->updatesEnabled());
    EXPECT_TRUE(plainChild->updatesEnabled());
    // inner is ended before its parent outer: deepest first.
    EXPECT_EQ(ended, (QStringList{"inner", "outer"}));
    KyUtilities::danglingUpdateUnlock(&frame);
    EXPECT_EQ(ended.size(), 2) << "nothing left to end";
}

TEST(GroupedGridTest, SelectionCountsRecordsAndFocusDoesNotSelectAgain) {
    Records rec;
    KyGroupedGrid grid;
    grid.resize(400, 300);
    KyDataSetGroupModel* m = grid.modelGet();
    m->dataSetSet(&rec.t, "groupString", "id");
    m->columnsSet({{"e", "E"}});
    m->rebuild();
    grid.expandAll();
    // The id column the model appends is hidden in the grid.
    EXPECT_TRUE(grid.isColumnHidden(m->idColumnGet()));
    std::vector<qint64> selected;
    QObject::connect(&grid, &KyGroupedGrid::recordSelected,
                     [&selected](qint64 id) { selected.push_back(id); });
    // Row 1 under group A is record 11.
    grid.setCurrentIndex(m->index(1, 0, m->index(0, 0)));
    EXPECT_EQ(selected, (std::vector<qint64>{11}));
    grid.setCurrentIndex(m->index(1, 0));
    EXPECT_EQ(selected.size(), 1u) << "a group row selects nothing";
    // recordFocus makes record 12 current without emitting recordSelected.
    EXPECT_TRUE(grid.recordFocus(12));
    EXPECT_EQ(grid.currentIdGet(), 12);
    EXPECT_EQ(selected.size(), 1u);
    // Selects both group rows and every record under them.
    QItemSelection all;
    for (int g = 0; g < 2; ++g) {
        const QModelIndex group = m->index(g, 0);
        all.select(group, group);
        all.select(m->index(0, 0, group), m->index(m->rowCount(group) - 1, 0, group));
    }
    grid.selectionModel()->select(all,
                                  QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // The count includes the two group rows as well as the four records: 6.
    EXPECT_EQ(grid.selectedRowCountGet(), 6);
    // Only records give ids, in the grid's order: group A's 10, 11 and 13, then B's 12.
    EXPECT_EQ(grid.selectedIdsGet(), (std::vector<int64_t>{10, 11, 13, 12}));
}

// Above a grid that keeps room for three record rows, an area whose contents grow: it takes
// what they want while there is room, then yields and scrolls; the grid never gets less.
TEST(YieldingScrollAreaTest, TakesWhatItsContentsWantUntilTheGridBelowNeedsTheRoom) {
    Records rec;
    QWidget host;
    auto* lay = new QVBoxLayout(&host);
    // Zero margins and spacing make the area's and the grid's heights add up to the host's 400.
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    auto* area = new KyYieldingScrollArea(&host);
    auto* contents = new QWidget;
    auto* rows = new QVBoxLayout(contents);
    rows->setContentsMargins(0, 0, 0, 0);
    area->contentsSet(contents);
    auto* grid = new KyGroupedGrid(&host);
    grid->modelGet()->dataSetSet(&rec.t, "groupString", "id");
    grid->modelGet()->columnsSet({{"e", "E"}});
    grid->modelGet()->rebuild();
    // The grid must keep room for three records, so its minimum height equals
    // heightForRecordRowsGet(3).
    grid->recordRowsShownMinSet(3);
    lay->addWidget(area);
    lay->addWidget(grid, 1);
    host.resize(300, 400);
    host.show();
    const int gridLeast = grid->heightForRecordRowsGet(3);
    EXPECT_EQ(grid->minimumSizeHint().height(), gridLeast);
    const auto lineAdd = [&] {
        auto* line = new QLabel("line", contents);
        line->setFixedHeight(40);
        rows->addWidget(line);
        // guiDrain lets the layouts settle before heights are read.
        testutil::guiDrain();
    };
    lineAdd();
    EXPECT_EQ(area->height(), 40) << "what its contents want";
    // The grid gets the rest: 400 − 40 = 360.
    EXPECT_EQ(grid->height(), 360);
    while (contents->sizeHint().height() < 400) lineAdd();
    EXPECT_EQ(grid->height(), gridLeast) << "the grid keeps its rows";
    EXPECT_EQ(area->height(), 400 - gridLeast) << "the area yields";
    EXPECT_TRUE(area->verticalScrollBar()->isVisible()) << "and scrolls";
    EXPECT_GE(grid->viewport()->height(), 2 * 24 + 3 * 24) << "a group row and three records";
    // Deletes every line except the one at index 0, leaving a single 40 px line.
    for (int i = rows->count() - 1; i > 0; --i) delete rows->itemAt(i)->widget();
    testutil::guiDrain();
    EXPECT_EQ(area->height(), 40) << "and follows its contents back";
}

class SaveDialogTest : public ::testing::Test {
protected:
    // Holds the folder that chosen files go into.
    QTemporaryDir dir;
    // Answers a dialog by its class name with a given result and an optional callback, and records
    // each dialog it answers.
    testutil::DlgResponder responder;
};

// Until a folder is given or a file chosen, the chooser opens in the documents folder (not the
// program's working folder); then in the chosen file's folder.
TEST_F(SaveDialogTest, OpensInTheDocumentsFolderThenWhereTheLastFileWent) {
    const QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    ASSERT_TRUE(QDir().mkpath(docs));
    // If the documents folder were the working folder, the check could not tell the two apart.
    ASSERT_NE(QDir(docs), QDir::current());
    TSaveDialog dlg;
    QString openedIn;
    // Answers OK, notes the folder the chooser opened in, checks the initial folder and picks a
    // file in the temporary folder.
    responder.answerSet("TSaveDialog", TDlgBase::mrOk, [&](TDlgBase& d) {
        auto& save = static_cast<TSaveDialog&>(d);
        openedIn = save.fileDlg_->directory().absolutePath();
        EXPECT_EQ(QDir(save.initialDirGet().qt()), QDir(docs));
        save.fileNameSet(QDir(dir.path()).filePath("a.csv"));
    });
    TDlgBase::showModal(&dlg, nullptr, {});
    // guiDrain must return true before the answers are read.
    ASSERT_TRUE(testutil::guiDrain());
    EXPECT_EQ(QDir(openedIn), QDir(docs));

    // The second showing is cancelled and must open where a.csv went. The third checks that the
    // cancel did not move it.
    responder.answerSet("TSaveDialog", TDlgBase::mrCancel, [&](TDlgBase& d) {
        openedIn = static_cast<TSaveDialog&>(d).fileDlg_->directory().absolutePath();
    });
    TDlgBase::showModal(&dlg, nullptr, {});
    ASSERT_TRUE(testutil::guiDrain());
    EXPECT_EQ(QDir(openedIn), QDir(dir.path()));
    TDlgBase::showModal(&dlg, nullptr, {});
    ASSERT_TRUE(testutil::guiDrain());
    EXPECT_EQ(QDir(openedIn), QDir(dir.path())) << "a cancelled one changes nothing";
}

TEST_F(SaveDialogTest, AnsweredFileTakesFolderAndExtension) {
    TSaveDialog dlg;
    dlg.titleSet("Export");
    dlg.initialDirSet(dir.path());
    dlg.defaultExtSet("xlsx");
    // The filter is written as pipe-separated label and pattern pairs. "All|*" becomes "All (*)",
    // while a label that already carries its pattern is kept as it is.
    dlg.filterSet("MS Excel files (*.xlsx)|*.xlsx|All|*");
    EXPECT_EQ(dlg.nameFiltersGet(), (QStringList{"MS Excel files (*.xlsx)", "All (*)"}));
    responder.answerSet("TSaveDialog", TDlgBase::mrOk,
                        [](TDlgBase& d) { static_cast<TSaveDialog&>(d).fileNameSet("out"); });
    int result = -1;
    TDlgBase::showModal(&dlg, nullptr,
                        [&result](TDlgBase*, int r, const KyVariant&) { result = r; });
    ASSERT_TRUE(testutil::guiDrain());
    EXPECT_EQ(result, TDlgBase::mrOk);
    // One entry per answered dialog, whose caption is the text given to titleSet.
    ASSERT_EQ(responder.entries.size(), 1u);
    EXPECT_EQ(responder.entries[0].caption, "Export");
    EXPECT_EQ(dlg.fileNameGet().qt(), QDir(dir.path()).filePath("out.xlsx"));
    // A name set with its own extension keeps that extension.
    dlg.fileNameSet(QDir(dir.path()).filePath("b.data"));
    EXPECT_EQ(dlg.fileNameGet().qt(), QDir(dir.path()).filePath("b.data"));

    responder.answerSet("TSaveDialog", TDlgBase::mrCancel);
    TDlgBase::showModal(&dlg, nullptr,
                        [&result](TDlgBase*, int r, const KyVariant&) { result = r; });
    ASSERT_TRUE(testutil::guiDrain());
    EXPECT_EQ(result, TDlgBase::mrCancel);
}

TEST(XlsxWriterTest, WritesTextNumbersAndDatesAndFailsWithoutTouchingTheTarget) {
    QTemporaryDir dir;
    const QString path = dir.filePath("a.xlsx");
    {
        KyXlsxWriter w(path);
        w.sheetAdd();
        w.boldTextWrite(0, 0, "Head");
        // The semicolon, apostrophe, <, & and > must all read back unchanged.
        w.textWrite(1, 0, "RM-05-K;O'Neil<&>5");
        w.numberWrite(1, 1, 2.5);
        w.dateTimeWrite(1, 2, QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7)));
        w.close();
    }
    // Each cell reads as "row, column, type, value" counted from 1, so a write to (0, 0) is "1 1".
    // The date's fraction is the time of day: 5:06:07 is 18367 s of 86400, which is 0.21258101852.
    EXPECT_EQ(testutil::xlsxCells(path),
              (QStringList{"1\t1\ttext\tHead", "2\t1\ttext\tRM-05-K;O'Neil<&>5",
                           "2\t2\tnumber\t2.5", "2\t3\tdate\t46085.21258101852"}));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"a.xlsx"})
        << "no temporary file stays";
    {
        // This writer is destroyed without close, so the file must still hold the four cells from
        // before.
        KyXlsxWriter w(path);
        w.sheetAdd();
        w.textWrite(0, 0, "never closed");
    }
    EXPECT_EQ(testutil::xlsxCells(path).size(), 4)
        << "an unfinished workbook leaves the file as it was";
    // The folder does not exist, so close throws and no file is created.
    EXPECT_THROW(
        {
            KyXlsxWriter bad(dir.filePath("missing/b.xlsx"));
            bad.sheetAdd();
            bad.close();
        },
        KyException);
    EXPECT_FALSE(QFile::exists(dir.filePath("missing/b.xlsx")));
}

// A workbook that cannot be put in place (over a folder holding a file, which rename()
// refuses to replace) leaves the folder as it was and nothing beside it, and says why.
TEST(XlsxWriterTest, AWorkbookThatCannotReplaceItsTargetLeavesItAndSaysWhy) {
    QTemporaryDir dir;
    const QString path = dir.filePath("a.xlsx");
    // The target path is a folder that holds a file.
    ASSERT_TRUE(QDir().mkpath(path + "/inside"));
    // messageOf runs the block and returns the message of the exception it throws.
    const KyString got = testutil::messageOf([&] {
        KyXlsxWriter w(path);
        w.sheetAdd();
        w.textWrite(0, 0, "new");
        w.close();
    });
    // The message names the path and the system's text for EISDIR.
    EXPECT_EQ(got.qt(), QString("Could not write '%1': %2")
                            .arg(path, QString::fromLocal8Bit(std::strerror(EISDIR))));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"a.xlsx"});
    EXPECT_TRUE(QFileInfo(path + "/inside").isDir());
}

// Qt sets the C library's locale from the environment; under a decimal comma the
// workbook's numbers, dates and widths still carry a point, as spreadsheets read them.
TEST(XlsxWriterTest, NumbersKeepTheirPointUnderADecimalCommaLocale) {
    QTemporaryDir dir;
    const QString path = dir.filePath("a.xlsx");
    {
        // Switches the C locale to a decimal comma for this block only.
        const testutil::DecimalCommaLocale comma;
        // Without an active comma locale nothing would be tested. whyGet tells why it is not
        // active.
        ASSERT_TRUE(comma.isActive()) << comma.whyGet();
        KyXlsxWriter w(path);
        w.sheetAdd();
        // Columns 0–1 are given width 14, which reads back as columns 1 to 2 at width 14.
        w.columnWidthSet(0, 1, 14);
        w.boldTextWrite(0, 0, "Head");
        w.numberWrite(1, 0, -2.5);
        w.dateTimeWrite(1, 1, QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7, 500)));
        w.close();
    }
    // With 500 ms the fraction is 18367.5 / 86400 = 0.21258680556, so milliseconds are kept.
    EXPECT_EQ(testutil::xlsxCells(path), (QStringList{"1\t1\ttext\tHead", "2\t1\tnumber\t-2.5",
                                                      "2\t2\tdate\t46085.21258680556"}));
    EXPECT_EQ(testutil::xlsxColumns(path), QStringList{"1\t2\t14"});
}

}  // namespace
