#pragma once
// The current locale that text and number conversions use.
#include <QLocale>

class KyLocale {
public:
    static QLocale locale();
    static void localeSet(const QLocale& l);
};
