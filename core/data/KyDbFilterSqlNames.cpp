#include "core/data/KyDbFilterSqlNames.h"

KyDbFilterSqlNames& KyDbFilterSqlNames::aliasAdd(const KyString& alias,
                                                 const KyStringArray& columns) {
    entries_.push_back({alias, false, QSet<QString>(columns.begin(), columns.end())});
    return *this;
}

KyDbFilterSqlNames& KyDbFilterSqlNames::aliasPrefixAdd(const KyString& prefix,
                                                       const KyStringArray& columns) {
    entries_.push_back({prefix, true, QSet<QString>(columns.begin(), columns.end())});
    return *this;
}

namespace {
bool isNumbered(const QString& alias, const QString& prefix) {
    if (alias.size() <= prefix.size() || !alias.startsWith(prefix)) return false;
    for (qsizetype i = prefix.size(); i < alias.size(); ++i)
        if (alias[i] < '0' || alias[i] > '9') return false;
    return true;
}
}  // namespace

bool KyDbFilterSqlNames::isAllowed(const KyString& alias, const KyString& column) const {
    for (const auto& e : entries_) {
        const bool match = e.isPrefix ? isNumbered(alias.qt(), e.alias.qt()) : alias == e.alias;
        if (match && e.columns.contains(column.qt())) return true;
    }
    return false;
}
