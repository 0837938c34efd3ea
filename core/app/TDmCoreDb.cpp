/*
 * Opens, replaces and closes the core's SQLite connection, caches which data tables exist, and
 * runs writes and after-commit actions around the connection's transactions. dbInit and dbReInit
 * both end in dbOpen, which fills in the connection's parameters, opens it, checks the schema and
 * opens tblTags_. When any of that fails, dbOpen closes everything again and reports through
 * dbOpenFailureTell; on a first attempt it also posts a trovikDbReInit event through the pump.
 * transactionsWatch must be called once the connection exists, so that onTransactionEnd can run or
 * drop the actions queued by afterCommitActionAdd; the destructor removes that handler.
 */
#include "core/app/TDmCoreDb.h"

#include <QFile>
#include <QScopeGuard>
#include <algorithm>
#include <memory>

#include "core/app/TDmCore.h"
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
#include "kycore/KyLog.h"
#include "kycore/KyStringI18n.h"

using TrovikEvents::Trovik;

TDmCoreDb::TDmCoreDb(TDmCore& core) : core_(core) {}

TDmCoreDb::~TDmCoreDb() {
    if (core_.conn_) core_.conn_->transactionEndHandlerSet({});
}

TFDQuery* TDmCoreDb::queryCreateOrFind(TComponent* owner, const KyString& name,
                                       TFDConnection* conn) {
    // The query is looked up among the owner's components and created as one of them, so it cannot
    // exist without an owner.
    if (!owner) throw KyException("A query needs an owner");
    const KyString n = name.isEmpty() ? KyString("TFDQuery") : name;
    auto* q = dynamic_cast<TFDQuery*>(owner->FindComponent(n));
    if (!q) {
        // The unique_ptr holds the new query until nameSet succeeds, so a throw there deletes it;
        // after release the owner holds it.
        auto fresh = std::make_unique<TFDQuery>(owner);
        fresh->nameSet(n);  // a component of that name that is no query throws here
        q = fresh.release();
    }
    // The connection is set on every call, found or fresh, so a reused query follows whatever conn
    // is passed now.
    q->SetConnection(conn);
    return q;
}

// ---- life cycle -------------------------------------------------------------

void TDmCoreDb::dataFileConfigure(const KyString& dataPath) {
    currentDataFile_ = dataPath;
    dataPathSetting_ = dataPath;
}

KyString TDmCoreDb::dataPathSettingGet() const {
    // When the setting is empty, the current file is reported in its place.
    return dataPathSetting_.isEmpty() ? currentDataFile_ : dataPathSetting_;
}

void TDmCoreDb::dbInit(const KyString& dataPath) {
    // While a file is in use, nothing is reopened. An empty dataPath means the current file: with
    // current "a.db", dbInit("") passes this check and opens "a.db", and dbInit("a.db") returns
    // here.
    if (inUse_) return;
    if (dataPath == currentDataFile_) return;
    dbOpen(dataPath.isEmpty() ? currentDataFile_ : dataPath, false);
}

void TDmCoreDb::dbOpen(const KyString& file, bool lastAttempt) {
    // Set before the attempt, so a failed opening also counts as in use and a later dbInit returns
    // early until dbReInit or dbUninit runs.
    inUse_ = true;
    TFDConnection* conn = core_.conn_;
    // Cleared first so that the previous file's Database entry does not stay alongside the new
    // one.
    conn->Params().clear();
    conn->Params().push_back("Database=" + file);
    conn->Params().push_back("DriverID=SQLite");
    conn->Params().push_back("SQLiteAdvanced=page_size=4096");
    try {
        conn->Open();
        schemaCheck();
        core_.recentSessionIdGet(false);
        core_.tblTags_->Open();
        // Recorded only after the schema check, the session lookup and the tags table have all
        // succeeded.
        currentDataFile_ = file;
        // A file opened in place of the configured one does not replace the setting.
        if (!lastAttempt) dataPathSetting_ = file;
    } catch (...) {
        // Taken before the nested close, whose own exception would replace the current one.
        const KyString reason = KyException::currentMessageGet();
        // Never leave a file we refused connected: nothing may write to it.
        try {
            connClose();
        } catch (...) {
            KyLog::error("Could not close the database %s: %s", file,
                         KyException::currentMessageGet());
        }
        // The failure is not rethrown: the caller returns normally with the database closed.
        dbOpenFailureTell(file, reason, lastAttempt);
        if (!lastAttempt)
            KyEventDispatcher::eventPost(Trovik::category, Trovik::trovikDbReInit,
                                         Trovik::dbReInit(false));
    }
}

