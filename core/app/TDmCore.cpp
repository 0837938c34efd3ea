/*
 * Builds the core's components, its parts and its event subscriber, registers the core as DmCore
 * and as the modules' host, and forwards almost every public member to one part. The constructor
 * builds the parts in member order, then the components, then starts the pump timer and the
 * translations. Each pump tick disables the timer, delivers a bounded batch of events through the
 * dispatcher to EventSubscriber, which routes each category to a part, and then enables the timer
 * again. Shut-down and the desktop session's save run each step through stepRun, so a failing step
 * is logged and the next one still runs. Folder and path getters compute their text once into
 * function-local statics.
 */
#include "core/app/TDmCore.h"

#include "core/app/TDmCoreBranchAutoMaintain.h"
#include "core/app/TDmCoreBranches.h"
#include "core/app/TDmCoreDb.h"
#include "core/app/TDmCoreModules.h"
#include "core/app/TDmCoreSessions.h"
#include "core/app/TDmCoreSettings.h"
#include "core/app/TDmCoreTags.h"
#include "core/events/TrovikEvents.h"
#include "db/TFDConnection.h"
#include "db/TFDQuery.h"
#include "db/TFDTable.h"
#include "kycore/KyEventDispatcher.h"
#include "kycore/KyEventSubscriber.h"
#include "kycore/KyException.h"
#include "kycore/KyLog.h"
#include "kycore/KyPath.h"
#include "kycore/TTimer.h"

// Set in the constructor only after the components exist and the database watch is on; cleared
// again if the rest of the constructor throws, and by the destructor only while it still names
// that core.
TDmCore* DmCore = nullptr;

