// The core's database: opening with the schema check, the fall-back to the
// default data file, local backups and the shared query operations.
#include <QFileInfo>
#include <QTemporaryDir>

#include "core/events/TrovikEvents.h"
#include "db/TFDConnection.h"
#include "db/TFDGUIxErrorDialog.h"
#include "db/TFDQuery.h"
#include "db/TFDTable.h"
#include "kycore/KyEventDispatcher.h"
#include "tests/core/CoreTestUtil.h"

using namespace coretest;
using TrovikEvents::Trovik;

namespace {

// Collects what the database error presenter is asked to show.
class PresenterCapture {
public:
    // The constructor installs a presenter that records each exception message. The lambda
    // captures this, so each test declares the capture before the core, and it stays alive while
    // the core's dbInit calls report errors.
    PresenterCapture() {
        TFDGUIxErrorDialog::presenterSet([this](const KyString&, const EFDDBEngineException& e) {
            texts.push_back(e.messageGet());
        });
    }
    // Setting an empty function on destruction removes the capturing lambda, so no later test
    // calls into a destroyed object.
    ~PresenterCapture() { TFDGUIxErrorDialog::presenterSet({}); }
    KyStringArray texts;
};

int64_t userVersion(TDmCore& core) {
    return core.conn_->ExecSQLScalar("PRAGMA user_version").asInt64();
}

}  // namespace

// dbInit with an empty path opens the current data file from the settings. Since that file does
// not exist yet, it is created with page size 4096 and user_version 4, and flagDbInUse is set.
TEST_F(CoreTest, DbInitCreatesAMissingDatabaseAtTheCurrentVersion) {
    TDmCore core;
    core.settingsLoad();
    // Loading the settings alone must not create the data file.
    ASSERT_FALSE(QFileInfo::exists(core.currentDataFileGet()));
    core.dbInit({});
    ASSERT_TRUE(core.conn_->Connected());
    EXPECT_TRUE(QFileInfo::exists(TDmCore::dataPathGet()));
    EXPECT_EQ(userVersion(core), 4);
    EXPECT_EQ(core.conn_->ExecSQLScalar("PRAGMA page_size").asInt64(), 4096);
    EXPECT_NE(core.flagsGet() & TDmCore::flagDbInUse, 0u);
    EXPECT_EQ(core.currentDataFileGet(), TDmCore::dataPathGet());
    // The core's tag table is open with the seeded tags.
    ASSERT_TRUE(core.tblTags_->Active());
    EXPECT_TRUE(core.tblTags_->Locate("name", KyString("appliance_id")));
    // Delivering the pending events must leave the connection open.
    EXPECT_TRUE(testutil::pumpDrain(core));
    EXPECT_TRUE(core.conn_->Connected());

    // dbUninit undoes all three: it closes the connection, deactivates the tag table and clears
    // the in-use flag.
    core.dbUninit();
    EXPECT_FALSE(core.conn_->Connected());
    EXPECT_FALSE(core.tblTags_->Active());
    EXPECT_EQ(core.flagsGet() & TDmCore::flagDbInUse, 0u);
}

// dbInit does nothing in three cases: nothing is configured, the given path equals the current
// file while closed, or any path is given while already open.
TEST_F(CoreTest, DbInitDoesNothingWhenInUseOrGivenTheCurrentFile) {
    // Settings are not loaded yet, so the current data file is empty and there is nothing to open.
    TDmCore core;
    // No current data file and an empty path: nothing to open.
    core.dbInit({});
    EXPECT_EQ(core.flagsGet() & TDmCore::flagDbInUse, 0u);

    core.settingsLoad();
    // The current data file named while closed: nothing happens.
    core.dbInit(core.currentDataFileGet());
    EXPECT_FALSE(core.conn_->Connected());

    core.dbInit({});
    ASSERT_TRUE(core.conn_->Connected());
    const QString other = settingsFolder() + "other.dat";
    // While open, another path is ignored: the current file stays the default one, and other.dat
    // is never created.
    core.dbInit(other);
    EXPECT_EQ(core.currentDataFileGet(), TDmCore::dataPathGet());
    EXPECT_FALSE(QFileInfo::exists(other));
}

