// Tags: definitions, local tag tables, the tag rows of owners and the queries
// over tag tables, with the table names that may reach SQL.
#include <algorithm>

#include "CoreDbFixture.h"
#include "db/TFDQuery.h"

using namespace coretest;
using testutil::messageOf;

namespace {

class TagsTest : public CoreDbTest {
protected:
    int64_t idOf(const char* tag) { return core->tagIdByNameGet(tag); }
    // tag_id=value(locked) of each row, in index order.
    static std::string rowsOf(TFDMemTable& t) {
        std::string out;
        for (t.First(); !t.Eof(); t.Next())
            out += t.FieldByName("tag_id")->AsString().toStdString() + "=" +
                   t.FieldByName("tag_value")->AsString().toStdString() +
                   (t.FieldByName("locked")->AsBoolean() ? "(l)" : "") + ";";
        return out;
    }
    // A session with one reading of illuminance carrying these tags.
    int64_t readingAdd(int64_t session, const char* appliance) {
        exec(
            KyString::format("INSERT INTO illuminance (session_id, ts, e) VALUES (%s, "
                             "'2024-03-05 07:08:09.000', 1)",
                             KyString::number((long long)session)));
        const int64_t id = core->recentAutoIdGet("illuminance");
        auto t = localTagsMake({{"appliance_id", appliance}});
        core->tagsAppend(id, "tags2illuminance", t.get());
        return id;
    }
};

}  // namespace

// Looking a tag up matches its name or its full name exactly: "hub" is a prefix of "hub_id" and
// still finds nothing. An id with no tag throws a message that quotes that id.
TEST_F(TagsTest, DefinitionsByNameFullNameAndId) {
    const int64_t hub = idOf("hub_id");
    EXPECT_NE(hub, -1);
    EXPECT_EQ(idOf("Hub ID"), hub);
    EXPECT_EQ(idOf("hub"), -1);
    EXPECT_EQ(core->tagFullNameById(hub), "Hub ID");
    EXPECT_EQ(messageOf([&] { core->tagFullNameById(999); }), "Tag with id: 999 is not defined");
}

