#pragma once
// The stored form of a time stamp, "yyyy-MM-dd HH:mm:ss.zzz" (or its leading 10, 16
// or 19 characters), taken apart without Qt's format parser.
#include <QChar>
#include <type_traits>

namespace KyDateTimeStoredForm {

// Year, month, day, hour, minute, second, millisecond; false for any other text. Ch is
// QChar or char (UTF-8 bytes). Ranges are not checked.
template <class Ch>
inline bool partsRead(const Ch* p, qsizetype n, int (&parts)[7]) {
    if (n != 10 && n != 16 && n != 19 && n != 23) return false;
    const auto at = [p](qsizetype i) -> char16_t {
        if constexpr (std::is_same_v<Ch, QChar>)
            return p[i].unicode();
        else
            return static_cast<unsigned char>(p[i]);
    };
    const auto digits = [&](qsizetype from, int count, int& out) {
        int v = 0;
        for (qsizetype i = from; i < from + count; ++i) {
            if (at(i) < u'0' || at(i) > u'9') return false;
            v = v * 10 + (at(i) - u'0');
        }
        out = v;
        return true;
    };
    parts[3] = parts[4] = parts[5] = parts[6] = 0;
    if (!digits(0, 4, parts[0]) || at(4) != u'-' || !digits(5, 2, parts[1]) || at(7) != u'-' ||
        !digits(8, 2, parts[2]))
        return false;
    if (n >= 16 &&
        (at(10) != u' ' || !digits(11, 2, parts[3]) || at(13) != u':' || !digits(14, 2, parts[4])))
        return false;
    if (n >= 19 && (at(16) != u':' || !digits(17, 2, parts[5]))) return false;
    return n != 23 || (at(19) == u'.' && digits(20, 3, parts[6]));
}

}  // namespace KyDateTimeStoredForm
