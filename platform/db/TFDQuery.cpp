/*
 * Runs SQL through an SQLite statement. SetSQL parses the parameter names into the list, and
 * Prepare compiles the text on the connection and maps engine parameter numbers to list entries.
 * Binding takes each array element from a parameter's typed vector or its bound value. Execute
 * runs once per element and sums the changes; openCursor copies every result row into the data
 * set's row store, and firstValueFetch returns only the first column of the first row. Changing
 * the connection or the text closes and unprepares first.
 */
#include "db/TFDQuery.h"

#include <sqlite3.h>

#include "db/KyDbValue.h"
#include "db/TFDConnection.h"
#include "db/TFDGUIxWaitCursor.h"
#include "kycore/KyException.h"

namespace {

bool isNameChar(QChar c) {
    return c.isLetterOrNumber() || c == '_' || c == '$';
}

// The parameter names of a statement text, in order of first appearance, as
// the engine numbers them: ":name", "@name", "$name" and "?NNN" once per name
// (case-insensitive), each bare "?" on its own (with an empty name).
KyStringArray paramNamesParse(const QString& s) {
    KyStringArray names;
    const qsizetype n = s.size();
    // Returns the index of close, or n when there is none, so an unterminated quote runs to the
    // end of the text.
    auto skipTo = [&](qsizetype i, QChar close) {
        while (i < n && s[i] != close) ++i;
        return i;
    };
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = s[i];
        if (c == '\'' || c == '"' || c == '`') {
            // Quoted strings and identifiers are skipped whole, so ':' or '?' inside them is no
            // parameter; a doubled quote ends one skip and starts the next.
            i = skipTo(i + 1, c);
        } else if (c == '[') {
            i = skipTo(i + 1, ']');
        } else if (c == '-' && i + 1 < n && s[i + 1] == '-') {
            // The skip stops on the newline itself, which the loop's ++i then steps over.
            i = skipTo(i, '\n');
        } else if (c == '/' && i + 1 < n && s[i + 1] == '*') {
            const qsizetype end = s.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? n : end + 1;
        } else if (c == ':' || c == '@' || c == '$' || c == '?') {
            qsizetype j = i + 1;
            while (j < n && (c == '?' ? s[j].isDigit() : isNameChar(s[j]))) ++j;
            const QString name = s.mid(i + 1, j - i - 1);
            // A ':', '@' or '$' with no name after it is not a parameter.
            if (c != '?' && name.isEmpty()) continue;
            bool known = false;
            // Empty names are never merged, so each bare '?' gets its own entry.
            if (!name.isEmpty())
                for (const KyString& k : names)
                    known = known || k.qt().compare(name, Qt::CaseInsensitive) == 0;
            if (!known) names.push_back(name);
            // The loop's ++i then lands on the first character after the name.
            i = j - 1;
        }
    }
    return names;
}

}  // namespace

TFDQuery::TFDQuery(TComponent* owner) : TFDDataSet(owner) {
    readOnly_ = true;
}

TFDQuery::TFDQuery(TFDConnection* conn, TComponent* owner) : TFDQuery(owner) {
    SetConnection(conn);
}

TFDQuery::~TFDQuery() {
    // SetConnection(nullptr) closes, unprepares and detaches from the connection.
    SetConnection(nullptr);
}

void TFDQuery::SetConnection(TFDConnection* conn) {
    if (conn == conn_) return;
    // Close and unprepare run while the old connection is still set, since the statement was
    // prepared on it.
    Close();
    Unprepare();
    if (conn_) conn_->queryDetach(this);
    conn_ = conn;
    if (conn_) conn_->queryAttach(this);
}

void TFDQuery::SetSQL(const KyString& sql) {
    if (sql == sql_) return;
    Close();
    Unprepare();
    sql_ = sql;
    // Parameters whose names stay keep their values; the bare '?' ones start empty.
    params_.namesSet(paramNamesParse(sql.qt()));
}