// A data file with user_version 5 is above the supported 4. dbInit reports it, closes it and
// queues one trovikDbReInit, which opens the default data file on the next pump; the configured
// path itself is never changed.
TEST_F(CoreTest, AnIncompatibleDatabaseFallsBackOnceAndKeepsTheSetting) {
    const QString configured = TDmCore::settingsFolderGet() + "future.dat";
    QFile::remove(configured);
    // The bytes are kept so the test can prove the refused file is never written to.
    databaseWithVersionMake(configured, 5);
    const QByteArray before = fileBytes(configured);
    basicXmlWrite({{"DataPath", KyString(configured)}});

    PresenterCapture presenter;
    TDmCore core;
    EventRecorder rec(Trovik::category);
    core.settingsLoad();
    core.dbInit({});
    // Refused and closed at once; the fall-back waits for the pump.
    EXPECT_FALSE(core.conn_->Connected());
    // flagDbInUse stays set although the connection is closed, and the current file still names
    // the refused one until the queued re-init runs.
    EXPECT_NE(core.flagsGet() & TDmCore::flagDbInUse, 0u);
    EXPECT_EQ(core.currentDataFileGet(), KyString(configured));
    ASSERT_EQ(presenter.texts.size(), 1u);
    EXPECT_TRUE(presenter.texts[0].contains(configured));
    EXPECT_TRUE(
        presenter.texts[0].contains("Database schema is incompatible with the current software"));

    // The presenter count staying at 1 after the pump shows the default file opened without a
    // second error.
    ASSERT_TRUE(testutil::pumpDrain(core));
    EXPECT_EQ(rec.countOf(Trovik::category, Trovik::trovikDbReInit), 1);
    EXPECT_TRUE(core.conn_->Connected());
    EXPECT_EQ(core.currentDataFileGet(), TDmCore::dataPathGet());
    EXPECT_EQ(userVersion(core), 4);
    EXPECT_EQ(presenter.texts.size(), 1u);
    EXPECT_EQ(fileBytes(configured), before);

    // settingsSave writes the configured path, not the fall-back, so the next start tries the
    // configured file again.
    core.settingsSave();
    EXPECT_EQ(basicXmlRead()->stringRead("DataPath"), KyString(configured));
}

// Both attempts fail: the configured file's folder does not exist, and the default path is a
// directory. Two errors are shown, the second naming the default file and saying no database is
// open.
TEST_F(CoreTest, WhenTheDefaultFileFailsTooTheDatabaseStaysClosed) {
    // A folder where the default data file should be: it cannot be opened.
    ASSERT_TRUE(QDir().mkpath(TDmCore::dataPathGet().qt()));
    const QString configured = settingsFolder() + "missing-folder/trovik.dat";
    basicXmlWrite({{"DataPath", KyString(configured)}});

    PresenterCapture presenter;
    TDmCore core;
    EventRecorder rec(Trovik::category);
    core.settingsLoad();
    core.dbInit({});
    // Only one re-init is posted; once it fails nothing more is queued, so the pump settles.
    ASSERT_TRUE(testutil::pumpDrain(core, 50));
    EXPECT_EQ(rec.countOf(Trovik::category, Trovik::trovikDbReInit), 1);
    EXPECT_FALSE(core.conn_->Connected());
    EXPECT_FALSE(KyEventDispatcher::hasPending());
    ASSERT_EQ(presenter.texts.size(), 2u);
    EXPECT_TRUE(presenter.texts[0].contains(configured));
    EXPECT_TRUE(presenter.texts[1].contains(TDmCore::dataPathGet()));
    EXPECT_TRUE(presenter.texts[1].contains("No database is open"));
    // Closed for good: another dbInit does nothing until the shut-down.
    core.dbInit({});
    EXPECT_FALSE(core.conn_->Connected());
    EXPECT_FALSE(KyEventDispatcher::hasPending());
    // No attempt creates the configured file or its folder.
    EXPECT_FALSE(QFileInfo::exists(configured));

    // After the shut-down, basic.xml still names the configured path, not the default one.
    core.uninit();
    EXPECT_EQ(basicXmlRead()->stringRead("DataPath"), KyString(configured));
}

// dbReInit(true) starts over on a new default file: the scratch table made before is gone, and the
// version is 4 again.
TEST_F(CoreTest, DbReInitWithDeleteStartsAFreshDefaultFile) {
    TDmCore core;
    core.settingsLoad();
    core.dbInit({});
    core.conn_->ExecSQL("CREATE TABLE scratch (x)");
    core.dbReInit(true);
    ASSERT_TRUE(core.conn_->Connected());
    EXPECT_EQ(userVersion(core), 4);
    EXPECT_TRUE(
        core.conn_->ExecSQLScalar("SELECT name FROM sqlite_master WHERE name='scratch'").isEmpty());
}

