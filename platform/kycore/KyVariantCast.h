#pragma once
// Conversions between KyVariant and the C++ types of reflected members, so
// that class tables can bind plain member functions (`get_name`, `evtPost`)
// and reflection converts the arguments and results.
#include <type_traits>

#include "kycore/KyVariant.h"

template <class T>
struct KyIsIntfPtr : std::false_type {};
template <class T>
struct KyIsIntfPtr<KyIntfPtr<T>> : std::true_type {
    using Intf = T;
};

// The value of v as a T (in the current locale for text).
template <class T>
T kyVariantTo(const KyVariant& v) {
    if constexpr (std::is_same_v<T, KyVariant>)
        return v;
    else if constexpr (std::is_same_v<T, KyString>)
        return v.asString();
    else if constexpr (std::is_same_v<T, bool>)
        return v.asBool();
    else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>)
        return T(v.asInt64());
    else if constexpr (std::is_integral_v<T>)
        return T(v.asUInt64());
    else if constexpr (std::is_floating_point_v<T>)
        return T(v.asDouble());
    else if constexpr (std::is_same_v<T, KyStringArray>)
        return v.asStringArray();
    else if constexpr (std::is_same_v<T, KyBinBuffer>)
        return v.asBinBuffer();
    else if constexpr (std::is_same_v<T, KyDateTime>)
        return v.asDateTime();
    else if constexpr (std::is_same_v<T, KyVariantArray>)
        return v.items();
    else if constexpr (KyIsIntfPtr<T>::value)
        return v.asIntf<typename KyIsIntfPtr<T>::Intf>();
    else
        static_assert(sizeof(T) == 0, "no KyVariant conversion for this type");
}

// The type name that property tables show for a T.
template <class T>
KyString kyTypeNameOf() {
    if constexpr (std::is_same_v<T, void>)
        return "void";
    else if constexpr (std::is_same_v<T, KyVariant>)
        return "KyVariant";
    else if constexpr (std::is_same_v<T, KyString>)
        return "KyString";
    else if constexpr (std::is_same_v<T, bool>)
        return "bool";
    else if constexpr (std::is_integral_v<T>)
        return KyString::format("%sint%d", std::is_signed_v<T> ? "" : "u", int(sizeof(T) * 8));
    else if constexpr (std::is_floating_point_v<T>)
        return "double";
    else if constexpr (std::is_same_v<T, KyStringArray>)
        return "KyStringArray";
    else if constexpr (std::is_same_v<T, KyBinBuffer>)
        return "KyBinBuffer";
    else if constexpr (std::is_same_v<T, KyDateTime>)
        return "KyDateTime";
    else if constexpr (std::is_same_v<T, KyVariantArray>)
        return "KyVariantArray";
    else if constexpr (KyIsIntfPtr<T>::value)
        return "KyBaseIntfPtr";
    else
        static_assert(sizeof(T) == 0, "no KyVariant conversion for this type");
}
