// What the main program, the plug-ins and the browsers rely on of the core
// data module, one row per service line, called through DmCore as they call it.
#include <QFile>

#include "ServicesFixture.h"
#include "core/app/TDmCoreBranchAutoMaintain.h"
#include "core/events/TrovikEvents.h"
#include "db/TFDQuery.h"
#include "db/TFDTable.h"
#include "kycore/KyI18nManager.h"
#include "kycore/KyProgressMonitorIntf.h"
#include "kycore/KyStringIndexedMap.h"
#include "kycore/TTimer.h"
#include "tests/common/TestDataObject.h"

using namespace servicestest;
using namespace TrovikEvents;
using testutil::messageOf;

namespace {

// Adds to the shared fixture only a shorthand for making sessions, so the rows that need one need
// not spell out every argument of sessionCreate.
class CoreServicesTest : public ServicesTest {
protected:
    // Passes an empty comment and no tag table, so the session gets no tags2sessions rows, and
    // returns the id that sessionCreate gives. The rows that read the most recent session rely on
    // the session made later being reported as the newer one.
    int64_t sessionMake(const char* name, bool dedicated = false, const char* ts = "") {
        return DmCore->sessionCreate(name, "", nullptr, dedicated, ts);
    }
};

}  // namespace

// The rows run in order through rowsRun, which opens a core before any row that finds none. A row
// that only calls uninit also closes the core itself, because rowsRun reopens only when core is
// null and would otherwise hand the next row an uninitialised core.
TEST_F(CoreServicesTest, EveryLineOfTheCoreServices) {
    // Each reopened core opens the same data file, so sessions made by one row stay for the rows
    // after it. A row that expects no session, such as the recentSessionIdGet row, has to stay
    // ahead of every row that makes one.
    const std::vector<Row> rows = {
        {"DmCore: set by the constructor, cleared by the destructor",
         [&] {
             EXPECT_EQ(DmCore, core.get());
             // Closing through the fixture resets the owning pointer, so the destructor runs once
             // and TearDown finds nothing left to free.
             coreClose();
             EXPECT_EQ(DmCore, nullptr);
         }},
        {"TDmCore(owner): empty registries, recent session -1, pump running, translations",
         [&] {
             // The fixture's core goes first, so that DmCore afterwards can point only at the core
             // this row makes.
             coreClose();
             TComponent owner;
             auto* c = new TDmCore(&owner);
             EXPECT_EQ(DmCore, c);
             EXPECT_EQ(c->ownerGet(), &owner);
             // Checked straight after construction, before settingsLoad and dbInit, while nothing
             // has been registered.
             EXPECT_FALSE(c->haveDataModules());
             EXPECT_FALSE(c->haveHyperModules());
             EXPECT_TRUE(c->evtTicker_->isEnabled());
             EXPECT_EQ(c->evtTicker_->intervalGet(), 25);
             EXPECT_NE(c->i18nMgrGet(), nullptr);
             // This is the same order that coreOpen uses: settings first, then dbInit with an
             // empty name, which opens the file that dataPathGet names (as the dbInit row shows).
             c->settingsLoad();
             c->dbInit({});
             // -1 is what the call returns while the opened database holds no session.
             EXPECT_EQ(c->recentSessionIdGet(false), -1);
         }},
        {"conn_: connected exactly while the database is open",
         [&] {
             EXPECT_TRUE(DmCore->conn_->Connected());
             // uninit leaves the TDmCore object alive but disconnected.
             DmCore->uninit();
             EXPECT_FALSE(DmCore->conn_->Connected());
             // Closed so that the next row starts on a freshly opened core and not on this
             // uninitialised one.
             coreClose();
         }},
        {"tblTags_: every tag with id, name and full_name",
         [&] {
             TFDTable* t = DmCore->tblTags_;
             ASSERT_TRUE(t->Active());
             // The open table is compared with a direct count over the same connection, so it must
             // hold every row of tags and not a filtered subset.
             EXPECT_EQ(t->RecordCount(), scalar("SELECT count(*) FROM tags").asInt64());
             for (const char* f : {"id", "name", "full_name"}) EXPECT_NE(t->FindField(f), nullptr);
         }},
        {"settingsLoad: Language default en_GB applied, AutoCreateBranches default true",
         [&] {
             // Read straight after coreOpen's settingsLoad, so these are the values that the
             // loaded settings give a new core.
             EXPECT_EQ(DmCore->i18nMgrGet()->currentLocaleGet(), "en_GB");
             EXPECT_TRUE(DmCore->autoCreateBranchesGet());
         }},
        {"settingsFolderGet: created, ends with a separator",
         [&] {
             // Static, so it is called without going through DmCore; the folder must exist once
             // the call returns.
             const KyString f = TDmCore::settingsFolderGet();
             EXPECT_TRUE(f.endsWith("/"));
             EXPECT_TRUE(QDir(f.qt()).exists());
         }},
        {"reportsFolderGet: reports beside the program, no trailing separator",
         [&] { EXPECT_EQ(TDmCore::reportsFolderGet(), TDmCore::appFolderGet() + "reports"); }},
        {"i18nMgrGet: the single translation manager",
         [&] {
             EXPECT_NE(DmCore->i18nMgrGet(), nullptr);
             // Two calls give one pointer: the manager is held by the core and is not made anew
             // per call.
             EXPECT_EQ(DmCore->i18nMgrGet(), DmCore->i18nMgrGet());
         }},
        {"dbInit: nothing when already open on that file",
         [&] {
             // The file that the fixture's dbInit({}) opened is the one dataPathGet names.
             const KyString file = DmCore->currentDataFileGet();
             EXPECT_EQ(file, TDmCore::dataPathGet());
             // Called with the name of the file already open; the row checks that the connection
             // stays up and the current file is unchanged.
             DmCore->dbInit(file);
             EXPECT_TRUE(DmCore->conn_->Connected());
             EXPECT_EQ(DmCore->currentDataFileGet(), file);
         }},
        {"dbInit: a failure to open is caught and posts trovik 0 false",
         [&] {
             // This row uses a core of its own on the stack, so the fixture's core is closed first
             // to leave DmCore to it.
             coreClose();
             TDmCore c;
             // The recorder exists before dbInit is called, so it is in place when the pump
             // delivers what dbInit posts.
             EventRecorder rec(Trovik::category);
             c.settingsLoad();
             // No file can be created under /proc, so opening fails; the failure must not leave
             // dbInit as an exception.
             EXPECT_NO_THROW(c.dbInit("/proc/no/such/folder/trovik.dat"));
             // Drained through the pump of c, the core that posted, since the fixture holds no
             // core here.
             testutil::pumpDrain(c, 1);
             // At least one entry is required and only the first is checked, so further events may
             // follow it.
             ASSERT_GE(rec.entries.size(), 1u);
             EXPECT_EQ(rec.entries[0].id, uint32_t(Trovik::trovikDbReInit));
             // The kind is checked before the value, so a false carried as a number would not
             // pass.
             EXPECT_EQ(rec.entries[0].payload.kind(), KyVariant::Kind::Bool);
             EXPECT_FALSE(rec.entries[0].payload.asBool());
         }},
        {"conn_ / uninit: a refused file leaves conn_ disconnected; uninit then skips no step",
         [&] {
             // As in the row before, a core on the stack needs the fixture's core closed first.
             coreClose();
             // Both files are removed first, so finding them after uninit shows that uninit wrote
             // them even though the database never opened.
             QFile::remove(TDmCore::defaultWsPathGet().qt());
             QFile::remove(TDmCore::basicSettingsPathGet().qt());
             TDmCore c;
             c.settingsLoad();
             c.dbInit("/proc/no/such/folder/trovik.dat");
             EXPECT_FALSE(c.conn_->Connected());
             c.uninit();  // before the pump re-opens the default file
             EXPECT_TRUE(QFile::exists(TDmCore::defaultWsPathGet().qt()));
             EXPECT_TRUE(QFile::exists(TDmCore::basicSettingsPathGet().qt()));
             // uninit also releases the translation manager, so the getter returns null
             // afterwards.
             EXPECT_EQ(c.i18nMgrGet(), nullptr);
         }},
        {"dbLocalBackup: a copy while open, nothing while closed",
         [&] {
             // A path in the settings folder, which settingsFolderGet creates.
             const QString copy = TDmCore::settingsFolderGet().qt() + "copy.dat.bak";
             DmCore->dbLocalBackup(copy);
             EXPECT_TRUE(QFile::exists(copy));
             // Removed so that the second call's outcome shows on its own.
             QFile::remove(copy);
             DmCore->uninit();
             // After uninit the connection is closed, and the backup must then write nothing.
             DmCore->dbLocalBackup(copy);
             EXPECT_FALSE(QFile::exists(copy));
             // Closed so that the next row gets an opened core.
             coreClose();
         }},
        {"uninit: saves workspace and basic.xml, closes; nothing while closed",
         [&] {
             QFile::remove(TDmCore::defaultWsPathGet().qt());
             QFile::remove(TDmCore::basicSettingsPathGet().qt());
             // The first uninit writes both files and disconnects.
             DmCore->uninit();
             EXPECT_TRUE(QFile::exists(TDmCore::defaultWsPathGet().qt()));
             EXPECT_TRUE(QFile::exists(TDmCore::basicSettingsPathGet().qt()));
             EXPECT_FALSE(DmCore->conn_->Connected());
             // Only basic.xml is removed before the second uninit, so its absence afterwards shows
             // that a closed core saves nothing.
             QFile::remove(TDmCore::basicSettingsPathGet().qt());
             DmCore->uninit();
             EXPECT_FALSE(QFile::exists(TDmCore::basicSettingsPathGet().qt()));
             coreClose();
         }},
        {"ws(): the workspace's progress monitor",
         [&] { EXPECT_TRUE(bool(DmCore->ws().monitor())); }},
        {"hasActiveBranches / branchesDeactivateAll: no branch active, nothing posted",
         [&] {
             // Workspace requests are recorded; with no branch active, deactivating all of them
             // must post none.
             EventRecorder rec(WorkspaceRequest::category);
             EXPECT_FALSE(DmCore->hasActiveBranches());
             DmCore->branchesDeactivateAll();
             // Drained before the check, so any posted request would have been delivered and
             // recorded.
             drain();
             EXPECT_TRUE(rec.entries.empty());
         }},
        {"haveDataModules / haveHyperModules: false with none registered",
         [&] {
             EXPECT_FALSE(DmCore->haveDataModules());
             EXPECT_FALSE(DmCore->haveHyperModules());
         }},
        {"createOrFindExistingQuery: the owner's query of that name, on conn_",
         [&] {
             TComponent owner;
             // The owner is a local component. The second call with the same owner and name must
             // return the query made by the first, with its SQL untouched, which shows that it was
             // found and not made again.
             TFDQuery* q = DmCore->createOrFindExistingQuery(&owner, "qryTemp");
             q->SetSQL("SELECT 1");
             EXPECT_EQ(DmCore->createOrFindExistingQuery(&owner, "qryTemp"), q);
             EXPECT_EQ(q->ownerGet(), &owner);
             EXPECT_EQ(q->Connection(), DmCore->conn_);
             EXPECT_EQ(q->SQL(), "SELECT 1");
         }},
        {"recentSessionIdGet: -1 without, the newest ordinary session after",
         [&] {
             // No session exists before this row makes one, so the call gives -1.
             EXPECT_EQ(DmCore->recentSessionIdGet(true), -1);
             const int64_t a = sessionMake("a");
             // The dedicated session is newer, yet the result stays a: dedicated sessions are
             // passed over.
             sessionMake("logger", true);
             EXPECT_EQ(DmCore->recentSessionIdGet(true), a);
         }},
        {"recentDedicatedSessionIdGet: the latest dedicated session with the tag, -1 none",
         [&] {
             // -1 while no session carries the hyper_module tag with the value Logger.
             EXPECT_EQ(DmCore->recentDedicatedSessionIdGet("hyper_module", "Logger"), -1);
             auto tags = localTagsMake();
             // The tag row is appended with the value Logger before the session is made with this
             // table, so the new session carries it.
             DmCore->localTagAppend(tags.get(), "hyper_module", "Logger", true, true);
             // Dedicated, with an explicit timestamp.
             const int64_t id =
                 DmCore->sessionCreate("L", "", tags.get(), true, "2024-01-02 03:04:05");
             EXPECT_EQ(DmCore->recentDedicatedSessionIdGet("hyper_module", "Logger"), id);
         }},
        {"sessionCreate: new id, tags2sessions rows, workspace 1000 [id, dedicated]",
         [&] {
             // The recorder starts before sessionCreate, so the session-created event is the one
             // that gets recorded.
             EventRecorder rec(Workspace::category);
             auto tags = localTagsMake();
             DmCore->localTagAppend(tags.get(), "hub_id", "trovik", true, false);
             const int64_t id = DmCore->sessionCreate("S", "d", tags.get(), false, "");
             drain();
             // The new session is now the newest ordinary one.
             EXPECT_EQ(DmCore->recentSessionIdGet(false), id);
             // One tag was appended, so exactly one tags2sessions row names the new session as
             // owner.
             EXPECT_EQ(scalar(KyString::format("SELECT count(*) FROM tags2sessions WHERE "
                                               "owner_id=%s",
                                               KyString::number((long long)id)))
                           .asInt64(),
                       1);
             // Exactly one entry, since only the Workspace category is recorded and one session
             // was made.
             ASSERT_EQ(rec.entries.size(), 1u);
             EXPECT_EQ(rec.entries[0].id, uint32_t(Workspace::workspaceSessionCreated));
             // The id travels as a 64-bit integer kind, and item 1 carries the dedicated flag,
             // false here.
             EXPECT_EQ(rec.entries[0].payload.item(0).kind(), KyVariant::Kind::Int64);
             EXPECT_EQ(rec.entries[0].payload.item(0).asInt64(), id);
             EXPECT_FALSE(rec.entries[0].payload.item(1).asBool());
         }},
        {"sessionCreateOrUpdate: the session of that ts, flag and name, else a new one",
         [&] {
             // The first call finds no session with that timestamp and makes one.
             const int64_t id =
                 DmCore->sessionCreateOrUpdate("C", "", nullptr, true, "2024-05-06 07:08:09");
             // Same name, timestamp and flag, with only the comment different: the existing id
             // comes back.
             EXPECT_EQ(
                 DmCore->sessionCreateOrUpdate("C", "x", nullptr, true, "2024-05-06 07:08:09"), id);
             // The flag differs, so no session matches and a new id is returned.
             EXPECT_NE(
                 DmCore->sessionCreateOrUpdate("C", "", nullptr, false, "2024-05-06 07:08:09"), id);
         }},
        {"sessionUpdate: unknown id refused; workspace 1001 [id, dedicated]",
         [&] {
             // messageOf runs the call and yields the message it throws; an id that no session has
             // must be refused with this text.
             EXPECT_EQ(messageOf([&] { DmCore->sessionUpdate(987654, "n", "", nullptr, false); }),
                       "Could not find session with id=987654");
             const int64_t id = sessionMake("U", true);
             // Drained before the recorder exists, so sessionMake's created event is not counted
             // and the single entry is the update.
             drain();
             EventRecorder rec(Workspace::category);
             DmCore->sessionUpdate(id, "U2", "", nullptr, true);
             drain();
             // The name is read back after the update.
             EXPECT_EQ(DmCore->sessionNameByIdGet(id), "U2");
             ASSERT_EQ(rec.entries.size(), 1u);
             EXPECT_EQ(rec.entries[0].id, uint32_t(Workspace::workspaceSessionUpdated));
             // Item 1 is the dedicated flag passed to the update.
             EXPECT_TRUE(rec.entries[0].payload.item(1).asBool());
         }},
        {"sessionDelete: refuses the active session; workspace 1002",
         [&] {
             const int64_t old = sessionMake("old");
             // Made last, recent is the active session, so deleting it is refused.
             const int64_t recent = sessionMake("recent");
             EXPECT_EQ(messageOf([&] { DmCore->sessionDelete(recent); }),
                       "Could not delete currently active session");
             // Drained before recording, so only the delete of old is recorded.
             drain();
             EventRecorder rec(Workspace::category);
             DmCore->sessionDelete(old);
             drain();
             ASSERT_EQ(rec.entries.size(), 1u);
             EXPECT_EQ(rec.entries[0].id, uint32_t(Workspace::workspaceSessionDeleted));
             // Item 0 is the id of the deleted session.
             EXPECT_EQ(rec.entries[0].payload.item(0).asInt64(), old);
         }},
        {"sessionStringByIdGet: unknown id refused; \"datetime: name\"",
         [&] {
             EXPECT_EQ(messageOf([&] { DmCore->sessionStringByIdGet(4242); }),
                       "Could not find session with id=4242");
             // Made with a timestamp that carries milliseconds.
             const int64_t id = sessionMake("Morning", false, "2024-03-05 07:08:09.123");
             // The text drops the fraction: "2024-03-05 07:08:09.123" yields "2024-03-05 07:08:09:
             // Morning".
             EXPECT_EQ(DmCore->sessionStringByIdGet(id), "2024-03-05 07:08:09: Morning");
             EXPECT_EQ(DmCore->sessionNameByIdGet(id), "Morning");
         }},
        {"tagIdByNameGet: by name or full name, -1 when none",
         [&] {
             const int64_t id = DmCore->tagIdByNameGet("appliance_id");
             EXPECT_GT(id, 0);
             // Looked up by full name, the result is the same id as by name.
             EXPECT_EQ(DmCore->tagIdByNameGet("Appliance ID"), id);
             // An unknown name gives -1 rather than a throw.
             EXPECT_EQ(DmCore->tagIdByNameGet("no such tag"), -1);
         }},
        {"tagFullNameById: the full name; an unknown id refused",
         [&] {
             EXPECT_EQ(DmCore->tagFullNameById(DmCore->tagIdByNameGet("hub_id")), "Hub ID");
             // An id that no tag has throws, unlike tagIdByNameGet, which returns -1.
             EXPECT_EQ(messageOf([&] { DmCore->tagFullNameById(777); }),
                       "Tag with id: 777 is not defined");
         }},
        {"tagsWithIdsNotInGet: full name -> 64-bit id, by full name, list left out",
         [&] {
             // 3000000000 is above 2147483647, the largest signed 32-bit value, so the id comes
             // back intact only if the map keeps it as a 64-bit integer.
             const long long big = 3000000000ll;
             exec(
                 KyString::format("INSERT INTO tags (id, name, full_name) VALUES (%s, 'big', "
                                  "'Big tag')",
                                  KyString::number(big)));
             const int64_t hub = DmCore->tagIdByNameGet("hub_id");
             const KyStringIndexedMap m =
                 DmCore->tagsWithIdsNotInGet(KyString::number((long long)hub), true);
             EXPECT_FALSE(m.itemExists("Hub ID"));
             ASSERT_TRUE(m.itemExists("Big tag"));
             EXPECT_EQ(m.itemGet("Big tag").kind(), KyVariant::Kind::Int64);
             EXPECT_EQ(m.itemGet("Big tag").asInt64(), big);
             KyStringArray keys = m.keysGet();
             // The keys, which are full names, come out in sorted order.
             EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
             // An empty list leaves nothing out, so the map holds one entry per row of tags.
             EXPECT_EQ(DmCore->tagsWithIdsNotInGet("", false).count(),
                       size_t(scalar("SELECT count(*) FROM tags").asInt64()));
         }},
        {"localTagIdsGet: the tag ids of the table, one left out",
         [&] {
             auto tags = localTagsMake();
             DmCore->localTagAppend(tags.get(), "hub_id", "", true, false);
             DmCore->localTagAppend(tags.get(), "appliance_id", "", true, false);
             const int64_t hub = DmCore->tagIdByNameGet("hub_id");
             const int64_t app = DmCore->tagIdByNameGet("appliance_id");
             // The ids come in append order, joined by a comma: hub, then app.
             EXPECT_EQ(DmCore->localTagIdsGet(tags.get(), -1),
                       KyString::format("%s,%s", KyString::number((long long)hub),
                                        KyString::number((long long)app)));
             // With hub left out, only app's id remains, with no separator.
             EXPECT_EQ(DmCore->localTagIdsGet(tags.get(), hub), KyString::number((long long)app));
         }},
        {"localTagValueSet: value and lock of the row; errors only with doThrow",
         [&] {
             auto tags = localTagsMake();
             DmCore->localTagAppend(tags.get(), "hub_id", "a", true, false);
             // A null value is stored as an empty string, and the lock flag is set.
             DmCore->localTagValueSet(tags.get(), "hub_id", KyVariant(), true, true);
             tags->First();
             EXPECT_EQ(tags->FieldByName("tag_value")->AsString(), "");
             EXPECT_TRUE(tags->FieldByName("locked")->AsBoolean());
             // A name that is no tag gets one message.
             EXPECT_EQ(
                 messageOf([&] { DmCore->localTagValueSet(tags.get(), "nope", "x", true, false); }),
                 "Tag 'nope' is not defined");
             // appliance_id is a known tag, but the table has no row for it, which gives the other
             // message.
             EXPECT_EQ(messageOf([&] {
                           DmCore->localTagValueSet(tags.get(), "appliance_id", "x", true, false);
                       }),
                       "Tag 'appliance_id' record is not found");
             // With doThrow false, the same unknown tag passes without an exception.
             EXPECT_NO_THROW(DmCore->localTagValueSet(tags.get(), "nope", "x", false, false));
         }},
        {"localTagAppend: a row by name or full name; unknown tag refused or false",
         [&] {
             auto tags = localTagsMake();
             // Found by full name; the row's tag_id is the id of the tag's short name.
             EXPECT_TRUE(DmCore->localTagAppend(tags.get(), "Hub ID", "v", true, true));
             tags->First();
             EXPECT_EQ(tags->FieldByName("tag_id")->AsLargeInt(), DmCore->tagIdByNameGet("hub_id"));
             EXPECT_EQ(
                 messageOf([&] { DmCore->localTagAppend(tags.get(), "nope", "", true, false); }),
                 "Tag 'nope' could not be found");
             // Without doThrow, an unknown tag returns false instead of throwing.
             EXPECT_FALSE(DmCore->localTagAppend(tags.get(), "nope", "", false, false));
         }},
        {"localTagAppendOrSet: sets an existing row, else appends",
         [&] {
             auto tags = localTagsMake();
             DmCore->localTagAppendOrSet(tags.get(), "hub_id", "1", true, false);
             // The second call finds hub_id's row and sets it, so the table still has one row, now
             // holding "2".
             DmCore->localTagAppendOrSet(tags.get(), "hub_id", "2", true, true);
             EXPECT_EQ(tags->RecordCount(), 1);
             tags->First();
             EXPECT_EQ(tags->FieldByName("tag_value")->AsString(), "2");
         }},
        {"tagsReplace: the owner's rows replaced; nothing appended for none",
         [&] {
             const int64_t id = sessionMake("T");
             auto tags = localTagsMake();
             DmCore->localTagAppend(tags.get(), "hub_id", "h", true, false);
             DmCore->localTagAppend(tags.get(), "appliance_id", "a", true, false);
             // Two rows are written for the session.
             DmCore->tagsReplace(id, "tags2sessions", tags.get());
             const KyString where = "owner_id=" + KyString::number((long long)id);
             EXPECT_EQ(scalar("SELECT count(*) FROM tags2sessions WHERE " + where).asInt64(), 2);
             // A null table removes the owner's rows and adds none.
             DmCore->tagsReplace(id, "tags2sessions", nullptr);
             EXPECT_EQ(scalar("SELECT count(*) FROM tags2sessions WHERE " + where).asInt64(), 0);
         }},
        {"tags2tableQueryString: one owner's tag rows with the tag's names",
         [&] {
             const int64_t id = sessionMake("Q");
             auto tags = localTagsMake();
             DmCore->localTagAppend(tags.get(), "hub_id", "h", true, true);
             DmCore->tagsReplace(id, "tags2sessions", tags.get());
             TComponent owner;
             TFDQuery* q = DmCore->createOrFindExistingQuery(&owner, "q");
             // Built for the table "sessions"; the owner_id parameter selects one session, whose
             // tag rows come with the tag's name and full name.
             q->SetSQL(DmCore->tags2tableQueryString("sessions"));
             q->ParamByName("owner_id")->SetAsLargeInt(id);
             q->Open();
             ASSERT_EQ(q->RecordCount(), 1);
             for (const char* f :
                  {"tag_id", "locked", "name", "full_name", "comments", "tag_value"})
                 EXPECT_NE(q->FindField(f), nullptr) << f;
             EXPECT_EQ(q->FieldByName("name")->AsString(), "hub_id");
             EXPECT_EQ(q->FieldByName("tag_value")->AsString(), "h");
         }},
        {"tableTagsCountGet: rows of the tag, of a session, of a value",
         [&] {
             const int64_t a = sessionMake("A");
             const int64_t b = sessionMake("B");
             // A tag no other row writes.
             const int64_t hub = DmCore->tagIdByNameGet("appliance_id2");
             // Three rows: a with x, b with x, and b with y.
             for (auto [owner, value] : {std::pair{a, "x"}, {b, "x"}, {b, "y"}}) {
                 auto tags = localTagsMake();
                 DmCore->localTagAppend(tags.get(), "appliance_id2", value, true, false);
                 DmCore->tagsAppend(owner, "tags2sessions", tags.get());
             }
             // Traced from those rows: -1 for any session gives 3, session b gives 2, value x
             // gives 2 (a and b), and b with y gives 1.
             EXPECT_EQ(DmCore->tableTagsCountGet("sessions", -1, hub, KyVariant()), 3);
             EXPECT_EQ(DmCore->tableTagsCountGet("sessions", b, hub, KyVariant()), 2);
             EXPECT_EQ(DmCore->tableTagsCountGet("sessions", -1, hub, "x"), 2);
             EXPECT_EQ(DmCore->tableTagsCountGet("sessions", b, hub, "y"), 1);
         }},
        {"dataObjectSave: a new row id; -1 for a null object; an unknown session is refused",
         [&] {
             const int64_t session = sessionMake("D");
             const auto reading = testutil::TestDataObject::make(
                 "RM5K_Data", {{"opmode", 2u},
                               {"val", 12.5},
                               {"kpi", 3.5},
                               {"valOrg", KyVariant::null},
                               {"ts", KyDateTime(2024, 3, 5, 7, 8, 9)}});
             auto tags = localTagsMake();
             DmCore->localTagAppend(tags.get(), "appliance_id", "RM-05-K #1", true, true);
             // The new row's id, which max(id) must equal because this is the latest insert.
             const int64_t row =
                 DmCore->dataObjectSave(session, reading, tags.get(), "illuminance");
             EXPECT_EQ(scalar("SELECT max(id) FROM illuminance").asInt64(), row);
             // An empty object pointer gives -1.
             EXPECT_EQ(DmCore->dataObjectSave(session, {}, tags.get(), "illuminance"), -1);
             // Refused rather than -1: the caller's transaction must not commit a half save.
             EXPECT_EQ(messageOf([&] {
                           DmCore->dataObjectSave(99999, reading, tags.get(), "illuminance");
                       }),
                       "Could not find session with id=99999");
         }},
        {"secondsSpanFmt: the template by size",
         [&] {
             // One boundary per unit: 59 is 59 seconds, 3599 is 59 minutes and 59 seconds, 86399
             // is 23:59:59, and 604799 is 6 days 23:59:59. 604800, a whole week, lists every lower
             // unit, zeros included.
             EXPECT_EQ(DmCore->secondsSpanFmt(59), "59 seconds");
             EXPECT_EQ(DmCore->secondsSpanFmt(3599), "59 minutes, 59 seconds");
             EXPECT_EQ(DmCore->secondsSpanFmt(86399), "23 hours, 59 minutes, 59 seconds");
             EXPECT_EQ(DmCore->secondsSpanFmt(604799), "6 days, 23 hours, 59 minutes, 59 seconds");
             EXPECT_EQ(DmCore->secondsSpanFmt(604800),
                       "1 weeks, 0 days, 0 hours, 0 minutes, 0 seconds");
         }},
        {"reportRequest: persistentDataBrowser 2 [dtable, session id, appliance id]",
         [&] {
             EventRecorder rec(PersistentDataBrowser::category);
             // 5000000000 needs more than 32 bits, so item 1 must come back unchanged as a 64-bit
             // integer.
             DmCore->reportRequest("illuminance", 5000000000ll, "RM-05-K #1");
             drain();
             ASSERT_EQ(rec.entries.size(), 1u);
             EXPECT_EQ(rec.entries[0].id,
                       uint32_t(PersistentDataBrowser::persistentDataBrowserReportRequest));
             EXPECT_EQ(rec.entries[0].payload.item(0).asString(), "illuminance");
             EXPECT_EQ(rec.entries[0].payload.item(1).asInt64(), 5000000000ll);
             EXPECT_EQ(rec.entries[0].payload.item(2).asString(), "RM-05-K #1");
         }},
        {"branchesDeactivateAll: the branch maintenance stops first",
         [&] {
             // Automatic creation defaults to true (see the settingsLoad row), and what follows
             // depends on it.
             ASSERT_TRUE(DmCore->autoCreateBranchesGet());
             // Starts the maintenance, which moves it out of Idle.
             DmCore->branchesAutoCreateContinue();
             EXPECT_NE(DmCore->branchAutoMaintainGet().stateGet(), KyThread::Idle);
             // The state is read with no drain in between, so deactivating must have stopped the
             // maintenance before it returns.
             DmCore->branchesDeactivateAll();
             EXPECT_EQ(DmCore->branchAutoMaintainGet().stateGet(), KyThread::Idle);
         }},
    };
    // Each row runs under a SCOPED_TRACE of its line, and pending events are drained after it.
    rowsRun(rows);
}
