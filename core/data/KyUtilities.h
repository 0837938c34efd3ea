#pragma once
// Utility functions of the stored data (the namespace is shared with the
// framework's own utilities).
#include "kycore/KyBinBuffer.h"
#include "kycore/KyString.h"

class TDataSet;

namespace KyUtilities {

// Applies column descriptions (fields "name", "full_name", "unit", "fmt", "fmtalt",
// one row per column) to the fields of data: each described field is shown, labelled
// "##<full_name>## [##<unit>##]##" (the full name alone without a unit) and, when
// "fmt" is not null, given "fmtalt" or else "fmt" as its display format (numeric and
// date-time fields only). With hide, and descriptions to apply, every field is hidden
// first. A description whose field data lacks is skipped, or with raise throws.
void colInfosApply(TDataSet* colInfos, TDataSet* data, bool raise, bool hide);
// Such a label in the current language: the pieces between the markers translated one by
// one and the markers dropped; a text without markers is translated whole.
KyString colLabelTranslate(const KyString& label);

// "a;b" of a full id "a;b;...": its first two parts; empty with fewer than two.
KyString essentialIdFromFullId(const KyString& fullId);

// A data set's fields and rows in the data access layer's own stream form, and back:
// dataSetFromBinBuffer closes and reopens ds (emptying a memory table), then loads
// the bytes when there are any. Both take data sets of the data access layer only.
KyBinBuffer dataSetToBinBuffer(TDataSet* ds);
void dataSetFromBinBuffer(const KyBinBuffer& bytes, TDataSet* ds);

}  // namespace KyUtilities
