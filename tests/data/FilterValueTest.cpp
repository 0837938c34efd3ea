// Literal values in the criteria text: quoting and locale-free numbers.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/data/KyDbFilterBuilder.h"
#include "core/data/KyDbFilterLiteral.h"
#include "kycore/KyDateTime.h"
#include "tests/data/FilterTestUtil.h"

// Every case runs under the locale held by commaDecimals for the whole test, yet each expected
// text uses a point, so numbers must not follow the locale. The table also shows the quoting
// rules: strings go in single quotes with each quote and each backslash doubled, NULL and
// TRUE/FALSE stay bare, and list items are joined by commas with no spaces.
TEST(FilterValue, ValuesAreWrittenInTheGrammarsFormInAnyLocale) {
    filtertest::LocaleScope commaDecimals;
    struct Case {
        KyVariant value;
        const char* text;
    } cases[] = {
        {KyVariant(), "NULL"},
        {KyVariant::null, "NULL"},
        {"it's", "'it''s'"},
        {"", "''"},
        {"a", "'a'"},
        {"'", "''''"},
        {"''", "''''''"},
        {"%", "'%'"},
        {"'abc", "'''abc'"},
        {"abc'", "'abc'''"},
        {"'abc'", "'''abc'''"},
        {"C:\\new", "'C:\\\\new'"},
        {"a /* b */ c", "'a /* b */ c'"},
        {3000000000LL, "3000000000"},
        {-9223372036854775807LL - 1, "-9223372036854775808"},
        {18446744073709551615ULL, "18446744073709551615"},
        {-7, "-7"},
        {KyVariant(4000000000u), "4000000000"},
        {2.5, "2.5"},
        {5.0, "5.0"},
        {-0.25, "-0.25"},
        {1e-05, "1.0e-05"},
        {1.5e300, "1.5e+300"},
        {0.1 + 0.2, "0.30000000000000004"},
        {HUGE_VAL, "1.0e999"},
        {-HUGE_VAL, "-1.0e999"},
        {true, "TRUE"},
        {false, "FALSE"},
        {KyDateTime(2024, 3, 1, 12, 30, 5, 7), "'2024-03-01 12:30:05.007'"},
        {KyVariant::collection({2.5, 7}), "2.5,7"},
        {KyVariant::collection({"a'b", KyVariant(), true}), "'a''b',NULL,TRUE"},
        {KyVariant(KyStringArray{"x", "y"}), "'x','y'"},
    };
    // The case's text is streamed into each failure so that a mismatch names its row.
    for (const auto& c : cases)
        EXPECT_EQ(KyDbFilterLiteral::valueTextGet(c.value).qt(), QString::fromUtf8(c.text))
            << c.text;

    // A list passed through the builder is written the same way, straight after IN with no space
    // before the parenthesis.
    KyDbFilterBuilder b;
    filtertest::cmp(b, "[d].[v]", "IN", KyVariant::collection({2.5, 7}));
    EXPECT_EQ(b.asString().qt(), "[d].[v] IN(2.5,7)");
}

// Escaping happens only when text is written, so quote-doubled or backslashed input read back
// through valueGet is what was given, not escaped a second time.
TEST(FilterValue, ValueSetStoresStringsUnchanged) {
    KyDbFilterBuilder b;
    auto* eq = b.opBinaryCreate("=", nullptr, false, 0);
    b.fieldCreate("x", eq, 0);
    for (const char* s : {"it''s", "'quoted'", "a\\nb", "''"}) {
        auto* lit = b.literalCreate(s, eq, 1);
        EXPECT_EQ(lit->valueGet(), KyVariant(s)) << s;
    }
    // A list stands only on the right of IN (it stood under "=", which is refused now).
    auto* in = b.opBinaryCreate("IN", nullptr, true, 0);
    b.fieldCreate("x", in, 0);
    // A quote-doubled string inside a list is kept as given too.
    auto* lit = b.literalCreate(KyVariant::collection({"a''", 1}), in, 1);
    EXPECT_EQ(lit->valueGet(), KyVariant::collection({"a''", 1}));
}

// No criteria text reads back as a NaN (nan would be read as a field), so a NaN is
// refused wherever a value is set, and nothing changes; infinities read back.
TEST(FilterValue, NanIsRefusedAndInfinitiesReadBack) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const char* const refused = "A filter value may not be NaN (not a number)";
    KyDbFilterBuilder b;
    auto* in = filtertest::cmp(b, "[d].[v]", "IN", KyVariant::collection({1.5}));
    // A second comparison is put at index 1 of an AND node, so the refusals below are tried on
    // both a list literal and a single literal.
    auto* eq =
        filtertest::cmp(b, "[d].[w]", "=", 2.5, b.opBinaryCreate("AND", nullptr, true, 0), 1);
    auto* lit = static_cast<KyDbFilterLiteral*>(eq->childGet(1));
    // Text taken before the refusals, compared at the end to show that no refused call left a node
    // or a value behind.
    const QString before = b.asString().qt();
    // Both signs of NaN are refused, whether a new literal is created or an existing one is set.
    for (const KyVariant& value : {KyVariant(nan), KyVariant(-nan)}) {
        EXPECT_EQ(filtertest::messageOf([&] { b.literalCreate(value, eq, 1); }), refused);
        EXPECT_EQ(filtertest::messageOf([&] { lit->valueSet(value); }), refused);
    }
    EXPECT_EQ(filtertest::messageOf([&] {
                  b.literalCreate(KyVariant::collection({1, nan}), in, 1);
              }),
              refused);
    // A NaN nested two lists deep is still found and refused.
    EXPECT_EQ(filtertest::messageOf([&] {
                  b.literalCreate(KyVariant::collection({KyVariant::collection({nan})}), in, 1);
              }),
              refused);
    EXPECT_EQ(b.asString().qt(), before);

    // Each infinity is written as text, parsed back by reset, and must give the same text and the
    // same value.
    for (const double inf : {HUGE_VAL, -HUGE_VAL}) {
        KyDbFilterBuilder built;
        filtertest::cmp(built, "[d].[v]", "<", inf);
        KyDbFilterBuilder read;
        read.reset(built.asString());
        EXPECT_EQ(read.asString(), built.asString());
        // The comparison made without a parent is the root, and its child 1 is the literal.
        EXPECT_EQ(static_cast<const KyDbFilterLiteral*>(read.rootGet()->childGet(1))->valueGet(),
                  KyVariant(inf));
    }
}
