/*
 * Reads a report column's settings from their text forms: the decimals a display format asks for,
 * and the kind a type name gives.
 */
#include "report/KyReportColumn.h"

#include <QRegularExpression>

#include "kycore/KyException.h"

int KyReportColumn::decimalsOf(const KyString& format) {
    const QString f = format.qt().trimmed();
    if (f.isEmpty()) return -1;
    // A printf form such as "%0.1f" gives its precision, here 1; other printf forms such as "%d"
    // give -1 on the next line.
    static const QRegularExpression printfLike(R"(^%-?0?\d*\.(\d+)f$)");
    const QRegularExpressionMatch m = printfLike.match(f);
    if (m.hasMatch()) return m.captured(1).toInt();
    if (f.startsWith('%')) return -1;
    const qsizetype dot = f.indexOf('.');
    if (dot < 0) return 0;
    int n = 0;
    // Counts the 0 and # right after the point: "#,##0.00" gives 2, and "0" (no point) gave 0
    // above.
    for (qsizetype i = dot + 1; i < f.size() && (f[i] == '0' || f[i] == '#'); ++i) ++n;
    return n;
}

KyReportColumn::Kind KyReportColumn::kindFromName(const KyString& name) {
    const QString n = name.qt();
    if (n.isEmpty() || n == "auto") return kindAuto;
    if (n == "text") return kindText;
    if (n == "number") return kindNumber;
    if (n == "datetime") return kindDateTime;
    // A name other than the four listed throws rather than falling back to auto.
    throw KyException("Unknown report column type '%s'", name);
}
