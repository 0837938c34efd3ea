// The schema scripts and the upgrade runner: a new database, the upgrade from
// every earlier version, a failing step, refused versions, and the cascading
// deletes of the triggers.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "DbTestUtil.h"
#include "db/EFDDBEngineException.h"
#include "db/KyDbSchemaUpgrader.h"
#include "db/TFDQuery.h"
#include "kycore/KyException.h"

using namespace dbtest;

namespace {

const char* kDataTables[] = {"illuminance",   "luminance",      "microclimate",
                             "electrostatic", "magnetic_const", "magnetic_alt"};

// The QTemporaryDir belongs to the fixture, so each test starts in its own empty folder, and path
// names a file inside it.
class SchemaTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path(const QString& name) const { return dir.filePath(name); }

    // A fresh database at version 4, the reference the upgrades must match.
    std::unique_ptr<TFDConnection> freshOpen() {
        auto c = connOpen(path("fresh.dat"));
        // run on a new empty file applies every step, as the first test shows, so the returned
        // connection sits at version 4.
        KyDbSchemaUpgrader(*c, schemaFolder()).run();
        return c;
    }
};

}  // namespace

TEST_F(SchemaTest, EmptyFileGetsEveryTableAtVersion4AndRerunChangesNothing) {
    auto c = connOpen(path("new.dat"));
    KyDbSchemaUpgrader up(*c, schemaFolder());
    // An empty file reads as version 0, so run has to apply every step from the first one.
    EXPECT_EQ(up.versionGet(), 0u);
    up.run();
    EXPECT_EQ(up.versionGet(), 4u);

    // Eleven fixed tables plus two per data table give 23 names that must each exist exactly once.
    std::vector<std::string> expected = {"sessions",          "tags",
                                         "tags2sessions",     "dtables",
                                         "dtables2session",   "def_tags2dtable",
                                         "def_tags2systable", "colinfos2dtable",
                                         "units2dtypes",      "systables",
                                         "colinfos2systable"};
    for (const char* t : kDataTables) {
        expected.push_back(t);
        expected.push_back(std::string("tags2") + t);
    }
    for (const auto& t : expected)
        EXPECT_EQ(
            scalar(*c, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = '" + t +
                           "'"),
            1)
            << t;
    // Tag tables keep the column order that inserts without a column list rely on.
    for (const char* t : kDataTables)
        EXPECT_EQ(rowsDump(*c, std::string("SELECT name FROM pragma_table_info('tags2") + t + "')"),
                  "tag_id|\nowner_id|\nlocked|\ntag_value|\n");
    // Exactly these four tag names are seeded, listed here in alphabetical order because of ORDER
    // BY name.
    EXPECT_EQ(rowsDump(*c, "SELECT name FROM tags ORDER BY name"),
              "appliance_id|\nappliance_id2|\nhub_id|\nhyper_module|\n");
    // Every meter table has appliance_id and hub_id as default tags.
    for (const char* t : kDataTables)
        EXPECT_EQ(rowsDump(*c, std::string("SELECT t.name FROM def_tags2dtable AS x JOIN dtables "
                                           "AS d ON d.id = x.dtable_id JOIN tags AS t ON t.id = "
                                           "x.tag_id WHERE d.name = '") +
                                   t + "' ORDER BY 1"),
                  "appliance_id|\nhub_id|\n")
            << t;
    // The data-type list holds data tables only; the sessions' default tags live apart.
    EXPECT_EQ(scalar(*c, "SELECT count(*) FROM dtables WHERE name = 'sessions'"), 0);
    // The sessions' default tags live in def_tags2systable, which holds exactly one row.
    EXPECT_EQ(scalar(*c, "SELECT count(*) FROM def_tags2systable"), 1);

    // Structure and content are dumped together, so a second run that altered the schema or
    // inserted a seed row again would change this string.
    const std::string before = structureDump(*c) + contentDump(*c);
    up.run();
    EXPECT_EQ(structureDump(*c) + contentDump(*c), before);
    EXPECT_EQ(up.versionGet(), 4u);
}

