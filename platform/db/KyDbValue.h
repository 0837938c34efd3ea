#pragma once
// Value rules shared by fields and parameters: a value given for a field type
// is turned into that type's variant kind, and values compare in one order
// (null first, then numbers, texts, date-times) for indexes and look-ups.
#include "db/TFieldType.h"
#include "kycore/KyVariant.h"

namespace KyDbValue {

// The value as the type's kind: integers as 64-bit, floats as double, booleans,
// date-times as KyDateTime (from the stored text or a TDateTime), texts, bytes.
// Empty becomes null; text that is no date-time stays text.
KyVariant coerce(const KyVariant& v, TFieldType type);
// <0, 0, >0.
int compare(const KyVariant& a, const KyVariant& b);

}  // namespace KyDbValue
