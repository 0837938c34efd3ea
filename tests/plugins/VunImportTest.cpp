// End to end: files of a simulated VUN-01 chosen in its tile are downloaded
// one at a time and each imported, all or nothing, into a dedicated session
// of its own; bad files, cut downloads and a hub that goes away end the run
// with the stored data intact. Read back with the sqlite3 client.
#include <QProcess>
#include <QStandardPaths>

#include "coregui/sessions/TDlgNodeDataSave.h"
#include "coregui/sessions/TFmeTagsEditor.h"
#include "db/TFDMemTable.h"
#include "kycomm/KyVariantCodec.h"
#include "kycore/KyI18nManager.h"
#include "kycore/KyProgressMonitorIntf.h"
#include "plugins/vun01_plg/views/TDmNodeDataVun.h"
#include "plugins/vun01_plg/views/TFmeNodeDataViewVun.h"
#include "plugins/vun01_plg/views/TFmeVunFileSystemStructView.h"
#include "tests/plugins/VunSimFixture.h"

using namespace TrovikEvents;
using vuntest::kFindMs;

namespace {

// This is the hub's id as it is written into imported session names and hub_id tags. Its serial is
// padded to eight digits, unlike the module's short id "VUN-01 #712".
constexpr const char* kHubId = "VUN-01 #00000712";

// The end-to-end fixture is extended with the hub and tile as the concrete plug-in classes, a
// "place" tag in the database, and a save dialog answered automatically. With these, each test can
// list, check files and save without user input, then read the results back with sqlite3.
class VunImportTest : public vuntest::VunEndToEndTest {
protected:
    void SetUp() override {
        VunEndToEndTest::SetUp();
        // Every check reads the database file through the sqlite3 client, so without it there is
        // nothing to verify.
        if (QStandardPaths::findExecutable("sqlite3").isEmpty()) GTEST_SKIP() << "no sqlite3";
        // The test's own copies of the classes, whose members it reaches.
        const KyVariant key = KyVariant::collection({0u, 40002u});
        // This must happen before hubWait, so the module made for the hub is this class and the
        // dynamic_casts below succeed.
        KyNodeDataFactory::registerDmNodeData(key, &TDmNodeDataVun::create);
        KyNodeDataViewFactory::instanceGet()->registerView(key, &TFmeNodeDataViewVun::create,
                                                           nullptr, nullptr);
        // This defines the "place" tag that the dialog answer below sets on each import.
        exec("INSERT INTO tags (name, full_name) VALUES ('place', 'Place')");
        hub = dynamic_cast<TDmNodeDataVun*>(hubWait());
        ASSERT_NE(hub, nullptr);
        vtile = dynamic_cast<TFmeNodeDataViewVun*>(tileMake(hub));
        ASSERT_NE(vtile, nullptr);
        // Each save dialog sets place=Lab 3 in its tags editor and is confirmed with OK; the tests
        // later expect that tag on every session.
        responder.answerSet("TDlgNodeDataSave", TDlgBase::mrOk, [](TDlgBase& d) {
            TDmCore::localTagAppendOrSet(dynamic_cast<TDlgNodeDataSave&>(d).tagsEditor_->tblTags_,
                                         "place", "Lab 3", true, false);
        });
    }
    // Polls cond for up to kFindMs and drains the GUI before each look, because answers only
    // arrive through the event loop. It returns false on timeout.
    bool drainUntil(const std::function<bool()>& cond) {
        return testutil::waitFor(
            [&] {
                testutil::guiDrain(*core);
                return cond();
            },
            kFindMs);
    }
    // Refreshes the tree and waits for the listing.
    void listed() {
        // Enumeration is started only once the hub is active and not busy; the second wait holds
        // until the listing is complete.
        ASSERT_TRUE(drainUntil([&] { return !hub->isBusy() && hub->isActive(); }));
        hub->filesEnumerate();
        ASSERT_TRUE(drainUntil([&] { return !hub->isEnumerating(); }));
    }
    std::vector<QTreeWidgetItem*> fileItems() {
        std::vector<QTreeWidgetItem*> r;
        // The iterator walks the tree depth first (year, month, day, file) and only file leaves
        // are kept, so a position counts files in tree order.
        for (QTreeWidgetItemIterator it(vtile->fsView_->tvFs_); *it; ++it)
            if (TFmeVunFileSystemStructView::isFile(*it)) r.push_back(*it);
        return r;
    }
    // Checks the files at those positions of the tree, as the user clicks them.
    void choose(std::initializer_list<int> positions) {
        const auto files = fileItems();
        // at() throws on a position past the end, so a wrong index fails the test instead of
        // touching a missing item.
        for (int i : positions) files.at(size_t(i))->setCheckState(0, Qt::Checked);
        testutil::guiDrain(*core);
    }
    // "Save" with the dialog answered; waits until the run ended.
    void save() {
        vtile->acts_->update();
        ASSERT_TRUE(vtile->actDataSave_->isEnabled());
        // Counting the dialogs before triggering lets the wait tell this save's dialog apart from
        // earlier ones.
        const size_t dialogs = dialogsOf("TDlgNodeDataSave");
        vtile->actDataSave_->trigger();
        ASSERT_TRUE(drainUntil(
            [&] { return dialogsOf("TDlgNodeDataSave") > dialogs && !hub->isDownloading(); }));
    }
    size_t dialogsOf(const char* cls) {
        size_t n = 0;
        // The comparison adds 1 for each matching dialog and 0 for the others.
        for (const auto& e : responder.entries) n += e.className == cls;
        return n;
    }
    // The texts of the message boxes shown.
    std::vector<std::string> messages() {
        std::vector<std::string> r;
        for (const auto& e : responder.entries)
            if (e.className == "TDlgUserPrompt") r.push_back(e.message.toStdString());
        return r;
    }
    // The paths of the download requests since the last call.
    std::vector<KyString> downloads() {
        std::vector<KyString> r;
        // Only dataFileDownload requests count, and their first parameter is the file path.
        // Clearing the recorder afterwards makes each call return just the requests since the
        // previous one, so a bare call discards older requests.
        for (const auto& e : devReq.entries)
            if (ToDevice::requestKeyOf(e.payload).asString() == "dataFileDownload")
                r.push_back(ToDevice::requestParamsOf(e.payload).item(0).asString());
        devReq.entries.clear();
        return r;
    }
    QString sql(const QString& query) {
        return testutil::sqliteClientRun(dir.filePath("trovik.dat"), query);
    }
    // Rows of every data table in one session.
    long long rowsOf(int64_t session) {
        long long n = 0;
        // The client prints one table name per line. Each table's count is filtered to the
        // session, and the counts are summed.
        for (const QString& t : sql("SELECT name FROM dtables ORDER BY name").split('\n'))
            n += sql(QString("SELECT count(*) FROM [%1] WHERE session_id=%2").arg(t).arg(session))
                     .toLongLong();
        return n;
    }
    long long rowsAll() {
        long long n = 0;
        for (const QString& t : sql("SELECT name FROM dtables ORDER BY name").split('\n'))
            n += sql(QString("SELECT count(*) FROM [%1]").arg(t)).toLongLong();
        return n;
    }
    // The simulator's file with that listed name.
    KySimVUN01FileSys::File simFile(const KyString& name) {
        for (const auto& f : simFiles())
            if (f.name == name) return f;
        return {};
    }
    // The expected row count of a file is the sum of "nodes" over the records flagged isAnyData.
    // For example, a header without data plus blocks of 3 and 5 nodes gives 8.
    static long long entriesOf(const KySimVUN01FileSys::File& f) {
        long long n = 0;
        for (size_t i = 0; i < f.contents.count(); ++i) {
            auto r = f.contents.item(i).asIntf<KyRpcRecord>();
            if (r && r->fieldGet("isAnyData").asBool()) n += r->fieldGet("nodes").count();
        }
        return n;
    }
    // A dedicated session is matched by its ts against the file's listed name, which is its start
    // time stamp. The method returns -1 when no such session exists.
    int64_t sessionOf(const KyString& name) {
        const QString id = sql(QString("SELECT id FROM sessions WHERE dedicated=1 AND "
                                       "datetime(ts)='%1'")
                                   .arg(name.qt()));
        return id.isEmpty() ? -1 : id.toLongLong();
    }
    // Reads the name role of the file at that tree position, as listed at the time of the call.
    KyString nameAt(int position) {
        return fileItems()
            .at(size_t(position))
            ->data(0, TFmeVunFileSystemStructView::roleName)
            .toString();
    }
    KyString pathAt(int position) {
        return fileItems()
            .at(size_t(position))
            ->data(0, TFmeVunFileSystemStructView::rolePath)
            .toString();
    }

