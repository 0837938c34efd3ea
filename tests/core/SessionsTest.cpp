// Sessions: time stamps, the recent and dedicated look-ups, create-or-update,
// deletion rules, all-or-nothing writes and the "workspace" announcements.
#include "CoreDbFixture.h"
#include "core/app/KySessionMissingException.h"
#include "core/events/TrovikEvents.h"
#include "kycore/KyEventDispatcher.h"

using namespace coretest;
using testutil::messageOf;
using namespace TrovikEvents;

namespace {

class SessionsTest : public CoreDbTest {
protected:
    // The tag table lives only for this call. An empty list still passes a table, never nullptr.
    int64_t create(const char* name, bool dedicated, const char* ts,
                   std::initializer_list<std::pair<const char*, const char*>> tags = {}) {
        auto t = localTagsMake(tags);
        return core->sessionCreate(name, "", t.get(), dedicated, ts);
    }
    std::string tsOf(int64_t id) {
        return scalar("SELECT ts FROM sessions WHERE id=" + KyString::number((long long)id))
            .asString()
            .toStdString();
    }
    // "id:dedicated" of each session event, in order.
    std::vector<std::string> sessionEvents(uint32_t id) {
        // eventsTake empties the whole recorded queue, so events of other categories and ids are
        // lost too; call this once per check.
        std::vector<std::string> out;
        for (const auto& e : eventsTake())
            if (e.category == Workspace::category && e.id == id)
                out.push_back(std::to_string(Workspace::sessionIdOf(e.payload)) + ":" +
                              (Workspace::isDedicated(e.payload) ? "d" : "o"));
        return out;
    }
    // A test trigger: a tag row whose value is "FAIL" cannot be written.
    void tagFailureArm() {
        // A TEMP trigger lives only on this connection. Its name is fixed, so it must be dropped
        // before it can be armed again.
        exec(
            "CREATE TEMP TRIGGER fail_tag BEFORE INSERT ON tags2sessions "
            "WHEN NEW.tag_value = 'FAIL' BEGIN SELECT RAISE(ABORT, 'forced failure'); END");
    }
};

}  // namespace

// Texts not in the "yyyy-mm-dd hh:mm[:ss][.zzz]" shape are not refused; they are stored as the
// zero date 1899-12-30. Only texts in that shape whose date or time is impossible (month 13, 30
// February, hour 24, minute 60) raise an error.
TEST_F(SessionsTest, TimeStampTexts) {
    struct Case {
        const char* text;
        const char* stored;  // nullptr: refused
    } cases[] = {
        {"2024-03-05 07:08", "2024-03-05 07:08:00.000"},
        {"2024-03-05 07:08:09", "2024-03-05 07:08:09.000"},
        {"2024-03-05 07:08:09.123", "2024-03-05 07:08:09.123"},
        {"2024-03-05 07:08.123", "2024-03-05 07:08:00.123"},
        {"  2024-03-05 \t  07:08:09", "2024-03-05 07:08:09.000"},
        {"2024-3-5 7:08", "1899-12-30 00:00:00.000"},
        {"yesterday", "1899-12-30 00:00:00.000"},
        {"2024-13-05 07:08", nullptr},
        {"2024-02-30 07:08", nullptr},
        {"2024-03-05 24:00", nullptr},
        {"2024-03-05 07:60", nullptr},
    };
    // This earlier ordinary session shows that a refused text leaves the recent session where it
    // was.
    const int64_t recent = create("before", false, "2020-01-01 00:00");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Events of earlier cases are cleared so the check below sees only this case's
        // announcements.
        eventsTake();
        const long long rows = count("sessions");
        if (c.stored) {
            // Accepted cases are created dedicated, and dedicated sessions never become recent, so
            // `recent` stays valid for the refused cases.
            const int64_t id = create("s", true, c.text);
            EXPECT_EQ(tsOf(id), c.stored);
            continue;
        }
        EXPECT_EQ(messageOf([&] { create("s", false, c.text); }),
                  KyString::format("'%s' is not a valid date and time", c.text));
        EXPECT_EQ(count("sessions"), rows);
        EXPECT_EQ(core->recentSessionIdGet(false), recent);
        EXPECT_TRUE(sessionEvents(Workspace::workspaceSessionCreated).empty());
    }
    // An empty text is the moment of creation.
    const KyDateTime before = KyDateTime::now();
    const int64_t id = create("now", false, "");
    const KyDateTime stored = KyDateTime::fromText(tsOf(id).c_str());
    EXPECT_FALSE(stored < before);
    EXPECT_FALSE(KyDateTime::now() < stored);
}