// Runs each of the four local-table operations against a tag that is undefined, present in the
// table, or defined but missing from it. Each runs once with doThrow and once without, and the
// test checks the returned value or thrown message and the rows left afterwards.
TEST_F(TagsTest, LocalTableOperationsByTagState) {
    enum Op { Get, Set, Append, AppendOrSet };
    enum State { Undefined, Present, Missing };
    struct Case {
        Op op;
        State state;
        bool doThrow;
        const char* outcome;  // the message thrown, or "true"/"false"/the value got
        const char* rows;     // the table afterwards
    };
    // Rows before: hub_id (id h) = "old", unlocked. The operations write "new", locked.
    const std::string h = std::to_string(idOf("hub_id"));
    const std::string a = std::to_string(idOf("appliance_id"));
    const std::string before = h + "=old;";
    const std::string set = h + "=new(l);";
    // Rows come back in index order, which follows tag_id, so the lower of the two ids decides
    // where the added row goes; with appliance_id 3 and hub_id 7 this gives "3=new(l);7=old;".
    const std::string added =
        idOf("appliance_id") < idOf("hub_id") ? a + "=new(l);" + before : before + a + "=new(l);";
    // Undefined tags throw "not defined" under doThrow, while Append says "could not be found"
    // instead. Without doThrow they give an empty value or false. A missing row makes Get and Set
    // fail but lets Append and AppendOrSet add it. A present row makes Append hit the unique index
    // whatever doThrow says.
    const Case cases[] = {
        {Get, Undefined, true, "Tag 'nosuch' is not defined", ""},
        {Get, Undefined, false, "", ""},
        {Get, Present, true, "old", ""},
        {Get, Present, false, "old", ""},
        {Get, Missing, true, "Tag 'appliance_id' record is not found", ""},
        {Get, Missing, false, "", ""},
        {Set, Undefined, true, "Tag 'nosuch' is not defined", ""},
        {Set, Undefined, false, "false", ""},
        {Set, Present, true, "true", "set"},
        {Set, Present, false, "true", "set"},
        {Set, Missing, true, "Tag 'appliance_id' record is not found", ""},
        {Set, Missing, false, "false", ""},
        {Append, Undefined, true, "Tag 'nosuch' could not be found", ""},
        {Append, Undefined, false, "false", ""},
        {Append, Present, true, "<duplicate>", ""},  // the table's unique index refuses it
        {Append, Present, false, "<duplicate>", ""},
        {Append, Missing, true, "true", "added"},
        {Append, Missing, false, "true", "added"},
        {AppendOrSet, Undefined, true, "Tag 'nosuch' is not defined", ""},
        {AppendOrSet, Undefined, false, "false", ""},
        {AppendOrSet, Present, true, "true", "set"},
        {AppendOrSet, Present, false, "true", "set"},
        {AppendOrSet, Missing, true, "true", "added"},
        {AppendOrSet, Missing, false, "true", "added"},
    };
    // Each case starts from a new table holding one unlocked hub_id row, so no case sees another's
    // writes.
    for (const Case& c : cases) {
        // The enums print as their numbers, so the trace shows which op, state and flag a failing
        // case used.
        SCOPED_TRACE(testing::Message()
                     << "op " << c.op << " state " << c.state << " throw " << c.doThrow);
        auto t = localTagsMake();
        t->Append();
        t->FieldByName("tag_id")->SetAsLargeInt(idOf("hub_id"));
        t->FieldByName("tag_value")->SetAsString("old");
        t->FieldByName("locked")->SetAsBoolean(false);
        t->Post();
        // "nosuch" is a name no tag has; appliance_id is a defined tag that this table has no row
        // for.
        const char* tag = c.state == Undefined ? "nosuch"
                          : c.state == Present ? "hub_id"
                                               : "appliance_id";
        std::string outcome;
        try {
            switch (c.op) {
                case Get:
                    outcome = TDmCore::localTagValueGet(t.get(), tag, c.doThrow).toStdString();
                    break;
                case Set:
                    // The last argument true writes the row locked, which rowsOf shows as "(l)".
                    outcome = TDmCore::localTagValueSet(t.get(), tag, "new", c.doThrow, true)
                                  ? "true"
                                  : "false";
                    break;
                case Append:
                    outcome = TDmCore::localTagAppend(t.get(), tag, "new", c.doThrow, true)
                                  ? "true"
                                  : "false";
                    break;
                case AppendOrSet:
                    outcome = TDmCore::localTagAppendOrSet(t.get(), tag, "new", c.doThrow, true)
                                  ? "true"
                                  : "false";
                    break;
            }
        } catch (const std::exception& e) {
            // The duplicate error comes from the table's index, so its text is not compared. In a
            // "<duplicate>" case any exception counts, even one raised with doThrow false.
            outcome = std::string(c.outcome) == "<duplicate>" ? "<duplicate>" : e.what();
        }
        EXPECT_EQ(outcome, c.outcome);
        // Turns the case's row keyword into the expected table text; an empty keyword means the
        // table must be unchanged.
        const std::string rows = std::string(c.rows) == "set"     ? set
                                 : std::string(c.rows) == "added" ? added
                                                                  : before;
        EXPECT_EQ(rowsOf(*t), rows);
        EXPECT_EQ(t->State(), dsBrowse);  // a refused row leaves nothing pending
    }
}

