#pragma once
// A data set that lives only in memory: fields are defined in code, rows are
// appended and edited locally. An active index keeps the rows in key order;
// unique indexes refuse duplicates. Closing empties the table.
#include "db/TFDDataSet.h"

class TFDMemTable : public TFDDataSet {
public:
    using TFDDataSet::TFDDataSet;

    // Field definitions; only while the table is closed.
    TField* fieldDefAdd(const KyString& name, TFieldType type, int size = 0);
    // Takes lookupResultField of the lookupDs row whose lookupKeyFields equal
    // this row's keyFields (';'-separated for several).
    TField* lookupFieldAdd(const KyString& name, TFieldType type, int size,
                           const KyString& keyFields, TDataSet* lookupDs,
                           const KyString& lookupKeyFields, const KyString& lookupResultField);
    // Filled by OnCalcFields.
    TField* calcFieldAdd(const KyString& name, TFieldType type, int size = 0);
    void fieldDefsClear() { fieldsClear(); }

    // fields: names separated by ';'; options: TFDSortOption.
    void indexAdd(const KyString& name, const KyString& fields, unsigned options);
    KyString IndexName() const { return indexActiveGet(); }
    void SetIndexName(const KyString& name) { indexActiveSet(name); }

protected:
    void structureCopy(TDataSet* src) override;
};
