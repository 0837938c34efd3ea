#include "core/app/TDmCore.h"

#include <QFile>

#include "core/app/TDmCoreBranchAutoMaintain.h"
#include "core/events/TrovikEvents.h"
#include "db/EFDDBEngineException.h"
#include "db/KyDbSchemaUpgrader.h"
#include "db/TFDConnection.h"
#include "db/TFDGUIxErrorDialog.h"
#include "db/TFDQuery.h"
#include "db/TFDSQLiteBackup.h"
#include "db/TFDTable.h"
#include "kycore/KyEventDispatcher.h"
#include "kycore/KyException.h"
#include "kycore/KyI18nManager.h"
#include "kycore/KyLog.h"
#include "kycore/KyPath.h"
#include "kycore/KyStreamXml.h"
#include "kycore/KyStringI18n.h"
#include "kycore/TTimer.h"

TDmCore* DmCore = nullptr;

namespace {
using namespace TrovikEvents;

constexpr const char* kDataPathKey = "DataPath";
constexpr const char* kLanguageKey = "Language";
constexpr const char* kAutoCreateBranchesKey = "AutoCreateBranches";
constexpr const char* kScriptKeyKey = "ScriptKey";
constexpr const char* kLanguageDefault = "en_GB";
constexpr const char* kI18nDomain = "trovik";
constexpr int kSubscriberParam = 1000;

// The widget texts the translation manager re-translates: class, properties.
struct I18nCriterion {
    const char* className;
    const char* properties;
};
constexpr I18nCriterion kI18nCriteria[] = {
    {"TTabItem", "Text"},  {"TButton", "Text"},     {"TCheckBox", "Text"},
    {"TGroupBox", "Text"}, {"TEdit", "TextPrompt"}, {"TCustomAction", "Text,Hint,Category"},
    {"TLabel", "Text"},    {"TText", "Text"},       {"TExpander", "Text"},
};

KyString subscriberCategories() {
    return KyStringArray{Trovik::category,          Workspace::category,
                         WorkspaceBranch::category, WorkspaceNode::category,
                         ToDmHyperModule::category, FromDmHyperModule::category}
        .join(",");
}

// A folder under base, created with its parents when missing.
KyString folderEnsure(const KyString& base, const KyStringArray& names) {
    KyPath p = KyPath::createFromPath(base);
    for (const KyString& n : names) p.folderAppend(n);
    if (!p.exists()) p.create();
    return p.folderGet();
}

// One shut-down step: its failure is logged and the next step still runs.
template <class F>
void shutdownStepRun(const char* what, F&& step) {
    try {
        step();
    } catch (...) {
        KyLog::error(
            KyString::format("Shut-down: %s failed: %s", what, KyException::currentMessageGet()));
    }
}
}  // namespace

// ---- life cycle -------------------------------------------------------------

TDmCore::EventSubscriber::EventSubscriber(TDmCore* core)
    : KyEventSubscriber(subscriberCategories(), kSubscriberParam), core_(core) {}

void TDmCore::EventSubscriber::notify(KyEventIntf& evt) {
    core_->eventHandle(evt.categoryGet(), evt.idGet(), evt.payloadGet());
}

TDmCore::ScriptKeySetting TDmCore::ScriptKeySetting::load() {
    auto s = KyStreamXml::create(basicSettingsPathGet(), KyStreamIntf::ModeRead);
    ScriptKeySetting k;
    k.stored = s->hasValue(kScriptKeyKey);
    k.key = k.stored ? s->stringRead(kScriptKeyKey) : KyWorkspace::defaultScriptKey();
    return k;
}

TDmCore::TDmCore(TComponent* owner)
    : TDataModule(owner),
      scriptKey_(ScriptKeySetting::load()),
      subscriber_(this),
      ws_(scriptsPathGet(), scriptKey_.key),
      branchAutoMaintain_(std::make_unique<BranchAutoMaintain>(this)) {
    componentsCreate();
    DmCore = this;
    try {
        evtTicker_->enabledSet(true);
        i18nInit();
    } catch (...) {
        DmCore = nullptr;
        throw;
    }
}

TDmCore::~TDmCore() {
    uninit();
    // Also when the database never opened: the thread must not outlive the workspace.
    branchAutoMaintainStop();
    if (DmCore == this) DmCore = nullptr;
    // Modules still alive are owned components and go with them.
    hmRegistry_.clear();
    nodeDataRegistry_.clear();
}