TEST_F(SessionsTest, SameSecondSessionsAreToldApart) {
    const char* ts = "2024-03-05 07:08:09";
    // The dedicated one first: a look-up by time stamp alone would find it.
    const int64_t loggerA = create("Logger A", true, ts, {{"hyper_module", "Logger-A"}});
    const int64_t ordinary = create("user", false, ts);
    const int64_t loggerB = create("Logger B", true, ts, {{"hyper_module", "Logger-B"}});
    // Dedicated sessions stand both before and after it in the same second, yet the recent look-up
    // still picks the ordinary one.
    EXPECT_EQ(core->recentSessionIdGet(true), ordinary);
    EXPECT_EQ(core->recentDedicatedSessionIdGet("hyper_module", "Logger-A"), loggerA);
    // A tag can be named by its full name as well as by its key.
    EXPECT_EQ(core->recentDedicatedSessionIdGet("Hyper module", "Logger-B"), loggerB);
    EXPECT_EQ(core->recentDedicatedSessionIdGet("hyper_module", "Logger-C"), -1);
    EXPECT_EQ(core->recentDedicatedSessionIdGet("no_such_tag", "Logger-A"), -1);

    // Of two ordinary sessions in one second the later one is recent.
    const int64_t second = create("user 2", false, ts);
    EXPECT_EQ(core->recentSessionIdGet(true), second);
    // A newer dedicated session of the same logger is found instead of the older.
    const int64_t loggerA2 =
        create("Logger A", true, "2024-03-05 07:08:10", {{"hyper_module", "Logger-A"}});
    EXPECT_EQ(core->recentDedicatedSessionIdGet("hyper_module", "Logger-A"), loggerA2);
    EXPECT_EQ(core->recentSessionIdGet(true), second);
}

TEST_F(SessionsTest, RecentSessionFollowsCreationAndTheDatabase) {
    EXPECT_EQ(core->recentSessionIdGet(false), -1);
    create("logger", true, "2024-03-05 07:00");
    EXPECT_EQ(core->recentSessionIdGet(true), -1);  // dedicated sessions never are
    const int64_t newer = create("newer", false, "2024-03-05 08:00");
    // An ordinary session is the recent one at once, even with an older stamp...
    const int64_t older = create("older", false, "2024-03-05 06:00");
    EXPECT_EQ(core->recentSessionIdGet(false), older);
    // ...until the database is asked again.
    core->recentSessionIdReset();
    EXPECT_EQ(core->recentSessionIdGet(false), newer);
    create("dedicated", true, "2024-03-05 09:00");
    EXPECT_EQ(core->recentSessionIdGet(false), newer);
}

