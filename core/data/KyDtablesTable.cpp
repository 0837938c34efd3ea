/*
 * Holds id, name and description rows in memory, with a translated description computed for each
 * row, kept unique and ordered by name through its primary index.
 */
#include "core/data/KyDtablesTable.h"

#include "kycore/KyStringI18n.h"

KyDtablesTable::KyDtablesTable(TComponent* owner)
    : TFDMemTable(owner),
      id(fieldDefAdd("id", ftLargeint)),
      name(fieldDefAdd("name", ftWideString, 32)),
      description(fieldDefAdd("description", ftWideString, 256)),
      descriptionI18n(calcFieldAdd("descriptionI18n", ftWideString, 128)) {
    nameSet("tblDtables_");
    description->SetDisplayLabel("Data Type");
    indexAdd("name_PK", "name", soUnique | soPrimary | soDistinct);
    SetIndexName("name_PK");
    // Recomputed whenever the dataset calculates fields, so the translation is never stored with
    // the row.
    OnCalcFields = [this](TDataSet*) {
        descriptionI18n->SetAsString(KyStringI18n::translate(description->AsString()));
    };
}

void KyDtablesTable::rowAppend(int64_t rowId, const KyString& rowName,
                               const KyString& rowDescription) {
    Append();
    id->SetAsLargeInt(rowId);
    name->SetAsString(rowName);
    description->SetAsString(rowDescription);
    // Post saves the appended row.
    Post();
}
