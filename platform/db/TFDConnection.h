#pragma once
// The connection to one SQLite database file. Parameters are "name=value"
// lines: Database (the file), DriverID (SQLite), SQLiteAdvanced (pragmas,
// "name=value" separated by ';'). Transactions nest: the outermost is a
// transaction, inner ones are savepoints. Map rules give result columns their
// types by name: names ending in "id" are 64-bit integers, "locked" is
// boolean, "ts" is a date-time (stored as text "YYYY-MM-DD HH:MM:SS.SSS").
// One thread at a time (the engine does not lock it): the GUI thread; other
// threads use connections of their own.
#include <functional>
#include <utility>
#include <vector>

#include "db/TFieldType.h"
#include "kycore/KyVariant.h"
#include "kycore/TComponent.h"

struct sqlite3;
struct sqlite3_stmt;
class TFDQuery;
class TFDSQLiteBackup;

class TFDConnection : public TComponent {
public:
    explicit TFDConnection(TComponent* owner = nullptr) : TComponent(owner) {}
    ~TFDConnection() override;

    KyStringArray& Params() { return params_; }
    const KyStringArray& Params() const { return params_; }
    // The value of one parameter line ("" when absent).
    KyString paramValueGet(const KyString& name) const;

    // Opens the file named by Database, creating it when missing, applies the
    // pragmas and checks that it is a database; throws on failure.
    void Open();
    // Ends the backups made from it (no file), rolls back an open transaction,
    // releases the queries' statements, closes.
    void Close();
    bool Connected() const { return db_ != nullptr; }
    void SetConnected(bool on) { on ? Open() : Close(); }

    void StartTransaction();
    void Commit();
    void Rollback();
    bool InTransaction() const { return depth_ > 0; }
    int transactionDepthGet() const { return depth_; }
    // Told after every commit and rollback (a closing with a transaction open
    // counts as its rollback) with the nesting depth left: 0 when the
    // outermost transaction ended. One handler, the connection's owner's; an
    // empty one tells nobody.
    using TransactionEndHandler = std::function<void(bool committed, int depth)>;
    void transactionEndHandlerSet(TransactionEndHandler handler);
    // Grows with every opening, closing and rollback: what was read from the
    // database at another epoch may name rows that are no longer there.
    uint64_t epochGet() const { return epoch_; }
    // What every value read from the database depends on, as far as this
    // connection sees: the epoch and the rows it has inserted, updated or
    // deleted (triggers' included). A value read at an equal stamp still holds,
    // writes of other connections aside.
    using ChangeStamp = std::pair<uint64_t, int64_t>;
    ChangeStamp changeStampGet() const;

    // Runs one statement with positional values; returns the rows it changed.
    int ExecSQL(const KyString& sql, const std::vector<KyVariant>& params = {});
    // The first column of the first row, typed by the map rules; null without rows.
    KyVariant ExecSQLScalar(const KyString& sql, const std::vector<KyVariant>& params = {});

    // The rowid of the row the last successful INSERT on this connection made
    // (the triggers' own inserts aside); 0 before any.
    int64_t lastInsertIdGet() const;

    // The live SQLite handle (for the online backup); null while closed.
    sqlite3* CliObj() const { return db_; }

    // The type of a result column: the map rules first, then the declared
    // type, then the storage class of the first row (0 when none).
    static TFieldType fieldTypeGet(const KyString& column, const QByteArray& declType,
                                   int storageClass);

private:
    friend class TFDQuery;
    friend class TFDSQLiteBackup;
    void queryAttach(TFDQuery* q);
    void queryDetach(TFDQuery* q);
    void backupAttach(TFDSQLiteBackup* b);
    void backupDetach(TFDSQLiteBackup* b);
    void openedCheck() const;
    void exec(const char* sql);
    // Runs a transaction statement (BEGIN, COMMIT, SAVEPOINT, RELEASE) on a
    // statement prepared at its first use: a save of one reading runs four.
    void controlRun(const QByteArray& sql);
    void controlStatementsFinalize();

    KyStringArray params_;
    sqlite3* db_ = nullptr;
    int depth_ = 0;
    TransactionEndHandler transactionEnd_;
    uint64_t epoch_ = 0;
    std::vector<TFDQuery*> queries_;
    std::vector<TFDSQLiteBackup*> backups_;
    // Prepared transaction statements by text; finalized on Close.
    std::vector<std::pair<QByteArray, sqlite3_stmt*>> control_;
};
