// The sessions model: the list newest first, the selection and its event, the
// tags and the data tables of the selected session, and the two filters.
#include "core/data/KyDbFilterOperatorBinary.h"
#include "core/data/KyDbFilterSql.h"
#include "core/data/TDmPersistentDataSessions.h"
#include "db/TFDMemTable.h"
#include "tests/sessions/SessionsFixture.h"

using namespace sessionstest;

namespace {

// Runs the sessions model against the fixture's four sessions, with a new model for each test.
class SessionsModelTest : public SessionsTest {
protected:
    void SetUp() override {
        SessionsTest::SetUp();
        // The model's session query starts closed. Both refresh and sessionIdSet open it.
        model = std::make_unique<TDmPersistentDataSessions>();
    }
    void TearDown() override {
        model.reset();
        SessionsTest::TearDown();
    }
    // These helpers read one column of the model's data sets. An empty list means either no rows
    // or a closed data set.
    QStringList ids() { return column(model->qrySessions_, "id"); }
    QStringList tagValues() { return column(model->qryTags2Session_, "tag_value"); }
    QStringList dtables() { return column(model->tblDtables_, "name"); }

    std::unique_ptr<TDmPersistentDataSessions> model;
};

// Every selection payload must be an Int64 session id, where -1 stands for no selection.
std::vector<int64_t> idsOf(const std::vector<KyVariant>& payloads) {
    std::vector<int64_t> out;
    for (const KyVariant& p : payloads) {
        EXPECT_EQ(p.kind(), KyVariant::Kind::Int64);
        out.push_back(p.asInt64());
    }
    return out;
}

}  // namespace

// Sessions are ordered by ts, newest first, so session 4 (2026-01-04) heads the list.
TEST_F(SessionsModelTest, RefreshListsEverySessionNewestFirstAndSelectsNothing) {
    EXPECT_FALSE(model->qrySessions_->Active());
    model->refresh();
    EXPECT_EQ(ids(), QStringList({"4", "3", "2", "1"}));
    // sessionString is the timestamp without milliseconds, then ": ", then the name.
    EXPECT_EQ(column(model->qrySessions_, "sessionString"),
              QStringList({"2026-01-04 10:00:00: Logger", "2026-01-03 10:00:00: Gamma",
                           "2026-01-02 10:00:00: Beta", "2026-01-01 10:00:00: Alpha"}));
    EXPECT_EQ(column(model->qrySessions_, "dedicated"),
              QStringList({"true", "false", "false", "false"}));
    // After a refresh nothing is selected (-1). The tags query is open but holds no rows, and no
    // event is posted.
    EXPECT_EQ(model->sessionIdGet(), -1);
    EXPECT_FALSE(model->sessionIsSelected());
    EXPECT_TRUE(model->qryTags2Session_->Active());
    EXPECT_TRUE(tagValues().isEmpty());
    EXPECT_TRUE(dtables().isEmpty());
    EXPECT_TRUE(selectionsTake().empty());
}

