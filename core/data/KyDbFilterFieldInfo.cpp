/*
 * Converts a condition's value between the text a value editor holds, the KyVariant a literal
 * stores and the text a filter pane shows, with rules chosen by the editor kind derived from the
 * field type. Reading goes through valToVariant and itemToVariant, which parse with the user's
 * locale; showing goes through variantToValue and itemToValue, which format with it. Date and time
 * texts both use dateFormatGet and timeFormatGet, so a shown value reads back with the same
 * patterns.
 */
#include "core/data/KyDbFilterFieldInfo.h"

#include <QRegularExpression>
#include <cmath>

#include "core/data/KyDbFilterOperatorBinary.h"
#include "kycore/KyDateTime.h"
#include "kycore/KyException.h"
#include "kycore/KyLocale.h"

namespace {
// The day a time of day stands on, as the platform's date-time values count days.
const QDate kTimeOnlyDate(1899, 12, 30);

// A number the framework formatted (with a point) written with the locale's
// decimal sign, so that it reads back as typed values do.
KyString numberLocalize(const KyString& text, const QLocale& locale) {
    // Example: with a locale whose decimal sign is a comma, "2.5" becomes "2,5"; every point in
    // the text is replaced.
    QString t = text.qt();
    return t.replace(QLatin1Char('.'), locale.decimalPoint());
}
}  // namespace

bool KyDbFilterFieldInfo::operator==(const KyDbFilterFieldInfo& other) const {
    // Comparing an object with itself short-circuits; otherwise type, reference, label and format
    // must all match.
    return this == &other || (type_ == other.type_ && fldName_ == other.fldName_ &&
                              fldLabel_ == other.fldLabel_ && format_ == other.format_);
}

KyDbFilterFieldInfo::EditorType KyDbFilterFieldInfo::editorTypeOf(TFieldType type) {
    switch (type) {
        case ftString:
        case ftFixedChar:
        case ftWideString:
        case ftFixedWideChar:
            return editorText;
        case ftSmallint:
        case ftInteger:
        case ftWord:
        case ftLargeint:
        case ftLongWord:
        case ftShortint:
        case ftByte:
            return editorInteger;
        case ftFloat:
        case ftCurrency:
        case ftSingle:
            return editorFloat;
        case ftBoolean:
            return editorBoolean;
        case ftDate:
            return editorDate;
        case ftTime:
            return editorTime;
        case ftDateTime:
        case ftTimeStamp:
            return editorDateTime;
        // Any other field type gets no editor, and its values convert to the empty value and the
        // empty text.
        default:
            return editorNone;
    }
}

KyDbFilterFieldInfo::EditorClass KyDbFilterFieldInfo::editorClassGet(const KyString& op) const {
    // The operator decides before the field type: list operators get the list editor and null
    // tests a label, whatever the column holds.
    if (KyDbFilterOperatorBinary::isListOp(op)) return classListEditor;
    if (KyDbFilterOperatorBinary::isNullOp(op)) return classLabel;
    switch (editorTypeGet()) {
        case editorBoolean:
            return classComboBox;
        case editorDate:
            return classDateEdit;
        case editorTime:
            return classTimeEdit;
        case editorDateTime:
            return classDateTimeEdit;
        default:
            return classEdit;
    }
}

KyString KyDbFilterFieldInfo::dateFormatGet() {
    QString f = KyLocale::locale().dateFormat(QLocale::ShortFormat);
    // Example: "dd.MM.yy" becomes "dd.MM.yyyy"; a format already holding "yyyy" is left alone.
    if (!f.contains("yyyy")) f.replace("yy", "yyyy");
    return f;
}

KyString KyDbFilterFieldInfo::timeFormatGet() {
    // Removes a run of "t" letters standing as a word, with the spaces before it: "HH:mm:ss t"
    // becomes "HH:mm:ss".
    static const QRegularExpression zone("\\s*\\bt+\\b");
    QString f = KyLocale::locale().timeFormat(QLocale::LongFormat);
    return f.remove(zone).trimmed();
}

KyVariant KyDbFilterFieldInfo::valToVariant(EditorType type, const KyString& text, bool isList) {
    if (!isList) return itemToVariant(type, text);
    KyVariantArray items;
    // Each piece is converted alone, so an empty piece becomes an empty value in the list and one
    // bad float piece fails the whole list.
    for (const QString& piece : text.qt().split(',')) items.push_back(itemToVariant(type, piece));
    return KyVariant(std::move(items));
}

