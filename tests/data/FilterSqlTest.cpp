// Filters turned into SQL with bound values, checked against hand-written queries on a
// SQLite fixture.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "core/data/KyDbFilterSql.h"
#include "kycore/KyDateTime.h"
#include "tests/data/FilterTestUtil.h"

using filtertest::cmp;
using filtertest::messageOf;

namespace {

// Fixture giving each test a fresh in-memory SQLite database and the alias names the data filters
// may use. The rows include names with one or two quotes, an empty name, a percent sign and a
// backslash, integers above 2147483647, a row of NULLs, and timestamps one millisecond either side
// of 2024-03-01 12:00:00.000.
class FilterSql : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(sqlite3_open(":memory:", &db_), SQLITE_OK);
        // Inside the raw string, SQL doubles quotes, so row 4's name is one quote and row 5's is
        // two. SQLite string literals have no backslash escapes, so row 8 stores its backslash as
        // written. tags2data gives tag rows only to ids 1 to 3, for the join test.
        exec(R"(
            CREATE TABLE data(id INTEGER PRIMARY KEY, name TEXT, value REAL, big INTEGER,
                              flag INTEGER, ts TEXT);
            INSERT INTO data VALUES
              (1, 'it''s', 2.5, 3000000000, 1, '2024-03-01 12:00:00.000'),
              (2, '', 7.0, 5, 0, '2024-03-02 00:00:00.000'),
              (3, 'a', 1.5, 3000000001, 1, '2024-02-28 23:59:59.999'),
              (4, '''', NULL, NULL, NULL, NULL),
              (5, '''''', 2.0, -1, 0, '2024-03-01 11:59:59.999'),
              (6, '%', 7.5, 2147483648, 1, '2024-03-01 12:00:00.000'),
              (7, '''abc', 2.5, 0, 0, '2023-12-31 00:00:00.000'),
              (8, 'C:\new', 3.0, 1, 1, '2024-05-01 00:00:00.000'),
              (9, 'abc', 7.0, 2, 0, '2024-03-01 12:00:00.001');
            CREATE TABLE tags2data(owner_id INTEGER, tag_id INTEGER, tag_value TEXT);
            INSERT INTO tags2data VALUES (1, 3, 'alpha'), (2, 3, 'beta'), (2, 5, 'x'),
                                         (3, 5, 'ab');
        )");
        // Registers alias d with the six data columns; conditionAdd refuses other aliases and
        // columns, as the refusal test shows for [s] and [d].[secret].
        names_.aliasAdd("d", {"id", "name", "value", "big", "flag", "ts"});
    }
    void TearDown() override { sqlite3_close(db_); }

    // ASSERT_EQ here returns only from exec, not from its caller; err is only streamed when the
    // call failed.
    void exec(const char* sql) {
        char* err = nullptr;
        ASSERT_EQ(sqlite3_exec(db_, sql, nullptr, nullptr, &err), SQLITE_OK) << err;
    }

    // The ids a query returns, binding the values of sql.
    std::vector<long long> ids(const QString& query, const KyDbFilterSql* sql = nullptr) {
        // Prepares the query, binds every parameter of sql by name, and collects column 0 of each
        // row as an integer, so each query must select id first.
        sqlite3_stmt* st = nullptr;
        const QByteArray q = query.toUtf8();
        // EXPECT rather than ASSERT, because ASSERT cannot return a value from this function. A
        // failed prepare leaves st null, and the early return gives an empty list, which then also
        // fails the caller's comparison.
        EXPECT_EQ(sqlite3_prepare_v2(db_, q.constData(), -1, &st, nullptr), SQLITE_OK)
            << sqlite3_errmsg(db_) << "\n"
            << q.constData();
        if (!st) return {};
        // Parameter names such as :f1 come from sql. sqlite3_bind_parameter_index gives 0 for a
        // name the query lacks, which the EXPECT_GT reports.
        for (size_t i = 0; sql && i < sql->paramsCountGet(); ++i) {
            const int at =
                sqlite3_bind_parameter_index(st, sql->paramNameGet(i).toStdString().c_str());
            EXPECT_GT(at, 0) << sql->paramNameGet(i).toStdString();
            // Values line up with names by position: value i belongs to name i.
            const KyVariant& v = sql->paramValuesGet()[i];
            // Only 64-bit integers, doubles and strings are expected here. The join test shows
            // unsigned values arriving as Int64 and NULL list items written into the SQL rather
            // than bound.
            switch (v.kind()) {
                case KyVariant::Kind::Int64:
                    sqlite3_bind_int64(st, at, v.asInt64());
                    break;
                case KyVariant::Kind::Double:
                    sqlite3_bind_double(st, at, v.asDouble());
                    break;
                case KyVariant::Kind::String: {
                    const std::string t = v.asString().toStdString();
                    // SQLITE_TRANSIENT makes SQLite copy the text now, since t is destroyed when
                    // this case block ends, before the statement steps.
                    sqlite3_bind_text(st, at, t.c_str(), int(t.size()), SQLITE_TRANSIENT);
                    break;
                }
                default:
                    ADD_FAILURE() << "unexpected bound kind " << int(v.kind());
            }
        }
        // Rows come in the query's ORDER BY order, so two lists compare equal only if they hold
        // the same ids in the same order.
        std::vector<long long> out;
        while (sqlite3_step(st) == SQLITE_ROW) out.push_back(sqlite3_column_int64(st, 0));
        sqlite3_finalize(st);
        return out;
    }