// Values of other types are stored as text, and a tag may be named by its full name. AppendOrSet
// updates a row it already has, and localTagIdsGet lists ids with one of them left out.
TEST_F(TagsTest, LocalTableValuesAndIds) {
    auto t = localTagsMake();
    // An empty table gives an empty id list.
    EXPECT_EQ(TDmCore::localTagIdsGet(t.get(), -1), "");
    // A null value with locked false still adds a row, and the value reads back as empty text.
    TDmCore::localTagAppend(t.get(), "hub_id", KyVariant(), true, false);
    EXPECT_EQ(TDmCore::localTagValueGet(t.get(), "hub_id", true), "");
    EXPECT_FALSE(t->FieldByName("tag_value")->IsNull());  // empty text, not null
    // "Hub ID" is the full name of hub_id; the double 12.5 reads back as the text "12.5".
    TDmCore::localTagValueSet(t.get(), "Hub ID", 12.5, true, true);
    EXPECT_EQ(TDmCore::localTagValueGet(t.get(), "hub_id", true), "12.5");
    TDmCore::localTagAppendOrSet(t.get(), "appliance_id", "A", true, true);
    // The second AppendOrSet of appliance_id overwrites "A", so the table keeps two rows and not
    // three.
    TDmCore::localTagAppendOrSet(t.get(), "appliance_id", "B", true, true);
    EXPECT_EQ(t->RecordCount(), 2);
    EXPECT_EQ(TDmCore::localTagValueGet(t.get(), "appliance_id", true), "B");

    const KyString hub = KyString::number((long long)idOf("hub_id"));
    const KyString app = KyString::number((long long)idOf("appliance_id"));
    const KyString all = TDmCore::localTagIdsGet(t.get(), -1);
    // The test does not fix the order of ids in the list, so either order passes.
    EXPECT_TRUE(all == app + "," + hub || all == hub + "," + app) << all.toStdString();
    // The second argument leaves that id out; -1 and an id no row has (999) leave the full list.
    EXPECT_EQ(TDmCore::localTagIdsGet(t.get(), idOf("hub_id")), app);
    EXPECT_EQ(TDmCore::localTagIdsGet(t.get(), 999), all);
}

// tagsWithIdsNotInGet maps each full name to its tag id, in full-name order, leaving out the
// listed ids. It refuses any list item that is not a number.
TEST_F(TagsTest, TagsNotInAListOfIds) {
    // Flattens the map into "full name=id;" pairs in the order the map holds them.
    auto names = [&](const KyString& ids) {
        const KyStringIndexedMap m = core->tagsWithIdsNotInGet(ids, true);
        std::string out;
        for (size_t i = 0; i < m.count(); ++i)
            out += m.keyAt(i).toStdString() + "=" + m.valueAt(i).asString().toStdString() + ";";
        return out;
    };
    const std::string app = std::to_string(idOf("appliance_id"));
    const std::string app2 = std::to_string(idOf("appliance_id2"));
    const std::string hub = std::to_string(idOf("hub_id"));
    const std::string hm = std::to_string(idOf("hyper_module"));
    // An empty list leaves nothing out: all four seeded tags, ordered by full name.
    EXPECT_EQ(names(""), "Appliance ID=" + app + ";Hub ID=" + hub + ";Hyper module=" + hm +
                             ";Second appliance ID=" + app2 + ";");
    EXPECT_EQ(names((app + "," + hub).c_str()),
              "Hyper module=" + hm + ";Second appliance ID=" + app2 + ";");
    // Spaces around the ids and the comma are accepted.
    EXPECT_EQ(names((" " + hm + " , " + app2).c_str()),
              "Appliance ID=" + app + ";Hub ID=" + hub + ";");

    // Two tags with one full name: the first row (the lower id) wins.
    exec("INSERT INTO tags (name, full_name) VALUES ('hub_id_b', 'Hub ID')");
    // hub_id_b shares the full name "Hub ID" with hub_id, and the map keeps hub_id's lower id.
    EXPECT_EQ(names((app + "," + hm + "," + app2).c_str()), "Hub ID=" + hub + ";");

    // Only numbers pass; nothing of the text reaches the statement.
    struct Bad {
        const char* ids;
        const char* message;
    } bad[] = {
        {"1,x", "'x' is not a tag id"},
        {"1) OR (1=1", "'1) OR (1=1' is not a tag id"},
        {"1;DROP TABLE tags", "'1;DROP TABLE tags' is not a tag id"},
    };
    // The message quotes the first item that is not a number: in "1,x" that is "x", while the
    // other two texts have no comma and so are one item each.
    for (const Bad& b : bad)
        EXPECT_EQ(messageOf([&] { core->tagsWithIdsNotInGet(b.ids, true); }), b.message);
    // Five rows remain, the four seeded tags and hub_id_b, so none of the refused lists changed
    // the table.
    EXPECT_EQ(count("tags"), 5);
}