namespace {
using namespace TrovikEvents;

constexpr int kSubscriberParam = 1000;

// Every category eventHandle branches on is in this list; a newly handled category needs an entry
// both here and there. The result is one comma-separated text.
KyString subscriberCategories() {
    return KyStringArray{Trovik::category,          Workspace::category,
                         WorkspaceBranch::category, WorkspaceNode::category,
                         ToDmHyperModule::category, FromDmHyperModule::category}
        .join(",");
}

// The query gets the core's connection, so conn_ must already exist; componentsCreate creates it
// first. Only the name is set here; the statement is set by the caller or by the part that uses
// the query.
TFDQuery* formQueryCreate(TDmCore& core, const KyString& name) {
    auto* q = new TFDQuery(core.conn_, &core);
    q->nameSet(name);
    return q;
}

// The core's published components, in the order the form lists them.
void componentsCreate(TDmCore& core) {
    // Everything created below takes conn_, so this must stay the first step; created later, the
    // queries and the tag table would get a null connection.
    core.conn_ = new TFDConnection(&core);
    core.conn_->nameSet("conn_");

    core.qryRecentAutoId_ = formQueryCreate(core, "qryRecentAutoId_");
    // :name is a table name. SQLite keeps a sqlite_sequence row only for an AUTOINCREMENT table
    // that has had a row inserted, so other tables give no row (recentAutoIdGet's -1).
    core.qryRecentAutoId_->SetSQL("SELECT [seq] FROM [sqlite_sequence] WHERE [name]=:name");

    core.tblTags_ = new TFDTable(core.conn_, &core);
    core.tblTags_->nameSet("tblTags_");
    core.tblTags_->SetTableName("tags");
    // Indexed on id, which gives the tag table the id order the header describes.
    core.tblTags_->SetIndexFieldNames("id");

    core.evtTicker_ = new TTimer(&core);
    core.evtTicker_->nameSet("evtTicker_");
    // Created disabled: the constructor enables it only after DmCore and the host are set, so no
    // tick can run before.
    core.evtTicker_->enabledSet(false);
    core.evtTicker_->intervalSet(TDmCore::pumpIntervalMs);
    // The handler captures the core by reference; the timer is created with the core as its owner.
    core.evtTicker_->onTimerSet([&core](TComponent* sender) { core.evtTicker_Timer(sender); });

    // Their statements belong to the session and tag operations.
    core.qryRecentSessionIdGet_ = formQueryCreate(core, "qryRecentSessionIdGet_");
    core.qryTagIdByName_ = formQueryCreate(core, "qryTagIdByName_");
    core.qryExistingSessionCheck_ = formQueryCreate(core, "qryExistingSessionCheck_");
    core.qryTagFullNameById_ = formQueryCreate(core, "qryTagFullNameById_");

    core.qrySysTableColInfos_ = formQueryCreate(core, "qrySysTableColInfos_");
    // The lines are joined with newlines into one statement; :systable is the system table's name.
    // Because the WHERE tests a column of the left-joined systables, rows without a matching
    // system table are filtered out, as with an inner join.
    core.qrySysTableColInfos_->SetSQL(KyStringArray{
        "SELECT ",
        "[ci].[col_name] AS [name], ",
        "[ci].[col_full_name] AS [full_name], ",
        "[ci].[col_descr] AS [descr],",
        "[u].[unit_name] AS [uname], ",
        "[u].[unit] AS [unit],",
        "[ci].[col_fmt] AS [fmt],",
        "[ci].[col_fmtalt] AS [fmtalt]",
        "FROM [colinfos2systable] AS [ci]",
        "LEFT JOIN [systables] AS [st] ON [ci].[systable_id]=[st].[id]",
        "LEFT JOIN [units2dtypes] AS [u] ON [ci].[col_unit_id]=[u].[id]",
        "WHERE [st].[name]=:systable",
    }
                                          .join("\n"));
}

// A folder under base, created with its parents when missing.
KyString folderEnsure(const KyString& base, const KyStringArray& names) {
    // Each name is appended as one folder level; base home with {"VARNEL", "trovik"} gives
    // home/VARNEL/trovik. Creation is tried only when the folder is missing, and the folder text
    // is returned either way.
    KyPath p = KyPath::createFromPath(base);
    for (const KyString& n : names) p.folderAppend(n);
    if (!p.exists()) p.create();
    return p.folderGet();
}
// One step of the shut-down, or of the desktop session's save: its failure
// is logged and the next step still runs.
enum class Steps { shutDown, sessionSave };
// Whether the step ran to its end.
template <class F>
bool stepRun(Steps steps, const char* what, F&& step) {
    // Any exception type is caught. currentMessageGet reads the exception being handled, so it has
    // to stay inside the catch block. The Steps value only picks the log wording.
    try {
        step();
        return true;
    } catch (...) {
        const KyString reason = KyException::currentMessageGet();
        if (steps == Steps::shutDown)
            KyLog::error("Shut-down: %s failed: %s", what, reason);
        else
            KyLog::error("Saving for the desktop session: %s failed: %s", what, reason);
        // False lets settingsCommit leave that file out of its list of written files.
        return false;
    }
}
template <class F>
void shutdownStepRun(const char* what, F&& step) {
    // The result is dropped: uninit reports nothing to its caller.
    stepRun(Steps::shutDown, what, std::forward<F>(step));
}
}  // namespace

// ---- events -----------------------------------------------------------------

// Routes the core's categories to the parts; the pump delivers them.
class TDmCore::EventSubscriber : public KyEventSubscriber {
public:
    // Built in TDmCore's initializer list after settings_ and before ws_; it only keeps the core
    // pointer.
    explicit EventSubscriber(TDmCore* core)
        : KyEventSubscriber(subscriberCategories(), kSubscriberParam), core_(core) {}
    void notify(KyEventIntf& evt) override {
        eventHandle(evt.categoryGet(), evt.idGet(), evt.payloadGet());
    }

private:
    // Categories are tested one after another; inside a category, ids without a branch are
    // ignored. Only WorkspaceBranch events are passed whole, with any id, to the branches part,
    // which picks its own cases.
    void eventHandle(const KyString& category, uint32_t id, const KyVariant& payload) {
        if (category == Trovik::category) {
            // The payload carries the delete-first flag that dbReInit takes.
            if (id == Trovik::trovikDbReInit) core_->dbReInit(Trovik::deleteFirstOf(payload));
        } else if (category == Workspace::category) {
            if (id == Workspace::workspaceReloading)
                core_->onWsReloading(Workspace::workspaceOf(payload));
        } else if (category == WorkspaceNode::category) {
            // An added node gets its module (an earlier one of that node is closed first); a
            // removed node's module is closed.
            if (id == WorkspaceNode::workspaceNodeAdded)
                core_->onDeviceAdded(WorkspaceNode::nodeIdOf(payload),
                                     WorkspaceNode::nodeOf(payload));
            else if (id == WorkspaceNode::workspaceNodeRemoved)
                core_->nodeDataClose(WorkspaceNode::nodeIdOf(payload));
        } else if (category == WorkspaceBranch::category) {
            core_->branches_->branchEventHandle(id, payload);
        } else if (category == ToDmHyperModule::category) {
            if (id == ToDmHyperModule::toDmHyperModuleRemove)
                core_->onHmRemove(ToDmHyperModule::moduleIdOf(payload));
        } else if (category == FromDmHyperModule::category) {
            if (id == FromDmHyperModule::fromDmHyperModuleRenamed)
                core_->onHmRenamed(FromDmHyperModule::moduleIdOf(payload));
        }
    }

