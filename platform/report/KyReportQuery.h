#pragma once
// The statements of one report on the database connection it is given: the
// template's SELECT, stepped forward only (the counting pass), and the
// statements that read records back by their keys: one page's, and every
// record's a run of keys at a time for the exports. Nothing is fetched into
// memory beyond the current row.
// The connection's thread only.
#include <functional>
#include <vector>

#include "db/KyDbStatement.h"

class KyReportQuery {
public:
    // The value of a named parameter of the SELECT; false when it has none.
    using ParamGet = std::function<bool(const KyString& name, KyVariant& value)>;

    // Prepares sql (one read-only statement) and binds every parameter;
    // throws KyException for a second statement, a writing statement or a
    // parameter without a value, and the engine's error for bad SQL.
    void open(sqlite3* db, const KyString& sql, const ParamGet& paramGet);
    void close();
    bool isOpen() const { return main_.isPrepared(); }

    // The result columns.
    int columnCountGet() const { return int(names_.size()); }
    const KyStringArray& columnNamesGet() const { return names_; }
    // -1 when the SELECT has no such column.
    int columnIndexGet(const KyString& name) const;
    // The column is declared as a date or time (DATETIME, TIMESTAMP, DATE).
    bool columnIsDateTime(int col) const { return dateTime_[size_t(col)]; }

    // Runs the SELECT from its start; step() moves to each row in turn.
    sqlite3_stmt* restart();
    bool step();
    sqlite3_stmt* rowGet() const { return main_.handleGet(); }

    // Reads the records of those keys (at most the slots set before) in that
    // order; stepPage() moves to each.
    void pageSlotsSet(int count, const KyString& keyField);
    sqlite3_stmt* pageRun(const int64_t* keys, int count);
    bool stepPage();
    // The same for the exports of every record, streamSlots keys a run: a
    // run costs more the fewer keys it takes, and a statement takes at most
    // 999 parameters in older SQLite builds.
    static constexpr int streamSlots = 512;
    sqlite3_stmt* streamRun(const int64_t* keys, int count);
    bool stepStream();

private:
    // Binds the named parameters from index first on.
    void bindAll(KyDbStatement& st, int first);
    void keyedPrepare(KyDbStatement& st, int slotCount, const KyString& keyField);
    sqlite3_stmt* keyedRun(KyDbStatement& st, int slotCount, const int64_t* keys, int count);
    KyString sql_;
    ParamGet paramGet_;
    sqlite3* db_ = nullptr;
    KyDbStatement main_;
    KyDbStatement page_;
    KyDbStatement stream_;
    int slots_ = 0;
    KyStringArray names_;
    std::vector<bool> dateTime_;
};
