#pragma once
// Local date and time with millisecond precision. Its text form
// "YYYY-MM-DD HH:MM:SS.SSS" is the one form stored everywhere.
#include <QDateTime>

#include "kycore/KyString.h"

// Days since 1899-12-30 00:00, the fractional part being the time of day.
using TDateTime = double;

class KyDateTime {
public:
    KyDateTime() = default;  // invalid
    explicit KyDateTime(const QDateTime& dt) : dt_(dt) {}
    KyDateTime(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0);

    static KyDateTime now();
    // Accepts the stored text form, with or without milliseconds, and ISO "T".
    // Invalid text gives an invalid value.
    static KyDateTime fromText(const KyString& text);
    static KyDateTime fromTDateTime(TDateTime t);

    bool isValid() const { return dt_.isValid(); }
    KyString textGet() const;  // "YYYY-MM-DD HH:MM:SS.SSS", "" when invalid
    TDateTime toTDateTime() const;
    const QDateTime& qt() const { return dt_; }

    friend bool operator==(const KyDateTime& a, const KyDateTime& b) { return a.dt_ == b.dt_; }
    friend bool operator<(const KyDateTime& a, const KyDateTime& b) { return a.dt_ < b.dt_; }

private:
    QDateTime dt_;
};

// A span of whole seconds, formatted by %E weeks, %D days (0-6), %H hours (0-23),
// %M minutes (0-59) and %S seconds (0-59).
class KyTimeSpan {
public:
    explicit KyTimeSpan(long long seconds) : s_(seconds) {}
    long long secondsGet() const { return s_; }
    KyString format(const KyString& fmt) const;

private:
    long long s_;
};