// The answer is kept between calls: every change on the connection shows in
// the next one, and a closed database is never answered from what was kept.
TEST_F(TagsTest, TagsNotInAListOfIdsShowEveryChangeAtOnce) {
    // Lists just the full names in map order, enough to see rows come and go and names change.
    auto all = [&] {
        const KyStringIndexedMap m = core->tagsWithIdsNotInGet("", true);
        std::string out;
        for (size_t i = 0; i < m.count(); ++i) out += m.keyAt(i).toStdString() + ";";
        return out;
    };
    const std::string before = "Appliance ID;Hub ID;Hyper module;Second appliance ID;";
    // The raw connection lets a case nest and roll back transactions, or close and reopen the
    // database.
    TFDConnection& conn = *core->conn_;
    struct Case {
        const char* what;
        std::function<void()> change;
        std::string after;
    } cases[] = {
        {"a tag added", [&] { exec("INSERT INTO tags (name, full_name) VALUES ('x', 'X')"); },
         before + "X;"},
        {"its full name changed", [&] { exec("UPDATE tags SET full_name='A' WHERE name='x'"); },
         "A;" + before},
        {"it is deleted", [&] { exec("DELETE FROM tags WHERE name='x'"); }, before},
        {"a tag added and rolled back",
         [&] {
             // Inside the open transaction the uncommitted "Y" is already listed; after Rollback
             // it must be gone again.
             conn.StartTransaction();
             exec("INSERT INTO tags (name, full_name) VALUES ('y', 'Y')");
             EXPECT_EQ(all(), before + "Y;");
             conn.Rollback();
         },
         before},
        {"a tag added in a savepoint rolled back",
         [&] {
             // The inner StartTransaction is the savepoint the case names; rolling back only that
             // one and then committing the outer one must drop "Z".
             conn.StartTransaction();
             conn.StartTransaction();
             exec("INSERT INTO tags (name, full_name) VALUES ('z', 'Z')");
             EXPECT_EQ(all(), before + "Z;");
             conn.Rollback();
             conn.Commit();
         },
         before},
        {"the file changed while closed",
         [&] {
             conn.Close();
             // While the connection is closed the query must fail, not answer from the kept list.
             EXPECT_FALSE(messageOf([&] { all(); }).isEmpty());
             // A separate SQLite handle deletes a row in the file itself, out of the core
             // connection's sight, so only a fresh read after Open shows it.
             sqlite3* other = nullptr;
             ASSERT_EQ(sqlite3_open(dir.filePath("trovik.dat").toUtf8().constData(), &other),
                       SQLITE_OK);
             sqlite3_exec(other, "DELETE FROM tags WHERE name='hyper_module'", nullptr, nullptr,
                          nullptr);
             sqlite3_close(other);
             conn.Open();
         },
         "Appliance ID;Hub ID;Second appliance ID;"},
    };
    // Each case first calls all() so an answer is kept, then makes its change, and the next call
    // must already show it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        all();
        c.change();
        EXPECT_EQ(all(), c.after);
    }
}

