// Queries and the connection: map rules, parameters, array execution, values
// that look like SQL, errors, and nested transactions.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <QBuffer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstring>

#include "DbTestUtil.h"
#include "db/EFDDBEngineException.h"
#include "db/KyDbLargeAlloc.h"
#include "db/KyDbStatement.h"
#include "db/TFDMemTable.h"
#include "db/TFDQuery.h"
#include "db/TFDTable.h"
#include "kycore/KyException.h"

using namespace dbtest;

namespace {

class QueryTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    std::unique_ptr<TFDConnection> conn;
    void SetUp() override {
        conn = connOpen(dir.filePath("q.dat"));
        conn->ExecSQL(
            "CREATE TABLE rec (id INTEGER PRIMARY KEY AUTOINCREMENT, session_id INTEGER, "
            "ts DATETIME, locked INTEGER, name VARCHAR(32), memo TEXT, v REAL, "
            "n INTEGER, flag BOOLEAN, raw BLOB)");
    }
    long long count(const char* where = "1") {
        return scalar(*conn, std::string("SELECT count(*) FROM rec WHERE ") + where);
    }
};

}  // namespace

TEST_F(QueryTest, MapRulesTypeColumnsByNameAndDeclaredType) {
    conn->ExecSQL(
        "INSERT INTO rec (session_id, ts, locked, name, memo, v, n, flag) VALUES "
        "(7, '2024-03-05 07:08:09.123', 1, 'x', 'y', 2.5, 3, 0)");
    TFDQuery q(conn.get());
    q.SetSQL(
        "SELECT r.*, r.n AS appliance_id, 1 AS locked2, r.ts AS ts2, count(*) AS cnt FROM rec AS "
        "r");
    q.Open();
    struct Case {
        const char* field;
        TFieldType type;
    };
    const Case cases[] = {{"id", ftLargeint},
                          {"session_id", ftLargeint},
                          {"ts", ftDateTime},
                          {"locked", ftBoolean},
                          {"name", ftWideString},
                          {"memo", ftWideMemo},
                          {"v", ftFloat},
                          {"n", ftLargeint},
                          {"flag", ftBoolean},
                          {"raw", ftBlob},
                          {"appliance_id", ftLargeint},
                          {"ts2", ftDateTime},
                          {"cnt", ftLargeint}};
    for (const Case& c : cases) EXPECT_EQ(q.FieldByName(c.field)->DataType(), c.type) << c.field;
    EXPECT_EQ(q.FieldByName("ts")->Value().asDateTime(), KyDateTime(2024, 3, 5, 7, 8, 9, 123));
    EXPECT_TRUE(q.FieldByName("locked")->AsBoolean());
    EXPECT_EQ(q.FieldByName("LOCKED")->Value().kind(), KyVariant::Kind::Bool);
    EXPECT_EQ(q.FieldByName("session_id")->Value().kind(), KyVariant::Kind::Int64);
    EXPECT_TRUE(q.FieldByName("raw")->IsNull());
    EXPECT_THROW(q.FieldByName("missing"), KyException);
    EXPECT_EQ(q.FindField("missing"), nullptr);
}

// A first value fetched without a data set is the value Open gives, typed the
// same way, for every kind of column; empty without rows; the query stays closed.
TEST_F(QueryTest, FirstValueFetchGivesWhatOpenGives) {
    conn->ExecSQL(
        "INSERT INTO rec (session_id, ts, locked, name, memo, v, n, flag, raw) VALUES "
        "(7, '2024-03-05 07:08:09.123', 1, 'x', NULL, 2.5, 3, 0, x'00ff')");
    for (const char* column :
         {"id", "session_id", "ts", "locked", "name", "memo", "v", "n", "flag", "raw",
          "n AS appliance_id", "'2024-01-02' AS ts", "upper(name)", "v * 2"}) {
        SCOPED_TRACE(column);
        TFDQuery q(conn.get());
        q.SetSQL(KyString("SELECT ") + column + " FROM rec WHERE id = :id");
        q.ParamByName("id")->SetAsLargeInt(1);
        const KyVariant fetched = q.firstValueFetch();
        EXPECT_FALSE(q.Active());
        q.Open();
        ASSERT_EQ(q.RecordCount(), 1);
        EXPECT_EQ(fetched.kind(), q.Fields(0)->Value().kind());
        EXPECT_EQ(fetched, q.Fields(0)->Value());
        q.Close();
        q.ParamByName("id")->SetAsLargeInt(2);
        EXPECT_TRUE(q.firstValueFetch().isEmpty());
    }
    TFDQuery none(conn.get());
    none.SetSQL("DELETE FROM rec WHERE id = 0");
    EXPECT_THROW(none.firstValueFetch(), KyException);
}

