/*
 * Sorts field types into groups for typed access and display. The real types are a subset of the
 * numeric ones. ftBoolean, the date-time types and the binary types are not numeric.
 */
#include "db/TFieldType.h"

bool fieldTypeIsReal(TFieldType t) {
    return t == ftFloat || t == ftCurrency || t == ftSingle || t == ftExtended || t == ftBCD ||
           t == ftFMTBcd;
}

// Numeric types that are not real count as integer types for TField's reads, ftAutoInc among them.
bool fieldTypeIsNumeric(TFieldType t) {
    switch (t) {
        case ftSmallint:
        case ftInteger:
        case ftWord:
        case ftLargeint:
        case ftLongWord:
        case ftShortint:
        case ftByte:
        case ftFloat:
        case ftCurrency:
        case ftSingle:
        case ftExtended:
        case ftBCD:
        case ftFMTBcd:
        case ftAutoInc:
            return true;
        default:
            return false;
    }
}

// Text types, ftGuid included, let TField read a stored text cell's bytes directly.
bool fieldTypeIsText(TFieldType t) {
    switch (t) {
        case ftString:
        case ftFixedChar:
        case ftWideString:
        case ftFixedWideChar:
        case ftMemo:
        case ftWideMemo:
        case ftGuid:
            return true;
        default:
            return false;
    }
}

// Together with the numeric types, these are the types that have a display format.
bool fieldTypeIsDateTime(TFieldType t) {
    return t == ftDate || t == ftTime || t == ftDateTime || t == ftTimeStamp;
}