void TFDQuery::Prepare() {
    // Prepares once; SetSQL and SetConnection unprepare, so the next run prepares again.
    if (stmt_.isPrepared()) return;
    if (!conn_) throw KyException("The query has no connection");
    conn_->openedCheck();
    stmt_.prepare(conn_->CliObj(), sql_);
    // Makes firstValueFetch rebuild its type cache for the new statement.
    firstValueTypesPrepares_ = -1;
    // Engine parameters to ours: named ones by name, bare "?" in turn.
    bindMap_.assign(size_t(stmt_.paramCountGet()), -1);
    int unnamed = 0;
    for (int i = 1; i <= stmt_.paramCountGet(); ++i) {
        const KyString name = stmt_.paramNameGet(i);
        int ours = -1;
        if (name.isEmpty()) {
            for (int k = 0, seen = 0; k < params_.Count(); ++k)
                if (params_[k]->Name().isEmpty() && seen++ == unnamed) ours = k;
            ++unnamed;
        } else {
            for (int k = 0; k < params_.Count(); ++k)
                if (params_[k]->Name().sameText(name)) ours = k;
        }
        bindMap_[size_t(i - 1)] = ours;
    }
}

void TFDQuery::bindersMake() {
    // Binders hold raw pointers into the parameters' vectors, so they are remade on every run,
    // after any change to the parameters.
    binders_.resize(bindMap_.size());
    for (size_t i = 0; i < bindMap_.size(); ++i)
        binders_[i] = bindMap_[i] < 0 ? TFDParam::Binder() : params_[bindMap_[i]]->binderGet();
}

void TFDQuery::paramsBind(int element) {
    using Typed = TFDParam::Typed;
    for (size_t i = 0; i < binders_.size(); ++i) {
        const TFDParam::Binder& b = binders_[i];
        const int index = int(i) + 1;
        // An element the typed store never set, or a parameter whose type differs from its store,
        // binds through boundValueGet.
        if (b.kind != Typed::None && b.typed(element)) {
            const auto at = size_t(element);
            switch (b.kind) {
                case Typed::Int:
                case Typed::Bool:
                    stmt_.bindInt64(index, b.ints[at]);
                    continue;
                case Typed::Real:
                    stmt_.bindDouble(index, b.reals[at]);
                    continue;
                case Typed::Text:
                    // Text is bound straight from the shared byte store by its span, with no
                    // string made.
                    stmt_.bindUtf8(index, b.bytes + b.spans[at].at, b.spans[at].len);
                    continue;
                default:
                    break;
            }
        }
        const int k = bindMap_[i];
        KyVariant scratch;
        // An engine parameter with no list entry binds null.
        stmt_.bind(index, k < 0 ? KyVariant::null : params_[k]->boundValueGet(element, scratch));
    }
}

void TFDQuery::Execute(int times, int offset) {
    TFDGUIxWaitCursor::Scope busy;
    Prepare();
    // times <= 0 runs every array element, and offset skips the first ones. Example: times 0,
    // ArraySize 3 and offset 1 run elements 1 and 2.
    if (times <= 0) times = params_.ArraySize();
    rowsAffected_ = 0;
    bindersMake();
    const Unbind unbind{stmt_};
    // Every run leaves the statement rewound (Unbind): only the elements
    // after the first need a rewind of their own.
    const int first = std::max(offset, 0);
    for (int i = first; i < times; ++i) {
        // Each later element needs a rewind before it is bound and stepped again.
        if (i > first) stmt_.reset();
        paramsBind(i);
        // Steps to the end, discarding any rows the statement gives.
        while (stmt_.step()) {
        }
        rowsAffected_ += stmt_.changesGet();
    }
}

