// The item model over a data set: rows and cells as the set stores them
// (lookups and calculated fields included), kept in step with posts,
// deletes, opening and closing, cursor moves told, and a list view on top.
#include <gtest/gtest.h>

#include <QListView>
#include <QSignalSpy>

#include "db/TFDMemTable.h"
#include "widgets/KyDataSetModel.h"

namespace {

// names is the lookup source. rows holds key and note, plus a lookup field "name" and a calculated
// field "shout". The model shows name, shout and note, in that order.
class DataSetModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        names.fieldDefAdd("id", ftLargeint);
        names.fieldDefAdd("name", ftWideString, 32);
        names.Open();
        for (auto [id, name] : {std::pair{1, "one"}, {2, "two"}, {3, "three"}})
            rowAdd(names, id, name);

        rows.fieldDefAdd("key", ftLargeint);
        rows.fieldDefAdd("note", ftWideString, 32);
        // The lookup fills "name" with names.name from the record whose id equals this row's key,
        // so key 1 shows "one".
        rows.lookupFieldAdd("name", ftWideString, 32, "key", &names, "id", "name");
        rows.calcFieldAdd("shout", ftWideString, 32);
        // With the primary index current, rows are kept in key order. Key 3 is added before key 1,
        // yet key 1 is the first row shown.
        rows.indexAdd("pk", "key", soPrimary | soUnique);
        rows.SetIndexName("pk");
        // The calculated field is filled from the lookup field, so shout is the name in capitals,
        // for example "ONE".
        rows.OnCalcFields = [](TDataSet* ds) {
            ds->FieldByName("shout")->SetAsString(ds->FieldByName("name")->AsString().toUpper());
        };
        rows.Open();
        rowAdd(rows, 3, "c");
        rowAdd(rows, 1, "a");
        model.dataSetSet(&rows, {"name", "shout", "note"});
    }
    // Fields(0) and Fields(1) are the first two defined fields: id and name in names, key and note
    // in rows.
    static void rowAdd(TFDMemTable& t, int id, const char* text) {
        t.Append();
        t.Fields(0)->SetAsLargeInt(id);
        t.Fields(1)->SetAsString(text);
        t.Post();
    }
    // Every cell, row by row: "a|b|c;".
    std::string cells() {
        std::string out;
        for (int r = 0; r < model.rowCount(); ++r) {
            for (int c = 0; c < model.columnCount(); ++c)
                out += (c ? "|" : "") + model.index(r, c).data().toString().toStdString();
            out += ";";
        }
        return out;
    }

    TFDMemTable names;
    TFDMemTable rows;
    KyDataSetModel model;
};

}  // namespace

TEST_F(DataSetModelTest, CellsFollowTheStoredRowsWithoutMovingTheCursor) {
    EXPECT_EQ(cells(), "one|ONE|a;three|THREE|c;");
    EXPECT_EQ(model.headerData(2, Qt::Horizontal).toString(), "note");
    rows.Last();
    const int at = rows.RecNo();
    // cells() reads every cell, and the cursor must still be where Last put it afterwards.
    cells();
    EXPECT_EQ(rows.RecNo(), at);

    // The index stores key 2 between keys 1 and 3, and the model shows it there.
    rowAdd(rows, 2, "b");
    EXPECT_EQ(cells(), "one|ONE|a;two|TWO|b;three|THREE|c;");
    // A pending edit is not shown; the posted one is.
    ASSERT_TRUE(rows.Locate("key", KyVariant(2LL)));
    rows.Edit();
    rows.FieldByName("note")->SetAsString("B");
    EXPECT_EQ(cells(), "one|ONE|a;two|TWO|b;three|THREE|c;");
    rows.Post();
    EXPECT_EQ(cells(), "one|ONE|a;two|TWO|B;three|THREE|c;");
    // Delete removes the current record, key 2, which Locate found above.
    rows.Delete();
    EXPECT_EQ(cells(), "one|ONE|a;three|THREE|c;");
    // After Close the model reports no rows, and it still reports none after Open.
    rows.Close();
    EXPECT_EQ(model.rowCount(), 0);
    rows.Open();
    EXPECT_EQ(model.rowCount(), 0);
    // A row past the end gives an invalid QVariant rather than failing.
    EXPECT_EQ(model.index(5, 0).data(), QVariant());
}

TEST_F(DataSetModelTest, CursorMovesAreToldAndAFillCanAddRoles) {
    // The spy gets one signal per cursor move, carrying the new row: Last gives 1, First gives 0.
    QSignalSpy moved(&model, &KyDataSetModel::currentRowChanged);
    rows.Last();
    rows.First();
    ASSERT_EQ(moved.size(), 2);
    EXPECT_EQ(moved[0][0].toInt(), 1);
    EXPECT_EQ(moved[1][0].toInt(), 0);
    EXPECT_EQ(model.currentRowGet(), 0);

    // The fill callback is asked per row, column and role. An invalid QVariant from it leaves the
    // cell's own value, so the display text stays "three" while a tooltip is added.
    model.onFillingItemSet([](int row, int, int role) {
        return role == Qt::ToolTipRole ? QVariant(QString("row %1").arg(row)) : QVariant();
    });
    EXPECT_EQ(model.index(1, 0).data(Qt::ToolTipRole).toString(), "row 1");
    EXPECT_EQ(model.index(1, 0).data().toString(), "three");
}

TEST_F(DataSetModelTest, AViewShowsTheSetAndOutlivesIt) {
    auto* local = new TFDMemTable();
    local->fieldDefAdd("text", ftWideString, 16);
    local->Open();
    local->Append();
    local->Fields(0)->SetAsString("only");
    local->Post();
    QListView view;
    KyDataSetModel listModel;
    // No column list is passed, and the one field of local is shown.
    listModel.dataSetSet(local);
    view.setModel(&listModel);
    EXPECT_EQ(view.model()->index(0, 0).data().toString(), "only");
    // Deleting the set before the model makes the model drop it. dataSetGet then returns null, and
    // setting nullptr afterwards leaves no rows.
    delete local;  // the set goes first
    EXPECT_EQ(listModel.dataSetGet(), nullptr);
    listModel.dataSetSet(nullptr);
    EXPECT_EQ(listModel.rowCount(), 0);
}
