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
    // Allows every alias of ASCII letters and digits except those named in excluded (in
    // any letter case), with these columns.
    KyDbFilterSqlNames& aliasAnyAdd(const KyStringArray& excluded, const KyStringArray& columns);
    bool isAllowed(const KyString& alias, const KyString& column) const;

private:
    struct Entry {
        enum Kind { exact, numbered, any };
        KyString alias;  // the alias, the prefix, or nothing for any
        Kind kind;
        // A statement's own columns are few and short: a scan that compares lengths
        // first finds one sooner than a hash of it.
        KyStringArray columns;
        QSet<QString> excluded;  // lower case
        bool hasColumn(const KyString& column) const;
    };
    std::vector<Entry> entries_;
};
