/*
 * Wraps one SQLite statement handle. prepare or prepareNext skip blanks and comments, compile one
 * statement and move the caller's position past it. bind and its typed forms throw on any engine
 * error; text is bound without a copy from per-parameter UTF-8 buffers that live until finalize.
 * step, the column getters and reset then run and read the statement. Every failure leaves through
 * raise as EFDDBEngineException, carrying the extended code and the statement text.
 */
#include "db/KyDbStatement.h"

#include <sqlite3.h>

#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "db/EFDDBEngineException.h"

namespace {

// Skips white space and comments from pos; returns the first other position.
int skipBlank(const QByteArray& text, int pos) {
    const int n = int(text.size());
    while (pos < n) {
        const char c = text[pos];
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == ';') {
            ++pos;
        } else if (c == '-' && pos + 1 < n && text[pos + 1] == '-') {
            while (pos < n && text[pos] != '\n') ++pos;
        } else if (c == '/' && pos + 1 < n && text[pos + 1] == '*') {
            const int end = int(text.indexOf("*/", pos + 2));
            pos = end < 0 ? n : end + 2;
        } else {
            break;
        }
    }
    return pos;
}

}  // namespace

void KyDbStatement::raise(sqlite3* db, int rc, const KyString& sql) {
    // With a connection, its own message and extended code are used; without one, SQLite's generic
    // text for rc. A null message falls back to that generic text.
    const char* msg = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    const int code = db ? sqlite3_extended_errcode(db) : rc;
    throw EFDDBEngineException(QString::fromUtf8(msg ? msg : sqlite3_errstr(rc)), code, sql);
}

void KyDbStatement::check(sqlite3* db, int rc, const KyString& sql) {
    // SQLITE_ROW and SQLITE_DONE are the success results of a step, so they pass here.
    if (rc != SQLITE_OK && rc != SQLITE_ROW && rc != SQLITE_DONE) raise(db, rc, sql);
}

void KyDbStatement::prepare(sqlite3* db, const KyString& sql) {
    finalize();
    const QByteArray text = sql.qt().toUtf8();
    int pos = 0;
    // false here means the text held only blanks and comments.
    if (!prepareNext(db, text, pos))
        throw EFDDBEngineException(QStringLiteral("The statement text is empty"), SQLITE_MISUSE,
                                   sql);
    // "SELECT 1; -- done" passes, but "SELECT 1; SELECT 2" is refused. The first statement is
    // finalized, so isPrepared becomes false.
    if (skipBlank(text, pos) < text.size()) {
        finalize();
        throw EFDDBEngineException(QStringLiteral("More than one statement in one query"),
                                   SQLITE_MISUSE, sql);
    }
}

bool KyDbStatement::prepareNext(sqlite3* db, const QByteArray& text, int& pos, int* start) {
    finalize();
    db_ = db;
    // The loop goes on when SQLite compiles nothing from the text it was given (a null handle). It
    // then retries from the tail.
    while (true) {
        pos = skipBlank(text, pos);
        if (start) *start = pos;
        if (pos >= text.size()) return false;
        const char* begin = text.constData() + pos;
        const char* tail = nullptr;
        const int rc = sqlite3_prepare_v2(db, begin, int(text.size()) - pos, &stmt_, &tail);
        if (rc != SQLITE_OK) {
            // The failing text runs from begin to tail. Length -1 reads up to the byte array's
            // terminating zero.
            const KyString failed = QString::fromUtf8(begin, tail ? int(tail - begin) : -1);
            finalize();
            raise(db, rc, failed);
        }
        // pos now points just behind the compiled statement's text.
        pos = int(tail - text.constData());
        if (stmt_) return true;  // null for a text of only comments
    }
}

void KyDbStatement::finalize() {
    if (stmt_) sqlite3_finalize(stmt_);
    stmt_ = nullptr;
    // The text buffers are sized for this statement's parameters, so they go with it.
    textBufs_.clear();
}

int KyDbStatement::paramCountGet() const {
    return stmt_ ? sqlite3_bind_parameter_count(stmt_) : 0;
}