    TDmCore* core_;
};

// The timer is off while handlers run, so no further tick fires during a batch; the null checks
// cover a tick reaching the core before the timer is set or after it has gone.
void TDmCore::evtTicker_Timer(TComponent* sender) {
    if (evtTicker_) evtTicker_->enabledSet(false);
    try {
        // The loop stops at the first false from process or after pumpDeliveriesMax calls. With
        // 1000 events waiting and process true for each, three ticks deliver 400, 400 and 200 of
        // them, each tick separated by at least pumpIntervalMs.
        for (int n = 0; n < pumpDeliveriesMax && KyEventDispatcher::process(); ++n) {
        }
    } catch (...) {
        // The event that threw is consumed; the rest waits for the next tick.
        KyLog::error("Event handling failed: %s", KyException::currentMessageGet());
    }
    // Reached also after a handler threw, since the catch swallows the exception; without this
    // line a single failing event would stop the pump for good.
    if (evtTicker_) evtTicker_->enabledSet(true);
}

// ---- life cycle -------------------------------------------------------------

TDmCore::TDmCore(TComponent* owner)
    : TDataModule(owner),
      settings_(std::make_unique<TDmCoreSettings>(this)),
      subscriber_(std::make_unique<EventSubscriber>(this)),
      ws_(std::make_unique<KyWorkspace>(scriptsPathGet(), settings_->scriptKeyGet())),
      db_(std::make_unique<TDmCoreDb>(*this)),
      tags_(std::make_unique<TDmCoreTags>(*this, *db_)),
      sessions_(std::make_unique<TDmCoreSessions>(*this, *db_, *tags_)),
      modules_(std::make_unique<TDmCoreModules>(*this)),
      branches_(std::make_unique<TDmCoreBranches>(*this)) {
    // The parts were built in the initializer list, so their constructors ran while conn_ and
    // every query were still null; the components exist only from here on.
    componentsCreate(*this);
    // Needs conn_, hence after componentsCreate.
    db_->transactionsWatch();
    DmCore = this;
    // Both registrations come before the timer and i18nInit, and the catch below undoes both
    // before rethrowing, so a failed constructor leaves neither pointing at it.
    KyModuleHostIntf::hostSet(this);
    try {
        evtTicker_->enabledSet(true);
        i18nInit();
    } catch (...) {
        KyModuleHostIntf::hostSet(nullptr);
        DmCore = nullptr;
        throw;
    }
}

// uninit keeps its default, so destroying a core with the database in use saves the workspace and
// basic.xml.
TDmCore::~TDmCore() {
    uninit();
    // Also when the database never opened: the thread must not outlive the workspace.
    branches_->maintainStop();
    // Only cleared while they still name this core, so destroying one core never clears another
    // core's registration.
    if (DmCore == this) DmCore = nullptr;
    if (KyModuleHostIntf::hostGet() == this) KyModuleHostIntf::hostSet(nullptr);
    // Modules still alive are owned components and go with them, after the parts.
}