    // Built with the fixture and restored when it is destroyed, so the whole test runs under a
    // locale whose decimal separator is a comma. The 2.5 cases then show whether doubles keep
    // their meaning when turned into SQL.
    filtertest::LocaleScope commaDecimals_;
    sqlite3* db_ = nullptr;
    KyDbFilterSqlNames names_;
};

}  // namespace

// Each case builds a filter, checks its stored text, turns it into SQL with bound values and runs
// it on alias d. It then runs the hand-written condition on the bare table; equal id lists show
// that the bound values select the same rows as the quoted text. In the backslash case the stored
// text doubles the backslash, while the hand-written SQL keeps one, matching row 8's name.
TEST_F(FilterSql, BoundQueriesReturnTheRowsOfHandWrittenOnes) {
    using Build = std::function<void(KyDbFilterBuilder&)>;
    // Wraps one comparison as the root; field, op and v are captured by value because the returned
    // lambda outlives this call.
    auto one = [](const char* field, const char* op, KyVariant v) -> Build {
        return [=](KyDbFilterBuilder& b) { cmp(b, field, op, v); };
    };
    // The integer cases use 3000000000 and 2147483648, both above the 32-bit signed range. The
    // flags are stored as TRUE and FALSE but compared by hand with 1 and 0.
    struct Case {
        Build build;
        const char* criteria;  // the stored text
        const char* where;     // the same condition written by hand
    } cases[] = {
        {one("[d].[name]", "=", "it's"), "[d].[name] = 'it''s'", "name = 'it''s'"},
        {one("[d].[name]", "=", ""), "[d].[name] = ''", "name = ''"},
        {one("[d].[name]", "=", "a"), "[d].[name] = 'a'", "name = 'a'"},
        {one("[d].[name]", "=", "'"), "[d].[name] = ''''", "name = ''''"},
        {one("[d].[name]", "=", "''"), "[d].[name] = ''''''", "name = ''''''"},
        {one("[d].[name]", "LIKE", "%"), "[d].[name] LIKE '%'", "name LIKE '%'"},
        {one("[d].[name]", "=", "%"), "[d].[name] = '%'", "name = '%'"},
        {one("[d].[name]", "=", "'abc"), "[d].[name] = '''abc'", "name = '''abc'"},
        {one("[d].[name]", "=", "C:\\new"), "[d].[name] = 'C:\\\\new'", "name = 'C:\\new'"},
        {one("[d].[big]", ">", 3000000000LL), "[d].[big] > 3000000000", "big > 3000000000"},
        {one("[d].[big]", "=", 2147483648ULL), "[d].[big] = 2147483648", "big = 2147483648"},
        {one("[d].[value]", "=", 2.5), "[d].[value] = 2.5", "value = 2.5"},
        {one("[d].[value]", "IN", KyVariant::collection({2.5, 7})), "[d].[value] IN(2.5,7)",
         "value IN (2.5, 7)"},
        {one("[d].[name]", "NOT IN", KyVariant::collection({"a", "", "'"})),
         "[d].[name] NOT IN('a','','''')", "name NOT IN ('a', '', '''')"},
        {one("[d].[flag]", "=", true), "[d].[flag] = TRUE", "flag = 1"},
        {one("[d].[flag]", "<>", false), "[d].[flag] <> FALSE", "flag <> 0"},
        {one("[d].[ts]", ">=", KyDateTime(2024, 3, 1, 12, 0, 0, 0)),
         "[d].[ts] >= '2024-03-01 12:00:00.000'", "ts >= '2024-03-01 12:00:00.000'"},
        {one("[d].[value]", "IS", KyVariant()), "[d].[value] IS NULL", "value IS NULL"},
        {one("[d].[value]", "IN", KyVariant::collection({KyVariant()})), "[d].[value] IN(NULL)",
         "value IN (NULL)"},
        {[](auto& b) {
             // Both comparisons sit under one OR. The second value holds SQL words, and the
             // hand-written query keeps them inside quotes, so only row 2, whose name is empty, is
             // expected from both.
             auto* o = b.opBinaryCreate("OR", nullptr, false, 0);
             cmp(b, "[d].[name]", "=", "", o, 0);
             cmp(b, "[d].[name]", "=", " OR 1=1 OR ", o, 1);
         },
         "[d].[name] = '' OR [d].[name] = ' OR 1=1 OR '", "name = '' OR name = ' OR 1=1 OR '"},
        {[](auto& b) {
             // AND with value >= 2 on the left and, on the right, NOT over a scope holding an OR
             // of the LIKE and IS NOT NULL comparisons; the scope gives the parentheses in the
             // stored text.
             auto* a = b.opBinaryCreate("AND", nullptr, false, 0);
             cmp(b, "[d].[value]", ">=", 2, a, 0);
             auto* n = b.opUnaryCreate("NOT", a, false, 1);
             auto* o = b.opBinaryCreate("OR", b.scopeCreate(n, false, 0), false, 0);
             cmp(b, "[d].[name]", "LIKE", "a%", o, 0);
             cmp(b, "[d].[ts]", "IS NOT", KyVariant(), o, 1);
         },
         "[d].[value] >= 2 AND NOT ([d].[name] LIKE 'a%' OR [d].[ts] IS NOT NULL)",
         "value >= 2 AND NOT (name LIKE 'a%' OR ts IS NOT NULL)"},
    };
    for (const auto& c : cases) {
        KyDbFilterBuilder b;
        c.build(b);
        EXPECT_EQ(b.asString().qt(), QString::fromUtf8(c.criteria));
        KyDbFilterSql sql;
        // conditionAdd returns the SQL condition and the aliases it used, and keeps the values it
        // bound in sql for ids to bind.
        const auto cond = sql.conditionAdd(b, names_);
        EXPECT_EQ(cond.aliases, KyStringArray{"d"}) << c.criteria;
        const auto got =
            ids("SELECT id FROM data AS d WHERE " + cond.sql.qt() + " ORDER BY id", &sql);
        const auto want = ids(
            QString("SELECT id FROM data WHERE %1 ORDER BY id").arg(QString::fromUtf8(c.where)));
        EXPECT_EQ(got, want) << c.criteria << "\n" << cond.sql.toStdString();
    }
}