    TDmNodeDataVun* hub = nullptr;
    TFmeNodeDataViewVun* vtile = nullptr;
    coretest::EventRecorder devReq{ToDevice::category};
    coretest::EventRecorder devAns{FromDevice::category};
};

}  // namespace

TEST_F(VunImportTest, ThreeCheckedFilesBecomeThreeDedicatedSessionsWithTheirTags) {
    listed();
    ASSERT_GE(fileItems().size(), 4u);
    // The files are checked out of tree order on purpose, because the run must still proceed in
    // tree order.
    choose({3, 0, 1});
    const std::vector<KyString> paths = {pathAt(0), pathAt(1), pathAt(3)};
    const std::vector<KyString> names = {nameAt(0), nameAt(1), nameAt(3)};
    // Discards the requests made while listing, so the next call returns only this run's
    // downloads.
    downloads();
    // While the run goes: the task names the file, the actions are off, and a
    // new choice changes nothing of the run.
    std::vector<std::string> seen;
    // The thrower runs as each request is recorded, so on every download it snapshots the task
    // texts and whether either action is on.
    devReq.thrower = [&](const coretest::EventRecorder::Entry& e) {
        if (ToDevice::requestKeyOf(e.payload).asString() != "dataFileDownload") return;
        for (const auto& t : DmCore->ws().monitor()->tasksGet())
            seen.push_back(t->textGet().toStdString());
        vtile->acts_->update();
        if (vtile->actDataSave_->isEnabled() || vtile->actDataFsRefresh_->isEnabled())
            seen.push_back("actions enabled");
        // During the first download the user checks a fourth file. The run must keep its three
        // files, while the module's choice grows to four.
        if (seen.size() == 1) fileItems().at(2)->setCheckState(0, Qt::Checked);
    };
    events.entries.clear();
    save();
    devReq.thrower = {};
    EXPECT_EQ(downloads(), paths) << "one at a time, in tree order";
    // There must be exactly one task text per file, naming the file and "k of 3". The absence of
    // an "actions enabled" entry shows both actions stayed off throughout the run.
    EXPECT_EQ(seen, (std::vector<std::string>{
                        TDmNodeDataVun::taskTextGet(names[0], 1, 3).toStdString(),
                        TDmNodeDataVun::taskTextGet(names[1], 2, 3).toStdString(),
                        TDmNodeDataVun::taskTextGet(names[2], 3, 3).toStdString()}));
    EXPECT_EQ(TDmNodeDataVun::taskTextGet(names[1], 2, 3).toStdString(),
              "Importing '" + names[1].toStdString() + "' (2 of 3)");
    EXPECT_TRUE(DmCore->ws().monitor()->tasksGet().empty()) << "the task ends with the run";
    EXPECT_FALSE(hub->isBusy());
    EXPECT_EQ(hub->downloadPathsGet().size(), 4u) << "the choice made during the run";

    EXPECT_EQ(sql("SELECT count(*) FROM sessions WHERE dedicated=1"), "3");
    EXPECT_EQ(events.countOf(Workspace::category, Workspace::workspaceSessionCreated), 3);
    for (const KyString& name : names) {
        SCOPED_TRACE(name.toStdString());
        const int64_t s = sessionOf(name);
        ASSERT_NE(s, -1);
        EXPECT_EQ(sql(QString("SELECT name || '|' || description FROM sessions WHERE id=%1").arg(s))
                      .toStdString(),
                  std::string("Imported from '") + kHubId + "'|");
        // The session tags are the hub's id followed by the dialog's place, each entry ending in a
        // semicolon.
        EXPECT_EQ(tagsOf("sessions", s), std::string("hub_id=") + kHubId + ";place=Lab 3;");
        const auto f = simFile(name);
        // Every entry of the file must have become a row of its session.
        EXPECT_EQ(rowsOf(s), entriesOf(f));
        const KyString aux =
            f.contents.item(0).asIntf<KyRpcRecord>()->fieldGet("auxApplianceIdStr").asString();
        // Every row carries the hub and the appliance, the second one where the header names it.
        for (const QString& t : sql("SELECT name FROM dtables").split('\n')) {
            // For each data table, this collects the distinct tag name=value pairs on the
            // session's rows through tags2<table>. A table holding no rows of the session yields
            // empty text and is skipped.
            const QString tagged = sql(
                QString("SELECT group_concat(DISTINCT g.name || '=' || x.tag_value) FROM [%1] AS d "
                        "JOIN "
                        "[tags2%1] AS x ON x.owner_id=d.id JOIN tags AS g ON g.id=x.tag_id WHERE "
                        "d.session_id=%2")
                    .arg(t)
                    .arg(s));
            if (tagged.isEmpty()) continue;
            EXPECT_TRUE(tagged.contains(QString("hub_id=") + kHubId)) << t.toStdString();
            EXPECT_TRUE(tagged.contains("appliance_id=")) << t.toStdString();
            // appliance_id2 must appear exactly when the file's first record names an auxiliary
            // appliance.
            EXPECT_EQ(tagged.contains("appliance_id2="), !aux.isEmpty()) << t.toStdString();
            EXPECT_FALSE(tagged.contains("place")) << "the user's tags go on the session";
        }
    }

    // The same files again, after the user renamed and described a session
    // and switched the language: the same sessions, their tags and rows
    // replaced, the name and description the user gave kept.
    const long long rows = rowsAll();
    const int64_t first = sessionOf(names[0]);
    const QString whereFirst = QString(" WHERE id=%1").arg(first);
    // Stands in for the user renaming and describing the first session.
    exec("UPDATE sessions SET name='Site visit 15 Dec', description='keep me'" + whereFirst);
    // The locale changes so that a second import that renamed its sessions would show it in a
    // different language.
    core->i18nMgrGet()->currentLocaleSet("ru_RU");
    events.entries.clear();
    // choose({}) only drains the GUI. The next line unchecks the fourth file added during the
    // first run, leaving the original three.
    choose({});
    fileItems().at(2)->setCheckState(0, Qt::Unchecked);
    testutil::guiDrain(*core);
    save();
    EXPECT_EQ(downloads(), paths);
    EXPECT_EQ(sql("SELECT count(*) FROM sessions WHERE dedicated=1"), "3");
    EXPECT_EQ(sessionOf(names[0]), first);
    EXPECT_EQ(events.countOf(Workspace::category, Workspace::workspaceSessionUpdated), 3);
    EXPECT_EQ(events.countOf(Workspace::category, Workspace::workspaceSessionCreated), 0);
    // An unchanged row total means the second import replaced the old rows instead of adding to
    // them.
    EXPECT_EQ(rowsAll(), rows);
    EXPECT_EQ(sql("SELECT name || '|' || description FROM sessions" + whereFirst).toStdString(),
              "Site visit 15 Dec|keep me");
    EXPECT_EQ(tagsOf("sessions", first), std::string("hub_id=") + kHubId + ";place=Lab 3;");
    EXPECT_EQ(
        sql(QString("SELECT name FROM sessions WHERE id=%1").arg(sessionOf(names[1]))).toStdString(),
        std::string("Imported from '") + kHubId + "'")
        << "the name given at the first import stays in its language";
    core->i18nMgrGet()->currentLocaleSet("");

    // "View" opens the last imported file's session.
    events.entries.clear();
    // "View" must emit one browser event whose first payload item is the session of the last file
    // imported.
    hub->dataView();
    testutil::guiDrain(*core);
    ASSERT_EQ(events.countOf(PersistentDataBrowser::category,
                             PersistentDataBrowser::persistentDataBrowserDataView),
              1);
    EXPECT_EQ(PersistentDataBrowser::category, events.entries.back().category);
    EXPECT_EQ(events.entries.back().payload.item(0).asInt64(), sessionOf(names[2]));
}

