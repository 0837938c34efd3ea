// Data sets: the cursor, bookmarks, notifications, and memory tables with
// their indexes, lookup and calculated fields, editing and cached updates.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "DbTestUtil.h"
#include "db/EFDDBEngineException.h"
#include "db/TDataSource.h"
#include "db/TFDMemTable.h"
#include "db/TFDQuery.h"
#include "kycore/KyException.h"

using namespace dbtest;

namespace {

// A local tag table as the modules keep it: tag_id unique, a lookup of the
// tag's name in a tags list, a calculated upper-case name.
struct TagTables {
    TFDMemTable tags;   // the tag definitions (id, name)
    TFDMemTable local;  // tag_id, locked, tag_value, name (lookup), shout (calculated)
    TagTables() {
        tags.fieldDefAdd("id", ftLargeint);
        tags.fieldDefAdd("name", ftWideString, 64);
        tags.Open();
        for (auto [id, name] : {std::pair{1, "appliance_id"}, {2, "hub_id"}, {3, "hyper_module"}}) {
            tags.Append();
            tags.FieldByName("id")->SetAsLargeInt(id);
            tags.FieldByName("name")->SetAsString(name);
            tags.Post();
        }
        local.fieldDefAdd("tag_id", ftLargeint);
        local.fieldDefAdd("locked", ftBoolean);
        local.fieldDefAdd("tag_value", ftWideMemo);
        local.lookupFieldAdd("name", ftWideString, 1024, "tag_id", &tags, "id", "name");
        local.calcFieldAdd("shout", ftWideString, 128);
        local.OnCalcFields = [](TDataSet* ds) {
            ds->FieldByName("shout")->SetAsString(ds->FieldByName("name")->AsString().toUpper());
        };
        local.indexAdd("tag_id_PK", "tag_id", soPrimary | soUnique);
        local.SetIndexName("tag_id_PK");
        local.Open();
    }
    void add(long long id, const KyString& value, bool locked = false) {
        local.Append();
        local.FieldByName("tag_id")->SetAsLargeInt(id);
        local.FieldByName("locked")->SetAsBoolean(locked);
        local.FieldByName("tag_value")->SetAsString(value);
        local.Post();
    }
    std::string ids() {
        std::string out;
        for (local.First(); !local.Eof(); local.Next())
            out += local.FieldByName("tag_id")->AsString().toStdString() + ",";
        return out;
    }
};

}  // namespace

TEST(DataSetTest, CursorWalksAndBookmarksSurviveMoves) {
    QTemporaryDir dir;
    auto conn = connOpen(dir.filePath("c.dat"));
    TFDQuery q(conn.get());
    q.SetSQL(
        "WITH RECURSIVE s(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM s WHERE n < 5) "
        "SELECT n FROM s");
    q.Open();
    EXPECT_EQ(q.RecordCount(), 5);
    EXPECT_TRUE(q.Bof());
    int sum = 0, rows = 0;
    for (q.First(); !q.Eof(); q.Next(), ++rows) sum += q.FieldByName("n")->AsInteger();
    EXPECT_EQ(rows, 5);
    EXPECT_EQ(sum, 15);
    EXPECT_EQ(q.FieldByName("n")->AsInteger(), 5);  // Eof stays on the last row
    q.SetRecNo(3);
    const TBookmark b = q.GetBookmark();
    q.First();
    EXPECT_TRUE(q.BookmarkValid(b));
    q.GotoBookmark(b);
    EXPECT_EQ(q.FieldByName("n")->AsInteger(), 3);
    EXPECT_TRUE(q.Locate("n", KyVariant(5LL)));
    EXPECT_FALSE(q.Locate("n", KyVariant(9LL)));
    EXPECT_EQ(q.RecNo(), 5);
    EXPECT_THROW(q.Edit(), KyException);  // query rows are read-only
    q.Close();
    q.Open();  // a re-open makes new rows: the old bookmark names none of them
    EXPECT_FALSE(q.BookmarkValid(b));
    EXPECT_THROW(q.GotoBookmark(b), KyException);

    TFDQuery empty(conn.get());
    empty.SetSQL("SELECT 1 AS n WHERE 0");
    empty.Open();
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_TRUE(empty.Eof());
    EXPECT_TRUE(empty.FieldByName("n")->IsNull());
    EXPECT_TRUE(empty.GetBookmark().isEmpty());
}

