#pragma once
// The table aliases and columns that a filter may name when it is turned into SQL.
#include <QSet>
#include <vector>

#include "kycore/KyString.h"

class KyDbFilterSqlNames {
public:
    // Allows this alias (exactly) with these columns.
    KyDbFilterSqlNames& aliasAdd(const KyString& alias, const KyStringArray& columns);
    // Allows every alias made of the prefix and a decimal number (t1, t2, ...) with these
    // columns.
    KyDbFilterSqlNames& aliasPrefixAdd(const KyString& prefix, const KyStringArray& columns);
    bool isAllowed(const KyString& alias, const KyString& column) const;

private:
    struct Entry {
        KyString alias;
        bool isPrefix;
        QSet<QString> columns;
    };
    std::vector<Entry> entries_;
};
