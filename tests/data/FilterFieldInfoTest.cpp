// Filter field descriptions: editor classes and the conversions between editor texts,
// literal values and the texts the filter pane shows, under a fixed locale.
#include <QDate>

#include "core/data/KyDbFilterFieldInfo.h"
#include "tests/data/FilterTestUtil.h"

namespace {
using K = KyDbFilterFieldInfo;
using filtertest::LocaleScope;
using filtertest::messageOf;

// The value's kind and text, so that a table can say what a conversion gives.
QString shape(const KyVariant& v) {
    using V = KyVariant::Kind;
    // Empty is tested first, so an empty value prints "empty" whatever its kind.
    if (v.isEmpty()) return "empty";
    // Collections recurse. Each item is shaped and the items are joined by spaces in brackets, for
    // example "[int:12 int:0 int:3]".
    if (v.isCollection()) {
        QStringList items;
        for (const auto& i : v.items()) items << shape(i);
        return "[" + items.join(' ') + "]";
    }
    switch (v.kind()) {
        case V::Bool:
            return v.asBool() ? "bool:true" : "bool:false";
        case V::Int32:
        case V::Int64:
            // Both integer widths share one prefix, so the tables do not depend on which width a
            // conversion picks.
            return "int:" + v.asString().qt();
        case V::Double:
            // Seventeen significant digits show the exact double, which is why 3,14159 prints as
            // 3.1415899999999999.
            return "double:" + QString::number(v.asDouble(), 'g', 17);
        case V::String:
            return "string:" + v.asString().qt();
        case V::DateTime:
            // textGet writes the year, month and day, then hours, minutes, seconds and
            // milliseconds, so dates and times land on one comparable form.
            return "datetime:" + v.asDateTime().textGet().qt();
        default:
            return "other:" + v.asString().qt();
    }
}
}  // namespace

TEST(FilterFieldInfo, EditorTextsToValues) {
    // The German locale is held for the whole test, and every text below is written in its
    // conventions.
    const LocaleScope de;  // dd.MM.yy dates, HH:mm:ss times, a decimal comma
    struct Case {
        K::EditorType type;
        const char* text;
        // When set, the text is split at every comma without trimming, and each item is converted
        // alone. So "a, b" keeps the space before b, and "," gives two empty items.
        bool list;
        // The expected result as shape writes it.
        const char* value;
    } cases[] = {
        {K::editorInteger, "12,x,3", true, "[int:12 int:0 int:3]"},
        {K::editorInteger, "1099511627776", false, "int:1099511627776"},  // 2^40
        {K::editorInteger, "-9223372036854775807", false, "int:-9223372036854775807"},
        {K::editorInteger, "1.5", false, "int:0"},
        {K::editorInteger, ",", true, "[empty empty]"},
        {K::editorText, "NULL", false, "empty"},
        {K::editorText, "nUlL", false, "empty"},
        {K::editorText, "", false, "empty"},
        {K::editorText, " a ", false, "string: a "},
        {K::editorText, "a, b", true, "[string:a string: b]"},
        {K::editorText, "it's\\", false, "string:it's\\"},
        {K::editorFloat, "3,14159", false, "double:3.1415899999999999"},
        {K::editorFloat, "2,5", false, "double:2.5"},
        {K::editorFloat, "-0,5", false, "double:-0.5"},
        // The user's settings only: a point groups thousands in German.
        {K::editorFloat, "1.500", false, "double:1500"},
        {K::editorInteger, "1.500", false, "int:1500"},
        {K::editorFloat, "Null", false, "empty"},
        {K::editorBoolean, "false", false, "bool:false"},
        {K::editorBoolean, "FaLsE", false, "bool:false"},
        {K::editorBoolean, "TRUE", false, "bool:true"},
        {K::editorBoolean, "0", false, "bool:true"},
        {K::editorBoolean, "no", false, "bool:true"},
        {K::editorDate, "14.12.2026", false, "datetime:2026-12-14 00:00:00.000"},
        {K::editorTime, "13:05:07", false, "datetime:1899-12-30 13:05:07.000"},
        {K::editorDateTime, "14.12.2026 13:05:07", false, "datetime:2026-12-14 13:05:07.000"},
        {K::editorNone, "abc", false, "empty"},
        {K::editorNone, "1,2", true, "[empty empty]"},
    };
    // The variant is converted with shape before comparing, so one string compares both the kind
    // and the value.
    for (const auto& c : cases)
        EXPECT_EQ(shape(K::valToVariant(c.type, c.text, c.list)), c.value) << c.text;
}