TEST_F(SessionsTest, CreateOrUpdateTwiceGivesOneSessionAndReplacesItsTags) {
    auto first = localTagsMake({{"hub_id", "VUN-01 #7"}, {"appliance_id", "A"}});
    auto second = localTagsMake({{"hub_id", "VUN-01 #8"}});
    // The name, the dedicated flag and the time stamp identify the session. The second call
    // rewrites the description and swaps the whole tag set, which drops appliance_id.
    const int64_t id =
        core->sessionCreateOrUpdate("Imported", "one", first.get(), true, "2024-03-05 07:08:09");
    const int64_t again =
        core->sessionCreateOrUpdate("Imported", "two", second.get(), true, "2024-03-05 07:08:09");
    EXPECT_EQ(again, id);
    EXPECT_EQ(count("sessions"), 1);
    EXPECT_EQ(scalar("SELECT description FROM sessions").asString(), "two");
    EXPECT_EQ(tagsOf("sessions", id), "hub_id=VUN-01 #8;");
    std::vector<std::string> seen;
    for (const auto& e : eventsTake())
        if (e.category == Workspace::category)
            seen.push_back(std::to_string(e.id) + ":" +
                           std::to_string(Workspace::sessionIdOf(e.payload)) + ":" +
                           (Workspace::isDedicated(e.payload) ? "d" : "o"));
    const std::string sid = std::to_string(id);
    // One creation (1000) and then one update (1001), both for the same dedicated session.
    EXPECT_EQ(seen, (std::vector<std::string>{"1000:" + sid + ":d", "1001:" + sid + ":d"}));

    // Another name, flag or stamp is another session.
    EXPECT_NE(core->sessionCreateOrUpdate("Other", "", nullptr, true, "2024-03-05 07:08:09"), id);
    EXPECT_NE(core->sessionCreateOrUpdate("Imported", "", nullptr, false, "2024-03-05 07:08:09"),
              id);
    EXPECT_NE(core->sessionCreateOrUpdate("Imported", "", nullptr, true, "2024-03-05 07:08:10"),
              id);
}

TEST_F(SessionsTest, DeletionRulesAndUnknownIds) {
    const int64_t old = create("old", false, "2024-03-05 07:00", {{"hub_id", "trovik"}});
    const int64_t logger = create("logger", true, "2024-03-05 07:30");
    // The only ordinary session is the active one, and deleting it is refused with both rows left
    // in place.
    EXPECT_EQ(messageOf([&] { core->sessionDelete(old); }),
              "Could not delete currently active session");
    EXPECT_EQ(count("sessions"), 2);

    // A newer ordinary session becomes the active one, which frees "old" for deletion.
    const int64_t current = create("current", false, "2024-03-05 08:00");
    eventsTake();
    core->sessionDelete(old);
    core->sessionDelete(logger);
    EXPECT_EQ(
        sessionEvents(Workspace::workspaceSessionDeleted),
        (std::vector<std::string>{std::to_string(old) + ":o", std::to_string(logger) + ":d"}));
    EXPECT_EQ(count("sessions"), 1);
    EXPECT_EQ(count("tags2sessions"), 0);  // the schema takes the tags along
    EXPECT_EQ(core->recentSessionIdGet(false), current);

    const KyString unknown = "Could not find session with id=42";
    // Every session look-up and change reports an unknown id the same way.
    const std::function<void()> calls[] = {
        [&] { core->sessionExistsCheck(42); },
        [&] { core->sessionDelete(42); },
        [&] { core->sessionUpdate(42, "n", "d", nullptr, false); },
        [&] { core->sessionStringByIdGet(42); },
        [&] { core->sessionNameByIdGet(42); },
    };
    for (const auto& call : calls) {
        EXPECT_EQ(messageOf(call), unknown);
        // Known by its kind, whatever the language of the message.
        try {
            call();
        } catch (const KySessionMissingException& e) {
            EXPECT_EQ(e.idGet(), 42);
        } catch (...) {
            ADD_FAILURE() << "not a missing session: " << messageOf(call).toStdString();
        }
    }
    EXPECT_TRUE(sessionEvents(Workspace::workspaceSessionUpdated).empty());
}

TEST_F(SessionsTest, LookUpsOfNameAndDisplayText) {
    const int64_t id = create("Morning round", false, "2024-03-05 07:08:09.250");
    EXPECT_EQ(core->sessionStringByIdGet(id), "2024-03-05 07:08:09: Morning round");
    EXPECT_EQ(core->sessionNameByIdGet(id), "Morning round");
}