void TDmCore::uninit(bool saveWorkspace) {
    // With the database not in use nothing at all happens: no files are saved, the workspace is
    // not reset and the translation manager is kept.
    if (!db_->isInUse()) return;
    // Each step in its own guard: one failure must neither keep modules alive
    // (the main program waits for them to go) nor leave the database open.
    shutdownStepRun("stopping the branch maintenance", [this] { branches_->maintainStop(); });
    // Guards itself with stepRun; shutDown true makes a failure log with the shut-down wording.
    workspaceSaveChecked(saveWorkspace, true);
    shutdownStepRun("removing the hyper modules", [this] { allHyperModulesClose(); });
    modules_->hyperModulesLoadedClear();
    shutdownStepRun("closing the node-data modules", [this] { allNodeDataClose(); });
    // basic.xml is written while autoCreateBranchesGet still returns the user's value; the false
    // stored below comes after the save, so the file keeps the setting as it was.
    shutdownStepRun("saving the settings", [this] { settingsSave(); });
    if (branches_->autoCreateBranchesGet()) {
        shutdownStepRun("stopping the branch maintenance", [this] { branches_->maintainStop(); });
        branches_->autoCreateBranchesStore(false);
    }
    // Checked again before the close; the close runs only if the database is still in use after
    // the earlier steps.
    if (db_->isInUse()) shutdownStepRun("closing the database", [this] { db_->shutdownClose(); });
    shutdownStepRun("resetting the workspace", [this] { ws_->reset(); });
    settings_->i18nUninit();
}

// Both files are tried independently: if the workspace save throws and the settings save succeeds,
// only basic.xml's name is returned.
KyStringArray TDmCore::settingsCommit() {
    KyStringArray written;
    // No workspace was loaded without a database, or uninit has written both already.
    if (!db_->isInUse()) {
        KyLog::info(
            "The workspace file and basic.xml are not written for the desktop session's save: "
            "the database is not in use");
        return written;
    }
    // shutDown false: a failure is logged with the desktop session wording, and the result decides
    // whether the workspace file's name is listed.
    if (workspaceSaveChecked(true, false))
        written.push_back(KyPath::createFromPath(defaultWsPathGet()).fileNameGet());
    if (stepRun(Steps::sessionSave, "saving the settings", [this] { settingsSave(); }))
        written.push_back(KyPath::createFromPath(basicSettingsPathGet()).fileNameGet());
    return written;
}

// The load failure is tested first, so it wins even when saveWorkspace is true; it logs a warning,
// the unread case only an info.
bool TDmCore::workspaceSaveChecked(bool saveWorkspace, bool shutDown) {
    // A workspace file that could not be read would be overwritten by an empty workspace.
    if (workspaceLoadFailed_) {
        KyLog::warning("The workspace file is left as it was: it could not be loaded");
        return false;
    }
    if (!saveWorkspace) {
        KyLog::info("The workspace file is left as it was: it was not read");
        return false;
    }
    // Empty path: workspaceSave writes the default workspace file.
    return stepRun(shutDown ? Steps::shutDown : Steps::sessionSave, "saving the workspace",
                   [this] { workspaceSave({}); });
}

// Each flag adds its bit or nothing; translations ready and the database in use, hyper modules not
// loaded, gives 1 | 2 = 3.
unsigned long TDmCore::flagsGet() const {
    return (settings_->isI18nReady() ? flagI18nReady : 0u) | (db_->isInUse() ? flagDbInUse : 0u) |
           (modules_->isHyperModulesLoaded() ? flagHyperModulesLoaded : 0u);
}

// The host interface's view of the core's tag table, the same object as tblTags_.
TDataSet* TDmCore::tagsGet() {
    return tblTags_;
}

KyWorkspace& TDmCore::ws() {
    return *ws_;
}

// ---- folders and paths ------------------------------------------------------

const KyString& TDmCore::appFolderGet() {
    // A function-local static: computed once on the first call, later calls return the same text.
    static const KyString f = KyPath::createFromPath(KyPath::stdAppPathGet()).folderGet();
    return f;
}

const KyString& TDmCore::translationFolderGet() {
    // %1$s is used twice, giving two folders separated by ';': an app folder "/opt/app/" gives
    // "/opt/app/locale/;/opt/app/modules/locale/".
    static const KyString f = KyString::format("%1$slocale/;%1$smodules/locale/", appFolderGet());
    return f;
}