// dbLocalBackup writes nothing while no database is open. Once open, the copy is a complete SQLite
// file holding the inserted session.
TEST_F(CoreTest, LocalBackupOnlyWhileOpen) {
    QTemporaryDir dir;
    const QString closedCopy = dir.filePath("closed.dat.bak");
    const QString copy = dir.filePath("trovik-copy.dat.bak");
    TDmCore core;
    core.settingsLoad();
    core.dbLocalBackup(closedCopy);
    EXPECT_FALSE(QFileInfo::exists(closedCopy));

    core.dbInit({});
    core.conn_->ExecSQL(
        "INSERT INTO sessions (ts, dedicated, name, description) "
        "VALUES ('2024-03-05 07:08:00.000', 0, 'backup', '')");
    core.dbLocalBackup(copy);
    ASSERT_TRUE(QFileInfo::exists(copy));
    // Reading the copy with a separate sqlite3 process shows the backup holds the data,
    // independent of the core's connection.
    const testutil::CommandResult sqlite = testutil::commandRun(
        "sqlite3", {copy, "PRAGMA user_version; SELECT name FROM sessions;"}, 10000);
    ASSERT_TRUE(sqlite.finished);
    EXPECT_EQ(sqlite.exitCode, 0);
    // sqlite3 prints one value per line: the user_version, then the single session name.
    EXPECT_EQ(QString::fromUtf8(sqlite.out), "4\nbackup\n");
}

// createOrFindExistingQuery is static but binds new queries to the live core's connection. A
// second call with the same name returns the same object, and an empty name gives a query named
// "TFDQuery".
TEST_F(CoreTest, NamedQueriesAreCreatedOnceOnTheCoreConnection) {
    TDmCore core;
    TDataModule owner;
    TFDQuery* a = TDmCore::createOrFindExistingQuery(&owner, "qryTemp");
    EXPECT_EQ(TDmCore::createOrFindExistingQuery(&owner, "qryTemp"), a);
    EXPECT_EQ(a->Connection(), core.conn_);
    EXPECT_EQ(a->ownerGet(), &owner);
    EXPECT_EQ(TDmCore::createOrFindExistingQuery(&owner, {})->nameGet(), "TFDQuery");
    // Two components: the named query, counted once despite two calls, plus the unnamed one.
    EXPECT_EQ(owner.ComponentCount(), 2);
    // A name taken by a component that is no query.
    TComponent* other = new TComponent(&owner);
    other->nameSet("taken");
    // A name held by a component that is not a query raises KyException and adds nothing, so the
    // count stays at 3.
    EXPECT_THROW(TDmCore::createOrFindExistingQuery(&owner, "taken"), KyException);
    EXPECT_EQ(owner.ComponentCount(), 3);
}

// recentAutoIdGet gives -1 for a table with no inserted row yet, and afterwards the last id.
// sysTableColInfoLocate searches only the rows loaded by the last sysTableColInfoQuery.
TEST_F(CoreTest, SequenceTableIdAndColumnInfoLookups) {
    TDmCore core;
    core.settingsLoad();
    core.dbInit({});
    ASSERT_TRUE(core.conn_->Connected());

    EXPECT_EQ(core.recentAutoIdGet("sessions"), -1);
    core.conn_->ExecSQL(
        "INSERT INTO sessions (ts, dedicated, name, description) "
        "VALUES ('2024-03-05 07:08:00.000', 0, 's', '')");
    EXPECT_EQ(core.recentAutoIdGet("sessions"),
              core.conn_->ExecSQLScalar("SELECT MAX(id) FROM sessions").asInt64());

    EXPECT_GT(core.dtableIdByNameGet("illuminance"), 0);
    EXPECT_EQ(core.dtableIdByNameGet("nosuch"), -1);
    // A name containing brackets and a second statement matches no table and yields -1.
    EXPECT_EQ(core.dtableIdByNameGet("illuminance]; DROP TABLE x;--"), -1);

    // Before any column info has been queried, nothing is found.
    EXPECT_FALSE(core.sysTableColInfoLocate("name"));
    ASSERT_TRUE(core.sysTableColInfoQuery("sessions"));
    EXPECT_TRUE(core.sysTableColInfoLocate("description"));
    EXPECT_EQ(core.qrySysTableColInfos_->FieldByName("full_name")->AsString(), "Description");
    EXPECT_FALSE(core.sysTableColInfoLocate("nosuch"));
    // A failed query for an unknown table replaces the sessions rows, so afterwards even the name
    // column of sessions is not found.
    EXPECT_FALSE(core.sysTableColInfoQuery("nosuch"));
    EXPECT_FALSE(core.sysTableColInfoLocate("name"));
}