void TDmCore::componentsCreate() {
    conn_ = new TFDConnection(this);
    conn_->nameSet("conn_");

    qryRecentAutoId_ = formQueryCreate("qryRecentAutoId_");
    qryRecentAutoId_->SetSQL("SELECT [seq] FROM [sqlite_sequence] WHERE [name]=:name");

    tblTags_ = new TFDTable(conn_, this);
    tblTags_->nameSet("tblTags_");
    tblTags_->SetTableName("tags");
    tblTags_->SetIndexFieldNames("id");

    evtTicker_ = new TTimer(this);
    evtTicker_->nameSet("evtTicker_");
    evtTicker_->enabledSet(false);
    evtTicker_->intervalSet(pumpIntervalMs);
    evtTicker_->onTimerSet([this](TComponent* sender) { evtTicker_Timer(sender); });

    // Their statements belong to the session and tag operations.
    qryRecentSessionIdGet_ = formQueryCreate("qryRecentSessionIdGet_");
    qryTagIdByName_ = formQueryCreate("qryTagIdByName_");
    qryExistingSessionCheck_ = formQueryCreate("qryExistingSessionCheck_");
    qryTagFullNameById_ = formQueryCreate("qryTagFullNameById_");

    qrySysTableColInfos_ = formQueryCreate("qrySysTableColInfos_");
    qrySysTableColInfos_->SetSQL(KyStringArray{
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

TFDQuery* TDmCore::formQueryCreate(const KyString& name) {
    auto* q = new TFDQuery(conn_, this);
    q->nameSet(name);
    return q;
}

void TDmCore::uninit() {
    if (!(flags_ & flagDbInUse)) return;
    // Each step in its own guard: one failure must neither keep modules alive
    // (the main program waits for them to go) nor leave the database open.
    shutdownStepRun("stopping the branch maintenance", [this] { branchAutoMaintainStop(); });
    shutdownStepRun("saving the workspace", [this] { workspaceSave({}); });
    shutdownStepRun("removing the hyper modules", [this] { allHyperModulesClose(); });
    flags_ &= ~flagHyperModulesLoaded;
    shutdownStepRun("closing the node-data modules", [this] { allNodeDataClose(); });
    shutdownStepRun("saving the settings", [this] { settingsSave(); });
    if (autoCreateBranches_) {
        shutdownStepRun("stopping the branch maintenance", [this] { branchAutoMaintainStop(); });
        autoCreateBranches_ = false;
    }
    if (flags_ & flagDbInUse) {
        shutdownStepRun("closing the database", [this] { connClose(); });
        flags_ &= ~flagDbInUse;
    }
    shutdownStepRun("resetting the workspace", [this] { ws_.reset(); });
    delete i18nMgr_;
    i18nMgr_ = nullptr;
}

// ---- folders and paths ------------------------------------------------------

const KyString& TDmCore::appFolderGet() {
    static const KyString f = KyPath::createFromPath(KyPath::stdAppPathGet()).folderGet();
    return f;
}

const KyString& TDmCore::translationFolderGet() {
    static const KyString f = KyString::format("%1$slocale/;%1$smodules/locale/", appFolderGet());
    return f;
}

const KyString& TDmCore::schemaFolderGet() {
    static const KyString f = appFolderGet() + "schema/";
    return f;
}

const KyString& TDmCore::scriptsFolderGet() {
    static const KyString f = appFolderGet() + "kys";
    return f;
}

const KyString& TDmCore::scriptsPathGet() {
    static const KyString f = scriptsFolderGet() + "/trovik.ckyse";
    return f;
}

const KyString& TDmCore::reportsFolderGet() {
    static const KyString f = appFolderGet() + "reports";
    return f;
}

const KyString& TDmCore::settingsFolderGet() {
    static const KyString f = folderEnsure(KyPath::stdHomeGet(), {"VARNEL", "trovik"});
    return f;
}

const KyString& TDmCore::settingsPathGet() {
    static const KyString f = KyPath::createFromPath(settingsFolderGet())
                                  .fileNameSet("settings")
                                  .extensionSet("xml")
                                  .textGet();
    return f;
}

const KyString& TDmCore::dataFolderGet() {
    static const KyString f = folderEnsure(settingsFolderGet(), {"data"});
    return f;
}

const KyString& TDmCore::dataPathGet() {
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
    auto s = KyStreamXml::create(basicSettingsPathGet(), KyStreamIntf::ModeRead);
    currentDataFile_ = s->stringRead(kDataPathKey, dataPathGet());
    dataPathSetting_ = currentDataFile_;
    const KyString language = s->stringRead(kLanguageKey, kLanguageDefault);
    if (i18nMgr_) i18nMgr_->currentLocaleSet(language);
    // The branch maintenance starts when all branches are activated, not here.
    autoCreateBranches_ = s->boolRead(kAutoCreateBranchesKey, true);
}

void TDmCore::settingsSave() {
    auto s = KyStreamXml::create(basicSettingsPathGet(), KyStreamIntf::ModeWrite);
    s->valueWrite(kDataPathKey, dataPathSetting_.isEmpty() ? currentDataFile_ : dataPathSetting_);
    s->valueWrite(kLanguageKey,
                  i18nMgr_ ? i18nMgr_->currentLocaleGet() : KyString(kLanguageDefault));
    s->valueWrite(kAutoCreateBranchesKey, autoCreateBranches_);
    if (scriptKey_.stored) s->valueWrite(kScriptKeyKey, scriptKey_.key);
    s->commit();
}

void TDmCore::i18nInit() {
    if (flags_ & flagI18nReady) return;
    i18nMgr_ = new KyI18nManager(this, kI18nDomain);
    for (const I18nCriterion& c : kI18nCriteria)
        i18nMgr_->searchCriteriaAdd(c.className, c.properties, false);
    i18nMgr_->translationSearchPathSet(translationFolderGet());
    i18nMgr_->defaultLocaleSet(kLanguageDefault);
    flags_ |= flagI18nReady;
}

// ---- events -----------------------------------------------------------------

void TDmCore::evtTicker_Timer(TComponent* sender) {
    if (evtTicker_) evtTicker_->enabledSet(false);
    try {
        for (int n = 0; n < pumpDeliveriesMax && KyEventDispatcher::process(); ++n) {
        }
    } catch (...) {
        // The event that threw is consumed; the rest waits for the next tick.
        KyLog::error(
            KyString::format("Event handling failed: %s", KyException::currentMessageGet()));
    }
    if (evtTicker_) evtTicker_->enabledSet(true);
}

void TDmCore::eventHandle(const KyString& category, uint32_t id, const KyVariant& payload) {
    if (category == Trovik::category) {
        if (id == Trovik::trovikDbReInit) dbReInit(Trovik::deleteFirstOf(payload));
    } else if (category == Workspace::category) {
        if (id == Workspace::workspaceReloading) onWsReloading(Workspace::workspaceOf(payload));
    } else if (category == WorkspaceNode::category) {
        if (id == WorkspaceNode::workspaceNodeAdded)
            onDeviceAdded(WorkspaceNode::nodeIdOf(payload), WorkspaceNode::nodeOf(payload));
        else if (id == WorkspaceNode::workspaceNodeRemoved)
            nodeDataClose(WorkspaceNode::nodeIdOf(payload));
    } else if (category == WorkspaceBranch::category) {
        const std::pair<KyString, KyString> key{WorkspaceBranch::workspaceIdOf(payload),
                                                WorkspaceBranch::branchNameOf(payload)};
        switch (id) {
            case WorkspaceBranch::Added:
                ++branchCount_;
                break;
            case WorkspaceBranch::Renamed:
                if (activeBranches_.erase(
                        {key.first, WorkspaceBranch::extraOf(id, payload).asString()}))
                    activeBranches_.insert(key);
                break;
            case WorkspaceBranch::Activated:
                activeBranches_.insert(key);
                break;
            case WorkspaceBranch::Deactivated:
                activeBranches_.erase(key);
                break;
            case WorkspaceBranch::Removed:
                --branchCount_;
                activeBranches_.erase(key);
                break;
            default:
                break;
        }
    } else if (category == ToDmHyperModule::category) {
        if (id == ToDmHyperModule::toDmHyperModuleRemove)
            onHmRemove(ToDmHyperModule::moduleIdOf(payload));
    } else if (category == FromDmHyperModule::category) {
        if (id == FromDmHyperModule::fromDmHyperModuleRenamed)
            onHmRenamed(FromDmHyperModule::moduleIdOf(payload));
    }
}

// ---- database ---------------------------------------------------------------

void TDmCore::dbInit(const KyString& dataPath) {
    if (flags_ & flagDbInUse) return;
    if (dataPath == currentDataFile_) return;
    dbOpen(dataPath.isEmpty() ? currentDataFile_ : dataPath, false);
}

void TDmCore::dbOpen(const KyString& file, bool lastAttempt) {
    flags_ |= flagDbInUse;
    conn_->Params().clear();
    conn_->Params().push_back("Database=" + file);
    conn_->Params().push_back("DriverID=SQLite");
    conn_->Params().push_back("SQLiteAdvanced=page_size=4096");
    try {
        conn_->Open();
        schemaCheck();
        recentSessionIdGet(false);
        tblTags_->Open();
        currentDataFile_ = file;
        // A file opened in place of the configured one does not replace the setting.
        if (!lastAttempt) dataPathSetting_ = file;
    } catch (...) {
        const KyString reason = KyException::currentMessageGet();
        // Never leave a file we refused connected: nothing may write to it.
        try {
            connClose();
        } catch (...) {
            KyLog::error(KyString::format("Could not close the database %s: %s", file,
                                          KyException::currentMessageGet()));
        }
        dbOpenFailureTell(file, reason, lastAttempt);
        if (!lastAttempt)
            KyEventDispatcher::eventPost(Trovik::category, Trovik::trovikDbReInit,
                                         Trovik::dbReInit(false));
    }
}

void TDmCore::dbOpenFailureTell(const KyString& file, const KyString& reason, bool lastAttempt) {
    if (!lastAttempt && file == dataPathGet()) {
        // The fall-back tries the same file once more; the user hears of its outcome.
        KyLog::warning(KyString::format("Could not open the database %s: %s", file, reason));
        return;
    }
    const KyString text =
        lastAttempt ? KyString::format(
                          KyStringI18n::translate("The database %1$s could not be opened: %2$s\n"
                                                  "No database is open: nothing can be recorded."),
                          file, reason)
                    : KyString::format(
                          KyStringI18n::translate("The database %1$s could not be opened: %2$s\n"
                                                  "The default database %3$s is used in its place; "
                                                  "the settings keep %1$s."),
                          file, reason, dataPathGet());
    // Window-modal in the GUI (never blocking the pump), a log line without one.
    TFDGUIxErrorDialog::show(EFDDBEngineException(text, 0));
}

void TDmCore::dbReInit(bool deleteFile) {
    if (flags_ & flagDbInUse) {
        connClose();
        flags_ &= ~flagDbInUse;
    }
    currentDataFile_ = dataPathGet();
    if (deleteFile && QFile::exists(currentDataFile_) && !QFile::remove(currentDataFile_))
        throw KyException("Could not delete the file %s", currentDataFile_);
    // One attempt: a default file that fails too leaves the database closed
    // instead of asking for itself again on every tick.
    dbOpen(currentDataFile_, true);
}

void TDmCore::dbUninit() {
    if (!(flags_ & flagDbInUse)) return;
    connClose();
    flags_ &= ~flagDbInUse;
}

void TDmCore::connClose() {
    tblTags_->Close();
    conn_->Close();
}

void TDmCore::schemaCheck() {
    KyDbSchemaUpgrader(*conn_, schemaFolderGet()).run();
}

void TDmCore::dbLocalBackup(const KyString& dest) {
    if (!(flags_ & flagDbInUse) || !conn_->Connected()) return;
    TFDSQLiteBackup backup;
    backup.SetDatabaseObj(conn_->CliObj());
    backup.SetDestDatabase(dest);
    backup.Backup();
}

TFDQuery* TDmCore::createOrFindExistingQuery(TComponent* owner, const KyString& name) {
    if (!owner) throw KyException("A query needs an owner");
    const KyString n = name.isEmpty() ? KyString("TFDQuery") : name;
    auto* q = dynamic_cast<TFDQuery*>(owner->FindComponent(n));
    if (!q) {
        auto fresh = std::make_unique<TFDQuery>(owner);
        fresh->nameSet(n);  // a component of that name that is no query throws here
        q = fresh.release();
    }
    q->SetConnection(DmCore ? DmCore->conn_ : nullptr);
    return q;
}

int64_t TDmCore::recentAutoIdGet(const KyString& table) {
    qryRecentAutoId_->Close();
    qryRecentAutoId_->ParamByName("name")->SetAsString(table);
    qryRecentAutoId_->Open();
    return qryRecentAutoId_->IsEmpty() ? -1 : qryRecentAutoId_->Fields(0)->AsLargeInt();
}

int64_t TDmCore::dtableIdByNameGet(const KyString& name) {
    // Every save and tag operation checks its table here: the list is read
    // once per connection epoch, and again for a name it lacks (a table added since).
    const bool fresh = dtablesEpoch_ == conn_->epochGet() && !dtableIds_.empty();
    if (fresh) {
        const auto it = dtableIds_.find(name);
        if (it != dtableIds_.end()) return it->second;
    }
    TFDQuery* q = createOrFindExistingQuery(this, "qryDtableIdByNameGet");
    if (q->SQL().isEmpty()) q->SetSQL("SELECT [id], [name] FROM [dtables]");
    q->Close();
    q->Open();
    dtableIds_.clear();
    for (q->First(); !q->Eof(); q->Next())
        dtableIds_[q->FieldByName("name")->AsString()] = q->FieldByName("id")->AsLargeInt();
    q->Close();
    dtablesEpoch_ = conn_->epochGet();
    const auto it = dtableIds_.find(name);
    return it == dtableIds_.end() ? -1 : it->second;
}

bool TDmCore::sysTableColInfoQuery(const KyString& sysTable) {
    qrySysTableColInfos_->Close();
    qrySysTableColInfos_->ParamByName("systable")->SetAsString(sysTable);
    qrySysTableColInfos_->Open();
    return !qrySysTableColInfos_->IsEmpty();
}

bool TDmCore::sysTableColInfoLocate(const KyString& column) {
    if (!qrySysTableColInfos_->Active() || qrySysTableColInfos_->IsEmpty()) return false;
    return qrySysTableColInfos_->Locate("name", column);
}

