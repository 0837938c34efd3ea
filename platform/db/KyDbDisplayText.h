#pragma once
// The text a view shows for a field's value: numbers through the field's
// display format ("0.0" digit patterns or "%0.1f" printf precisions), time
// stamps in the user's locale (short date, time with seconds), everything
// else as its plain text. Null shows as an empty text. GUI thread only (the
// locale is the application's).
#include <QString>

#include "kycore/KyVariant.h"

class TField;

class KyDbDisplayText {
public:
    static QString text(const TField* f, const KyVariant& value);
    // A number through a display format; an empty format gives the shortest text.
    static QString numberFormat(double value, const QString& format);
    // The user's date-and-time format: the date, a space and the time.
    static QString dateTimeFormatGet();
    // Its parts: the locale's short date; its time with seconds, naming no zone.
    static QString dateFormatGet();
    static QString timeFormatGet();
};