TEST(DataSetTest, DisabledControlsHoldNotificationsBackUntilEnabledAgain) {
    TagTables t;
    TDataSource src(&t.local);
    std::vector<TDataEvent> events;
    src.OnDataEvent = [&](TDataSource*, TDataEvent e) { events.push_back(e); };
    t.add(1, "a");
    EXPECT_FALSE(events.empty());
    events.clear();

    t.local.DisableControls();
    t.local.DisableControls();
    t.add(2, "b");
    for (t.local.First(); !t.local.Eof(); t.local.Next()) {
    }
    t.local.EnableControls();
    EXPECT_TRUE(events.empty());
    t.local.EnableControls();
    EXPECT_EQ(events, std::vector<TDataEvent>{deDataSetChange});

    // A closed set while disabled: the state change comes out on enabling.
    events.clear();
    t.local.DisableControls();
    t.local.Close();
    t.local.EnableControls();
    EXPECT_EQ(events, (std::vector<TDataEvent>{deUpdateState, deDataSetChange}));

    // A source that detaches itself while handling is not called again; a data
    // set that goes first leaves its sources detached.
    int calls = 0;
    src.OnDataEvent = [&](TDataSource* s, TDataEvent) {
        ++calls;
        s->SetDataSet(nullptr);
    };
    t.local.Open();
    EXPECT_EQ(calls, 1);
    auto shortLived = std::make_unique<TFDMemTable>();
    src.SetDataSet(shortLived.get());
    shortLived.reset();
    EXPECT_EQ(src.DataSet(), nullptr);
}

TEST(DataSetTest, MemTableRefusesDuplicateKeysAndKeepsIndexOrder) {
    TagTables t;
    t.add(3, "c");
    t.add(1, "a");
    t.add(2, "b");
    EXPECT_EQ(t.ids(), "1,2,3,");
    EXPECT_THROW(t.add(2, "again"), EFDDBEngineException);
    // The refused row is still pending; cancelling drops it and nothing changed.
    EXPECT_EQ(t.local.State(), dsInsert);
    t.local.Cancel();
    EXPECT_EQ(t.ids(), "1,2,3,");
    // Editing a row to another row's key is refused too; editing its own key is fine.
    ASSERT_TRUE(t.local.Locate("tag_id", KyVariant(3LL)));
    t.local.Edit();
    t.local.FieldByName("tag_id")->SetAsLargeInt(1);
    EXPECT_THROW(t.local.Post(), EFDDBEngineException);
    t.local.FieldByName("tag_id")->SetAsLargeInt(0);
    t.local.Post();
    EXPECT_EQ(t.ids(), "0,1,2,");
}

TEST(DataSetTest, LookupAndCalculatedFieldsFollowTheirSources) {
    TagTables t;
    t.add(2, "trovik");
    EXPECT_EQ(t.local.FieldByName("name")->AsString(), KyString("hub_id"));
    EXPECT_EQ(t.local.FieldByName("shout")->AsString(), KyString("HUB_ID"));
    ASSERT_TRUE(t.tags.Locate("id", KyVariant(2LL)));
    t.tags.Edit();
    t.tags.FieldByName("name")->SetAsString("hub");
    t.tags.Post();
    EXPECT_EQ(t.local.FieldByName("name")->AsString(), KyString("hub"));
    EXPECT_EQ(t.local.FieldByName("shout")->AsString(), KyString("HUB"));
    t.local.Edit();
    t.local.FieldByName("tag_id")->SetAsLargeInt(3);
    EXPECT_EQ(t.local.FieldByName("name")->AsString(), KyString("hyper_module"));
    t.local.Cancel();
    t.add(9, "unknown tag");
    EXPECT_TRUE(t.local.FieldByName("name")->IsNull());
    EXPECT_THROW(t.local.FieldByName("name")->SetAsString("x"), KyException);
}

TEST(DataSetTest, CancelRestoresTheRowAndCachedUpdatesCanBeUndone) {
    TagTables t;
    t.add(1, "original", true);
    t.local.Edit();
    t.local.FieldByName("tag_value")->SetAsString("changed");
    t.local.FieldByName("locked")->SetAsBoolean(false);
    EXPECT_EQ(t.local.FieldByName("tag_value")->AsString(), KyString("changed"));
    t.local.Cancel();
    EXPECT_EQ(t.local.FieldByName("tag_value")->AsString(), KyString("original"));
    EXPECT_TRUE(t.local.FieldByName("locked")->AsBoolean());

    t.local.SetCachedUpdates(true);
    EXPECT_FALSE(t.local.UpdatesPending());
    t.add(2, "new");
    ASSERT_TRUE(t.local.Locate("tag_id", KyVariant(1LL)));
    t.local.Delete();
    EXPECT_TRUE(t.local.UpdatesPending());
    t.local.CancelUpdates();
    EXPECT_EQ(t.ids(), "1,");
    EXPECT_EQ(t.local.FieldByName("tag_value")->AsString(), KyString("original"));
    t.add(3, "kept");
    t.local.CommitUpdates();
    EXPECT_FALSE(t.local.UpdatesPending());
    t.add(4, "dropped");
    t.local.CancelUpdates();
    t.local.SetCachedUpdates(false);
    EXPECT_EQ(t.ids(), "1,3,");
}