TEST_F(SessionsTest, AFailingTagWriteChangesNothing) {
    // The failure must be undone both in the call's own transaction and inside one the caller
    // opened.
    for (bool outer : {false, true}) {
        SCOPED_TRACE(outer ? "inside the caller's transaction" : "on its own");
        const int64_t id = create("s", false, "2024-03-05 07:08", {{"hub_id", "trovik"}});
        eventsTake();
        // The trigger is armed only after the setup session is created, so that session's tag is
        // written normally.
        tagFailureArm();
        if (outer) core->conn_->StartTransaction();

        auto bad = localTagsMake({{"hub_id", "new"}, {"appliance_id", "FAIL"}});
        EXPECT_NE(messageOf([&] { core->sessionUpdate(id, "renamed", "x", bad.get(), false); }),
                  "no error");
        // The name and the old tags are unchanged, so the row update was undone together with the
        // failed tag insert.
        EXPECT_EQ(tagsOf("sessions", id), "hub_id=trovik;");
        EXPECT_EQ(core->sessionNameByIdGet(id), "s");

        const long long rows = count("sessions");
        EXPECT_NE(
            messageOf([&] { core->sessionCreate("t", "", bad.get(), false, "2024-03-06 00:00"); }),
            "no error");
        EXPECT_EQ(count("sessions"), rows);
        // The refused create neither adds a row nor becomes the recent session.
        EXPECT_EQ(core->recentSessionIdGet(false), id);

        if (outer) core->conn_->Commit();
        // In both rounds no transaction is left open once the caller's own transaction (if any) is
        // committed.
        EXPECT_FALSE(core->conn_->InTransaction());
        EXPECT_EQ(tagsOf("sessions", id), "hub_id=trovik;");
        EXPECT_TRUE(sessionEvents(Workspace::workspaceSessionCreated).empty());
        EXPECT_TRUE(sessionEvents(Workspace::workspaceSessionUpdated).empty());
        exec("DROP TRIGGER fail_tag");
    }
}

// The recent id set inside the caller's transaction goes back to "kept" when that transaction is
// rolled back.
TEST_F(SessionsTest, ACallersRollbackTakesTheRecentSessionAlong) {
    const int64_t kept = create("kept", false, "2024-03-05 07:00");
    core->conn_->StartTransaction();
    const int64_t gone = create("gone", false, "2024-03-05 08:00");
    EXPECT_EQ(core->recentSessionIdGet(false), gone);
    core->conn_->Rollback();
    EXPECT_EQ(core->recentSessionIdGet(false), kept);
    // The rolled-back id is free again; the next session gets it, as itself.
    EXPECT_EQ(create("next", false, "2024-03-05 09:00"), gone);
}

// Session events raised inside writeAtomic are held until the commit; after a rollback they are
// dropped.
TEST_F(SessionsTest, ChangesInsideACallersTransactionAreAnnouncedOnlyOnceCommitted) {
    const int64_t kept = create("kept", true, "2024-03-05 07:00");
    EXPECT_EQ(sessionEvents(Workspace::workspaceSessionCreated),
              std::vector<std::string>{std::to_string(kept) + ":d"});
    auto t = localTagsMake({{"hub_id", "h1"}});
    // Rolled back: never announced.
    EXPECT_ANY_THROW(core->writeAtomic([&] {
        create("gone", true, "2024-03-05 08:00");
        core->sessionUpdate(kept, "kept", "x", t.get(), true);
        throw KyException("the caller fails");
    }));
    EXPECT_TRUE(eventsTake().empty());
    // Committed: announced after the commit, in order.
    int64_t made = -1;
    core->writeAtomic([&] {
        made = create("made", true, "2024-03-05 09:00");
        core->sessionUpdate(kept, "kept", "x", t.get(), true);
        // Inside the block the dispatcher has nothing pending; the events appear only after the
        // commit.
        EXPECT_FALSE(KyEventDispatcher::hasPending()) << "nothing before the commit";
    });
    std::vector<std::string> seen;
    for (const auto& e : eventsTake())
        if (e.category == Workspace::category)
            seen.push_back(std::to_string(e.id) + ":" +
                           std::to_string(Workspace::sessionIdOf(e.payload)));
    EXPECT_EQ(seen, (std::vector<std::string>{"1000:" + std::to_string(made),
                                              "1001:" + std::to_string(kept)}));
}

