#pragma once
// Reads a filter's criteria text back into a filter tree.
#include "kycore/KyString.h"

class KyDbFilterBuilder;

class KySqlFilterParser {
public:
    // Parses the whole text and builds its tree in builder; throws KyException on error.
    static bool parse(const KyString& criteria, KyDbFilterBuilder& builder);

private:
    // From syntax tree to filter elements (sets a field's parts without reading them
    // back from text).
    struct Conversion;
};