const KyString& TDmCore::schemaFolderGet() {
    static const KyString f = appFolderGet() + "schema/";
    return f;
}

const KyString& TDmCore::scriptsFolderGet() {
    // No trailing separator here, which is why scriptsPathGet adds "/": "/opt/app/" gives
    // "/opt/app/kys/trovik.ckyse".
    static const KyString f = appFolderGet() + "kys";
    return f;
}

// Called by the constructor's initializer list to build the workspace, before any component
// exists.
const KyString& TDmCore::scriptsPathGet() {
    static const KyString f = scriptsFolderGet() + "/trovik.ckyse";
    return f;
}

const KyString& TDmCore::reportsFolderGet() {
    static const KyString f = appFolderGet() + "reports";
    return f;
}

const KyString& TDmCore::settingsFolderGet() {
    // The first call creates the folder and its parents under the home folder; every later call
    // returns the text computed then.
    static const KyString f = folderEnsure(KyPath::stdHomeGet(), {"VARNEL", "trovik"});
    return f;
}

const KyString& TDmCore::settingsPathGet() {
    // The settings folder with file name "settings" and extension "xml".
    static const KyString f = KyPath::createFromPath(settingsFolderGet())
                                  .fileNameSet("settings")
                                  .extensionSet("xml")
                                  .textGet();
    return f;
}

const KyString& TDmCore::dataFolderGet() {
    // Nested under the settings folder, so the first call makes sure both exist.
    static const KyString f = folderEnsure(settingsFolderGet(), {"data"});
    return f;
}

const KyString& TDmCore::dataPathGet() {
    // Plain concatenation relies on the folder text ending with a separator.
    static const KyString f = dataFolderGet() + "trovik.dat";
    return f;
}

const KyString& TDmCore::defaultWsPathGet() {
    static const KyString f = settingsFolderGet() + "workspace.tvws";
    return f;
}

const KyString& TDmCore::basicSettingsPathGet() {
    static const KyString f = settingsFolderGet() + "basic.xml";
    return f;
}

// ---- settings and translations ----------------------------------------------

void TDmCore::settingsLoad() {
    // The data file is only configured here; opening the database is dbInit's work.
    const TDmCoreSettings::Basic basic = settings_->load();
    db_->dataFileConfigure(basic.dataPath);
    // The branch maintenance starts when all branches are activated, not here.
    branches_->autoCreateBranchesStore(basic.autoCreateBranches);
}

void TDmCore::settingsSave() {
    // Writes the same two values settingsLoad reads back: the configured data path and the
    // AutoCreateBranches flag.
    settings_->save({db_->dataPathSettingGet(), branches_->autoCreateBranchesGet()});
}

void TDmCore::i18nInit() {
    settings_->i18nInit();
}
KyI18nManager* TDmCore::i18nMgrGet() {
    return settings_->i18nMgrGet();
}
const KyI18nManager* TDmCore::i18nMgrGet() const {
    return settings_->i18nMgrGet();
}

// ---- branches ---------------------------------------------------------------

bool TDmCore::hasActiveBranches() const {
    return branches_->hasActiveBranches();
}
int TDmCore::branchedCountGet() const {
    return branches_->branchedCountGet();
}
bool TDmCore::autoCreateBranchesGet() const {
    return branches_->autoCreateBranchesGet();
}
void TDmCore::branchAdd(const KyString& name, const KyString& description,
                        const KyIntfPtr<KyRpcMasterIntf>& ioMaster, bool p2p, bool autoStart) {
    branches_->branchAdd(name, description, ioMaster, p2p, autoStart);
}
void TDmCore::branchRemove(const KyString& name) {
    branches_->branchRemove(name);
}
void TDmCore::branchesActivateAll() {
    branches_->branchesActivateAll();
}
void TDmCore::branchesDeactivateAll() {
    branches_->branchesDeactivateAll();
}
void TDmCore::branchesAutoCreatePause() {
    // Pausing is a stop of the maintenance thread; the flag is kept, so continuing can start it
    // again.
    branches_->maintainStop();
}
void TDmCore::branchesAutoCreateContinue() {
    // Starts the maintenance only when the branches part allows it, so a continue may leave it
    // stopped.
    branches_->maintainStartIfAllowed();
}
void TDmCore::autoCreateBranchesSet(bool on) {
    branches_->autoCreateBranchesSet(on);
}
KyString TDmCore::autoBranchNameGet() {
    // Static in the parts as well, which lets it run without branches_ from any thread.
    return TDmCoreBranches::autoBranchNameGet();
}
KyString TDmCore::defaultBranchNameGet() const {
    return branches_->defaultBranchNameGet();
}
TDmCore::BranchAutoMaintain& TDmCore::branchAutoMaintainGet() {
    return branches_->maintainGet();
}

