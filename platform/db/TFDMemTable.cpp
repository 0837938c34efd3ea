/*
 * Thin wrappers over the base data set's field and index registry. Each add states the field's
 * kind (data, lookup or calculated), and structureCopy rebuilds the data fields from another data
 * set.
 */
#include "db/TFDMemTable.h"

TField* TFDMemTable::fieldDefAdd(const KyString& name, TFieldType type, int size) {
    return fieldAdd(name, type, size, fkData);
}

TField* TFDMemTable::lookupFieldAdd(const KyString& name, TFieldType type, int size,
                                    const KyString& keyFields, TDataSet* lookupDs,
                                    const KyString& lookupKeyFields,
                                    const KyString& lookupResultField) {
    TField* f = fieldAdd(name, type, size, fkLookup);
    // The four lookup settings are stored on the field as given; nothing here checks that the
    // named fields exist.
    f->lookupDs_ = lookupDs;
    f->keyFields_ = keyFields;
    f->lookupKeyFields_ = lookupKeyFields;
    f->lookupResult_ = lookupResultField;
    return f;
}

TField* TFDMemTable::calcFieldAdd(const KyString& name, TFieldType type, int size) {
    return fieldAdd(name, type, size, fkCalculated);
}

void TFDMemTable::indexAdd(const KyString& name, const KyString& fields, unsigned options) {
    indexDefAdd(name, fields, options);
}

void TFDMemTable::structureCopy(TDataSet* src) {
    // Closing first lets the fields be cleared. Only the name, type and size of each source field
    // are taken, and each copy becomes a data field whatever kind it had in src.
    Close();
    fieldsClear();
    for (int i = 0; i < src->FieldCount(); ++i) {
        const TField* f = src->Fields(i);
        fieldAdd(f->FieldName(), f->DataType(), f->Size(), fkData);
    }
}