KyVariant KyDbFilterFieldInfo::itemToVariant(EditorType type, const KyString& text) {
    // The null check comes before the kind, so "NULL" gives the empty value even for a text
    // column.
    if (text.isEmpty() || text.qt().compare("null", Qt::CaseInsensitive) == 0) return {};
    const QLocale locale = KyLocale::locale();
    switch (type) {
        case editorText:
            return KyVariant(text);
        // Numbers are typed with the user's number settings only: with German
        // ones "1.500" is fifteen hundred, never one and a half.
        case editorInteger: {
            bool ok = false;
            const long long v = locale.toLongLong(text.qt().trimmed(), &ok);
            // Text the locale cannot read as a 64-bit integer gives 0, not an error.
            return KyVariant(ok ? v : 0LL);
        }
        case editorFloat: {
            bool ok = false;
            const double v = locale.toDouble(text.qt().trimmed(), &ok);
            // Qt reads "nan" and "inf", which no filter can compare with.
            if (!ok || !std::isfinite(v)) throw KyException("'%s' is not a valid number", text);
            return KyVariant(v);
        }
        case editorBoolean:
            // Only "false" in any letter case gives false; every other text, "0" included, gives
            // true.
            return KyVariant(text.qt().compare("false", Qt::CaseInsensitive) != 0);
        case editorDate: {
            const QDate d = locale.toDate(text.qt().trimmed(), dateFormatGet());
            if (!d.isValid()) throw KyException("'%s' is not a valid date", text);
            // A date is stored as that day at midnight.
            return KyVariant(KyDateTime(QDateTime(d, QTime(0, 0))));
        }
        case editorTime: {
            const QTime t = locale.toTime(text.qt().trimmed(), timeFormatGet());
            if (!t.isValid()) throw KyException("'%s' is not a valid time", text);
            // A time is stored on the fixed day above, so only its time part varies.
            return KyVariant(KyDateTime(QDateTime(kTimeOnlyDate, t)));
        }
        case editorDateTime: {
            const QDateTime dt = locale.toDateTime(text.qt().trimmed(), dateTimeFormatGet());
            if (!dt.isValid()) throw KyException("'%s' is not a valid date and time", text);
            return KyVariant(KyDateTime(dt));
        }
        default:
            return {};
    }
}

KyString KyDbFilterFieldInfo::variantToValue(EditorType type, const KyVariant& value,
                                             const KyString& format) {
    // Lists are shown item by item with the same rules, so an empty item shows as "NULL" inside
    // the list.
    if (value.isCollection() || value.kind() == KyVariant::Kind::StringArray) {
        QStringList items;
        for (size_t i = 0; i < value.count(); ++i)
            items << variantToValue(type, value.item(i), format).qt();
        return items.join(',');
    }
    if (value.isEmpty()) return "NULL";
    return itemToValue(type, value, format);
}

KyString KyDbFilterFieldInfo::itemToValue(EditorType type, const KyVariant& value,
                                          const KyString& format) {
    const QLocale locale = KyLocale::locale();
    switch (type) {
        case editorText:
        case editorInteger:
            // Text and integers are shown as the variant's own text, not through the locale.
            return value.asString();
        case editorFloat:
            // A LIKE pattern on a number column is text, shown as it stands.
            if (!value.isNumeric()) return value.asString();
            return numberLocalize(
                KyString::format(format.isEmpty() ? KyString("%0.1f") : format, value.asDouble()),
                locale);
        case editorBoolean:
            return value.asBool() ? "TRUE" : "FALSE";
        case editorDate:
        case editorTime:
        case editorDateTime: {
            // Read back from a criteria text, a date-time may come as its stored text.
            const KyDateTime dt = value.asDateTime();
            // A value that is not a valid date-time is shown as its own text rather than dropped.
            if (!dt.isValid()) return value.asString();
            if (type == editorDate) return locale.toString(dt.qt().date(), dateFormatGet());
            if (type == editorTime) return locale.toString(dt.qt().time(), timeFormatGet());
            return locale.toString(dt.qt(), dateTimeFormatGet());
        }
        default:
            return {};
    }
}

KyString KyDbFilterFieldInfo::defaultValueGet(EditorType type, const KyString& op) {
    if (KyDbFilterOperatorBinary::isNullOp(op)) return "NULL";
    switch (type) {
        case editorInteger:
        case editorFloat:
            return "0";
        case editorBoolean:
            return "FALSE";
        case editorDate:
        case editorTime:
        case editorDateTime:
            // The current moment formatted for the kind: today's date, the time now, or both.
            return itemToValue(type, KyVariant(KyDateTime::now()), {});
        default:
            return {};
    }
}