// ---- database ---------------------------------------------------------------

const KyString& TDmCore::currentDataFileGet() const {
    return db_->currentDataFileGet();
}
void TDmCore::dbInit(const KyString& dataPath) {
    db_->dbInit(dataPath);
}
void TDmCore::dbReInit(bool deleteFile) {
    db_->dbReInit(deleteFile);
}
void TDmCore::dbUninit() {
    db_->dbUninit();
}
void TDmCore::schemaCheck() {
    db_->schemaCheck();
}
void TDmCore::dbLocalBackup(const KyString& dest) {
    db_->dbLocalBackup(dest);
}
TFDQuery* TDmCore::createOrFindExistingQuery(TComponent* owner, const KyString& name) {
    // Static: uses the registered core's connection, and passes a null connection while no core is
    // registered.
    return TDmCoreDb::queryCreateOrFind(owner, name, DmCore ? DmCore->conn_ : nullptr);
}
int64_t TDmCore::recentAutoIdGet(const KyString& table) {
    return db_->recentAutoIdGet(table);
}
int64_t TDmCore::dtableIdByNameGet(const KyString& name) {
    return db_->dtableIdByNameGet(name);
}
bool TDmCore::sysTableColInfoQuery(const KyString& sysTable) {
    return db_->sysTableColInfoQuery(sysTable);
}
bool TDmCore::sysTableColInfoLocate(const KyString& column) {
    return db_->sysTableColInfoLocate(column);
}
void TDmCore::tableNameCheck(const KyString& table) {
    db_->tableNameCheck(table);
}
void TDmCore::writeAtomic(const std::function<void()>& write) {
    db_->writeAtomic(write);
}

void TDmCore::afterCommitActionAdd(std::function<void()> action) {
    db_->afterCommitActionAdd(std::move(action));
}

// ---- sessions and saving ----------------------------------------------------