void TFDQuery::fieldsSync(bool hasRow) {
    // Fields survive a re-open with the same columns, so pointers to them stay good.
    const int cols = stmt_.columnCountGet();
    bool same = FieldCount() == cols;
    // Column names are compared as UTF-8 straight from SQLite, with no string made per column.
    for (int c = 0; same && c < cols; ++c)
        same = QAnyStringView::equal(Fields(c)->FieldName().qt(),
                                     QUtf8StringView(sqlite3_column_name(stmt_.handleGet(), c)));
    if (!same) fieldsClear();
    for (int c = 0; c < cols; ++c) {
        const KyString name = same ? Fields(c)->FieldName() : stmt_.columnNameGet(c);
        const TFieldType type = TFDConnection::fieldTypeGet(name, stmt_.columnDeclTypeGet(c),
                                                            hasRow ? stmt_.columnStorageGet(c) : 0);
        if (same)
            Fields(c)->type_ = type;
        else
            fieldAdd(name, type, 0, fkData);
    }
}

KyVariant TFDQuery::firstValueFetch() {
    Close();
    TFDGUIxWaitCursor::Scope busy;
    const Unbind unbind{stmt_};
    queryStart();
    // No row at all gives an empty variant, while a null first value gives null.
    if (!stmt_.step()) return {};
    const int storage = stmt_.columnStorageGet(0);
    if (storage == SQLITE_NULL) return KyVariant::null;
    // SQLite's reprepare counter grows when it recompiles the statement, as after a schema change;
    // the cached types are dropped then.
    const int prepares = sqlite3_stmt_status(stmt_.handleGet(), SQLITE_STMTSTATUS_REPREPARE, 0);
    if (prepares != firstValueTypesPrepares_) {
        firstValueTypes_.fill(std::nullopt);
        firstValueTypesPrepares_ = prepares;
    }
    // Types are cached per storage class, so a column that gives integers in one call and text in
    // another gets a type for each.
    std::optional<TFieldType>& type = firstValueTypes_.at(size_t(storage));
    if (!type)
        type = TFDConnection::fieldTypeGet(stmt_.columnNameGet(0), stmt_.columnDeclTypeGet(0),
                                           storage);
    return KyDbValue::coerce(stmt_.columnValueGet(0), *type);
}

void TFDQuery::queryStart() {
    Prepare();
    bindersMake();
    paramsBind(0);
    // Checked after binding: a statement with no result columns can neither open a cursor nor give
    // a first value.
    if (stmt_.columnCountGet() == 0) throw KyException("The statement returns no rows");
}

void TFDQuery::openCursor() {
    const Unbind unbind{stmt_};
    queryStart();
    sqlite3_stmt* h = stmt_.handleGet();
    // The first row is stepped before fieldsSync so its storage classes can shape the field types.
    bool row = stmt_.step();
    fieldsSync(row);
    const int cols = stmt_.columnCountGet();
    try {
        for (; row; row = stmt_.step()) {
            rowBegin();
            // One look-up of each cell; the statement stays on this thread.
            for (int c = 0; c < cols; ++c) {
                sqlite3_value* v = sqlite3_column_value(h, c);
                switch (sqlite3_value_type(v)) {
                    case SQLITE_INTEGER:
                        cellIntPut(sqlite3_value_int64(v));
                        break;
                    case SQLITE_FLOAT:
                        cellRealPut(sqlite3_value_double(v));
                        break;
                    case SQLITE_TEXT:
                        // SQLite's text and blob pointers stay valid only until the next step, so
                        // cellBytesPut must copy them.
                        cellBytesPut(reinterpret_cast<const char*>(sqlite3_value_text(v)),
                                     size_t(sqlite3_value_bytes(v)), cellText);
                        break;
                    case SQLITE_BLOB:
                        cellBytesPut(static_cast<const char*>(sqlite3_value_blob(v)),
                                     size_t(sqlite3_value_bytes(v)), cellBlob);
                        break;
                    default:
                        cellNullPut();
                        break;
                }
            }
            rowEnd();
        }
    } catch (...) {
        // A failure partway drops the rows already stored, so no partial result is left, and the
        // error is rethrown.
        rowsClear();
        throw;
    }
}

// Nothing to release: openCursor reads every row before it returns.
void TFDQuery::closeCursor() {}
