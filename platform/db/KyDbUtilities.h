#pragma once
// The data access layer's utility functions (the namespace is shared with the
// framework's and the GUI's utilities).
#include "kycore/KyStringIndexedMap.h"

class TDataSet;

namespace KyUtilities {

// Adds one item per row of ds, in row order: the key field's text as key, the
// value field's text as value (null when valueField is empty). With keep set,
// a key already in the map keeps its value (the first row wins); otherwise a
// later row replaces it. An empty (or no) data set changes nothing; a field
// name the data set lacks throws. The data set ends on the row it was on.
void dataSetToStringMap(KyStringIndexedMap& map, TDataSet* ds, const KyString& keyField, bool keep,
                        const KyString& valueField);

}  // namespace KyUtilities
