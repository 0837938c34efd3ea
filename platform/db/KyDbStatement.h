#pragma once
// One prepared SQLite statement: binds values, steps, and turns every engine
// error into EFDDBEngineException. Queries, the connection's direct statements
// and the script runner share it. Not thread-safe: one statement, one thread.
#include <QByteArray>
#include <string>
#include <string_view>
#include <vector>

#include "kycore/KyVariant.h"

struct sqlite3;
struct sqlite3_stmt;

class KyDbStatement {
public:
    KyDbStatement() = default;
    ~KyDbStatement() { finalize(); }
    KyDbStatement(const KyDbStatement&) = delete;
    KyDbStatement& operator=(const KyDbStatement&) = delete;

    // Prepares the one statement of sql. Text after it other than white space
    // and comments is refused: a statement never carries a second one along.
    void prepare(sqlite3* db, const KyString& sql);
    // Prepares the next statement of a script from pos (UTF-8 bytes of text)
    // and moves pos behind it; false when only white space and comments remain.
    // start receives where the statement begins (also when preparing fails).
    bool prepareNext(sqlite3* db, const QByteArray& text, int& pos, int* start = nullptr);
    void finalize();
    bool isPrepared() const { return stmt_ != nullptr; }

    // Parameters are numbered from 1, in order of first appearance.
    int paramCountGet() const;
    // The parameter's name without its ':', '@' or '$' ("" for '?').
    KyString paramNameGet(int index) const;
    // Empty and null bind NULL; date-times bind their stored text form.
    void bind(int index, const KyVariant& value);
    void bindInt64(int index, int64_t value);
    void bindDouble(int index, double value);
    void bindText(int index, const QString& text);
    // Binds UTF-8 text in place: it must stay where it is, unchanged, until
    // the parameter is bound again, the bindings are cleared or the statement
    // is finalized.
    void bindUtf8(int index, const char* text, size_t bytes);
    // Every parameter back to NULL; nothing bound in place is used any more.
    void bindingsClear();
    // Copies s as UTF-8 to `to` (s.size() bytes) when it is all ASCII; false
    // (with `to` overwritten) when it is not.
    static bool asciiCopy(const QString& s, char* to);
    // A stored text as it was written: Qt's UTF-8 decoding would drop a
    // leading byte order mark, which is part of the text here.
    static QString textFromUtf8(const char* p, qsizetype bytes);
    // Runs to the next row: true when a row is there, false when done.
    bool step();
    // Rewinds, ready for the next execution; the bindings stay until rebound.
    void reset();

    int columnCountGet() const;
    KyString columnNameGet(int col) const;
    QByteArray columnDeclTypeGet(int col) const;
    // SQLite's storage class of the column in the current row.
    int columnStorageGet(int col) const;
    // The column's value in the current row by its storage class.
    KyVariant columnValueGet(int col) const;
    sqlite3_stmt* handleGet() const { return stmt_; }
    sqlite3* dbGet() const { return db_; }
    int changesGet() const;

    // Throws the engine's error for result code rc.
    [[noreturn]] static void raise(sqlite3* db, int rc, const KyString& sql = {});
    static void check(sqlite3* db, int rc, const KyString& sql = {});

private:
    KyString sqlGet() const;
    // The text in UTF-8, in the buffer of parameter index, which stays as it
    // is while the engine holds it bound (until that parameter is bound again
    // or the statement is finalized): the engine binds it without a copy.
    std::string_view utf8Get(int index, const QString& s);
    std::vector<std::string> textBufs_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* stmt_ = nullptr;
};
