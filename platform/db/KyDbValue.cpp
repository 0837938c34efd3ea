/*
 * Puts values into the variant kind of a field type and orders any two values, for use by fields,
 * parameters, indexes and look-ups. coerce returns the value unchanged for untyped fields and
 * otherwise converts it by type group. compare first orders values by the class that rank gives,
 * and only values in the same class are compared by value.
 */
#include "db/KyDbValue.h"

namespace KyDbValue {

namespace {

// Classes in sort order: empty, then booleans and numbers, then anything else as text, then
// date-times.
int rank(const KyVariant& v) {
    using K = KyVariant::Kind;
    if (v.isEmpty()) return 0;
    if (v.kind() == K::Bool || v.isNumeric()) return 1;
    if (v.kind() == K::DateTime) return 3;
    return 2;
}

}  // namespace

KyVariant coerce(const KyVariant& v, TFieldType type) {
    using K = KyVariant::Kind;
    if (v.kind() == K::Empty || v.isNull()) return KyVariant::null;
    if (type == ftUnknown || type == ftVariant) return v;
    if (type == ftBoolean) return KyVariant(v.asBool());
    if (fieldTypeIsReal(type)) return KyVariant(v.asDouble());
    if (fieldTypeIsNumeric(type)) {
        // The cast truncates toward zero, so 2.7 stored for an integer field becomes 2.
        if (v.kind() == K::Double) return KyVariant((long long)v.asDouble());
        return KyVariant((long long)v.asInt64());
    }
    if (fieldTypeIsDateTime(type)) {
        if (v.kind() == K::DateTime) return v;
        if (v.kind() == K::Double) return KyVariant(KyDateTime::fromTDateTime(v.asDouble()));
        const KyDateTime dt = KyDateTime::fromText(v.asString());
        return dt.isValid() ? KyVariant(dt) : KyVariant(v.asString());
    }
    if (type == ftBlob || type == ftBytes || type == ftVarBytes) return KyVariant(v.asBinBuffer());
    return KyVariant(v.asString());
}

int compare(const KyVariant& a, const KyVariant& b) {
    using K = KyVariant::Kind;
    const int ra = rank(a), rb = rank(b);
    if (ra != rb) return ra < rb ? -1 : 1;
    switch (ra) {
        case 0:
            return 0;
        case 1: {
            // One double makes both compare as doubles, so 2 against 2.5 gives -1 instead of 2
            // against 2.
            if (a.kind() == K::Double || b.kind() == K::Double) {
                const double x = a.asDouble(), y = b.asDouble();
                return x < y ? -1 : (y < x ? 1 : 0);
            }
            const int64_t x = a.asInt64(), y = b.asInt64();
            return x < y ? -1 : (y < x ? 1 : 0);
        }
        case 3: {
            const KyDateTime x = a.asDateTime(), y = b.asDateTime();
            return x < y ? -1 : (y < x ? 1 : 0);
        }
        default: {
            const int c = a.asString().qt().compare(b.asString().qt());
            return c < 0 ? -1 : (c > 0 ? 1 : 0);
        }
    }
}

}  // namespace KyDbValue