// tagsAppend and tagsReplace write an owner's whole set of tag rows or none of them.
TEST_F(TagsTest, OwnerTagRowsAreWrittenAllOrNothing) {
    const int64_t s = core->sessionCreate("s", "", nullptr, false, "2024-03-05 07:08");
    auto two = localTagsMake({{"hub_id", "trovik"}, {"appliance_id", "A"}});
    core->tagsAppend(s, "tags2sessions", two.get());
    // Appending walks the local table, leaving its cursor past the last row.
    EXPECT_TRUE(two->Eof());  // left behind its last row
    EXPECT_EQ(tagsOf("sessions", s), "appliance_id=A;hub_id=trovik;");
    // A null table and an empty table add nothing, so the count stays at the two rows written
    // above.
    core->tagsAppend(s, "tags2sessions", nullptr);
    auto none = localTagsMake();
    core->tagsAppend(s, "tags2sessions", none.get());
    EXPECT_EQ(count("tags2sessions"), 2);

    // A failing row: none of the set is written, with or without a caller's transaction.
    exec(
        "CREATE TEMP TRIGGER fail_tag BEFORE INSERT ON tags2sessions "
        "WHEN NEW.tag_value = 'FAIL' BEGIN SELECT RAISE(ABORT, 'forced failure'); END");
    // The first row would insert cleanly and only the second fires the trigger, so a partial write
    // would leave hyper_module=L behind.
    auto bad = localTagsMake({{"hyper_module", "L"}, {"appliance_id2", "FAIL"}});
    EXPECT_NE(messageOf([&] { core->tagsAppend(s, "tags2sessions", bad.get()); }), "no error");
    // tagsReplace fails too, and the session's two old rows must survive it rather than be
    // deleted.
    EXPECT_NE(messageOf([&] { core->tagsReplace(s, "tags2sessions", bad.get()); }), "no error");
    // Inside a transaction the caller started, the failed replace must still leave no row of its
    // own; the later Commit keeps the old set.
    core->conn_->StartTransaction();
    EXPECT_NE(messageOf([&] { core->tagsReplace(s, "tags2sessions", bad.get()); }), "no error");
    core->conn_->Commit();
    EXPECT_EQ(tagsOf("sessions", s), "appliance_id=A;hub_id=trovik;");

    // Replacing with a null table deletes every row of that owner, which empties tags2sessions
    // here.
    core->tagsReplace(s, "tags2sessions", nullptr);
    EXPECT_EQ(count("tags2sessions"), 0);
}

// Tag table and data table names are checked before any SQL runs. Unknown names, a data table
// given where a tag table is wanted, the bare "tags2" prefix and names with injected SQL are all
// refused.
TEST_F(TagsTest, OnlySessionsAndListedDataTablesReachSql) {
    auto t = localTagsMake({{"hub_id", "x"}});
    // The change count taken before the calls shows that none of the refused calls wrote a row.
    const long long before = changes();
    struct Case {
        std::function<void()> call;
        const char* message;
    } cases[] = {
        {[&] { core->tagsAppend(1, "tags2nosuch", t.get()); }, "Unknown tag table 'tags2nosuch'"},
        {[&] { core->tagsAppend(1, "tags2illuminance]; DROP TABLE x;--", t.get()); },
         "Unknown tag table 'tags2illuminance]; DROP TABLE x;--'"},
        {[&] { core->tagsAppend(1, "illuminance", t.get()); }, "Unknown tag table 'illuminance'"},
        {[&] { core->tagsAppend(1, "tags2", nullptr); }, "Unknown tag table 'tags2'"},
        {[&] { core->tagsReplace(1, "tags2nosuch", nullptr); }, "Unknown tag table 'tags2nosuch'"},
        {[&] { core->tableTagsValuesGet("nosuch", -1, 1, true); }, "Unknown data table 'nosuch'"},
        {[&] { core->tableTagsCountGet("illuminance]; DROP TABLE x;--", -1, 1, {}); },
         "Unknown data table 'illuminance]; DROP TABLE x;--'"},
        {[&] { TDmCore::tags2tableQueryString("dtables"); }, "Unknown data table 'dtables'"},
    };
    for (const Case& c : cases) EXPECT_EQ(messageOf(c.call), c.message);
    EXPECT_EQ(changes(), before);

    // The listed names pass, and the reading query runs.
    core->tagsAppend(1, "tags2illuminance", t.get());
    // Creates, or reuses if it exists, a query named "qryTemp" on the core, then runs the
    // statement built for illuminance.
    TFDQuery* q = TDmCore::createOrFindExistingQuery(core.get(), "qryTemp");
    q->SetSQL(TDmCore::tags2tableQueryString("illuminance"));
    // The statement takes the owner as the parameter owner_id and returns each tag's full name
    // with its value and lock flag.
    q->ParamByName("owner_id")->SetAsLargeInt(1);
    q->Open();
    ASSERT_EQ(q->RecordCount(), 1);
    EXPECT_EQ(q->FieldByName("full_name")->AsString(), "Hub ID");
    EXPECT_EQ(q->FieldByName("tag_value")->AsString(), "x");
    EXPECT_TRUE(q->FieldByName("locked")->AsBoolean());
}

