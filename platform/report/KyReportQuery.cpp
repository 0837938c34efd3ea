/*
 * Holds a report's SELECT and builds from it the keyed statements that read records back by their
 * integer key. open prepares and checks the main statement, binds its named parameters through the
 * callback and records the column names and date/time declarations. pageSlotsSet must come after
 * open, because the keyed statements wrap sql_ and bind through paramGet_. Each run binds keys to
 * the numbered slots and leaves the stepping to the caller.
 */
#include "report/KyReportQuery.h"

#include <sqlite3.h>

#include "kycore/KyException.h"

void KyReportQuery::open(sqlite3* db, const KyString& sql, const ParamGet& paramGet) {
    // Reopening finalizes the earlier statements and clears the column lists first.
    close();
    if (!db) throw KyException("The report has no database connection");
    db_ = db;
    sql_ = sql;
    paramGet_ = paramGet;
    main_.prepare(db, sql);
    // Only a statement that does not write passes. Closing before the throw leaves no prepared
    // statement behind.
    if (!sqlite3_stmt_readonly(main_.handleGet())) {
        close();
        throw KyException("The report query must be a SELECT");
    }
    bindAll(main_, 1);
    for (int i = 0; i < main_.columnCountGet(); ++i) {
        names_.push_back(main_.columnNameGet(i));
        const QByteArray decl = main_.columnDeclTypeGet(i).toUpper();
        // The check looks for a substring, so DATETIME and TIMESTAMP match as well as DATE and
        // TIME.
        dateTime_.push_back(decl.contains("DATE") || decl.contains("TIME"));
    }
}

void KyReportQuery::close() {
    main_.finalize();
    page_.finalize();
    stream_.finalize();
    slots_ = 0;
    names_.clear();
    dateTime_.clear();
}

void KyReportQuery::bindAll(KyDbStatement& st, int first) {
    // Parameter indexes are 1-based, and first lets the keyed statements skip their key slots. A
    // nameless parameter, or a name the callback gives no value for, throws.
    for (int i = first; i <= st.paramCountGet(); ++i) {
        const KyString name = st.paramNameGet(i);
        KyVariant value;
        if (name.isEmpty() || !paramGet_ || !paramGet_(name, value))
            throw KyException("The report query parameter ':%s' has no value", name);
        st.bind(i, value);
    }
}

int KyReportQuery::columnIndexGet(const KyString& name) const {
    for (size_t i = 0; i < names_.size(); ++i)
        if (names_[i] == name) return int(i);
    return -1;
}

sqlite3_stmt* KyReportQuery::restart() {
    main_.reset();
    return main_.handleGet();
}

bool KyReportQuery::step() {
    return main_.step();
}

void KyReportQuery::pageSlotsSet(int count, const KyString& keyField) {
    // A count below 1 is taken as 1.
    slots_ = std::max(1, count);
    keyedPrepare(page_, slots_, keyField);
    keyedPrepare(stream_, streamSlots, keyField);
}

void KyReportQuery::keyedPrepare(KyDbStatement& st, int slotCount, const KyString& keyField) {
    st.finalize();
    // The keys as the outer loop of the join: each is one look-up by key
    // instead of a pass over the whole selection, in the keys' order.
    QString values;
    // Example: with 3 slots the list is "(1, ?1),(2, ?2),(3, ?3)", and pos keeps the keys' order
    // in the result.
    for (int i = 1; i <= slotCount; ++i)
        values += QString("%1(%2, ?%2)").arg(i > 1 ? "," : "").arg(i);
    QString key = keyField.qt();
    // A closing bracket is doubled so the key column's name stays one bracket-quoted identifier.
    key.replace("]", "]]");
    const QString text = "WITH [kyreport_keys]([pos], [key]) AS (VALUES " + values +
                         ") SELECT [kyreport_r].* FROM [kyreport_keys] CROSS JOIN (" + sql_.qt() +
                         ") AS [kyreport_r] ON [kyreport_r].[" + key +
                         "]=[kyreport_keys].[key] ORDER BY [kyreport_keys].[pos]";
    st.prepare(db_, text);
    // The ?1…?slotCount slots come first in the text, so SQLite numbers the template's named
    // parameters after them.
    bindAll(st, slotCount + 1);
}

sqlite3_stmt* KyReportQuery::keyedRun(KyDbStatement& st, int slotCount, const int64_t* keys,
                                      int count) {
    st.reset();
    sqlite3_stmt* h = st.handleGet();
    // The key slots are ?1 to ?slotCount; the template's named parameters follow them.
    for (int i = 0; i < slotCount; ++i) {
        // Unused slots are bound to NULL, which equals no key, so a short run simply returns fewer
        // rows.
        if (i < count)
            sqlite3_bind_int64(h, i + 1, keys[i]);
        else
            sqlite3_bind_null(h, i + 1);
    }
    return h;
}

sqlite3_stmt* KyReportQuery::pageRun(const int64_t* keys, int count) {
    return keyedRun(page_, slots_, keys, count);
}

sqlite3_stmt* KyReportQuery::streamRun(const int64_t* keys, int count) {
    return keyedRun(stream_, streamSlots, keys, count);
}

bool KyReportQuery::stepStream() {
    return stream_.step();
}

bool KyReportQuery::stepPage() {
    return page_.step();
}