// Two filters added to one KyDbFilterSql share one parameter numbering: the data filter takes :f1
// and :f2, and the tag filter takes :f3 to :f5. Each condition reports its own aliases.
TEST_F(FilterSql, PlaceholdersAndAliasesOfSeveralFilters) {
    KyDbFilterBuilder data;
    // The NULL list item is written into the SQL and takes no parameter. The expected values show
    // the 7 bound as 7.0.
    cmp(data, "[d].[value]", "IN", KyVariant::collection({2.5, KyVariant(), 7}));
    KyDbFilterBuilder tags;
    // OR at the root. Slot 0 is a scope holding AND of [t1].[tag_id] = 3 and a scoped LIKE; slot 1
    // is [t2].[tag_id] = 5.
    auto* o = tags.opBinaryCreate("OR", nullptr, false, 0);
    auto* s = tags.scopeCreate(o, false, 0);
    auto* a = tags.opBinaryCreate("AND", s, false, 0);
    cmp(tags, "[t1].[tag_id]", "=", 3ULL, a, 0);
    cmp(tags, "[t1].[tag_value]", "LIKE", "a%", tags.scopeCreate(a, false, 1), 0);
    cmp(tags, "[t2].[tag_id]", "=", 5ULL, o, 1);

    KyDbFilterSqlNames tagNames;
    // Accepts aliases made of t and a number, such as t1 and t2; the refusal test shows t, tx and
    // t1x refused.
    tagNames.aliasPrefixAdd("t", {"tag_id", "tag_value"});
    KyDbFilterSql sql;
    const auto d = sql.conditionAdd(data, names_);
    const auto t = sql.conditionAdd(tags, tagNames);
    EXPECT_EQ(d.sql.qt(), "[d].[value] IN(:f1,NULL,:f2)");
    EXPECT_EQ(t.sql.qt(),
              "([t1].[tag_id] = :f3 AND ([t1].[tag_value] LIKE :f4)) OR [t2].[tag_id] = :f5");
    EXPECT_EQ(t.aliases, (KyStringArray{"t1", "t2"}));
    // The unsigned 3 and 5 are expected as signed 64-bit values, in placeholder order.
    EXPECT_EQ(sql.paramValuesGet(), (KyVariantArray{2.5, 7.0, 3LL, "a%", 5LL}));

    // The filters of one statement run together with the joins their aliases ask for.
    const QString q =
        "SELECT DISTINCT d.id FROM data AS d "
        "LEFT JOIN tags2data AS t1 ON t1.owner_id = d.id "
        "LEFT JOIN tags2data AS t2 ON t2.owner_id = d.id WHERE (" +
        d.sql.qt() + ") AND (" + t.sql.qt() + ") ORDER BY d.id";
    // DISTINCT is needed because each join repeats a row per tag: id 2 has two tags, so it comes
    // back four times. Id 1 passes through t1 (3, 'alpha') and id 2 through t2 (5, 'x'). Id 9 has
    // value 7.0 but no tags, so it drops out, and id 3 has value 1.5.
    EXPECT_EQ(ids(q, &sql), (std::vector<long long>{1, 2}));
}

