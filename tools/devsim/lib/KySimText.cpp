/*
 * Formats readings into the string lists the views bind. number picks the decimals from the size,
 * and the three list builders wrap its text with the unit; withMultiplier also scales by a
 * thousand.
 */
#include "tools/devsim/lib/KySimText.h"

#include <cmath>

KyString KySimText::number(double value) {
    double a = std::fabs(value);
    // For example, 123.456 has a magnitude of at least 100, so it gets one decimal and becomes
    // "123.5"; 0.5 gets three and becomes "0.500".
    int decimals = a >= 1000 ? 0 : a >= 100 ? 1 : a >= 10 ? 2 : 3;
    return QString::number(value, 'f', decimals);
}

KyStringArray KySimText::withMultiplier(double value, const KyString& unit) {
    KyString mul;
    if (std::fabs(value) >= 1000) {
        value /= 1000;
        mul = QStringLiteral("×10³");
    }
    KyString v = number(value);
    KyString full = mul.isEmpty() ? v + " " + unit : v + " " + mul + " " + unit;
    return {full, v, mul, unit};
}

KyStringArray KySimText::withUnit(double value, const KyString& unit) {
    KyString v = number(value);
    return {v + " " + unit, v, unit};
}

KyStringArray KySimText::valueUnit(double value, const KyString& unit) {
    return {number(value), unit};
}
