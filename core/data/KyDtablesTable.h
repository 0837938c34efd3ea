#pragma once
// The data tables a browser model offers for its selection: id, name and
// description as dtables holds them, and the description in the language shown
// (computed, so a language change needs no refill). Unique by name, in name order.
#include <cstdint>

#include "db/TFDMemTable.h"
#include "kycore/KyString.h"

class KyDtablesTable : public TFDMemTable {
public:
    explicit KyDtablesTable(TComponent* owner);

    // One row; call between Open and the end of a KyDsControlsLocker's scope.
    void rowAppend(int64_t id, const KyString& name, const KyString& description);

    TField* const id;
    TField* const name;
    TField* const description;
    TField* const descriptionI18n;
};
