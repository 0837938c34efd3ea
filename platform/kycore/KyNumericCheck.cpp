/*
 * Raises a KyException naming the value when an unsigned value lies outside the inclusive range
 * min..max.
 */
#include "kycore/KyNumericCheck.h"

#include "kycore/KyException.h"

void KyNumericCheck::checkRangeUInteger(unsigned long long min, unsigned long long max,
                                        unsigned long long value, const KyString& name) {
    if (value >= min && value <= max) return;
    throw KyException("%s is out of range: %s", name,
                      KyString::format("%u not in %u..%u", value, min, max));
}