KyDateTime TDmCore::tsTextToDateTime(const KyString& ts) {
    return TDmCoreSessions::tsTextToDateTime(ts);
}
int64_t TDmCore::sessionCreate(const KyString& name, const KyString& description, TDataSet* tags,
                               bool dedicated, const KyString& ts) {
    return sessions_->sessionCreate(name, description, tags, dedicated, ts);
}
int64_t TDmCore::sessionCreateOrUpdate(const KyString& name, const KyString& description,
                                       TDataSet* tags, bool dedicated, const KyString& ts) {
    return sessions_->sessionCreateOrUpdate(name, description, tags, dedicated, ts);
}
void TDmCore::sessionUpdate(int64_t id, const KyString& name, const KyString& description,
                            TDataSet* tags, bool dedicated) {
    sessions_->sessionUpdate(id, name, description, tags, dedicated);
}
void TDmCore::sessionTagsUpdate(int64_t id, TDataSet* tags, bool dedicated) {
    sessions_->sessionTagsUpdate(id, tags, dedicated);
}
void TDmCore::sessionDelete(int64_t id) {
    sessions_->sessionDelete(id);
}
void TDmCore::sessionExistsCheck(int64_t id) {
    sessions_->sessionExistsCheck(id);
}
int64_t TDmCore::recentSessionIdGet(bool refresh) {
    return sessions_->recentSessionIdGet(refresh);
}
void TDmCore::recentSessionIdReset() {
    sessions_->recentSessionIdReset();
}
int64_t TDmCore::recentDedicatedSessionIdGet(const KyString& tagName, const KyVariant& tagValue) {
    return sessions_->recentDedicatedSessionIdGet(tagName, tagValue);
}
int64_t TDmCore::sessionIdByTagFind(const KyString& ts, bool dedicated, const KyString& tagName,
                                    const KyVariant& tagValue) {
    return sessions_->sessionIdByTagFind(ts, dedicated, tagName, tagValue);
}
KyString TDmCore::sessionStringByIdGet(int64_t id) {
    return sessions_->sessionStringByIdGet(id);
}
KyString TDmCore::sessionNameByIdGet(int64_t id) {
    return sessions_->sessionNameByIdGet(id);
}
void TDmCore::sessionEvtPost(KyWorkspaceEvent::Id evt, int64_t id, bool dedicated) {
    TDmCoreSessions::sessionEvtPost(evt, id, dedicated);
}
KyString TDmCore::secondsSpanFmt(unsigned long seconds) {
    return TDmCoreSessions::secondsSpanFmt(seconds);
}
void TDmCore::reportRequest(const KyString& dtable, int64_t sessionId,
                            const KyString& applianceId) {
    TDmCoreSessions::reportRequest(dtable, sessionId, applianceId);
}
int64_t TDmCore::dataObjectSave(int64_t sessionId, const KyIntfPtr<KyReflectedClassIntf>& obj,
                                TDataSet* tags, const KyString& dtable) {
    return sessions_->dataObjectSave(sessionId, obj, tags, dtable);
}
int64_t TDmCore::objectSave(int64_t sessionId, const KyString& dtable,
                            const KyIntfPtr<KyReflectedClassIntf>& obj, TDataSet* tags) {
    return sessions_->objectSave(sessionId, dtable, obj, tags);
}
void TDmCore::dtableRegisterForSession(const KyString& dtable, int64_t sessionId) {
    sessions_->dtableRegisterForSession(dtable, sessionId);
}
void TDmCore::existingNodePreDelete(const KyString& dtable, int64_t sessionId, const KyDateTime& ts,
                                    TDataSet* tags) {
    sessions_->existingNodePreDelete(dtable, sessionId, ts, tags);
}

// ---- tags -------------------------------------------------------------------

int64_t TDmCore::tagIdByNameGet(const KyString& name) {
    return tags_->tagIdByNameGet(name);
}
KyString TDmCore::tagFullNameById(int64_t id) {
    return tags_->tagFullNameById(id);
}
KyString TDmCore::localTagValueGet(TDataSet* tags, const KyString& tagName, bool doThrow) {
    return TDmCoreTags::localTagValueGet(tags, tagName, doThrow);
}
bool TDmCore::localTagValueSet(TDataSet* tags, const KyString& tagName, const KyVariant& value,
                               bool doThrow, bool locked) {
    return TDmCoreTags::localTagValueSet(tags, tagName, value, doThrow, locked);
}
bool TDmCore::localTagAppend(TDataSet* tags, const KyString& tagName, const KyVariant& value,
                             bool doThrow, bool locked) {
    return TDmCoreTags::localTagAppend(tags, tagName, value, doThrow, locked);
}
bool TDmCore::localTagAppendOrSet(TDataSet* tags, const KyString& tagName, const KyVariant& value,
                                  bool doThrow, bool locked) {
    return TDmCoreTags::localTagAppendOrSet(tags, tagName, value, doThrow, locked);
}
KyString TDmCore::localTagIdsGet(TDataSet* tags, int64_t excludeId) {
    return TDmCoreTags::localTagIdsGet(tags, excludeId);
}
KyStringIndexedMap TDmCore::tagsWithIdsNotInGet(const KyString& excludedIds, bool) {
    return tags_->tagsWithIdsNotInGet(excludedIds);
}
KyStringArray TDmCore::tableTagsValuesGet(const KyString& table, int64_t ownerId, int64_t tagId,
                                          bool refresh) {
    return tags_->tableTagsValuesGet(table, ownerId, tagId, refresh);
}
int64_t TDmCore::tableTagsCountGet(const KyString& table, int64_t ownerId, int64_t tagId,
                                   const KyVariant& value) {
    return tags_->tableTagsCountGet(table, ownerId, tagId, value);
}
void TDmCore::tagsAppend(int64_t ownerId, const KyString& tagTable, TDataSet* tags) {
    tags_->tagsAppend(ownerId, tagTable, tags);
}
void TDmCore::tagsReplace(int64_t ownerId, const KyString& tagTable, TDataSet* tags) {
    tags_->tagsReplace(ownerId, tagTable, tags);
}
KyString TDmCore::tags2tableQueryString(const KyString& table) {
    return TDmCoreTags::tags2tableQueryString(table);
}