// Each case loads an old-version fixture, upgrades it, and must then match the fresh database in
// structure and seed while the rows the fixture stored read as listed.
TEST_F(SchemaTest, UpgradesEveryEarlierVersionToTheFreshSchemaKeepingItsRows) {
    auto fresh = freshOpen();
    const std::string freshStructure = structureDump(*fresh);
    const std::string freshSeed = seedDump(*fresh);
    struct Case {
        int version;
        std::vector<std::string> kept;  // rows the old version stored, as they must read now
    };
    const Case cases[] = {
        {1,
         {"SELECT name, description, dedicated FROM sessions ORDER BY id",
          "SELECT session_id, ts, e, kp, e_org FROM illuminance ORDER BY id",
          "SELECT owner_id, tag_value FROM tags2illuminance ORDER BY owner_id, tag_value",
          "SELECT session_id, t_a, rh, wbgt FROM microclimate ORDER BY id"}},
        {2,
         {"SELECT name, dedicated FROM sessions ORDER BY id",
          "SELECT e, e_min, e_max, duration FROM electrostatic",
          "SELECT owner_id, tag_value FROM tags2sessions", "SELECT l, l_org FROM luminance"}},
        {3, {"SELECT b, att, duration FROM magnetic_const", "SELECT b FROM magnetic_alt"}},
    };
    // rowsDump ends each column with '|' and each row with a newline, and NULL reads as <null>.
    // Each string pairs by index with the query in kept of the same version.
    const std::map<int, std::vector<std::string>> expected = {
        {1,
         {"Morning survey|Office, 2nd floor|0|\nIt's [old]|<null>|0|\n",
          "1|2021-03-05 07:08:10.000|512.5|3.2|<null>|\n1|2021-03-05 "
          "07:08:20.000|498.0|3.1|<null>|\n",
          "1|RM-05-K;1234|\n1|trovik|\n2|RM-05-K;1234|\n2|trovik|\n",
          // the record of the session deleted under version 1 is cleaned up
          "2|21.5|40.2|18.3|\n"}},
        {2, {"Lab|0|\nLogger|1|\n", "1.25|0.5|2.75|10|\n", "2|Logger-main|\n", "80.5|82.0|\n"}},
        {3, {"48.2|1.04|5|\n", "0.352|\n"}},
    };
    for (const Case& cs : cases) {
        SCOPED_TRACE(cs.version);
        // Each version gets its own file, so no case sees what an earlier case wrote.
        const QString file = path(QString("v%1.dat").arg(cs.version));
        sqlFileRun(file, fixturePath(cs.version));
        auto c = connOpen(file);
        KyDbSchemaUpgrader up(*c, schemaFolder());
        // ASSERT stops the case if the fixture did not yield the version it stands for, because
        // the checks after run would mean nothing.
        ASSERT_EQ(up.versionGet(), uint32_t(cs.version));
        up.run();
        EXPECT_EQ(up.versionGet(), 4u);
        EXPECT_EQ(structureDump(*c), freshStructure);
        EXPECT_EQ(seedDump(*c), freshSeed);
        for (size_t i = 0; i < cs.kept.size(); ++i)
            EXPECT_EQ(rowsDump(*c, cs.kept[i]), expected.at(cs.version)[i]) << cs.kept[i];
        // No microclimate tag row may point at a missing record after the upgrade, whatever
        // version the file started from.
        EXPECT_EQ(scalar(*c,
                         "SELECT count(*) FROM tags2microclimate WHERE owner_id NOT IN "
                         "(SELECT id FROM microclimate)"),
                  0);
    }
}