// A freed row block is handed out again for the next fill and holds what that fill writes,
// its pages having been left to the system in between.
TEST(KyDbLargeAlloc, FreedRowBlocksServeTheNextFill) {
    constexpr size_t n = KyDbLargeAlloc::kHugePage;
    void* p = KyDbLargeAlloc::lazyAllocate(n);
    std::memset(p, 0x5a, n);
    KyDbLargeAlloc::lazyDeallocate(p, n);
    void* again = KyDbLargeAlloc::lazyAllocate(n);
    EXPECT_EQ(again, p);
    // Still in memory, where a fresh mapping would have none of its pages yet.
    std::vector<unsigned char> resident(n / size_t(sysconf(_SC_PAGESIZE)));
    ASSERT_EQ(mincore(again, n, resident.data()), 0);
    EXPECT_GT(
        std::count_if(resident.begin(), resident.end(), [](unsigned char r) { return r & 1; }), 0);
    std::vector<char> expected(n);
    for (size_t i = 0; i < n; ++i) expected[i] = char(i * 7);
    std::memcpy(again, expected.data(), n);
    EXPECT_EQ(std::memcmp(again, expected.data(), n), 0);
    KyDbLargeAlloc::lazyDeallocate(again, n);
}

// A large set read again after closing, on the blocks its first read freed, comes back whole.
TEST_F(QueryTest, ALargeSetReadAgainComesBackWhole) {
    TFDQuery q(conn.get());
    q.SetSQL(
        "WITH RECURSIVE s(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM s WHERE n < 200000) "
        "SELECT n, printf('row %d of the set', n) AS t, n * 0.5 AS v FROM s");
    for (int round = 0; round < 2; ++round) {
        q.Open();
        ASSERT_EQ(q.RecordCount(), 200000);
        const TField* n = q.FieldByName("n");
        const TField* t = q.FieldByName("t");
        const TField* v = q.FieldByName("v");
        int wrong = 0;
        for (int r = 0; r < 200000; r += 7)
            wrong +=
                q.ValueAtRow(r, n).asInt64() != r + 1 ||
                q.ValueAtRow(r, t).asString().qt() != QString("row %1 of the set").arg(r + 1) ||
                q.ValueAtRow(r, v).asDouble() != (r + 1) * 0.5;
        EXPECT_EQ(wrong, 0) << round;
        q.Close();
    }
}

// A row's stored cells read together are those read one by one, whatever the order asked for.
TEST_F(QueryTest, StoredCellsOfARowReadTogetherAreThoseReadAlone) {
    TFDQuery q(conn.get());
    q.SetSQL(
        "SELECT * FROM (VALUES (1, 2.5, 'ab', x'00ff', NULL), "
        "(NULL, -7, 'Ä longer text', NULL, 0.25), (-300000, NULL, '', x'', 'z'))");
    q.Open();
    ASSERT_EQ(q.RecordCount(), 3);
    const TField* f[5];
    for (int i = 0; i < 5; ++i) f[i] = q.Fields(i);
    const std::vector<std::vector<const TField*>> orders{{f[0], f[1], f[2], f[3], f[4]},
                                                         {f[4], f[3], f[2], f[1], f[0]},
                                                         {f[2], f[0], f[2], f[4]},
                                                         {}};
    const auto same = [](const TDataSet::StoredCell& a, const TDataSet::StoredCell& b) {
        return a.type == b.type && a.integer == b.integer && a.real == b.real &&
               QByteArrayView(a.bytes, a.size) == QByteArrayView(b.bytes, b.size);
    };
    for (int row = 0; row < 3; ++row) {
        for (const auto& order : orders) {
            std::vector<TDataSet::StoredCell> cells(order.size());
            q.StoredAtRow(row, order, cells.data());
            for (size_t i = 0; i < order.size(); ++i)
                EXPECT_TRUE(same(cells[i], q.StoredAtRow(row, order[i])))
                    << "row " << row << ", " << order[i]->FieldName().qt().toStdString();
        }
    }
    TDataSet::StoredCell cell;
    EXPECT_THROW(q.StoredAtRow(3, std::vector<const TField*>{f[0]}, &cell), KyException);
}