void TDmCoreDb::dbOpenFailureTell(const KyString& file, const KyString& reason, bool lastAttempt) {
    const KyString& defaultFile = TDmCore::dataPathGet();
    // A first attempt on the default file only logs a warning, because the fall-back opens that
    // same file with lastAttempt true and that attempt shows the dialog if it fails again.
    if (!lastAttempt && file == defaultFile) {
        // The fall-back tries the same file once more; the user hears of its outcome.
        KyLog::warning("Could not open the database %s: %s", file, reason);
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
                          file, reason, defaultFile);
    // Window-modal in the GUI (never blocking the pump), a log line without one.
    TFDGUIxErrorDialog::show(EFDDBEngineException(text, 0));
}

void TDmCoreDb::dbReInit(bool deleteFile) {
    // Closes only an opening that is still counted, then always tries the default file, whatever
    // the setting says.
    if (inUse_) {
        connClose();
        inUse_ = false;
    }
    currentDataFile_ = TDmCore::dataPathGet();
    // The file is deleted only when it exists; a failed delete throws before any opening, leaving
    // inUse_ false.
    if (deleteFile && QFile::exists(currentDataFile_) && !QFile::remove(currentDataFile_))
        throw KyException("Could not delete the file %s", currentDataFile_);
    // One attempt: a default file that fails too leaves the database closed
    // instead of asking for itself again on every tick.
    dbOpen(currentDataFile_, true);
}

void TDmCoreDb::dbUninit() {
    if (!inUse_) return;
    connClose();
    inUse_ = false;
}

void TDmCoreDb::shutdownClose() {
    // The guard clears inUse_ even when connClose throws, and the exception still reaches the
    // caller.
    const auto closed = qScopeGuard([this] { inUse_ = false; });
    connClose();
}

void TDmCoreDb::connClose() {
    // The tags table is closed before the connection under it.
    core_.tblTags_->Close();
    core_.conn_->Close();
}

void TDmCoreDb::schemaCheck() {
    KyDbSchemaUpgrader(*core_.conn_, TDmCore::schemaFolderGet()).run();
}

void TDmCoreDb::dbLocalBackup(const KyString& dest) {
    // Skipped when nothing is open; inUse_ alone is not enough, because a failed opening leaves it
    // true.
    if (!inUse_ || !core_.conn_->Connected()) return;
    TFDSQLiteBackup backup;
    backup.SetDatabaseObj(core_.conn_->CliObj());
    backup.SetDestDatabase(dest);
    backup.Backup();
}

// ---- tables -----------------------------------------------------------------

int64_t TDmCoreDb::recentAutoIdGet(const KyString& table) {
    TFDQuery* q = core_.qryRecentAutoId_;
    // The shared statement is closed before its parameter is rebound. A table without a row yields
    // -1.
    q->Close();
    q->ParamByName("name")->SetAsString(table);
    q->Open();
    return q->IsEmpty() ? -1 : q->Fields(0)->AsLargeInt();
}

int64_t TDmCoreDb::dtableIdByNameGet(const KyString& name) {
    // Every save and tag operation checks its table here: the list is read
    // once per connection epoch, and again for a name it lacks (a table added since).
    const bool fresh = dtablesEpoch_ == core_.conn_->epochGet() && !dtableIds_.empty();
    if (fresh) {
        const auto it = dtableIds_.find(name);
        if (it != dtableIds_.end()) return it->second;
    }
    TFDQuery* q = queryGet("qryDtableIdByNameGet");
    // The text is set only on the first use of the named query.
    if (q->SQL().isEmpty()) q->SetSQL("SELECT [id], [name] FROM [dtables]");
    q->Close();
    q->Open();
    // Rebuilt whole, so names dropped from dtables also leave the cache.
    dtableIds_.clear();
    for (q->First(); !q->Eof(); q->Next())
        dtableIds_[q->FieldByName("name")->AsString()] = q->FieldByName("id")->AsLargeInt();
    q->Close();
    dtablesEpoch_ = core_.conn_->epochGet();
    const auto it = dtableIds_.find(name);
    return it == dtableIds_.end() ? -1 : it->second;
}