// "plain" has the same stamp and tag as `a` but is not dedicated, so the flag alone keeps it out
// of the look-up.
TEST_F(SessionsTest, ASessionIsFoundByTimeStampFlagAndTag) {
    const int64_t a = create("Imported from 'H1'", true, "2024-03-05 07:00:05", {{"hub_id", "H1"}});
    const int64_t b = create("Imported from 'H2'", true, "2024-03-05 07:00:05", {{"hub_id", "H2"}});
    create("plain", false, "2024-03-05 07:00:05", {{"hub_id", "H1"}});
    struct Case {
        const char* ts;
        bool dedicated;
        const char* tag;
        const char* value;
        int64_t id;
    };
    const std::vector<Case> cases = {
        {"2024-03-05 07:00:05", true, "hub_id", "H1", a},
        {"2024-03-05 07:00:05", true, "Hub ID", "H2", b},  // by full name too
        {"2024-03-05 07:00:05.000", true, "hub_id", "H2", b},
        {"2024-03-05 07:00:06", true, "hub_id", "H1", -1},
        {"2024-03-05 07:00:05", true, "hub_id", "H3", -1},
        {"2024-03-05 07:00:05", true, "no_such_tag", "H1", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(core->sessionIdByTagFind(c.ts, c.dedicated, c.tag, c.value), c.id)
            << c.ts << " " << c.tag << "=" << c.value;
    // The name plays no part: renamed sessions are found all the same.
    exec("UPDATE sessions SET name='renamed'");
    EXPECT_EQ(core->sessionIdByTagFind("2024-03-05 07:00:05", true, "hub_id", "H1"), a);
}

TEST_F(SessionsTest, DurationTexts) {
    struct Case {
        unsigned long seconds;
        const char* text;
    } cases[] = {
        {0, "0 seconds"},
        {59, "59 seconds"},
        {60, "1 minutes, 0 seconds"},
        {3599, "59 minutes, 59 seconds"},
        {3600, "1 hours, 0 minutes, 0 seconds"},
        {86399, "23 hours, 59 minutes, 59 seconds"},
        {86400, "1 days, 0 hours, 0 minutes, 0 seconds"},
        {604799, "6 days, 23 hours, 59 minutes, 59 seconds"},
        {604800, "1 weeks, 0 days, 0 hours, 0 minutes, 0 seconds"},
        {1300000, "2 weeks, 1 days, 1 hours, 6 minutes, 40 seconds"},
    };
    // Units run from weeks down to seconds. Once a unit appears, every smaller one is printed,
    // zeros included, always with a plural "s". For example, 1300000 = 2×604800 + 90400; 90400 = 1
    // day + 4000; 4000 = 1 hour + 400; 400 = 6 minutes + 40 seconds.
    for (const Case& c : cases) EXPECT_EQ(TDmCore::secondsSpanFmt(c.seconds), c.text) << c.seconds;
}

TEST_F(SessionsTest, ReportRequestAndSessionEventPayloads) {
    TDmCore::reportRequest("illuminance", 7, "RM-05-K;00012");
    TDmCore::sessionEvtPost(KyWorkspaceEvent::workspaceSessionUpdated, 9, true);
    const auto seen = eventsTake();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].category, PersistentDataBrowser::category);
    EXPECT_EQ(seen[0].id, uint32_t(PersistentDataBrowser::persistentDataBrowserReportRequest));
    EXPECT_EQ(seen[0].payload.item(0).asString(), "illuminance");
    // The session id travels as Int64, not as a narrower integer.
    EXPECT_EQ(seen[0].payload.item(1).kind(), KyVariant::Kind::Int64);
    EXPECT_EQ(seen[0].payload.item(1).asInt64(), 7);
    EXPECT_EQ(seen[0].payload.item(2).asString(), "RM-05-K;00012");
    // 1001 is the id that workspaceSessionUpdated takes in the payload, the same one the
    // create-or-update test expects for an update.
    EXPECT_EQ(seen[1].id, 1001u);
    EXPECT_EQ(seen[1].payload.item(0).kind(), KyVariant::Kind::Int64);
    EXPECT_EQ(seen[1].payload.item(0).asInt64(), 9);
    EXPECT_TRUE(seen[1].payload.item(1).asBool());
}
