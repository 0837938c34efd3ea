/*
 * Turns a field's value into display text. A numeric display format is first reduced to a decimal
 * count and a grouping flag, which are then applied through the application's locale. Date-times
 * use the locale's short date plus its long time, with the zone letters removed. Any other value
 * is shown as its plain string.
 */
#include "db/KyDbDisplayText.h"

#include <QLocale>
#include <QRegularExpression>

#include "db/TField.h"
#include "kycore/KyLocale.h"

namespace {

// Decimals and grouping of a format: "%0.2f" -> 2; "#,##0.00" -> 2 with grouping.
struct NumberPattern {
    // A pattern with no digit marks, or a printf form that does not match, keeps -1 and gets the
    // shortest text.
    int decimals = -1;  // -1: as many as the value needs
    bool grouping = false;
};

NumberPattern patternParse(const QString& format) {
    NumberPattern p;
    if (format.startsWith('%')) {
        static const QRegularExpression printfRe(
            QStringLiteral("^%[-+ 0#]*\\d*(?:\\.(\\d+))?[fFgGeE]$"));
        const QRegularExpressionMatch m = printfRe.match(format);
        // "%.2f" captures "2" and gives 2 decimals; "%f" has no precision and gives 6, as printf
        // would. The printf form never sets grouping.
        if (m.hasMatch()) p.decimals = m.captured(1).isEmpty() ? 6 : m.captured(1).toInt();
        return p;
    }
    const qsizetype dot = format.indexOf('.');
    // Grouping comes only from a comma before the dot (or anywhere when there is no dot):
    // "#,##0.00" groups, "0.00" does not.
    p.grouping = format.left(dot < 0 ? format.size() : dot).contains(',');
    if (dot < 0) {
        // Without a dot, "#,##0" gives 0 decimals. An empty format has no '0' or '#', so it gives
        // -1.
        p.decimals = format.contains('0') || format.contains('#') ? 0 : -1;
        return p;
    }
    p.decimals = 0;
    // Counts only the run of '0' and '#' right after the dot: "0.0#x" gives 2, stopping at 'x'.
    for (qsizetype i = dot + 1; i < format.size() && (format[i] == '0' || format[i] == '#'); ++i)
        ++p.decimals;
    return p;
}

}  // namespace

QString KyDbDisplayText::numberFormat(double value, const QString& format) {
    QLocale locale = KyLocale::locale();
    const NumberPattern p = patternParse(format);
    // Only OmitGroupSeparator is switched, so the locale's other number options stay as they are.
    locale.setNumberOptions(p.grouping ? locale.numberOptions() & ~QLocale::OmitGroupSeparator
                                       : locale.numberOptions() | QLocale::OmitGroupSeparator);
    if (p.decimals < 0) return locale.toString(value, 'g', QLocale::FloatingPointShortest);
    return locale.toString(value, 'f', p.decimals);
}

QString KyDbDisplayText::dateTimeFormatGet() {
    return dateFormatGet() + ' ' + timeFormatGet();
}

QString KyDbDisplayText::dateFormatGet() {
    return KyLocale::locale().dateFormat(QLocale::ShortFormat);
}

QString KyDbDisplayText::timeFormatGet() {
    // The long form may name the time zone; the stored times are local.
    static const QRegularExpression zoneRe(QStringLiteral("\\s*t+\\s*"));
    // Drops every run of 't' with the blanks around it, for example "HH:mm:ss t" becomes
    // "HH:mm:ss".
    return KyLocale::locale().timeFormat(QLocale::LongFormat).remove(zoneRe).trimmed();
}

QString KyDbDisplayText::text(const TField* f, const KyVariant& value) {
    if (value.isEmpty()) return {};
    if (value.kind() == KyVariant::Kind::DateTime)
        return KyLocale::locale().toString(value.asDateTime().qt(), dateTimeFormatGet());
    // A non-numeric value in a numeric field falls through to its plain text.
    if (fieldTypeIsNumeric(f->DataType()) && value.isNumeric()) {
        const QString format = f->DisplayFormat().qt();
        // An integer with no format is shown from its own text, so it never passes through a
        // double.
        if (format.isEmpty() && value.kind() != KyVariant::Kind::Double)
            return value.asString().qt();
        return numberFormat(value.asDouble(), format);
    }
    return value.asString().qt();
}