KyString KyDbStatement::paramNameGet(int index) const {
    const char* name = sqlite3_bind_parameter_name(stmt_, index);
    if (!name || !*name) return {};
    // Plain '?' has no name and gives "".
    return QString::fromUtf8(name + 1);  // without the prefix character
}

void KyDbStatement::bind(int index, const KyVariant& value) {
    using K = KyVariant::Kind;
    int rc = SQLITE_OK;
    switch (value.kind()) {
        case K::Empty:
        case K::Null:
            rc = sqlite3_bind_null(stmt_, index);
            break;
        case K::Bool:
        case K::Int32:
        case K::UInt32:
        case K::Int64:
        case K::UInt64:
            bindInt64(index, value.asInt64());
            return;
        case K::Double:
            bindDouble(index, value.asDouble());
            return;
        case K::BinBuffer: {
            const KyBinBuffer b = value.asBinBuffer();
            // SQLITE_TRANSIENT makes the engine copy the blob, because b is gone when bind
            // returns.
            rc = sqlite3_bind_blob64(stmt_, index, b.constData(), sqlite3_uint64(b.size()),
                                     SQLITE_TRANSIENT);
            break;
        }
        default:
            // Text, date-times in their one stored form, and whatever else as text.
            bindText(index, value.asString().qt());
            return;
    }
    // The statement text is built only on failure, where the error needs it.
    if (rc != SQLITE_OK) raise(db_, rc, sqlGet());  // the text only when it is needed
}

void KyDbStatement::bindInt64(int index, int64_t value) {
    const int rc = sqlite3_bind_int64(stmt_, index, value);
    if (rc != SQLITE_OK) raise(db_, rc, sqlGet());
}

void KyDbStatement::bindDouble(int index, double value) {
    const int rc = sqlite3_bind_double(stmt_, index, value);
    if (rc != SQLITE_OK) raise(db_, rc, sqlGet());
}

void KyDbStatement::bindText(int index, const QString& text) {
    // Sized once per statement: the buffers never move while bound.
    if (textBufs_.empty()) textBufs_.resize(size_t(paramCountGet()) + 1);
    if (index < 1 || size_t(index) >= textBufs_.size()) {
        // Out of range: the engine's own error, with nothing of ours kept.
        const int rc = sqlite3_bind_text64(stmt_, index, "", 0, SQLITE_STATIC, SQLITE_UTF8);
        if (rc != SQLITE_OK) raise(db_, rc, sqlGet());
        return;
    }
    const std::string_view t = utf8Get(index, text);
    // SQLITE_STATIC makes the engine keep the pointer, so the buffer must not change until the
    // parameter is rebound or the statement is finalized.
    const int rc = sqlite3_bind_text64(stmt_, index, t.data(), sqlite3_uint64(t.size()),
                                       SQLITE_STATIC, SQLITE_UTF8);
    if (rc != SQLITE_OK) raise(db_, rc, sqlGet());
}

void KyDbStatement::bindUtf8(int index, const char* text, size_t bytes) {
    // Never a null pointer: the engine would bind NULL for an empty text.
    const int rc = sqlite3_bind_text64(stmt_, index, text ? text : "", sqlite3_uint64(bytes),
                                       SQLITE_STATIC, SQLITE_UTF8);
    if (rc != SQLITE_OK) raise(db_, rc, sqlGet());
}

void KyDbStatement::bindingsClear() {
    // With no statement there is nothing bound, and this does nothing.
    if (stmt_) sqlite3_clear_bindings(stmt_);
}

bool KyDbStatement::asciiCopy(const QString& s, char* to) {
    // Eight characters a step: bound texts are mostly ASCII (time stamps, names).
    const ushort* from = s.utf16();
    const qsizetype n = s.size();
    qsizetype i = 0;
    bool ascii = true;
#ifdef __SSE2__
    // Each group of eight UTF-16 units is ORed into high and packed to bytes with saturation. A
    // unit above 255 packs wrongly, but the copy is then dropped.
    __m128i high = _mm_setzero_si128();
    for (; i + 8 <= n; i += 8) {
        const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
        high = _mm_or_si128(high, w);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(to + i), _mm_packus_epi16(w, w));
    }
    // Keeps only the bits above 0x7f in each lane. For 'é' (0x00E9) the lane holds 0x0080, so
    // ascii becomes false.
    const __m128i beyond = _mm_and_si128(high, _mm_set1_epi16(short(0xff80)));
    ascii = _mm_movemask_epi8(_mm_cmpeq_epi16(beyond, _mm_setzero_si128())) == 0xffff;
