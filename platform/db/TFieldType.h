#pragma once
// Field types, field kinds, data-set states and data-set events of the data
// access layer. The field type enumeration is part of public interfaces (the
// filter field descriptions carry it), so its names are fixed.
#include <cstdint>

enum TFieldType : uint8_t {
    ftUnknown,
    ftString,
    ftFixedChar,
    ftWideString,
    ftFixedWideChar,
    ftSmallint,
    ftInteger,
    ftWord,
    ftLargeint,
    ftLongWord,
    ftShortint,
    ftByte,
    ftFloat,
    ftCurrency,
    ftSingle,
    ftExtended,
    ftBCD,
    ftFMTBcd,
    ftAutoInc,
    ftBoolean,
    ftDate,
    ftTime,
    ftDateTime,
    ftTimeStamp,
    ftBytes,
    ftVarBytes,
    ftBlob,
    ftMemo,
    ftWideMemo,
    ftGuid,
    ftVariant,
    ftObject,
    ftArray,
    ftInterface
};

// Where a field's value comes from: the row itself, another data set looked
// up by key, or the data set's calculation handler.
enum TFieldKind : uint8_t { fkData, fkLookup, fkCalculated };

enum TDataSetState : uint8_t { dsInactive, dsBrowse, dsEdit, dsInsert, dsCalcFields };

// What a data source hears: the whole set changed (open, close, refresh, a
// posted row), one row changed in place, the cursor moved, the state changed.
enum TDataEvent : uint8_t { deDataSetChange, deRecordChange, deDataSetScroll, deUpdateState };

// Options of TFDDataSet::CopyDataSet.
enum TFDCopyDataOption : uint8_t {
    coStructure = 1,  // take the source's fields first
    coRestart = 2,    // copy from the source's first row (else from its current row)
    coAppend = 4,     // append the rows
    coEdit = 8,       // a row whose unique key exists updates that row
    coRefresh = 16    // accepted; rows are always fully copied
};

// Options of an index of a memory table.
enum TFDSortOption : uint8_t { soUnique = 1, soPrimary = 2, soDistinct = 4, soDescending = 8 };

bool fieldTypeIsNumeric(TFieldType t);
// The types whose values are read as reals (floating point, currency, BCD).
bool fieldTypeIsReal(TFieldType t);
bool fieldTypeIsText(TFieldType t);
bool fieldTypeIsDateTime(TFieldType t);
