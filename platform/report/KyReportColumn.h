#pragma once
// One column of a report: the result column it shows, its heading, the
// display format of its numbers, its share of the page width and its kind.
#include "kycore/KyString.h"

struct KyReportColumn {
    enum Kind {
        kindAuto,  // numbers by their stored values, date-times by the declared type
        kindText,
        kindNumber,
        kindDateTime,  // stored as text "YYYY-MM-DD HH:MM:SS.SSS"
    };
    KyString field;
    KyString label;   // a template text: may hold {…} items
    KyString format;  // "0.0", "#,##0.00" or "%0.1f": decimals of numbers; empty: as stored
    double width = 1;
    Kind kind = kindAuto;

    // The decimals the format asks for, -1 when it names none.
    static int decimalsOf(const KyString& format);
    static Kind kindFromName(const KyString& name);
};
