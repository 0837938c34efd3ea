#pragma once
// Range checks that raise the framework's range error, naming the checked value.
#include "kycore/KyString.h"

class KyNumericCheck {
public:
    // Throws KyException "<name> is out of range: <value> not in <min>..<max>" unless
    // min <= value <= max.
    static void checkRangeUInteger(unsigned long long min, unsigned long long max,
                                   unsigned long long value, const KyString& name);
};
