#pragma once
// Filters turned into SQL for one statement: each condition with a named placeholder
// for every value, and the values to bind. No value text ever enters the SQL, and only
// the aliases and columns the caller allows do.
#include "core/data/KyDbFilterSqlNames.h"
#include "kycore/KyString.h"
#include "kycore/KyVariant.h"

class KyDbFilterBuilder;
class KyDbFilterElement;

class KyDbFilterSql {
public:
    struct Condition {
        KyString sql;           // empty for an empty filter
        KyStringArray aliases;  // the table aliases the condition names, in order of use
    };

    // Renders the filter's condition. Placeholders are numbered on from those of the
    // conditions added before (:f1, :f2, ...), so that several filters can share one
    // statement; the names cannot clash with the statement's own (:sid, :dtable, ...).
    // An empty literal stays NULL, a list becomes (:f1,:f2,...). Throws on an incomplete
    // filter or a field outside allowed, and then adds no value.
    Condition conditionAdd(const KyDbFilterBuilder& filter, const KyDbFilterSqlNames& allowed);

    size_t paramsCountGet() const { return values_.size(); }
    // The placeholder of value i, with its colon.
    static KyString paramNameGet(size_t i);
    // The values in placeholder order, each an Int64, Double, String or BinBuffer
    // (booleans as 1 and 0, date-times as their stored text).
    const KyVariantArray& paramValuesGet() const { return values_; }

private:
    KyVariantArray values_;
};