TEST_F(SchemaTest, FailingStepKeepsEarlierStepsAndRollsItselfBack) {
    // A copy of the schema folder whose step 2 to 3 fails after changing things.
    const QString folder = path("schema") + "/";
    // folder ends in '/', because file names are appended to it by plain concatenation, the same
    // way schemaFolder().qt() is joined with f.
    QDir().mkpath(folder);
    for (const QString& f : QDir(schemaFolder().qt()).entryList({"*.sql"}))
        QFile::copy(schemaFolder().qt() + f, folder + f);
    QFile step(folder + "trovik2to3.sql");
    ASSERT_TRUE(step.open(QIODevice::ReadOnly));
    QByteArray text = step.readAll();
    step.close();
    text.replace("PRAGMA user_version = 3;",
                 "INSERT INTO no_such_table VALUES (1);\nPRAGMA user_version = 3;");
    ASSERT_TRUE(step.open(QIODevice::WriteOnly | QIODevice::Truncate));
    step.write(text);
    step.close();

    const QString file = path("v1.dat");
    sqlFileRun(file, fixturePath(1));
    auto c = connOpen(file);
    KyDbSchemaUpgrader up(*c, KyString(folder));
    try {
        up.run();
        FAIL() << "the broken step ran through";
    } catch (const EFDDBEngineException& e) {
        // The message must name both the failing table and the script, so a failed upgrade can be
        // traced to its step.
        EXPECT_TRUE(e.messageGet().contains("no_such_table"));
        EXPECT_TRUE(e.messageGet().contains("trovik2to3.sql"));
    }
    // Version 2 shows that step 1 to 2 committed on its own while step 2 to 3 was undone.
    EXPECT_EQ(up.versionGet(), 2u);
    // The exception must not leave a transaction open on the connection.
    EXPECT_FALSE(c->InTransaction());
    // Step 1 to 2 stays: the column it added is there.
    EXPECT_EQ(
        scalar(*c, "SELECT count(*) FROM pragma_table_info('sessions') WHERE name = 'dedicated'"),
        1);
    // electrostatic exists, so the tables that step 1 to 2 created survived as well.
    EXPECT_EQ(scalar(*c, "SELECT count(*) FROM sqlite_master WHERE name = 'electrostatic'"), 1);
    // Step 2 to 3 left nothing behind: no chart column, no system tables, "sessions" still listed.
    EXPECT_EQ(scalar(*c,
                     "SELECT count(*) FROM pragma_table_info('colinfos2dtable') WHERE name = "
                     "'col_charting'"),
              0);
    EXPECT_EQ(scalar(*c, "SELECT count(*) FROM sqlite_master WHERE name = 'systables'"), 0);
    EXPECT_EQ(scalar(*c, "SELECT count(*) FROM dtables WHERE name = 'sessions'"), 1);
    // The two sessions of the version 1 fixture are still there after the failure.
    EXPECT_EQ(scalar(*c, "SELECT count(*) FROM sessions"), 2);
}

TEST_F(SchemaTest, RefusesVersionsAboveTheCurrentOne) {
    // 5 is one past the current 4. -1 and 2147483647 are the negative end and the top of the
    // signed 32-bit user_version, and both must be refused too.
    for (const char* v : {"5", "-1", "2147483647"}) {
        SCOPED_TRACE(v);
        auto c = connOpen(path(QString("future%1.dat").arg(v)));
        c->ExecSQL(KyString("PRAGMA user_version = ") + v);
        c->ExecSQL("CREATE TABLE keep (x)");
        try {
            KyDbSchemaUpgrader(*c, schemaFolder()).run();
            FAIL() << "an unknown version was accepted";
        } catch (const KyException& e) {
            EXPECT_EQ(e.messageGet(),
                      KyString("Database schema is incompatible with the current software"));
        }
        // No schema table is created before the refusal, so the file is left as it was found.
        EXPECT_EQ(scalar(*c, "SELECT count(*) FROM sqlite_master WHERE name = 'sessions'"), 0);
    }
}