TEST(FilterFieldInfo, TextsThatAreNoValueAreRefused) {
    const LocaleScope de;
    // Floats refuse non-finite texts and texts that overflow a double. "3.14159" is refused too,
    // because a point is a group separator here and the digits after it do not group. A date must
    // exist and a time must be in range. A date-time needs its time part. The message quotes the
    // input unchanged.
    struct Case {
        K::EditorType type;
        const char* text;
        const char* message;
    } cases[] = {
        {K::editorFloat, "abc", "'abc' is not a valid number"},
        {K::editorFloat, "nan", "'nan' is not a valid number"},
        {K::editorFloat, "inf", "'inf' is not a valid number"},
        {K::editorFloat, "-Infinity", "'-Infinity' is not a valid number"},
        {K::editorFloat, "1e999", "'1e999' is not a valid number"},
        {K::editorFloat, "3.14159", "'3.14159' is not a valid number"},
        {K::editorDate, "31.02.2026", "'31.02.2026' is not a valid date"},
        {K::editorTime, "25:00:00", "'25:00:00' is not a valid time"},
        {K::editorDateTime, "14.12.2026", "'14.12.2026' is not a valid date and time"},
    };
    // Every case converts a single value, and messageOf returns the exception's text.
    for (const auto& c : cases)
        EXPECT_EQ(messageOf([&] { K::valToVariant(c.type, c.text, false); }), c.message) << c.text;
    // One bad item spoils the whole list.
    EXPECT_EQ(messageOf([] { K::valToVariant(K::editorFloat, "1,nan", true); }),
              "'nan' is not a valid number");
}