// A name the program makes, and what the run tells, are in the language in
// force when the file is imported.
TEST_F(VunImportTest, InRussianTheImportNamesItsSessionInRussian) {
    KyI18nManager* i18n = core->i18nMgrGet();
    // The locale is set before the run, so both the session name and the task text are taken from
    // the Russian translation.
    i18n->currentLocaleSet("ru_RU");
    listed();
    choose({0});
    const KyString name = nameAt(0);
    save();
    EXPECT_EQ(sql(QString("SELECT name FROM sessions WHERE id=%1").arg(sessionOf(name))),
              QStringLiteral("Импортировано из '") + kHubId + "'");
    EXPECT_EQ(TDmNodeDataVun::taskTextGet(name, 1, 2).qt(),
              QStringLiteral("Импорт '") + name.qt() + QStringLiteral("' (1 из 2)"));
    i18n->currentLocaleSet("");
}

TEST_F(VunImportTest, ABadFileLeavesNothingAndEndsTheRunBeforeTheNext) {
    struct Case {
        const char* kind;
        const char* message;  // after "File '<name>' was not imported: "; null: a failed download
    };
    const std::vector<Case> cases = {
        {"fails", nullptr},
        {"malformed", "block 1 claims %2 entries but holds %1"},
        {"headerless", "data comes before its header"},
        {"badname", "its name is not a time stamp"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        // Each command adds a bad recording to the hub, and the second one always fails to
        // download. A run that wrongly went on past the first failure would therefore show a third
        // download.
        ASSERT_TRUE(sim.commandRun(KyString("vunbad hub ") + c.kind).startsWith("ok"));
        ASSERT_TRUE(sim.commandRun("vunbad hub fails").startsWith("ok"));
        listed();
        const auto files = fileItems();
        const int n = int(files.size());
        // The oldest good file, the bad one, the second bad one (the newest two).
        choose({0, n - 2, n - 1});
        const KyString badName = nameAt(n - 2);
        const auto bad = simFile(badName);
        responder.entries.clear();
        events.entries.clear();
        downloads();
        const long long before = rowsAll();
        const long long sessionsBefore = sql("SELECT count(*) FROM sessions").toLongLong();
        save();
        // Only the good file and the first bad one are requested, because the run ends at the
        // first failure.
        EXPECT_EQ(downloads(), (std::vector<KyString>{pathAt(0), pathAt(n - 2)}));
        EXPECT_FALSE(hub->isBusy());
        // The good file is stored whole; nothing of the bad one.
        const int64_t good = sessionOf(nameAt(0));
        ASSERT_NE(good, -1);
        EXPECT_EQ(rowsOf(good), entriesOf(simFile(nameAt(0))));
        // The session count may grow only by the creations announced. A session begun for the bad
        // file must not survive.
        EXPECT_EQ(sql("SELECT count(*) FROM sessions").toLongLong(),
                  sessionsBefore +
                      (events.countOf(Workspace::category, Workspace::workspaceSessionCreated)));
        testutil::guiDrain(*core);
        for (const auto& e : events.entries) {
            if (e.category != Workspace::category || e.id != Workspace::workspaceSessionCreated)
                continue;
            // Every announced session must still exist afterwards; a rolled-back one would have
            // been announced without being stored.
            EXPECT_EQ(sql(QString("SELECT count(*) FROM sessions WHERE id=%1")
                              .arg(Workspace::sessionIdOf(e.payload))),
                      "1")
                << "a rolled-back session was announced";
        }
        // In the first case the good file creates its session and adds its entries. In later cases
        // that session already exists, so it is updated, with no creation event and no new rows.
        EXPECT_EQ(rowsAll(),
                  before + (events.countOf(Workspace::category, Workspace::workspaceSessionCreated)
                                ? entriesOf(simFile(nameAt(0)))
                                : 0));
        // Each run shows exactly one message box.
        ASSERT_EQ(messages().size(), 1u);
        const KyString msg = KyString(QString::fromStdString(messages()[0]));
        if (!c.message) {
            // For a failed download, the message quotes the simulator's error text for that file.
            EXPECT_EQ(msg, KyString::format("Error downloading file: '%s'", bad.error));
        } else {
            QString reason = c.message;
            if (QString(c.kind) == "malformed") {
                // For the malformed case, %1 takes block 1's actual node count and %2 its claimed
                // entryCnt. For example, 4 nodes against a claim of 6 reads "block 1 claims 6
                // entries but holds 4".
                auto block = bad.contents.item(1).asIntf<KyRpcRecord>();
                reason = reason.arg(block->fieldGet("nodes").count())
                             .arg(block->fieldGet("entryCnt").asUInt32());
            }
            EXPECT_EQ(msg.qt(),
                      QString("File '%1' was not imported: %2").arg(badName.qt(), reason));
        }
        // A new listing for the next case clears the choice.
    }
}

TEST_F(VunImportTest, ACutDownloadFailsAndAHubThatGoesStopsTheRun) {
    listed();
    // Three files in a row whose middle one takes several frames.
    int mid = -1;
    // The search needs a file with a neighbour on each side whose encoded contents exceed one
    // segment, so that its download spans several frames.
    for (int i = 1; i + 1 < int(fileItems().size()) && mid == -1; ++i)
        if (size_t(KyVariantCodec::encode(simFile(nameAt(i)).contents).size()) >
            KyRpcProtocol::kSegmentMax)
            mid = i;
    ASSERT_NE(mid, -1) << "no recording takes several frames";
    choose({mid - 1, mid, mid + 1});
    const std::vector<KyString> paths = {pathAt(mid - 1), pathAt(mid), pathAt(mid + 1)};
    const std::vector<KyString> names = {nameAt(mid - 1), nameAt(mid), nameAt(mid + 1)};
    // The simulator is set to cut a download; the checks below expect the second file of the run
    // to fail.
    ASSERT_EQ(sim.commandRun("vuncut hub 2 1 silent"), "ok");
    downloads();
    save();
    // The first file is downloaded and imported, the second fails, and the third is never
    // requested.
    EXPECT_EQ(downloads(), (std::vector<KyString>{paths[0], paths[1]}));
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].rfind("Error downloading file: '", 0), 0u) << messages()[0];
    EXPECT_NE(sessionOf(names[0]), -1);
    EXPECT_EQ(sessionOf(names[1]), -1);
    EXPECT_EQ(rowsAll(), entriesOf(simFile(names[0])));

    // An answer delivered with no run waiting for it stores nothing.
    KyVariant late;
    // Keeps the last successful dataFileDownload answer so it can be replayed later.
    for (const auto& e : devAns.entries)
        if (FromDevice::requestOf(e.payload).item(0).asString() == "dataFileDownload" &&
            FromDevice::isOk(FromDevice::responseOf(e.payload)))
            late = e.payload;
    ASSERT_FALSE(late.isEmpty());
    // With the sessions deleted, the replay must leave the data tables empty and must not trigger
    // any further request.
    exec("DELETE FROM sessions");
    downloads();
    // The answer is fed back in while no run is waiting for it.
    hub->tryInterpretDataResponse(FromDevice::requestOf(late), FromDevice::responseOf(late), true);
    testutil::guiDrain(*core);
    EXPECT_EQ(rowsAll(), 0);
    EXPECT_TRUE(downloads().empty());

    // The hub goes during the second file.
    ASSERT_TRUE(drainUntil([&] { return hub->canSave(); }));
    // This time the cut unplugs the hub during the second file.
    ASSERT_EQ(sim.commandRun("vuncut hub 2 1 unplug"), "ok");
    responder.entries.clear();
    save();
    ASSERT_TRUE(drainUntil([&] { return !messages().empty(); }));
    // The message counts the files imported before the hub went offline, here "1 of 3".
    EXPECT_EQ(messages()[0], "Download stopped: '" + hub->idEssentialGet().toStdString() +
                                 "' went offline; 1 of 3 files were imported");
    EXPECT_FALSE(hub->isBusy());
    EXPECT_EQ(sql("SELECT count(*) FROM sessions WHERE dedicated=1"), "1");

    // Back again, the tile's choice is the module's again, and the run completes.
    ASSERT_EQ(sim.commandRun("replug hub"), "ok");
    // After the replug, the code waits until no branch is active and then activates the branches
    // again, so the hub comes back online.
    ASSERT_TRUE(drainUntil([&] { return !core->hasActiveBranches(); }));
    core->autoCreateBranchesSet(false);
    core->branchesActivateAll();
    ASSERT_TRUE(drainUntil([&] { return hub->isActive() && hub->canSave(); }));
    // The module still holds the tile's three paths, so the next save runs the same choice again.
    EXPECT_EQ(hub->downloadPathsGet(), KyStringArray(paths.begin(), paths.end()));
    save();
    EXPECT_EQ(sql("SELECT count(*) FROM sessions WHERE dedicated=1"), "3");
    long long entries = 0;
    for (const KyString& name : names) entries += entriesOf(simFile(name));
    // Once the run completes, the rows equal all three files' entries together.
    EXPECT_EQ(rowsAll(), entries);
}