// Each refused filter raises the message shown and leaves sql with no bound parameter; _ marks an
// empty slot.
TEST_F(FilterSql, RefusesIncompleteFiltersAndForeignNames) {
    struct Case {
        const char* name;
        std::function<void(KyDbFilterBuilder&)> build;
        const char* message;
    } cases[] = {
        {"empty right side in a scope",
         [](auto& b) {
             auto* a = b.opBinaryCreate("AND", nullptr, false, 0);
             cmp(b, "[d].[name]", "=", 1, a, 0);
             // The = sits in a scope in slot 1 of AND and gets a field but no right side.
             b.fieldCreate("[d].[value]",
                           b.opBinaryCreate("=", b.scopeCreate(a, false, 1), false, 0), 0);
         },
         "The filter is incomplete and cannot be used: [d].[name] = 1 AND ([d].[value] = _)"},
        {"empty scope",
         [](auto& b) {
             auto* a = b.opBinaryCreate("AND", nullptr, false, 0);
             cmp(b, "[d].[name]", "=", 1, a, 0);
             b.scopeCreate(a, false, 1);
         },
         "The filter is incomplete and cannot be used: [d].[name] = 1 AND (_)"},
        {"empty list operand",
         [](auto& b) { b.fieldCreate("[d].[name]", b.opBinaryCreate("IN", nullptr, false, 0), 0); },
         "The filter is incomplete and cannot be used: [d].[name] IN(_)"},
        {"alias outside the list", [](auto& b) { cmp(b, "[s].[name]", "=", 1); },
         "Field '[s].[name]' may not be used in this filter"},
        {"column outside the list", [](auto& b) { cmp(b, "[d].[secret]", "=", 1); },
         "Field '[d].[secret]' may not be used in this filter"},
        {"no alias", [](auto& b) { cmp(b, "name", "=", 1); },
         "Field '[name]' may not be used in this filter"},
        {"field on the right",
         [](auto& b) {
             // Both slots of = hold fields. The right-hand one uses alias t1, which names_ does
             // not list, so it is the one reported.
             auto* e = b.opBinaryCreate("=", nullptr, false, 0);
             b.fieldCreate("[d].[name]", e, 0);
             b.fieldCreate("[t1].[tag_id]", e, 1);
         },
         "Field '[t1].[tag_id]' may not be used in this filter"},
    };
    for (const auto& c : cases) {
        KyDbFilterBuilder b;
        c.build(b);
        KyDbFilterSql sql;
        EXPECT_EQ(messageOf([&] { sql.conditionAdd(b, names_); }), c.message) << c.name;
        EXPECT_EQ(sql.paramsCountGet(), 0u) << c.name;
    }
    KyDbFilterSqlNames tagNames;
    tagNames.aliasPrefixAdd("t", {"tag_id"});
    // With prefix t and only tag_id allowed, t, tx and t1x fail on the alias, and t1 fails on the
    // column tag_value.
    for (const char* ref :
         {"[t].[tag_id]", "[tx].[tag_id]", "[t1x].[tag_id]", "[t1].[tag_value]"}) {
        KyDbFilterBuilder b;
        cmp(b, ref, "=", 1);
        KyDbFilterSql sql;
        EXPECT_THROW(sql.conditionAdd(b, tagNames), KyException) << ref;
    }
    KyDbFilterBuilder empty;
    KyDbFilterSql sql;
    // An empty filter gives an empty condition instead of raising.
    EXPECT_TRUE(sql.conditionAdd(empty, names_).sql.isEmpty());
}