#endif
    ushort rest = 0;
    for (; i < n; ++i) {
        rest |= from[i];
        to[i] = char(from[i]);
    }
    // rest covers the units left after the last full group of eight, or every unit when SSE2 is
    // absent.
    return ascii && rest < 0x80;
}

std::string_view KyDbStatement::utf8Get(int index, const QString& s) {
    std::string& buf = textBufs_[size_t(index)];
    // ASCII text has as many UTF-8 bytes as UTF-16 units, so the buffer is sized to s.size().
    // Otherwise it is refilled from toUtf8.
    buf.resize(size_t(s.size()));
    if (!asciiCopy(s, buf.data())) {
        const QByteArray u = s.toUtf8();
        buf.assign(u.constData(), size_t(u.size()));
    }
    return buf;
}

bool KyDbStatement::step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    // The text is read first, then the statement is rewound so it can run again, and only then is
    // the error thrown.
    const KyString sql = sqlGet();
    sqlite3_reset(stmt_);
    raise(db_, rc, sql);
}

void KyDbStatement::reset() {
    if (stmt_) sqlite3_reset(stmt_);
}

int KyDbStatement::columnCountGet() const {
    return stmt_ ? sqlite3_column_count(stmt_) : 0;
}

KyString KyDbStatement::columnNameGet(int col) const {
    return QString::fromUtf8(sqlite3_column_name(stmt_, col));
}

QByteArray KyDbStatement::columnDeclTypeGet(int col) const {
    const char* t = sqlite3_column_decltype(stmt_, col);
    // Uppercased, so "integer" becomes "INTEGER". A column with no declared type, such as an
    // expression, gives an empty array.
    return t ? QByteArray(t).toUpper() : QByteArray();
}

int KyDbStatement::columnStorageGet(int col) const {
    return sqlite3_column_type(stmt_, col);
}

QString KyDbStatement::textFromUtf8(const char* p, qsizetype bytes) {
    static constexpr char kBom[] = "\xEF\xBB\xBF";
    qsizetype boms = 0;
    while (bytes - 3 * boms >= 3 && std::memcmp(p + 3 * boms, kBom, 3) == 0) ++boms;
    if (boms == 0) return QString::fromUtf8(p, bytes);
    return QString(boms, QChar(0xFEFF)) + QString::fromUtf8(p + 3 * boms, bytes - 3 * boms);
}

KyVariant KyDbStatement::columnValueGet(int col) const {
    switch (sqlite3_column_type(stmt_, col)) {
        case SQLITE_INTEGER:
            // The cast to long long picks the 64-bit integer constructor.
            return KyVariant((long long)sqlite3_column_int64(stmt_, col));
        case SQLITE_FLOAT:
            return KyVariant(sqlite3_column_double(stmt_, col));
        case SQLITE_TEXT: {
            const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, col));
            return KyVariant(KyString(textFromUtf8(p, sqlite3_column_bytes(stmt_, col))));
        }
        case SQLITE_BLOB: {
            const auto* p = static_cast<const char*>(sqlite3_column_blob(stmt_, col));
            return KyVariant(KyBinBuffer(QByteArray(p, sqlite3_column_bytes(stmt_, col))));
        }
        default:
            // SQLITE_NULL, and any storage class not listed, becomes null.
            return KyVariant::null;
    }
}

int KyDbStatement::changesGet() const {
    // Counts the rows changed by the connection's most recent statement, which need not be this
    // one.
    return db_ ? sqlite3_changes(db_) : 0;
}

KyString KyDbStatement::sqlGet() const {
    const char* s = stmt_ ? sqlite3_sql(stmt_) : nullptr;
    // An unprepared statement gives an empty text.
    return s ? QString::fromUtf8(s) : QString();
}
