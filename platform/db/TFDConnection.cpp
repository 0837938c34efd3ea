#include "db/TFDConnection.h"

#include <sqlite3.h>

#include <QRegularExpression>
#include <algorithm>

#include "db/KyDbStatement.h"
#include "db/KyDbValue.h"
#include "db/TFDGUIxWaitCursor.h"
#include "db/TFDQuery.h"
#include "db/TFDSQLiteBackup.h"
#include "kycore/KyException.h"

namespace {

// How long the engine keeps retrying a locked database before a statement fails with a busy error.
constexpr int kBusyTimeoutMs = 5000;

// The savepoint of the transaction nested at this level (1 for the first inner one).
QByteArray savepointName(int level) {
    // StartTransaction at depth 1 creates "ky_sp1", and Commit at depth 2 releases that same name.
    return "ky_sp" + QByteArray::number(level);
}

// Case-insensitive, so "userId" and "ID" match, and so does "paid"; a one-character name never
// does.
bool endsWithId(const QString& name) {
    return name.size() >= 2 && name.right(2).compare(QLatin1String("id"), Qt::CaseInsensitive) == 0;
}

}  // namespace

TFDConnection::~TFDConnection() {
    // Close can throw, and nothing may leave a destructor, so the error is dropped here.
    try {
        Close();
    } catch (...) {
    }
    // Queries and backups still attached keep a pointer to this object; clearing it leaves them no
    // pointer to the destroyed connection.
    for (TFDQuery* q : queries_) q->conn_ = nullptr;
    for (TFDSQLiteBackup* b : backups_) b->conn_ = nullptr;
}

KyString TFDConnection::paramValueGet(const KyString& name) const {
    // The first matching line wins. Names are trimmed and compared case-insensitively, and lines
    // without '=' or starting with it are skipped: " Database = a.db " answers "database" with
    // "a.db".
    for (const KyString& line : params_) {
        const int eq = int(line.qt().indexOf('='));
        if (eq > 0 && line.qt().left(eq).trimmed().compare(name.qt(), Qt::CaseInsensitive) == 0)
            return line.qt().mid(eq + 1).trimmed();
    }
    return {};
}

void TFDConnection::openedCheck() const {
    if (!db_) throw KyException("The database connection is not open");
}

void TFDConnection::exec(const char* sql) {
    TFDGUIxWaitCursor::Scope busy;
    char* err = nullptr;
    // The message text is freed unread; only the handle and the code reach raise.
    const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &err);
    sqlite3_free(err);
    if (rc != SQLITE_OK) KyDbStatement::raise(db_, rc, QString::fromUtf8(sql));
}

void TFDConnection::controlRun(const QByteArray& sql) {
    TFDGUIxWaitCursor::Scope busy;
    // A linear search by text; the cache holds at most BEGIN IMMEDIATE, COMMIT and one SAVEPOINT
    // and RELEASE per nesting level.
    auto it = std::find_if(control_.begin(), control_.end(),
                           [&](const auto& c) { return c.first == sql; });
    if (it == control_.end()) {
        sqlite3_stmt* st = nullptr;
        const int rc = sqlite3_prepare_v2(db_, sql.constData(), int(sql.size()), &st, nullptr);
        if (rc != SQLITE_OK) KyDbStatement::raise(db_, rc, QString::fromUtf8(sql));
        // Kept prepared for reuse until Close finalizes it.
        it = control_.insert(control_.end(), {sql, st});
    }
    sqlite3_step(it->second);
    // The reset gives the step's error, if any.
    const int rc = sqlite3_reset(it->second);
    if (rc != SQLITE_OK) KyDbStatement::raise(db_, rc, QString::fromUtf8(sql));
}

void TFDConnection::controlStatementsFinalize() {
    for (const auto& c : control_) sqlite3_finalize(c.second);
    control_.clear();
}