// tableTagsValuesGet keeps the values for a table and tag. A later call sees new rows only when
// refresh is true, or when the tag or owner differs.
TEST_F(TagsTest, TagValuesAreKeptUntilRefreshOrAnotherTagOrOwner) {
    const int64_t s1 = core->sessionCreate("1", "", nullptr, false, "2024-03-05 07:00");
    const int64_t s2 = core->sessionCreate("2", "", nullptr, false, "2024-03-05 08:00");
    // Session s1 gets readings tagged A and B, and session s2 gets C.
    readingAdd(s1, "A");
    readingAdd(s1, "B");
    readingAdd(s2, "C");
    const int64_t app = idOf("appliance_id");
    auto sorted = [](KyStringArray a) {
        std::sort(a.begin(), a.end());
        return a.join(",").toStdString();
    };
    EXPECT_EQ(sorted(core->tableTagsValuesGet("illuminance", -1, app, false)), "A,B,C");
    readingAdd(s2, "D");
    // "D" was added after the first call, and without refresh the kept list is returned.
    EXPECT_EQ(sorted(core->tableTagsValuesGet("illuminance", -1, app, false)), "A,B,C");
    EXPECT_EQ(sorted(core->tableTagsValuesGet("illuminance", -1, app, true)), "A,B,C,D");
    // An owner of -1 covers every session, while s1 or s2 limits the values to that session's
    // readings.
    EXPECT_EQ(sorted(core->tableTagsValuesGet("illuminance", s1, app, false)), "A,B");
    EXPECT_EQ(sorted(core->tableTagsValuesGet("illuminance", s2, app, false)), "C,D");
    // No reading carries hub_id, so that tag gives an empty list.
    EXPECT_EQ(sorted(core->tableTagsValuesGet("illuminance", s2, idOf("hub_id"), false)), "");

    // The sessions table itself can be asked, with the owner being the session's id.
    auto tags = localTagsMake({{"hyper_module", "Logger-A"}});
    core->tagsAppend(s1, "tags2sessions", tags.get());
    core->tagsAppend(s2, "tags2sessions", tags.get());
    EXPECT_EQ(sorted(core->tableTagsValuesGet("sessions", s2, idOf("hyper_module"), false)),
              "Logger-A");
}

// tableTagsCountGet binds the value as a parameter rather than pasting it into SQL. Quotes in the
// text are matched exactly, the number 5 matches the stored text "5", and the prefix "O'Brien"
// matches nothing.
TEST_F(TagsTest, TagCountsWithValuesBoundAsTheyAre) {
    const int64_t s1 = core->sessionCreate("1", "", nullptr, false, "2024-03-05 07:00");
    const int64_t s2 = core->sessionCreate("2", "", nullptr, false, "2024-03-05 08:00");
    readingAdd(s1, "O'Brien's meter");
    readingAdd(s1, "5");
    readingAdd(s2, "O'Brien's meter");
    const int64_t app = idOf("appliance_id");
    struct Case {
        int64_t owner;
        KyVariant value;
        long long count;
    } cases[] = {
        {-1, KyVariant(), 3},
        {-1, "O'Brien's meter", 2},
        {s1, "O'Brien's meter", 1},
        {s2, KyVariant(), 1},
        {-1, 5, 1},  // a number compares with the stored text
        {-1, "O'Brien", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(core->tableTagsCountGet("illuminance", c.owner, app, c.value), c.count)
            << c.owner << " " << c.value.asString().toStdString();
    auto tags = localTagsMake({{"hub_id", "trovik"}});
    core->tagsAppend(s2, "tags2sessions", tags.get());
    EXPECT_EQ(core->tableTagsCountGet("sessions", s2, idOf("hub_id"), "trovik"), 1);
    // s1 has no hub_id row, so even with any value its count is 0.
    EXPECT_EQ(core->tableTagsCountGet("sessions", s1, idOf("hub_id"), {}), 0);
}
