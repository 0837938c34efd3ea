#include "core/data/KyUtilities.h"

#include "core/data/KyDsControlsLocker.h"
#include "db/TDataSet.h"
#include "kycore/KyPath.h"

namespace KyUtilities {

KyString safeStringMake(const KyString& text) {
    return KyPath::makeSafe(text, ";.\\-\\s", "_");
}

void dataSetToStringMap(KyStringIndexedMap& map, TDataSet* ds, const KyString& keyField, bool keep,
                        const KyString& valueField) {
    if (!ds || ds->IsEmpty()) return;
    TField* key = ds->FieldByName(keyField);
    TField* value = valueField.isEmpty() ? nullptr : ds->FieldByName(valueField);
    KyDsControlsLocker locker(ds);
    for (ds->First(); !ds->Eof(); ds->Next()) {
        const KyString k = key->AsString();
        if (keep && map.itemExists(k)) continue;
        map.itemAdd(k, value ? KyVariant(value->AsString()) : KyVariant::null, true);
    }
}

}  // namespace KyUtilities