TEST_F(SchemaTest, DeletingASessionDeletesItsRecordsTagsAndLinksInEveryTable) {
    auto c = freshOpen();
    c->ExecSQL(
        "INSERT INTO sessions (ts, name) VALUES ('2024-01-01 10:00:00.000', 'a'), "
        "('2024-01-02 10:00:00.000', 'b')");
    // The tag id is looked up instead of assumed, because the seed decides its value.
    const KyVariant tag = c->ExecSQLScalar("SELECT id FROM tags WHERE name = 'appliance_id'");
    // Each session gets one session tag, plus one record, one record tag and one dtables2session
    // link per data table, so session 2 ends with 6 links.
    for (long long sid : {1LL, 2LL}) {
        c->ExecSQL("INSERT INTO tags2sessions VALUES (?, ?, 1, 'hub')", {tag, sid});
        for (const char* t : kDataTables) {
            const KyString table(t);
            c->ExecSQL("INSERT INTO [" + table +
                           "] (session_id, ts) VALUES (?, '2024-01-01 10:00:01.000')",
                       {sid});
            // max(id) is the record just inserted, because the inserts run one after another on a
            // single connection.
            const KyVariant rid = c->ExecSQLScalar("SELECT max(id) FROM [" + table + "]");
            c->ExecSQL("INSERT INTO [tags2" + table + "] VALUES (?, ?, 1, 'dev')", {tag, rid});
            c->ExecSQL("INSERT INTO dtables2session SELECT ?, id FROM dtables WHERE name = ?",
                       {sid, table});
        }
    }
    // Only this delete runs, so the triggers must remove the session's records, their tags, its
    // own tags and its links.
    c->ExecSQL("DELETE FROM sessions WHERE id = 1");
    for (const char* t : kDataTables) {
        const std::string table = t;
        EXPECT_EQ(scalar(*c, "SELECT count(*) FROM " + table + " WHERE session_id = 1"), 0) << t;
        EXPECT_EQ(scalar(*c, "SELECT count(*) FROM " + table + " WHERE session_id = 2"), 1) << t;
        // One tag row per table remains, the one that belongs to session 2's record.
        EXPECT_EQ(scalar(*c, "SELECT count(*) FROM tags2" + table), 1) << t;
        EXPECT_EQ(scalar(*c, "SELECT count(*) FROM tags2" + table +
                                 " WHERE owner_id NOT IN "
                                 "(SELECT id FROM " +
                                 table + ")"),
                  0)
            << t;
    }
    EXPECT_EQ(scalar(*c, "SELECT count(*) FROM tags2sessions"), 1);
    EXPECT_EQ(scalar(*c, "SELECT count(*) FROM dtables2session WHERE session_id = 1"), 0);
    EXPECT_EQ(scalar(*c, "SELECT count(*) FROM dtables2session WHERE session_id = 2"), 6);

    // A record alone takes its tags along; ids are never reused.
    c->ExecSQL("DELETE FROM illuminance WHERE session_id = 2");
    EXPECT_EQ(scalar(*c, "SELECT count(*) FROM tags2illuminance"), 0);
    c->ExecSQL("INSERT INTO illuminance (session_id, ts) VALUES (2, '2024-01-03 00:00:00.000')");
    // Session 1's record took id 1 and session 2's took id 2, which was then deleted. The new
    // record gets 3, not 2, so a deleted id is never handed out again.
    EXPECT_EQ(scalar(*c, "SELECT max(id) FROM illuminance"), 3);
}

TEST_F(SchemaTest, OnlyKnownDataTablesAreLinkedToSessions) {
    auto c = freshOpen();
    c->ExecSQL("INSERT INTO sessions (ts, name) VALUES ('2024-01-01 10:00:00.000', 'a')");
    // -1 names no data table. The insert must still throw, so the refusal is not one that OR
    // IGNORE silences.
    EXPECT_THROW(c->ExecSQL("INSERT OR IGNORE INTO dtables2session VALUES (1, -1)"),
                 EFDDBEngineException);
    const KyVariant id = c->ExecSQLScalar("SELECT id FROM dtables WHERE name = 'luminance'");
    // Two identical inserts leave one row, so the pair is unique and the duplicate is skipped
    // quietly.
    for (int i = 0; i < 2; ++i)
        c->ExecSQL("INSERT OR IGNORE INTO dtables2session (session_id, dtable_id) VALUES (1, ?)",
                   {id});
    EXPECT_EQ(scalar(*c, "SELECT count(*) FROM dtables2session"), 1);
}