TEST(FilterFieldInfo, ValuesToShownTexts) {
    const LocaleScope de;
    // The value carries 250 milliseconds, which none of the shown texts include.
    const KyVariant dt(KyDateTime(2026, 12, 14, 13, 5, 7, 250));
    struct Case {
        K::EditorType type;
        KyVariant value;
        const char* format;
        // An empty format shows floats with one decimal, even for the integer 2 ("2,0"). "%0.3f"
        // rounds to three places with a decimal comma. A string under the float editor, such as a
        // LIKE pattern, passes through unchanged. Lists are joined by commas without spaces, and a
        // null item shows as NULL. Booleans show upper case.
        const char* text;
    } cases[] = {
        {K::editorFloat, KyVariant(3.14159), "", "3,1"},
        {K::editorFloat, KyVariant(3.14159), "%0.3f", "3,142"},
        {K::editorFloat, KyVariant(2), "", "2,0"},
        {K::editorFloat, KyVariant("1%"), "", "1%"},  // a LIKE pattern
        {K::editorInteger, KyVariant::collection({1, 2, 3}), "", "1,2,3"},
        {K::editorInteger, KyVariant(1099511627776LL), "", "1099511627776"},
        {K::editorText, KyVariant("it's"), "", "it's"},
        {K::editorText, KyVariant::collection({"a", KyVariant()}), "", "a,NULL"},
        {K::editorBoolean, KyVariant(true), "", "TRUE"},
        {K::editorBoolean, KyVariant(false), "", "FALSE"},
        {K::editorDate, dt, "", "14.12.2026"},
        {K::editorTime, dt, "", "13:05:07"},
        {K::editorDateTime, dt, "", "14.12.2026 13:05:07"},
        // A date-time read back from a criteria text may be its stored text.
        {K::editorDateTime, KyVariant("2026-12-14 13:05:07.250"), "", "14.12.2026 13:05:07"},
        {K::editorNone, KyVariant(5), "", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(K::variantToValue(c.type, c.value, c.format), c.text) << c.text;
    // Casts each integer of the range back to EditorType. Both an empty variant and
    // KyVariant::null show "NULL" for every kind, whatever the format, even for editorNone, which
    // shows "" for a real value.
    for (int t = K::editorNone; t <= K::editorDateTime; ++t) {
        EXPECT_EQ(K::variantToValue(K::EditorType(t), KyVariant(), ""), "NULL") << t;
        EXPECT_EQ(K::variantToValue(K::EditorType(t), KyVariant::null, "%0.2f"), "NULL") << t;
    }
}

TEST(FilterFieldInfo, DefaultValues) {
    const LocaleScope de;
    // The expected date uses the locale's day-month order with a four-digit year.
    const QString today = QDate::currentDate().toString("dd.MM.yyyy");
    struct Case {
        K::EditorType type;
        const char* op;
        // Numbers default to "0", even under IN. Booleans default to "FALSE", text and editorNone
        // to an empty text, and dates to today. IS NOT gives NULL.
        QString text;
    } cases[] = {{K::editorInteger, "=", "0"},
                 {K::editorFloat, "<>", "0"},
                 {K::editorBoolean, "=", "FALSE"},
                 {K::editorText, "LIKE", ""},
                 {K::editorText, "=", ""},
                 {K::editorNone, "=", ""},
                 {K::editorDate, "=", today},
                 {K::editorInteger, "IN", "0"},
                 {K::editorDateTime, "IS NOT", "NULL"}};
    for (const auto& c : cases) EXPECT_EQ(K::defaultValueGet(c.type, c.op).qt(), c.text) << c.op;
    // An IS operator gives NULL for every editor kind.
    for (int t = K::editorNone; t <= K::editorDateTime; ++t)
        EXPECT_EQ(K::defaultValueGet(K::EditorType(t), "IS"), "NULL") << t;
    // Times of now read back as what they show.
    for (auto type : {K::editorTime, K::editorDateTime}) {
        // The default time depends on the clock, so the check is a round trip instead. Converted
        // to a value and shown again, the text must come back unchanged, so it holds nothing finer
        // than the shown format.
        const KyString text = K::defaultValueGet(type, "=");
        EXPECT_EQ(K::variantToValue(type, K::valToVariant(type, text, false), ""), text);
    }
}

TEST(FilterFieldInfo, EditorKindsAndClasses) {
    struct Case {
        TFieldType type;
        const char* op;
        K::EditorType kind;
        // The class comes from the operator first: IN and NOT IN give a list editor, and IS and IS
        // NOT a label, since their value is NULL. Otherwise the kind decides. Dates, times and
        // date-times get their own edits, booleans a combo box, and numbers, text and editorNone a
        // plain edit.
        K::EditorClass cls;
    } cases[] = {
        {ftFloat, "IN", K::editorFloat, K::classListEditor},
        {ftDateTime, "NOT IN", K::editorDateTime, K::classListEditor},
        {ftString, "IS NOT", K::editorText, K::classLabel},
        {ftBoolean, "IS", K::editorBoolean, K::classLabel},
        {ftTimeStamp, "=", K::editorDateTime, K::classDateTimeEdit},
        {ftDateTime, "<", K::editorDateTime, K::classDateTimeEdit},
        {ftFloat, "=", K::editorFloat, K::classEdit},
        {ftLargeint, ">=", K::editorInteger, K::classEdit},
        {ftBoolean, "=", K::editorBoolean, K::classComboBox},
        {ftDate, "<>", K::editorDate, K::classDateEdit},
        {ftTime, "=", K::editorTime, K::classTimeEdit},
        {ftWideString, "LIKE", K::editorText, K::classEdit},
        {ftAutoInc, "=", K::editorNone, K::classEdit},
        {ftWideMemo, "=", K::editorNone, K::classEdit},
    };
    for (const auto& c : cases) {
        // The label and format do not matter to the kind or the class, so every case uses the same
        // ones.
        const K info("[d].[x]", c.type, "X", "");
        EXPECT_EQ(info.editorTypeGet(), c.kind) << c.op << " " << int(c.type);
        EXPECT_EQ(info.editorClassGet(c.op), c.cls) << c.op << " " << int(c.type);
    }
    // editorNone discards any text, even one that is a valid number.
    EXPECT_TRUE(K::valToVariant(K::editorNone, "42", false).isEmpty());
}

TEST(FilterFieldInfo, FormatsFollowTheLocale) {
    // Under US English, dates are month-first and the clock has twelve hours.
    const LocaleScope us(QLocale(QLocale::English, QLocale::UnitedStates));
    // Four-digit years: a two-digit year would read back in another century.
    EXPECT_TRUE(K::dateFormatGet().qt().contains("yyyy")) << K::dateFormatGet().qt().toStdString();
    // In Qt's format syntax 't' is the time zone, so shown times carry no zone name that reading
    // back would have to handle.
    EXPECT_FALSE(K::timeFormatGet().qt().contains('t'));
    const KyVariant dt(KyDateTime(1999, 3, 4, 17, 6, 5));
    const KyString text = K::variantToValue(K::editorDateTime, dt, "");
    // 17:06:05 shows as 5:06:05 with the month first. Whatever follows the seconds is left
    // unchecked.
    EXPECT_TRUE(text.qt().startsWith("3/4/1999 5:06:05")) << text.qt().toStdString();
    // Reading the twelve-hour text back still gives hour 17, so the shown text loses nothing but
    // milliseconds.
    EXPECT_EQ(shape(K::valToVariant(K::editorDateTime, text, false)),
              "datetime:1999-03-04 17:06:05.000");
}
