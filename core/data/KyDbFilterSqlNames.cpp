/*
 * Builds a list of allowed alias and column pairs. Each entry matches aliases in one of three
 * ways: exactly, by a prefix followed by digits, or as any ASCII letters-and-digits name outside
 * an exclusion set. isAllowed scans the entries in the order they were added and grants a pair as
 * soon as one entry matches both alias and column. An entry whose alias matches but which lacks
 * the column lets the scan go on.
 */
#include "core/data/KyDbFilterSqlNames.h"

#include <cstring>

KyDbFilterSqlNames& KyDbFilterSqlNames::aliasAdd(const KyString& alias,
                                                 const KyStringArray& columns) {
    entries_.push_back({alias, Entry::exact, columns, {}});
    return *this;
}

KyDbFilterSqlNames& KyDbFilterSqlNames::aliasPrefixAdd(const KyString& prefix,
                                                       const KyStringArray& columns) {
    entries_.push_back({prefix, Entry::numbered, columns, {}});
    return *this;
}

KyDbFilterSqlNames& KyDbFilterSqlNames::aliasAnyAdd(const KyStringArray& excluded,
                                                    const KyStringArray& columns) {
    entries_.push_back({{}, Entry::any, columns, {}});
    // SQL names are case-insensitive: "S" would stand for "s".
    for (const KyString& x : excluded) entries_.back().excluded.insert(x.qt().toLower());
    return *this;
}

bool KyDbFilterSqlNames::Entry::hasColumn(const KyString& column) const {
    const QString& c = column.qt();
    // Columns match exactly and case-sensitively; the size and last-character tests only reject
    // most mismatches before the memcmp.
    for (const KyString& name : columns)
        if (name.qt().size() == c.size() && (c.isEmpty() || name.qt().back() == c.back()) &&
            std::memcmp(name.qt().constData(), c.constData(), size_t(c.size()) * 2) == 0)
            return true;
    return false;
}

namespace {
bool isNumbered(const QString& alias, const QString& prefix) {
    // With prefix 't', the aliases 't1' and 't12' match, but 't' and 't1x' do not: at least one
    // digit must follow.
    if (alias.size() <= prefix.size() || !alias.startsWith(prefix)) return false;
    for (qsizetype i = prefix.size(); i < alias.size(); ++i)
        if (alias[i] < '0' || alias[i] > '9') return false;
    return true;
}

bool isLettersAndDigits(const QString& alias) {
    // Only ASCII letters and digits count, and an empty alias never matches an any entry.
    if (alias.isEmpty()) return false;
    for (QChar c : alias)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    return true;
}
}  // namespace

bool KyDbFilterSqlNames::isAllowed(const KyString& alias, const KyString& column) const {
    for (const auto& e : entries_) {
        const QString& a = alias.qt();
        const bool match = e.kind == Entry::exact ? alias == e.alias
                           : e.kind == Entry::numbered
                               ? isNumbered(a, e.alias.qt())
                               : isLettersAndDigits(a) && !e.excluded.contains(a.toLower());
        if (match && e.hasColumn(column)) return true;
    }
    return false;
}