void TFDConnection::Open() {
    // Opening twice does nothing; changed parameters take effect only after Close.
    if (db_) return;
    TFDGUIxWaitCursor::Scope busy;
    const KyString driver = paramValueGet("DriverID");
    // An empty DriverID is taken as SQLite.
    if (!driver.isEmpty() && driver.qt().compare("SQLite", Qt::CaseInsensitive) != 0)
        throw KyException("Unsupported database driver '%s'", driver);
    const KyString file = paramValueGet("Database");
    if (file.isEmpty()) throw KyException("No database file given");
    sqlite3* db = nullptr;
    // A connection serves one thread at a time, so the engine need not lock it
    // on every call (a fetch makes about ten calls a row).
    const int rc =
        sqlite3_open_v2(file.qt().toUtf8().constData(), &db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    // The engine can return a handle even when opening fails, so raise runs inside a try that
    // closes it before the exception leaves.
    if (rc != SQLITE_OK) {
        try {
            KyDbStatement::raise(db, rc);
        } catch (...) {
            sqlite3_close(db);
            throw;
        }
    }
    db_ = db;
    // Opening advances the epoch, so stamps taken before differ from any taken now.
    ++epoch_;
    try {
        // Extended codes give raise the finer error kinds.
        sqlite3_extended_result_codes(db_, 1);
        sqlite3_busy_timeout(db_, kBusyTimeoutMs);
        // Pragmas come from our own settings, yet only names and plain values pass.
        static const QRegularExpression pragma(R"(^\s*([A-Za-z_]+)\s*=\s*([A-Za-z0-9_-]+)\s*$)");
        for (const KyString& item : KyStringArray::split(paramValueGet("SQLiteAdvanced"), ";")) {
            const auto m = pragma.match(item.qt());
            if (!m.hasMatch()) throw KyException("Invalid database option '%s'", item);
            exec(QStringLiteral("PRAGMA %1=%2").arg(m.captured(1), m.captured(2)).toUtf8());
        }
        // Fails here, not later, when the file is no database.
        exec("SELECT count(*) FROM sqlite_master");
    } catch (...) {
        // Any failure after the handle exists closes it again, leaving the connection closed with
        // the epoch already advanced.
        sqlite3_close(db_);
        db_ = nullptr;
        throw;
    }
}

void TFDConnection::Close() {
    if (!db_) return;
    // A backup's handler may free other backups: walk a copy, asking each still attached.
    const std::vector<TFDSQLiteBackup*> backups = backups_;
    for (TFDSQLiteBackup* b : backups)
        if (std::find(backups_.begin(), backups_.end(), b) != backups_.end()) b->connectionClosing();
    // Statements on this handle are released first, together with the cached transaction
    // statements, so sqlite3_close_v2 does not leave the handle waiting on them.
    for (TFDQuery* q : queries_) q->Close(), q->Unprepare();
    controlStatementsFinalize();
    // Autocommit off means the engine still holds a transaction; an error from this rollback is
    // ignored.
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    const bool wasOpen = depth_ > 0;
    depth_ = 0;
    // Reported as a rollback to depth 0 only when this connection counted a transaction.
    if (wasOpen && transactionEnd_) transactionEnd_(false, 0);
    sqlite3_close_v2(db_);
    db_ = nullptr;
    ++epoch_;
}

void TFDConnection::StartTransaction() {
    openedCheck();
    // IMMEDIATE takes the write lock at once, so a competing writer fails here, after the busy
    // timeout, rather than at the first write.
    if (depth_ == 0)
        controlRun(QByteArrayLiteral("BEGIN IMMEDIATE"));
    else
        controlRun("SAVEPOINT " + savepointName(depth_));
    // Raised only after the statement succeeds, so a failed start leaves the depth as it was.
    ++depth_;
}

void TFDConnection::Commit() {
    openedCheck();
    if (depth_ == 0) throw KyException("No transaction is active");
    // At depth 3 this releases "ky_sp2", the depth becomes 2 and the handler hears (true, 2).
    if (depth_ == 1)
        controlRun(QByteArrayLiteral("COMMIT"));
    else
        controlRun("RELEASE " + savepointName(depth_ - 1));
    --depth_;
    if (transactionEnd_) transactionEnd_(true, depth_);
}

void TFDConnection::Rollback() {
    openedCheck();
    if (depth_ == 0) throw KyException("No transaction is active");
    // Depth and epoch move before any statement runs, so even if one throws the level counts as
    // ended and earlier stamps no longer match.
    --depth_;
    ++epoch_;
    // Told first: whatever the engine does next, this level's work counts as undone.
    if (transactionEnd_) transactionEnd_(false, depth_);
    if (depth_ == 0) {
        // The engine may have rolled back already (some errors end the transaction).
        if (!sqlite3_get_autocommit(db_)) exec("ROLLBACK");
        return;
    }
    // At depth 2 the depth becomes 1 and "ky_sp1" is rolled back to, then released, since ROLLBACK
    // TO keeps the savepoint open.
    const QByteArray sp = savepointName(depth_);
    exec("ROLLBACK TO " + sp);
    exec("RELEASE " + sp);
}

TFDConnection::ChangeStamp TFDConnection::changeStampGet() const {
    // A closed connection gives -1 changes; the epoch tells reopenings apart, because the total
    // change count starts again with each handle.
    return {epoch_, db_ ? sqlite3_total_changes64(db_) : -1};
}

int64_t TFDConnection::lastInsertIdGet() const {
    openedCheck();
    return sqlite3_last_insert_rowid(db_);
}

void TFDConnection::transactionEndHandlerSet(TransactionEndHandler handler) {
    transactionEnd_ = std::move(handler);
}

int TFDConnection::ExecSQL(const KyString& sql, const std::vector<KyVariant>& params) {
    openedCheck();
    TFDGUIxWaitCursor::Scope busy;
    KyDbStatement st;
    st.prepare(db_, sql);
    for (size_t i = 0; i < params.size(); ++i) st.bind(int(i) + 1, params[i]);
    // Stepped to the end so a statement returning rows still runs completely before its changes
    // are counted.
    while (st.step()) {
    }
    return st.changesGet();
}

KyVariant TFDConnection::ExecSQLScalar(const KyString& sql, const std::vector<KyVariant>& params) {
    openedCheck();
    TFDGUIxWaitCursor::Scope busy;
    KyDbStatement st;
    st.prepare(db_, sql);
    for (size_t i = 0; i < params.size(); ++i) st.bind(int(i) + 1, params[i]);
    // No row, or a statement without columns, yields null.
    if (!st.step() || st.columnCountGet() == 0) return KyVariant::null;
    const TFieldType t =
        fieldTypeGet(st.columnNameGet(0), st.columnDeclTypeGet(0), st.columnStorageGet(0));
    return KyDbValue::coerce(st.columnValueGet(0), t);
}

TFieldType TFDConnection::fieldTypeGet(const KyString& column, const QByteArray& declType,
                                       int storageClass) {
    const QString& n = column.qt();
    // Name rules come before the declared type: a column "parentId" declared TEXT is still
    // ftLargeint.
    if (endsWithId(n)) return ftLargeint;
    if (n.compare(QLatin1String("locked"), Qt::CaseInsensitive) == 0) return ftBoolean;
    if (n.compare(QLatin1String("ts"), Qt::CaseInsensitive) == 0) return ftDateTime;
    const QByteArray& d = declType;
    if (!d.isEmpty()) {
        // Matched case-sensitively and in this order, so "DATETIME" and "TIMESTAMP" are caught
        // before the plain "DATE" and "TIME" tests.
        if (d.contains("BOOL")) return ftBoolean;
        if (d.contains("INT")) return ftLargeint;
        if (d.contains("DATETIME") || d.contains("TIMESTAMP")) return ftDateTime;
        if (d.contains("DATE")) return ftDate;
        if (d.contains("TIME")) return ftTime;
        if (d.contains("CHAR") || d.contains("STRING")) return ftWideString;
        if (d.contains("CLOB") || d.contains("TEXT")) return ftWideMemo;
        if (d.contains("BLOB")) return ftBlob;
        if (d.contains("REAL") || d.contains("FLOA") || d.contains("DOUB") || d.contains("NUM") ||
            d.contains("DEC"))
            return ftFloat;
    }
    // Storage class 0 (no first row), text and null all fall to a wide string.
    switch (storageClass) {
        case SQLITE_INTEGER:
            return ftLargeint;
        case SQLITE_FLOAT:
            return ftFloat;
        case SQLITE_BLOB:
            return ftBlob;
        default:
            return ftWideString;
    }
}

void TFDConnection::queryAttach(TFDQuery* q) {
    queries_.push_back(q);
}

void TFDConnection::queryDetach(TFDQuery* q) {
    // Every copy of the pointer is removed; detaching one not attached does nothing.
    queries_.erase(std::remove(queries_.begin(), queries_.end(), q), queries_.end());
}

void TFDConnection::backupAttach(TFDSQLiteBackup* b) {
    backups_.push_back(b);
}

void TFDConnection::backupDetach(TFDSQLiteBackup* b) {
    backups_.erase(std::remove(backups_.begin(), backups_.end(), b), backups_.end());
}
