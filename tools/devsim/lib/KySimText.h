#pragma once
// Display texts of readings as the instruments send them: indexed string
// lists ("…StrMulti") whose items the views bind one by one.
#include "kycore/KyString.h"

class KySimText {
public:
    // The value with as many decimals as four significant digits need (at most 3).
    static KyString number(double value);
    // [full text, value, multiplier, unit]; values from 1000 up are scaled by
    // the multiplier "×10³".
    static KyStringArray withMultiplier(double value, const KyString& unit);
    // [full text, value, unit].
    static KyStringArray withUnit(double value, const KyString& unit);
    // [value, unit].
    static KyStringArray valueUnit(double value, const KyString& unit);
};