TEST(DataSetTest, CopyDataSetAppendsOrUpdatesByKeyAndTakesStructure) {
    TagTables t;
    t.add(1, "a");
    t.add(2, "b");
    TagTables other;
    other.add(2, "B");
    other.add(3, "C");
    t.local.CopyDataSet(&other.local, coRestart | coAppend | coEdit);
    EXPECT_EQ(t.ids(), "1,2,3,");
    ASSERT_TRUE(t.local.Locate("tag_id", KyVariant(2LL)));
    EXPECT_EQ(t.local.FieldByName("tag_value")->AsString(), KyString("B"));
    // Without coEdit an existing key is refused; the rows before it stay.
    other.add(0, "zero");
    EXPECT_THROW(t.local.CopyDataSet(&other.local, coRestart | coAppend), EFDDBEngineException);
    EXPECT_EQ(t.ids(), "0,1,2,3,");
    EXPECT_EQ(t.local.State(), dsBrowse);

    // Structure and rows: lookups and calculated values become plain values.
    TFDMemTable save;
    save.CopyDataSet(&t.local, coStructure | coRestart | coAppend);
    EXPECT_EQ(save.FieldCount(), 5);
    EXPECT_EQ(save.RecordCount(), 4);
    EXPECT_TRUE(save.Locate("tag_id", KyVariant(1LL)));
    EXPECT_EQ(save.FieldByName("name")->AsString(), KyString("appliance_id"));
    EXPECT_EQ(save.FieldByName("name")->FieldKind(), fkData);
    // From the source's current row on, without coRestart.
    TFDMemTable tail;
    tail.CopyDataSet(&t.local, coStructure);  // source is at its end: no rows
    EXPECT_EQ(tail.RecordCount(), 0);
    t.local.Last();
    t.local.Prior();
    tail.CopyDataSet(&t.local, coAppend);
    EXPECT_EQ(tail.RecordCount(), 2);
}

// Rows kept in the order they came: values of every storage class (extremes,
// non-ASCII text, a 2 MB blob) read back as stored, and a bookmark keeps naming
// its row while rows around it are edited, deleted, appended and restored.
TEST(DataSetTest, UnindexedRowsKeepValuesAndBookmarksThroughChanges) {
    TFDMemTable t;
    t.fieldDefAdd("i", ftLargeint);
    t.fieldDefAdd("r", ftFloat);
    t.fieldDefAdd("s", ftWideMemo);
    t.fieldDefAdd("b", ftBlob);
    t.Open();
    const std::vector<std::vector<KyVariant>> rows = {
        {KyVariant(0LL), KyVariant(0.0), KyVariant(KyString("")),
         KyVariant(KyBinBuffer(QByteArray("\0\x80\xff", 3)))},
        {KyVariant(-1LL), KyVariant(-2.5), KyVariant(KyString("Grüße ☃")), KyVariant::null},
        {KyVariant((long long)INT64_MIN), KyVariant(1e300), KyVariant(KyString(QString(300, 'x'))),
         KyVariant(KyBinBuffer(QByteArray(2'000'000, 'z')))},
        {KyVariant((long long)INT64_MAX), KyVariant::null, KyVariant::null, KyVariant::null},
    };
    auto append = [&](const std::vector<KyVariant>& vals) {
        t.Append();
        for (int f = 0; f < 4; ++f) t.Fields(f)->SetValue(vals[size_t(f)]);
        t.Post();
    };
    auto expectRow = [&](const std::vector<KyVariant>& vals) {
        for (int f = 0; f < 4; ++f)
            EXPECT_EQ(t.Fields(f)->Value(), vals[size_t(f)]) << "field " << f;
    };
    for (const auto& r : rows) append(r);
    int n = 0;
    for (t.First(); !t.Eof(); t.Next()) expectRow(rows[size_t(n++)]);
    EXPECT_EQ(n, 4);

    t.SetRecNo(3);
    const TBookmark third = t.GetBookmark();
    t.SetRecNo(2);
    t.Edit();
    t.FieldByName("s")->SetAsString("edited");
    t.Post();
    EXPECT_EQ(t.RecNo(), 2);
    t.GotoBookmark(third);
    expectRow(rows[2]);

    t.SetCachedUpdates(true);
    t.First();
    t.Delete();
    append(rows[0]);
    t.GotoBookmark(third);
    EXPECT_EQ(t.RecNo(), 2);
    expectRow(rows[2]);
    t.CancelUpdates();
    append(rows[3]);  // after the restore, beside the restored rows
    t.SetCachedUpdates(false);
    EXPECT_EQ(t.RecordCount(), 5);
    t.GotoBookmark(third);
    EXPECT_EQ(t.RecNo(), 3);
    expectRow(rows[2]);
    t.SetRecNo(2);
    EXPECT_EQ(t.FieldByName("s")->AsString(), KyString("edited"));
    t.Last();
    expectRow(rows[3]);
    t.First();
    expectRow(rows[0]);
}