// The typed readers give the cell's value converted by the field's type,
// also where the engine stored another class than the column declares (a
// text in a numeric column, a number in a text column, a date text); a
// text field's stored bytes are what AsString reads, and an edit buffer is
// read over the stored row.
TEST_F(QueryTest, TypedReadersGiveTheValueAsConverted) {
    conn->ExecSQL(
        "INSERT INTO rec (n, flag, name, ts) VALUES (7, 0, 'Grüße', '2024-03-05 07:08:00.005'), "
        "(NULL, 2, 12, 3), ('12x', 'true', NULL, x'41'), (-9, NULL, '', 'text')");
    const auto asText = [](const std::function<KyVariant()>& f) {
        try {
            return f().asString().toStdString();
        } catch (const KyException& e) {
            return "throws " + std::string(e.what());
        }
    };
    // Declared types, and types taken from a first row.
    for (const char* sql : {"SELECT n, flag, name, ts FROM rec ORDER BY id",
                            "SELECT * FROM (VALUES ('a', 1), (12, 'b'), (NULL, 2.5))"}) {
        TFDQuery q(conn.get());
        q.SetSQL(sql);
        q.Open();
        int row = 0;
        for (q.First(); !q.Eof(); q.Next(), ++row) {
            for (int i = 0; i < q.FieldCount(); ++i) {
                const TField* f = q.Fields(i);
                const std::string at =
                    "row " + std::to_string(row) + ", " + f->FieldName().toStdString();
                EXPECT_EQ(asText([&] { return KyVariant(f->AsString()); }),
                          asText([&] { return KyVariant(f->Value().asString()); }))
                    << at;
                EXPECT_EQ(asText([&] { return KyVariant((long long)f->AsLargeInt()); }),
                          asText([&] { return KyVariant((long long)f->Value().asInt64()); }))
                    << at;
                EXPECT_EQ(asText([&] { return KyVariant(f->AsBoolean()); }),
                          asText([&] { return KyVariant(f->Value().asBool()); }))
                    << at;
                const std::optional<std::string_view> text = f->StoredTextGet();
                EXPECT_EQ(text.has_value(), q.StoredAtRow(row, f).type == TDataSet::cellText &&
                                                fieldTypeIsText(f->DataType()))
                    << at;
                if (text) {
                    EXPECT_EQ(QString::fromUtf8(text->data(), qsizetype(text->size())),
                              f->AsString().qt())
                        << at;
                }
            }
        }
        EXPECT_GE(row, 3) << sql;
    }

    TFDMemTable t;
    t.fieldDefAdd("n", ftLargeint);
    t.fieldDefAdd("s", ftWideMemo);
    t.Open();
    t.Append();
    t.FieldByName("n")->SetAsLargeInt(1);
    t.FieldByName("s")->SetAsString("stored");
    t.Post();
    t.Edit();
    t.FieldByName("n")->SetAsLargeInt(2);
    t.FieldByName("s")->SetAsString("edited");
    EXPECT_EQ(t.FieldByName("n")->AsLargeInt(), 2);
    EXPECT_EQ(t.FieldByName("s")->AsString(), KyString("edited"));
    EXPECT_FALSE(t.FieldByName("s")->StoredTextGet().has_value());
}