TEST_F(VunImportTest, CancelKeepsEverythingAndOkWhileOfflineStartsNothing) {
    listed();
    choose({0});
    // The cancelling answer still edits the tags, to show that a cancelled dialog stores none of
    // them.
    responder.answerSet("TDlgNodeDataSave", TDlgBase::mrCancel, [](TDlgBase& d) {
        TDmCore::localTagAppendOrSet(dynamic_cast<TDlgNodeDataSave&>(d).tagsEditor_->tblTags_,
                                     "place", "Lab 9", true, false);
    });
    downloads();
    vtile->acts_->update();
    vtile->actDataSave_->trigger();
    ASSERT_TRUE(drainUntil([&] { return dialogsOf("TDlgNodeDataSave") == 1; }));
    EXPECT_TRUE(downloads().empty());
    EXPECT_FALSE(hub->isBusy());
    // Cancelling keeps the choice on the module and starts no download.
    EXPECT_EQ(hub->downloadPathsGet(), KyStringArray{pathAt(0)});
    // The hub's own tags must not have received the place the cancelled dialog set.
    EXPECT_EQ(TDmCore::localTagValueGet(hub->tblTags_, "place", false), "");

    // The dialog is confirmed after the hub went away.
    responder.answerSet("TDlgNodeDataSave", TDlgBase::mrOk,
                        [&](TDlgBase&) { hub->onStateSet(TDmNodeData::stateOffline); });
    responder.entries.clear();
    vtile->acts_->update();
    vtile->actDataSave_->trigger();
    ASSERT_TRUE(drainUntil([&] { return !messages().empty(); }));
    EXPECT_TRUE(downloads().empty());
    EXPECT_FALSE(hub->isBusy());
    EXPECT_EQ(messages(),
              std::vector<std::string>{"Data of module '" + hub->idEssentialGet().toStdString() +
                                       "' was not saved: the device is not online"});
}
