#pragma once
// All rows of one table, ordered by IndexFieldNames (field names separated by
// ';'). Table and field names must be plain identifiers.
#include "db/TFDQuery.h"

class TFDTable : public TFDQuery {
public:
    using TFDQuery::TFDQuery;
    const KyString& TableName() const { return table_; }
    void SetTableName(const KyString& name);
    const KyString& IndexFieldNames() const { return order_; }
    void SetIndexFieldNames(const KyString& names);

private:
    void sqlBuild();
    KyString table_;
    KyString order_;
};