// A text given in UTF-8 is kept and stored as the same text given as a
// string: ASCII as it is, anything else (a byte order mark, bytes that are
// no UTF-8) as the string it decodes to; also into a parameter that held a
// value of another kind.
TEST_F(QueryTest, Utf8TextsAreStoredAsTheirStrings) {
    const QByteArray texts[] = {"", "RM-05-K;00012", "Grüße", "\xEF\xBB\xBF" "bom",
                                QByteArray("a\xFF\xFE" "b"), QByteArray("nul\0in", 6)};
    TFDQuery q(conn.get());
    q.SetSQL("INSERT INTO rec (id, name, raw, memo) VALUES (:id, :name, :raw, :memo)");
    TFDParam* name = q.ParamByName("name");
    TFDParam* raw = q.ParamByName("raw");
    TFDParam* memo = q.ParamByName("memo");
    raw->SetValue(KyVariant(3.5));
    int id = 0;
    for (const QByteArray& t : texts) {
        const std::string_view utf8(t.constData(), size_t(t.size()));
        name->SetAsUtf8(utf8);
        raw->SetAsUtf8(utf8);
        memo->SetAsString(KyDbStatement::textFromUtf8(t.constData(), t.size()));
        for (const TFDParam* p : {name, raw}) {
            EXPECT_EQ(p->Value(), memo->Value()) << t.toHex().toStdString();
            EXPECT_EQ(p->DataType(), ftWideString);
        }
        q.ParamByName("id")->SetAsLargeInt(++id);
        q.ExecSQL();
    }
    EXPECT_EQ(count("hex(name) = hex(memo) AND hex(raw) = hex(memo) AND typeof(name) = 'text' "
                    "AND typeof(raw) = 'text'"),
              id);
}

// A kept query types each value again when what it reads changes under it:
// another storage class in an untyped column, or a table made anew with
// another declared type (the engine re-prepares the statement).
TEST_F(QueryTest, AKeptFirstValueFetchFollowsTheValuesAndTheSchema) {
    conn->ExecSQL("CREATE TABLE kv (k INTEGER PRIMARY KEY, x DATETIME, y)");
    conn->ExecSQL("INSERT INTO kv VALUES (1, '2024-01-02 03:04:05.000', 5), (2, NULL, 'five')");
    TFDQuery y(conn.get());
    y.SetSQL("SELECT y FROM kv WHERE k = :k");
    TFDQuery x(conn.get());
    x.SetSQL("SELECT x FROM kv WHERE k = 1");
    y.ParamByName("k")->SetAsLargeInt(1);
    EXPECT_EQ(y.firstValueFetch(), KyVariant(5LL));
    y.ParamByName("k")->SetAsLargeInt(2);
    EXPECT_EQ(y.firstValueFetch(), KyVariant("five"));
    EXPECT_EQ(x.firstValueFetch().kind(), KyVariant::Kind::DateTime);

    conn->ExecSQL("DROP TABLE kv");
    conn->ExecSQL("CREATE TABLE kv (k INTEGER PRIMARY KEY, x TEXT, y)");
    conn->ExecSQL("INSERT INTO kv VALUES (1, '2024-01-02 03:04:05.000', NULL)");
    const KyVariant text = x.firstValueFetch();
    EXPECT_EQ(text.kind(), KyVariant::Kind::String);
    EXPECT_EQ(text, KyVariant("2024-01-02 03:04:05.000"));
}

TEST_F(QueryTest, DateTimesAreBoundAndStoredInTheOneTextForm) {
    TFDQuery q(conn.get());
    q.SetSQL("INSERT INTO rec (ts) VALUES (:ts)");
    q.ParamByName("ts")->SetAsDateTime(KyDateTime(2024, 3, 5, 7, 8, 0, 5).toTDateTime());
    q.ExecSQL();
    EXPECT_EQ(rowsDump(*conn, "SELECT ts, datetime(ts) FROM rec"),
              "2024-03-05 07:08:00.005|2024-03-05 07:08:00|\n");
    q.SetSQL("SELECT id FROM rec WHERE ts = :ts");
    q.ParamByName("TS")->SetAsDateTime(KyDateTime(2024, 3, 5, 7, 8, 0, 5));
    q.Open();
    EXPECT_EQ(q.RecordCount(), 1);
}

