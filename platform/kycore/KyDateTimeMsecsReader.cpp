#include "kycore/KyDateTimeMsecsReader.h"

#include <QDateTime>

#include "kycore/KyDateTimeStoredForm.h"

namespace {
constexpr qint64 kMsPerHour = 3600000;
constexpr qint64 kMsPerDay = 24 * kMsPerHour;
constexpr qint64 kJulianDayOfEpoch = 2440588;  // 1970-01-01

// The offset of local time from UTC throughout the hour `hour` of `date`, when its first and
// last millisecond are both local times that exist and share one offset.
std::optional<qint64> hourOffsetMs(const QDate& date, int hour) {
    const QTime first(hour, 0), last(hour, 59, 59, 999);
    const QDateTime a(date, first), b(date, last);
    if (!a.isValid() || !b.isValid() || a.time() != first || b.time() != last) return {};
    if (a.offsetFromUtc() != b.offsetFromUtc()) return {};
    return qint64(a.offsetFromUtc()) * 1000;
}
}  // namespace

std::optional<qint64> KyDateTimeMsecsReader::read(const char* utf8, qsizetype bytes) {
    int v[7];
    if (!KyDateTimeStoredForm::partsRead(utf8, bytes, v)) return {};
    const QDate date(v[0], v[1], v[2]);
    if (!date.isValid() || !QTime::isValid(v[3], v[4], v[5], v[6])) return {};
    const qint64 local = (date.toJulianDay() - kJulianDayOfEpoch) * kMsPerDay +
                         v[3] * kMsPerHour + (v[4] * 60 + v[5]) * 1000 + v[6];
    const qint64 hour = (local - (local % kMsPerHour + kMsPerHour) % kMsPerHour) / kMsPerHour;
    if (hour != hour_) {
        hour_ = hour;
        offsetMs_ = hourOffsetMs(date, v[3]);
    }
    if (!offsetMs_) return {};
    return local - *offsetMs_;
}