// The cases run in order on one model. Each is checked for the selection, the events since the
// previous case, the tag values and the tables.
TEST_F(SessionsModelTest, SelectionEdgeCases) {
    // Each step on the model as the steps before left it.
    struct Case {
        const char* what;
        std::function<void()> step;
        int64_t selected;
        std::vector<int64_t> events;
        QStringList tags;
        QStringList dtables;
    };
    const Case cases[] = {
        {"refresh selects nothing and posts nothing", [&] { model->refresh(); }, -1, {}, {}, {}},
        {"a session linked to three tables of which one holds none of its records lists two",
         [&] { model->sessionIdSet(1, false); },
         1,
         {1},
         {"hall", "Ann"},
         {"illuminance", "luminance"}},
        {"the selected id again does nothing",
         [&] { model->sessionIdSet(1, false); },
         1,
         {},
         {"hall", "Ann"},
         {"illuminance", "luminance"}},
        {"force posts again",
         [&] { model->sessionIdSet(1, true); },
         1,
         {1},
         {"hall", "Ann"},
         {"illuminance", "luminance"}},
        {"Refresh keeps the session selected before it",
         [&] { model->refresh(); },
         1,
         {},
         {"hall", "Ann"},
         {"illuminance", "luminance"}},
        {"an id not listed gives -1 and an event with -1",
         [&] { model->sessionIdSet(99, false); },
         -1,
         {-1},
         {},
         {}},
        {"a session without tags or records",
         [&] { model->sessionIdSet(3, false); },
         3,
         {3},
         {},
         {}},
        {"refresh after the selected session was deleted gives -1 without an event",
         [&] {
             // The selected session 3 is deleted directly in the database. Refresh then drops the
             // selection to -1 silently, unlike sessionIdSet(99), which posts -1.
             exec("DELETE FROM sessions WHERE id=3");
             model->refresh();
         },
         -1,
         {},
         {},
         {}},
        {"a dedicated session",
         [&] { model->sessionIdSet(4, false); },
         4,
         {4},
         {"Logger"},
         {"luminance"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.step();
        EXPECT_EQ(model->sessionIdGet(), c.selected);
        // selectionsTake pumps events and clears them, so each case sees only the events its own
        // step produced.
        EXPECT_EQ(idsOf(selectionsTake()), c.events);
        EXPECT_EQ(tagValues(), c.tags);
        EXPECT_EQ(dtables(), c.dtables);
    }
    // The data tables read as their translated descriptions too.
    EXPECT_EQ(column(model->tblDtables_, "descriptionI18n"), QStringList({"Luminance"}));
}

TEST_F(SessionsModelTest, SelectingOnAClosedListOpensItOnTheRequestedSession) {
    // Selecting on a closed list opens it and puts the cursor on the requested row, here Beta.
    model->sessionIdSet(2, false);
    EXPECT_TRUE(model->qrySessions_->Active());
    EXPECT_EQ(model->sessionIdGet(), 2);
    EXPECT_EQ(model->qrySessions_->FieldByName("name")->AsString(), "Beta");
    EXPECT_EQ(tagValues(), QStringList({"roof"}));
    EXPECT_EQ(dtables(), QStringList({"illuminance"}));
    EXPECT_EQ(idsOf(selectionsTake()), std::vector<int64_t>({2}));

    // A second model on the same database. Selecting an id it does not list gives -1 and posts -1,
    // and the fixture's recorder catches it.
    TDmPersistentDataSessions other;
    other.sessionIdSet(77, false);
    EXPECT_EQ(other.sessionIdGet(), -1);
    EXPECT_EQ(idsOf(selectionsTake()), std::vector<int64_t>({-1}));
}

TEST_F(SessionsModelTest, FiltersListEveryMatchingSessionOnceAsHandWrittenSqlWithValuesBound) {
    // Two aliases, each named several times; the last term holds for a session
    // without tag rows, whose aliases are all null.
    const Criteria sessionFilter("[s].[dedicated] = 0 AND [s].[name] <> 'Zeta'");
    const Criteria tagFilter(
        "[a].[tag_value] = 'hall' OR [b].[tag_value] = 'roof' OR ([a].[tag_id] IS NULL AND "
        "[b].[tag_id] IS NULL) OR [a].[tag_value] = 'Ann'");
    // The reference answer comes from the sqlite3 client run read-only on the database file.
    // Session 4 is excluded as dedicated. Session 3 matches only through the term where both
    // aliases are null.
    const QStringList expected = client(
        "SELECT DISTINCT s.id FROM sessions AS s LEFT JOIN tags2sessions AS a ON "
        "a.owner_id=s.id LEFT JOIN tags2sessions AS b ON b.owner_id=s.id WHERE (s.dedicated = 0 "
        "AND s.name <> 'Zeta') AND (a.tag_value = 'hall' OR b.tag_value = 'roof' OR (a.tag_id "
        "IS NULL AND b.tag_id IS NULL) OR a.tag_value = 'Ann') ORDER BY s.ts DESC");
    ASSERT_EQ(expected, QStringList({"3", "2", "1"}));

    // Session 4 is selected first, so the filter that removes it also has to drop the selection.
    model->sessionIdSet(4, false);
    // Records every statement the filter change starts.
    StatementTrace trace(db());
    model->filterReset(sessionFilter, tagFilter);
    EXPECT_EQ(ids(), expected);
    // The dedicated session went out of the list, and with it the selection.
    EXPECT_EQ(model->sessionIdGet(), -1);
    ASSERT_FALSE(trace.texts.empty());
    // None of the literal values appears in any statement text, which shows they are bound as
    // parameters rather than written into the SQL.
    for (const std::string& text : trace.texts)
        for (const char* value : {"hall", "roof", "Ann", "Zeta"})
            EXPECT_EQ(text.find(value), std::string::npos) << text;

    // Either filter alone.
    model->filterReset(sessionFilter, {});
    // With only the session filter, session 4 alone is dropped.
    EXPECT_EQ(ids(), QStringList({"3", "2", "1"}));
    // The tag filter also accepts aliases other than a and b, and in either letter case. Here it
    // matches Logger on session 4 and Ann on session 1.
    model->filterReset({}, Criteria("[x1].[tag_value] = 'Logger' OR [X1].[tag_value] = 'Ann'"));
    EXPECT_EQ(ids(), QStringList({"4", "1"}));
}

TEST_F(SessionsModelTest, FiltersSwitchOffAndEqualTextsRunNothing) {
    // Session 1 is selected before filtering, and the Alpha filter keeps it listed, so the
    // selection stays.
    model->sessionIdSet(1, false);
    const Criteria sessionFilter("[s].[name] = 'Alpha'");
    const Criteria tagFilter("[p].[tag_value] = 'hall'");
    model->filterReset(sessionFilter, tagFilter);
    EXPECT_EQ(ids(), QStringList({"1"}));
    EXPECT_EQ(model->sessionIdGet(), 1);

    // Switching the filters off lists every session again and keeps session 1 selected.
    model->filterActiveSet(false);
    EXPECT_EQ(ids(), QStringList({"4", "3", "2", "1"}));
    EXPECT_EQ(model->sessionIdGet(), 1);
    {
        // Switching off when already off, and handing over texts equal to the current ones, runs
        // no statement at all.
        StatementTrace trace(db());
        model->filterActiveSet(false);
        model->filterReset(Criteria("[s].[name] = 'Alpha'"), Criteria("[p].[tag_value] = 'hall'"));
        EXPECT_TRUE(trace.texts.empty());
    }
    // Filters handed over while switched off count once switched on.
    model->filterReset(Criteria("[s].[name] = 'Beta'"), {});
    // A filter handed over while the filters are off leaves the full list in place.
    EXPECT_EQ(ids(), QStringList({"4", "3", "2", "1"}));
    // Switching on applies the Beta filter. Session 1 is no longer listed, so the selection drops
    // to -1.
    model->filterActiveSet(true);
    EXPECT_EQ(ids(), QStringList({"2"}));
    EXPECT_EQ(model->sessionIdGet(), -1);
    // The only event is the one from selecting session 1. Losing the selection through a filter
    // posts nothing.
    EXPECT_TRUE(selectionsTake().size() == 1);  // the one selection of session 1
}

// Each refused filter pair raises a message, runs no statement, and leaves the filters and the
// list as the Alpha filter left them.
TEST_F(SessionsModelTest, IncompleteOrForeignFiltersAreRefusedAndTheFiltersStay) {
    const Criteria sessionFilter("[s].[name] = 'Alpha'");
    model->filterReset(sessionFilter, {});
    // Builds an AND whose left operand is "field = 1" and whose right operand is never filled, so
    // the filter is incomplete.
    auto openRightOf = [](KyDbFilterBuilder& f, const KyString& field) {
        auto* andOp = f.opBinaryCreate("AND", nullptr, false, 0);
        auto* cmp = f.opBinaryCreate("=", andOp, false, 0);
        f.fieldCreate(field, cmp, 0);
        f.literalCreate(1, cmp, 1);
    };
    KyDbFilterBuilder openSession, openTag;
    openRightOf(openSession, "[s].[id]");
    openRightOf(openTag, "[a].[tag_id]");
    // An empty builder stands for no filter on that side.
    const KyDbFilterBuilder none;
    // The session filter may use only real session columns under the s alias. The tag filter may
    // not use s in either letter case, may not use owner_id, and takes only aliases made of
    // letters and digits.
    const Criteria noColumn("[s].[nosuch] = 1");
    const Criteria tagOnSession("[s].[tag_value] = 'x'");
    const Criteria tagOnSessionUpper("[S].[tag_id] = 1");
    const Criteria ownerColumn("[a].[owner_id] = 1");
    const Criteria tagInSession("[a].[tag_id] = 1");
    const Criteria notLettersAndDigits("[a_b].[tag_id] = 1");
    struct Case {
        const KyDbFilterBuilder& session;
        const KyDbFilterBuilder& tag;
        KyString message;
    };
    const Case cases[] = {
        {openSession, none,
         "The filter is incomplete and cannot be used: " + openSession.asStringI18n()},
        {none, openTag, "The filter is incomplete and cannot be used: " + openTag.asStringI18n()},
        {noColumn, none, "Field '[s].[nosuch]' may not be used in this filter"},
        {none, tagOnSession, "Field '[s].[tag_value]' may not be used in this filter"},
        {none, tagOnSessionUpper, "Field '[S].[tag_id]' may not be used in this filter"},
        {none, ownerColumn, "Field '[a].[owner_id]' may not be used in this filter"},
        {tagInSession, none, "Field '[a].[tag_id]' may not be used in this filter"},
        {none, notLettersAndDigits, "Field '[a_b].[tag_id]' may not be used in this filter"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        StatementTrace trace(db());
        // messageOf returns the message that filterReset raised for the refused pair.
        EXPECT_EQ(testutil::messageOf([&] { model->filterReset(c.session, c.tag); }).qt(),
                  c.message.qt());
        EXPECT_TRUE(trace.texts.empty());
        // The session filter stays the earlier Alpha one, and the tag filter stays empty.
        EXPECT_EQ(model->sessionFilterGet().asString(), sessionFilter.asString());
        EXPECT_TRUE(model->tagFilterGet().isEmpty());
        EXPECT_EQ(ids(), QStringList({"1"}));
    }
}
