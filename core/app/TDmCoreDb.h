#pragma once
// The core's database part: the connection's life cycle (opening a data file
// with the schema check, the fall-back to the default file, closing, the
// online backup), the data tables known to the database, and the statement
// helpers through which the session, tag and save operations reach it.
//
// GUI thread only: the connection and its statements are never shared with
// another thread, so nothing here has a lock.
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "kycore/KyString.h"
#include "kycore/KyVariant.h"

class TComponent;
class TDmCore;
class TFDConnection;
class TFDQuery;

class TDmCoreDb {
public:
    // Works with the core's published components (conn_, tblTags_ and the
    // statements of the column descriptions); named statements it creates
    // are owned by the core.
    explicit TDmCoreDb(TDmCore& core);
    // Stops listening to the connection's transactions.
    ~TDmCoreDb();
    TDmCoreDb(const TDmCoreDb&) = delete;
    TDmCoreDb& operator=(const TDmCoreDb&) = delete;

    // The owner's query of that name (empty: "TFDQuery") on conn, created on
    // the first call.
    static TFDQuery* queryCreateOrFind(TComponent* owner, const KyString& name,
                                       TFDConnection* conn);

    // The data file: the current one and the DataPath setting, both set from
    // basic.xml.
    void dataFileConfigure(const KyString& dataPath);
    const KyString& currentDataFileGet() const { return currentDataFile_; }
    // What DataPath is saved as: the setting, also while a fall-back file is in use.
    KyString dataPathSettingGet() const;
    // An opening was started (also when it failed) and no closing followed.
    bool isInUse() const { return inUse_; }

    void dbInit(const KyString& dataPath);
    void dbReInit(bool deleteFile);
    void dbUninit();
    // The closing of the shut-down: the database counts as closed afterwards
    // also when closing failed (the failure goes on to the caller).
    void shutdownClose();
    void schemaCheck();
    void dbLocalBackup(const KyString& dest);

    int64_t recentAutoIdGet(const KyString& table);
    int64_t dtableIdByNameGet(const KyString& name);
    // Throws KyException unless table is "sessions" or listed in dtables: the
    // only table names that reach SQL.
    void tableNameCheck(const KyString& table);
    bool sysTableColInfoQuery(const KyString& sysTable);
    bool sysTableColInfoLocate(const KyString& column);

    // Runs write in a savepoint (a transaction outside any): all of it or
    // nothing; the exception goes on to the caller.
    void writeAtomic(const std::function<void()>& write);
    // Listens to the transactions of the core's connection (once it exists),
    // for the after-commit actions.
    void transactionsWatch();
    // Runs action right after the outermost commit of the transaction open
    // now, in the order of adding; a rollback of that transaction, or of the
    // savepoint open when it was added, drops it. With no transaction open it
    // runs at once. An action that throws is logged; the others still run.
    void afterCommitActionAdd(std::function<void()> action);

    // The core's query of that name on the connection, created on the first call.
    TFDQuery* queryGet(const KyString& name);
    // A named look-up query whose text is set once.
    TFDQuery* lookupQuery(const KyString& name, const KyString& sql);
    // The shared query that takes each statement's text.
    TFDQuery* miscExecQuery(const KyString& sql);
    // Runs the bound query for the first value of its first row (empty
    // without rows, as for a null value); the query is left closed.
    static KyVariant firstValueGet(TFDQuery* q);

private:
    // Opens file; on failure tells the user and, unless this was the last
    // attempt, asks for the fall-back through the pump.
    void dbOpen(const KyString& file, bool lastAttempt);
    void connClose();
    void dbOpenFailureTell(const KyString& file, const KyString& reason, bool lastAttempt);
    // The connection's report: depth levels are still open.
    void onTransactionEnd(bool committed, int depth);
    static void afterCommitActionRun(const std::function<void()>& action);

    struct AfterCommitAction {
        int level;  // the nesting depth it belongs to: 1 the outermost transaction
        std::function<void()> action;
    };

    TDmCore& core_;
    bool inUse_ = false;
    KyString currentDataFile_;
    // DataPath as configured: written to basic.xml also while a fall-back file is in use.
    KyString dataPathSetting_;
    // dtables by name, as read at dtablesEpoch_ of the connection.
    std::map<KyString, int64_t> dtableIds_;
    uint64_t dtablesEpoch_ = 0;
    std::vector<AfterCommitAction> afterCommit_;  // in the order of adding
};
