#include "kycore/KyDateTime.h"

#include <QTimeZone>
#include <cmath>

#include "kycore/KyDateTimeStoredForm.h"

namespace {
const QDate kEpoch(1899, 12, 30);
constexpr qint64 kMsPerDay = 86400000;

// The stored form "yyyy-MM-dd HH:mm:ss.zzz" (or its leading "yyyy-MM-dd",
// "yyyy-MM-dd HH:mm", "yyyy-MM-dd HH:mm:ss") read directly: Qt's format parser
// converts to local time several times a value, and a chart reads a million.
// Null for any other text, and for a local time the clock skips, which the
// format parser decides on.
QDateTime storedFormRead(const QString& t) {
    int v[7];
    if (!KyDateTimeStoredForm::partsRead(t.constData(), t.size(), v)) return {};
    const auto [y, mo, d, h, mi, s, ms] = v;
    const QDate date(y, mo, d);
    const QTime time(h, mi, s, ms);
    if (!date.isValid() || !time.isValid()) return {};
    QDateTime dt(date, time);
    if (!dt.isValid() || dt.date() != date || dt.time() != time) return {};
    return dt;
}
}  // namespace

KyDateTime::KyDateTime(int y, int mo, int d, int h, int mi, int s, int ms)
    : dt_(QDate(y, mo, d), QTime(h, mi, s, ms)) {
    if (!QDate(y, mo, d).isValid() || !QTime(h, mi, s, ms).isValid()) dt_ = QDateTime();
}

KyDateTime KyDateTime::now() { return KyDateTime(QDateTime::currentDateTime()); }

KyDateTime KyDateTime::fromText(const KyString& text) {
    QString t = text.qt().trimmed();
    t.replace('T', ' ');
    const QDateTime stored = storedFormRead(t);
    if (stored.isValid()) return KyDateTime(stored);
    for (const char* f : {"yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm",
                          "yyyy-MM-dd"}) {
        QDateTime dt = QDateTime::fromString(t, QString::fromLatin1(f));
        if (dt.isValid()) return KyDateTime(dt);
    }
    return {};
}

KyDateTime KyDateTime::fromTDateTime(TDateTime t) {
    const qint64 totalMs = qint64(std::llround(t * kMsPerDay));
    qint64 days = totalMs / kMsPerDay;
    qint64 ms = totalMs % kMsPerDay;
    if (ms < 0) {
        ms += kMsPerDay;
        --days;
    }
    return KyDateTime(QDateTime(kEpoch.addDays(days), QTime::fromMSecsSinceStartOfDay(int(ms))));
}

KyString KyDateTime::textGet() const {
    if (!dt_.isValid()) return {};
    const QDate d = dt_.date();
    const QTime t = dt_.time();
    // Written directly: Qt's formatter parses its format on every call, and
    // each saved reading writes its time stamp twice.
    if (d.year() < 1 || d.year() > 9999) return dt_.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    char16_t text[] = u"0000-00-00 00:00:00.000";
    const auto put = [&](int at, int width, int v) {
        for (int i = at + width - 1; i >= at; --i, v /= 10) text[i] = char16_t(u'0' + v % 10);
    };
    put(0, 4, d.year());
    put(5, 2, d.month());
    put(8, 2, d.day());
    put(11, 2, t.hour());
    put(14, 2, t.minute());
    put(17, 2, t.second());
    put(20, 3, t.msec());
    return QString(reinterpret_cast<const QChar*>(text), 23);
}

TDateTime KyDateTime::toTDateTime() const {
    if (!dt_.isValid()) return 0;
    const qint64 days = kEpoch.daysTo(dt_.date());
    return double(days) + double(dt_.time().msecsSinceStartOfDay()) / kMsPerDay;
}

KyString KyTimeSpan::format(const KyString& fmt) const {
    const QString& f = fmt.qt();
    // Weeks are the whole span; each smaller unit is the remainder within the next.
    const long long unit[] = {604800, 86400, 3600, 60, 1};
    const long long wrap[] = {0, 7, 24, 60, 60};
    QString out;
    for (qsizetype i = 0; i < f.size(); ++i) {
        if (f[i] == '%' && i + 1 < f.size()) {
            const auto idx = QByteArrayView("EDHMS").indexOf(f[i + 1].toLatin1());
            if (idx >= 0) {
                long long v = s_ / unit[idx];
                if (wrap[idx]) v %= wrap[idx];
                out += QString::number(v);
                ++i;
                continue;
            }
        }
        out += f[i];
    }
    return out;
}