TEST_F(QueryTest, ValuesWithQuotesAndBracketsRoundTripThroughEveryPath) {
    const KyString nasty[] = {"it's", "]", "a'] OR 1=1 --", "[x].[y]", "''",
                              "'; DROP TABLE rec; --", "naïve ✓",
                              // Leading byte order marks are characters of the text too.
                              QString(QChar(0xFEFF)) + "bom", QString(2, QChar(0xFEFF))};
    for (const KyString& v : nasty) {
        SCOPED_TRACE(v.toStdString());
        conn->ExecSQL("DELETE FROM rec");
        // Direct statement with positional values.
        conn->ExecSQL("INSERT INTO rec (name, memo) VALUES (?, ?)", {v, v});
        EXPECT_EQ(conn->ExecSQLScalar("SELECT name FROM rec WHERE memo = ?", {v}).asString(), v);
        // Query with a named parameter used twice, written in two cases.
        TFDQuery q(conn.get());
        q.SetSQL("SELECT name FROM rec WHERE name = :val AND memo = :VAL");
        EXPECT_EQ(q.Params().Count(), 1);
        q.ParamByName("Val")->SetAsString(v);
        q.Open();
        ASSERT_EQ(q.RecordCount(), 1);
        EXPECT_EQ(q.FieldByName("name")->AsString(), v);
        // Array execution.
        TFDQuery ins(conn.get());
        ins.SetSQL("INSERT INTO rec (name) VALUES (:name)");
        ins.Params().SetArraySize(3);
        for (int i = 0; i < 3; ++i) ins.ParamByName("name")->SetAsStrings(i, v);
        ins.Execute(3, 0);
        EXPECT_EQ(ins.RowsAffected(), 3);
        EXPECT_EQ(conn->ExecSQLScalar("SELECT count(*) FROM rec WHERE name = ?", {v}).asInt64(), 4);
        // Memory table: locate, lookup, copy, stream.
        TFDMemTable m;
        m.CopyDataSet(&q, coStructure | coRestart | coAppend);
        EXPECT_TRUE(m.Locate("name", v));
        EXPECT_EQ(m.Lookup("name", v, "name").asString(), v);
        QBuffer buf;
        buf.open(QIODevice::ReadWrite);
        m.SaveToStream(buf);
        buf.seek(0);
        TFDMemTable back;
        back.LoadFromStream(buf);
        EXPECT_EQ(back.FieldByName("name")->AsString(), v);
    }
    EXPECT_EQ(scalar(*conn, "SELECT count(*) FROM sqlite_master WHERE name = 'rec'"), 1);
}

TEST_F(QueryTest, PositionalParametersAndMixedNames) {
    TFDQuery q(conn.get());
    q.SetSQL("INSERT INTO rec (name, n, v) VALUES (?, :n, ?) -- :notaparam\n");
    ASSERT_EQ(q.Params().Count(), 3);
    q.Params()[0]->SetAsString("a ':b'");
    q.Params()[1]->SetAsLargeInt(5);
    q.Params()[2]->SetAsFloat(1.5);
    q.ExecSQL();
    EXPECT_EQ(rowsDump(*conn, "SELECT name, n, v FROM rec"), "a ':b'|5|1.5|\n");
}

TEST_F(QueryTest, ArrayExecutionReusesOnePreparedStatementAndFailsAsAWhole) {
    TFDQuery q(conn.get());
    q.SetSQL("INSERT INTO rec (id, n) VALUES (:id, :n)");
    q.Params().SetArraySize(4);
    for (int i = 0; i < 4; ++i) {
        q.ParamByName("id")->SetAsLargeInts(i, i + 1);
        q.ParamByName("n")->SetAsLargeInts(i, i * 10);
    }
    conn->StartTransaction();
    q.Execute(4, 1);  // elements 1..3
    conn->Commit();
    EXPECT_EQ(rowsDump(*conn, "SELECT id, n FROM rec ORDER BY id"), "2|10|\n3|20|\n4|30|\n");
    EXPECT_TRUE(q.Prepared());

    // A failing element inside a transaction: the caller's rollback undoes all.
    conn->StartTransaction();
    EXPECT_THROW(q.Execute(4, 0), EFDDBEngineException);  // id 2 exists
    conn->Rollback();
    EXPECT_EQ(count(), 3);
}