// ---- modules and the workspace file -----------------------------------------

void TDmCore::onDeviceAdded(const KyString& nodeId, const KyVariant& node) {
    modules_->onDeviceAdded(nodeId, node);
}
void TDmCore::nodeDataClose(const KyString& nodeId) {
    modules_->nodeDataClose(nodeId);
}
void TDmCore::onDeviceRemoved(const KyString& nodeId) {
    // Same as nodeDataClose: an unknown node id does nothing.
    modules_->nodeDataClose(nodeId);
}
TDmNodeData* TDmCore::nodeDataGet(const KyString& nodeId) const {
    return modules_->nodeDataGet(nodeId);
}
bool TDmCore::haveDataModules() const {
    // True when at least one node-data module is registered.
    return !modules_->nodeDataRegistryGet().empty();
}
bool TDmCore::haveHyperModules() const {
    return modules_->haveHyperModules();
}
const std::map<uint64_t, TDmNodeData*>& TDmCore::nodeDataRegistryGet() const {
    return modules_->nodeDataRegistryGet();
}
void TDmCore::allNodeDataClose() {
    modules_->allNodeDataClose();
}
std::vector<KyString> TDmCore::nonHyperLinkedNodeDataGet(
    const std::vector<KyString>& classes) const {
    return modules_->nonHyperLinkedNodeDataGet(classes);
}
void TDmCore::hmAdd(TDmHyperModule* module) {
    modules_->hmAdd(module);
}
void TDmCore::hmRemove(TDmHyperModule* module) {
    modules_->hmRemove(module);
}
void TDmCore::onHmRemove(const KyString& moduleId) {
    modules_->onHmRemove(moduleId);
}
void TDmCore::onHmRenamed(const KyString& oldId) {
    modules_->onHmRenamed(oldId);
}
TDmHyperModule* TDmCore::hyperModuleGet(const KyString& moduleId) const {
    return modules_->hyperModuleGet(moduleId);
}
bool TDmCore::hyperModuleIdTaken(const KyString& moduleId, const TDmHyperModule* except) const {
    return modules_->hyperModuleIdTaken(moduleId, except);
}
std::set<TDmHyperModule*> TDmCore::hyperModulesCompatibleGet(const KyString& nodeId) const {
    return modules_->hyperModulesCompatibleGet(nodeId);
}
void TDmCore::allHyperModulesClose() {
    modules_->allHyperModulesClose();
}
void TDmCore::onWsReloading(const KyVariant& workspace) {
    // The branch count is set from the workspace's "branches" property before the modules are
    // rebuilt; the modules part receives the same value rather than reading it again.
    const KyVariant branches = workspace.propertyGet("branches");
    branches_->branchCountSet(int(branches.count()));
    modules_->onWsReloading(workspace, branches);
}
void TDmCore::hyperModulesSave(const KyIntfPtr<KyStreamIntf>& stream) const {
    modules_->hyperModulesSave(stream);
}
void TDmCore::hyperModulesLoad() {
    modules_->hyperModulesLoad();
}
void TDmCore::workspaceSave(const KyString& path) const {
    modules_->workspaceSave(path);
}
void TDmCore::workspaceLoad(const KyString& path) {
    // Cleared first, so a successful load after a failed one lets uninit save the workspace again.
    workspaceLoadFailed_ = false;
    try {
        // The load runs with the branch maintenance paused, so the thread never reads the
        // workspace id while a load replaces it.
        branches_->whileMaintainPausedRun([&] { modules_->workspaceLoad(path); });
    } catch (...) {
        // Set only when the load throws; the exception still reaches the caller.
        workspaceLoadFailed_ = true;
        throw;
    }
}