void TDmCoreDb::tableNameCheck(const KyString& table) {
    // "sessions" is accepted without a query; any other name costs a dtables look-up and gives -1
    // when absent.
    if (table == "sessions" || dtableIdByNameGet(table) != -1) return;
    throw KyException("Unknown data table '%s'", table);
}

bool TDmCoreDb::sysTableColInfoQuery(const KyString& sysTable) {
    TFDQuery* q = core_.qrySysTableColInfos_;
    q->Close();
    q->ParamByName("systable")->SetAsString(sysTable);
    q->Open();
    // True when the system table has at least one column row.
    return !q->IsEmpty();
}

bool TDmCoreDb::sysTableColInfoLocate(const KyString& column) {
    TFDQuery* q = core_.qrySysTableColInfos_;
    // Locate works only on an open, non-empty result left by sysTableColInfoQuery.
    if (!q->Active() || q->IsEmpty()) return false;
    return q->Locate("name", column);
}

// ---- statement helpers ------------------------------------------------------

void TDmCoreDb::writeAtomic(const std::function<void()>& write) {
    TFDConnection* conn = core_.conn_;
    // The depth is read before StartTransaction, so the check below can tell whether this call's
    // level is still open.
    const int depth = conn->transactionDepthGet();
    conn->StartTransaction();
    try {
        write();
        conn->Commit();
    } catch (...) {
        try {
            // Rolls back only while this call's level is still open, so a level the connection has
            // already ended is not rolled back a second time.
            if (conn->transactionDepthGet() > depth) conn->Rollback();
        } catch (...) {
            KyLog::error("Could not roll back a failed write: %s",
                         KyException::currentMessageGet());
        }
        throw;
    }
}

// ---- after-commit actions --------------------------------------------------

void TDmCoreDb::transactionsWatch() {
    core_.conn_->transactionEndHandlerSet(
        [this](bool committed, int depth) { onTransactionEnd(committed, depth); });
}

void TDmCoreDb::afterCommitActionAdd(std::function<void()> action) {
    // Without a connection the depth counts as 0 and the action runs immediately.
    const int depth = core_.conn_ ? core_.conn_->transactionDepthGet() : 0;
    if (depth == 0) {
        afterCommitActionRun(action);
        return;
    }
    // The action's level is the depth at the time it was added.
    afterCommit_.push_back({depth, std::move(action)});
}

void TDmCoreDb::onTransactionEnd(bool committed, int depth) {
    if (!committed) {
        // depth is what remains open after the rollback. Rolling back a savepoint at depth 2
        // reports 1, so actions at level 2 are dropped and those at level 1 stay.
        std::erase_if(afterCommit_,
                      [depth](const AfterCommitAction& a) { return a.level > depth; });
        return;
    }
    if (depth > 0) {
        // A released savepoint's work now belongs to the level around it.
        for (AfterCommitAction& a : afterCommit_) a.level = std::min(a.level, depth);
        return;
    }
    // Taken out first: an action may open and commit a transaction of its own.
    std::vector<AfterCommitAction> due = std::move(afterCommit_);
    // The moved-from vector is cleared so that it is surely empty before any action adds to it
    // again.
    afterCommit_.clear();
    for (const AfterCommitAction& a : due) afterCommitActionRun(a.action);
}

void TDmCoreDb::afterCommitActionRun(const std::function<void()>& action) {
    try {
        // Each failure is logged and swallowed, so the actions after it still run.
        action();
    } catch (...) {
        KyLog::error("An action after a commit failed: %s", KyException::currentMessageGet());
    }
}

TFDQuery* TDmCoreDb::queryGet(const KyString& name) {
    // Named statements are components of the core, on the core's connection.
    return queryCreateOrFind(&core_, name, core_.conn_);
}

TFDQuery* TDmCoreDb::lookupQuery(const KyString& name, const KyString& sql) {
    TFDQuery* q = queryGet(name);
    // The text is set only once; a different sql on a later call for the same name is ignored.
    if (q->SQL().isEmpty()) q->SetSQL(sql);
    return q;
}

TFDQuery* TDmCoreDb::miscExecQuery(const KyString& sql) {
    TFDQuery* q = queryGet("qryMiscExec");
    // Closed before its text is replaced, since every caller shares this one statement.
    q->Close();
    q->SetSQL(sql);
    return q;
}

KyVariant TDmCoreDb::firstValueGet(TFDQuery* q) {
    return q->firstValueFetch();
}