TEST_F(QueryTest, EngineErrorsCarryTheirCodeAndTextAndOneStatementOnly) {
    try {
        conn->ExecSQL("SELECT * FROM nowhere");
        FAIL();
    } catch (const EFDDBEngineException& e) {
        EXPECT_EQ(e.errorKindGet(), 1);  // SQLITE_ERROR
        EXPECT_TRUE(e.messageGet().contains("nowhere"));
    }
    // A second statement in one query text is refused, and nothing of it runs.
    TFDQuery q(conn.get());
    q.SetSQL("INSERT INTO rec (n) VALUES (1); DROP TABLE rec");
    EXPECT_THROW(q.ExecSQL(), EFDDBEngineException);
    EXPECT_EQ(scalar(*conn, "SELECT count(*) FROM sqlite_master WHERE name = 'rec'"), 1);
    EXPECT_EQ(count(), 0);
    // Not a database.
    QFile junk(dir.filePath("junk.dat"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write(QByteArray(4096, 'x'));
    junk.close();
    TFDConnection bad;
    bad.Params().push_back("Database=" + dir.filePath("junk.dat"));
    EXPECT_THROW(bad.Open(), EFDDBEngineException);
    EXPECT_FALSE(bad.Connected());
}

TEST_F(QueryTest, NestedTransactionsUseSavepoints) {
    conn->StartTransaction();
    conn->ExecSQL("INSERT INTO rec (n) VALUES (1)");
    conn->StartTransaction();
    conn->ExecSQL("INSERT INTO rec (n) VALUES (2)");
    conn->StartTransaction();
    conn->ExecSQL("INSERT INTO rec (n) VALUES (3)");
    conn->Commit();  // innermost joins its parent
    EXPECT_EQ(conn->transactionDepthGet(), 2);
    conn->Rollback();  // drops 2 and 3
    EXPECT_EQ(count(), 1);
    conn->StartTransaction();
    conn->ExecSQL("INSERT INTO rec (n) VALUES (4)");
    conn->Commit();
    conn->Commit();
    EXPECT_FALSE(conn->InTransaction());
    EXPECT_EQ(rowsDump(*conn, "SELECT n FROM rec ORDER BY n"), "1|\n4|\n");

    conn->StartTransaction();
    conn->ExecSQL("INSERT INTO rec (n) VALUES (5)");
    conn->Rollback();
    EXPECT_EQ(count(), 2);
    EXPECT_THROW(conn->Commit(), KyException);
    EXPECT_THROW(conn->Rollback(), KyException);
}

TEST_F(QueryTest, EpochMovesOnOpeningClosingAndRollbackOnly) {
    // Caches of database values (the recent session) re-read when it moves.
    uint64_t e = conn->epochGet();
    conn->StartTransaction();
    conn->StartTransaction();
    conn->ExecSQL("INSERT INTO rec (n) VALUES (1)");
    conn->Commit();
    conn->Commit();
    EXPECT_EQ(conn->epochGet(), e);
    conn->StartTransaction();
    conn->StartTransaction();
    conn->Rollback();  // a savepoint
    EXPECT_GT(conn->epochGet(), e);
    e = conn->epochGet();
    conn->Rollback();
    EXPECT_GT(conn->epochGet(), e);
    e = conn->epochGet();
    conn->Close();
    EXPECT_GT(conn->epochGet(), e);
    e = conn->epochGet();
    conn->Open();
    EXPECT_GT(conn->epochGet(), e);
}

TEST_F(QueryTest, ClosingTheConnectionRollsBackAndReleasesQueries) {
    TFDQuery q(conn.get());
    q.SetSQL("SELECT n FROM rec");
    q.Open();
    conn->StartTransaction();
    conn->ExecSQL("INSERT INTO rec (n) VALUES (1)");
    conn->Close();
    EXPECT_FALSE(q.Active());
    EXPECT_FALSE(q.Prepared());
    conn->Open();
    EXPECT_EQ(count(), 0);
    q.Open();
    EXPECT_TRUE(q.IsEmpty());
    EXPECT_THROW(TFDQuery().Open(), KyException);
}

TEST_F(QueryTest, TableReadsAllRowsInIndexOrder) {
    conn->ExecSQL("INSERT INTO rec (n, name) VALUES (3, 'c'), (1, 'a'), (2, 'b')");
    TFDTable t(conn.get());
    t.SetTableName("rec");
    t.SetIndexFieldNames("n");
    t.Open();
    std::string names;
    for (t.First(); !t.Eof(); t.Next()) names += t.FieldByName("name")->AsString().toStdString();
    EXPECT_EQ(names, "abc");
    EXPECT_THROW(t.SetTableName("rec]; DROP TABLE rec; --"), KyException);
}

TEST_F(QueryTest, QueriesAreComponentsFoundByNameAndFreedByTheirOwner) {
    {
        TComponent owner;
        auto* q = new TFDQuery(conn.get(), &owner);
        q->nameSet("qryMiscExec");
        EXPECT_EQ(dynamic_cast<TFDQuery*>(owner.FindComponent("QRYMISCEXEC")), q);
        EXPECT_TRUE(q->ClassNameIs("TFDQuery"));
        q->SetSQL("SELECT 1 AS n");
        q->Open();
    }
    conn->Close();  // the freed query left the connection
    EXPECT_FALSE(conn->Connected());
}

// Array elements set by one typed setter, by a typed setter and a variant,
// and not at all: each element reads back as set and is stored converted to
// the parameter's type, unset ones as NULL; a type set afterwards converts
// every element when bound.
TEST_F(QueryTest, ArrayElementsKeepWhatEachSetterStored) {
    TFDQuery q(conn.get());
    q.SetSQL("INSERT INTO rec (id, n, name, v, flag) VALUES (:id, :n, :name, :v, :flag)");
    q.Params().SetArraySize(3);
    TFDParam* n = q.ParamByName("n");
    TFDParam* name = q.ParamByName("name");
    TFDParam* v = q.ParamByName("v");
    TFDParam* flag = q.ParamByName("flag");
    for (int i = 0; i < 3; ++i) q.ParamByName("id")->SetAsLargeInts(i, i + 1);
    n->SetAsLargeInts(0, -7);
    n->SetAsLargeInts(2, INT64_MAX);  // element 1 stays unset
    name->SetAsStrings(0, "Grüße");
    name->SetAsStrings(1, "b");
    v->SetAsFloats(0, 0.5);
    v->SetValues(1, KyVariant(KyString("2.25")));  // bound as the float it reads as
    flag->SetAsBooleans(1, true);
    flag->SetAsBooleans(2, false);
    EXPECT_EQ(n->Values(0), KyVariant(-7LL));
    EXPECT_TRUE(n->Values(1).isEmpty());
    EXPECT_EQ(name->Values(0), KyVariant(KyString("Grüße")));
    EXPECT_TRUE(name->Values(2).isEmpty());
    EXPECT_EQ(v->Values(1), KyVariant(KyString("2.25")));
    EXPECT_EQ(flag->Values(1), KyVariant(true));
    EXPECT_THROW(flag->Values(3), std::out_of_range);
    conn->StartTransaction();
    q.Execute(3, 0);
    conn->Commit();
    EXPECT_EQ(rowsDump(*conn, "SELECT id, n, name, v, flag FROM rec ORDER BY id"),
              "1|-7|Grüße|0.5|<null>|\n"
              "2|<null>|b|2.25|1|\n"
              "3|9223372036854775807|<null>|<null>|0|\n");

    TFDQuery q2(conn.get());
    q2.SetSQL("INSERT INTO rec (id, memo) VALUES (:id, :memo)");
    TFDParam* memo = q2.ParamByName("memo");
    memo->SetAsLargeInts(0, 5);
    memo->SetAsLargeInts(1, 6);  // beyond the array: it grows
    EXPECT_EQ(memo->ArraySize(), 2);
    memo->SetDataType(ftFloat);  // bound as reals from now on
    q2.ParamByName("id")->SetAsLargeInts(0, 4);
    q2.ParamByName("id")->SetAsLargeInts(1, 5);
    conn->StartTransaction();
    q2.Execute(2, 0);
    conn->Commit();
    EXPECT_EQ(rowsDump(*conn, "SELECT memo FROM rec WHERE id > 3 ORDER BY id"), "5.0|\n6.0|\n");
}

// Texts of every shape, rewritten over and over in a changing order (longer,
// shorter, empty): each element reads back and is stored as last set, an
// empty text as an empty text, a leading byte order mark kept. A text that
// is no valid UTF-16 still reads back as it was given, beside the others.
TEST_F(QueryTest, ArrayTextsReadBackAndStoreAsLastSet) {
    const QString texts[] = {"",
                             "a",
                             "Grüße",
                             QString(QChar(0xFEFF)) + "bom",
                             "2024-03-05 07:08:00.005",
                             QString(3000, 'z') + "é",
                             QString(700, 'y')};
    constexpr int kTexts = int(std::size(texts));
    constexpr int kRows = 9;
    TFDQuery q(conn.get());
    q.SetSQL("INSERT INTO rec (id, name) VALUES (:id, :name)");
    q.Params().SetArraySize(kRows);
    TFDParam* name = q.ParamByName("name");
    auto textOf = [&](int round, int row) { return texts[(round * 5 + row * 3) % kTexts]; };
    constexpr int kRounds = 12;
    for (int round = 0; round < kRounds; ++round)
        for (int row = 0; row < kRows; ++row) {
            const int r = round % 2 ? kRows - 1 - row : row;
            name->SetAsStrings(r, textOf(round, r));
        }
    for (int row = 0; row < kRows; ++row) {
        q.ParamByName("id")->SetAsLargeInts(row, row + 1);
        EXPECT_EQ(name->Values(row).asString().qt(), textOf(kRounds - 1, row)) << row;
    }
    conn->StartTransaction();
    q.Execute(kRows, 0);
    conn->Commit();
    // As stored, byte for byte.
    std::string stored;
    for (int row = 0; row < kRows; ++row)
        stored += textOf(kRounds - 1, row).toUtf8().toHex().toUpper().toStdString() + "|text|\n";
    EXPECT_EQ(rowsDump(*conn, "SELECT hex(name), typeof(name) FROM rec ORDER BY id"), stored);

    const QString lone = QString("x") + QChar(0xD800);
    name->SetAsStrings(1, lone);
    EXPECT_EQ(name->Values(1).asString().qt(), lone);
    EXPECT_EQ(name->Values(2).asString().qt(), textOf(kRounds - 1, 2));
}

// Enough rows that the parameter arrays, the row list and the row storage each
// take several huge pages: every value comes back where it was put.
TEST_F(QueryTest, ManyRowsGoInByArrayAndComeBackWhole) {
    constexpr int kRows = 150000;
    TFDQuery ins(conn.get());
    ins.SetSQL("INSERT INTO rec (id, name, v) VALUES (:id, :name, :v)");
    ins.Params().SetArraySize(kRows);
    for (int i = 0; i < kRows; ++i) {
        ins.ParamByName("id")->SetAsLargeInts(i, i + 1);
        ins.ParamByName("name")->SetAsStrings(i, QString("row %1 ").arg(i).repeated(1 + i % 7));
        ins.ParamByName("v")->SetAsFloats(i, i * 0.5);
    }
    conn->StartTransaction();
    ins.Execute(kRows, 0);
    conn->Commit();
    ASSERT_EQ(count(), kRows);

    TFDQuery q(conn.get());
    q.SetSQL("SELECT id, name, v FROM rec ORDER BY id");
    q.Open();
    ASSERT_EQ(q.RecordCount(), kRows);
    const TField* id = q.FieldByName("id");
    const TField* name = q.FieldByName("name");
    const TField* v = q.FieldByName("v");
    int wrong = 0;
    for (int r = 0; r < kRows; ++r) {
        const QString text = QString("row %1 ").arg(r).repeated(1 + r % 7);
        wrong += q.ValueAtRow(r, id).asInt64() != r + 1 ||
                 q.ValueAtRow(r, name).asString().qt() != text ||
                 q.ValueAtRow(r, v).asDouble() != r * 0.5;
    }
    EXPECT_EQ(wrong, 0);
    q.Last();
    const TBookmark last = q.GetBookmark();
    q.First();
    q.GotoBookmark(last);
    EXPECT_EQ(q.FieldByName("id")->AsLargeInt(), kRows);
    EXPECT_EQ(q.RecNo(), kRows);
}
