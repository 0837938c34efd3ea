/*
 * Fills a string map from a data set's rows. Each key is one field's text, and each value is
 * another field's text, or null when no value field is named.
 */
#include "db/KyDbUtilities.h"

#include "db/KyDsControlsLocker.h"
#include "db/TField.h"

namespace KyUtilities {

void dataSetToStringMap(KyStringIndexedMap& map, TDataSet* ds, const KyString& keyField, bool keep,
                        const KyString& valueField) {
    // A null or empty data set leaves the map unchanged.
    if (!ds || ds->IsEmpty()) return;
    TField* key = ds->FieldByName(keyField);
    TField* value = valueField.isEmpty() ? nullptr : ds->FieldByName(valueField);
    // The locker is held through the whole cursor walk.
    KyDsControlsLocker locker(ds);
    for (ds->First(); !ds->Eof(); ds->Next()) {
        const KyString k = key->AsString();
        // With keep set, a key already in the map keeps its entry, so the first value found wins.
        if (keep && map.itemExists(k)) continue;
        map.itemAdd(k, value ? KyVariant(value->AsString()) : KyVariant::null, true);
    }
}

}  // namespace KyUtilities
