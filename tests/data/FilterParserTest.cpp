// Reading criteria texts back into filter trees: the grammar's errors and positions, the
// trees and values it builds, round trips of what the builder writes, and mutated texts.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <random>
#include <thread>

#include "core/data/KySqlFilterParser.h"
#include "kycore/KyDateTime.h"
#include "tests/data/FilterTestUtil.h"

using filtertest::cmp;
using filtertest::messageOf;

namespace {
// The criteria text of the filter read from text, or the message of the error.
QString readBack(const KyString& text) {
    // A fresh builder for each call, so no earlier filter affects the reading.
    KyDbFilterBuilder b;
    QString out;
    const QString err = messageOf([&] {
        b.criteriaParse(text);
        out = b.asString().qt();
    });
    // messageOf returns "no error" when nothing was thrown. Only then was out set; otherwise the
    // message is returned behind a "!".
    return err == "no error" ? out : "!" + err;
}

// The value of the literal on the right of the filter read from text (a comparison).
KyVariant valueRead(const KyString& text) {
    KyDbFilterBuilder b;
    b.criteriaParse(text);
    // Expects the root to be a comparison, with the field as child 0 and the literal as child 1.
    return static_cast<const KyDbFilterLiteral*>(b.rootGet()->childGet(1))->valueGet();
}

std::string kindOf(const KyVariant& v) {
    // The kind as a number, so the tests can check the kind apart from value equality, for example
    // a 64-bit integer against a 32-bit one.
    return std::to_string(int(v.kind()));
}
}  // namespace

TEST(FilterParser, ErrorsAndTheirPositions) {
    struct Case {
        const char* text;
        // Empty, blank and comment-only texts fail at their end (0, 3, 20). An unclosed string
        // fails at the end of the text, and in "x = 'it''" the doubled apostrophe keeps the string
        // open up to 9. "1e3" fails at its "e", though "1.5e3" parses. An integer beyond 64 bits
        // is refused at its operator (2), while hex beyond 32 bits is refused at the number (5). A
        // second dot fails at 3.
        const char* message;
    } cases[] = {
        {"", "Error: 'parser error', at 0"},
        {"   ", "Error: 'parser error', at 3"},
        {"/* only a comment */", "Error: 'parser error', at 20"},
        {"x = 'abc", "Error: 'expected '', at 8"},
        {"x IN (1, 2", "Error: 'expected )', at 10"},
        {"[my col = 1", "Error: 'expected ]', at 8"},
        {"`abc = 1", "Error: 'expected `', at 5"},
        {"(1 = x)", "Error: 'expected )', at 3"},
        {"x = 1 )", "Error: 'parser error', at 6"},
        {"x =", "Error: 'parser error', at 2"},
        {"x = nullable", "Error: 'parser error', at 8"},
        {"x = 1e3", "Error: 'parser error', at 5"},
        {"x = 99999999999999999999", "Error: 'parser error', at 2"},  // beyond 64 bits
        {"x = 0x1ffffffff", "Error: 'parser error', at 5"},           // hex beyond 32 bits
        {"x = - 5", "Error: 'parser error', at 2"},
        {"and = 1", "Error: 'parser error', at 0"},
        {"a.b.c = 1", "Error: 'parser error', at 3"},
        {"x = 'a\\xffb'", "Error: 'expected '', at 6"},
        {"x = 1 /* open", "Error: 'parser error', at 6"},
        {"x = 'it''", "Error: 'expected '', at 9"},
        {"x = '\xf0\x9d\x94\x98", "Error: 'expected '', at 6"},  // positions count code points
        {"x = 1 AND", "Error: 'parser error', at 6"},
    };
    // Every case must fail, so the expected text is the message behind readBack's "!".
    for (const auto& c : cases)
        EXPECT_EQ(readBack(KyString(c.text)), QString("!") + c.message) << c.text;
}

TEST(FilterParser, TreesOfTheGrammar) {
    struct Case {
        const char* text;
        // Word operators are case-insensitive and written as symbols, and "!=" becomes "<>". A
        // keyword where a field stands is a field name ("AND = 1"). "andy" reads as AND followed
        // by y. Bare and backticked names are written bracketed, one pair per dotted part, and
        // spaces around the dot are dropped. Comments are dropped, but not inside strings. Hex is
        // written in decimal, floats keep at least one decimal place, and a unary "+" vanishes.
        // Parentheses around a single literal go, while those around conditions stay.
        const char* criteria;  // the filter read, written back
    } cases[] = {
        {"a = 1 AND b = 2", "[a] = 1 AND [b] = 2"},
        {"a = 1 or b = 2 and c = 3", "[a] = 1 OR [b] = 2 AND [c] = 3"},
        {"x = (5)", "[x] = 5"},
        {"x <= 5", "[x] <= 5"},
        {"x ge 5", "[x] >= 5"},
        {"x GE 5", "[x] >= 5"},
        {"x Ge 5", "[x] >= 5"},
        {"x ne 1", "[x] <> 1"},
        {"x NE 1", "[x] <> 1"},
        {"x != 1", "[x] <> 1"},
        {"x Eq 1", "[x] = 1"},
        {"x lt 1 AND x gt 0 AND x le 1", "[x] < 1 AND [x] > 0 AND [x] <= 1"},
        {"a = b", "[a] = [b]"},
        {"a = 1 andy = 2", "[a] = 1 AND [y] = 2"},
        {"AND = 1", "[AND] = 1"},
        {"[and] = 1", "[and] = 1"},
        {"index = 1", "[index] = 1"},
        {"[my col] = 1", "[my col] = 1"},
        {"`my col` = 1", "[my col] = 1"},
        {"a.b = 1", "[a].[b] = 1"},
        {"[d] . [value] = 1", "[d].[value] = 1"},
        {"x IS NULL", "[x] IS NULL"},
        {"x is not Null", "[x] IS NOT NULL"},
        {"x not in (1, 2)", "[x] NOT IN(1,2)"},
        {"x NOT LIKE 'a%'", "[x] NOT LIKE 'a%'"},
        {"a = 1 AND NOT (b = 2)", "[a] = 1 AND NOT ([b] = 2)"},
        // NOT stands wherever a condition may: at the top and as a left operand too (the
        // data filter pane writes such texts; "NOT (a = 1)" alone used to be refused).
        {"NOT (a = 1)", "NOT ([a] = 1)"},
        {"not (a = 1) OR b = 2", "NOT ([a] = 1) OR [b] = 2"},
        {"NOT (NOT (a = 1))", "NOT (NOT ([a] = 1))"},
        {"(NOT (a = 1))", "(NOT ([a] = 1))"},
        {"(a = 1 OR b = 2) AND c = 3", "([a] = 1 OR [b] = 2) AND [c] = 3"},
        {"x = 1 // tail", "[x] = 1"},
        {"x /* c */ = 1", "[x] = 1"},
        {"x\n=\t1 // one\n AND/**/y = 2", "[x] = 1 AND [y] = 2"},
        {"x = 'a /* b */ c'", "[x] = 'a /* b */ c'"},
        {"x = 'a // b'", "[x] = 'a // b'"},
        {"x = 0X1f", "[x] = 31"},
        {"x = 1.5e3", "[x] = 1500.0"},
        {"x = .5", "[x] = 0.5"},
        {"x = 5.", "[x] = 5.0"},
        {"x = +5", "[x] = 5"},
        {"\xc3\xa4"
         "bc = 1",
         "[\xc3\xa4"
         "bc] = 1"},
    };
    // The text read is compared with what the builder writes back, not with the input.
    for (const auto& c : cases) EXPECT_EQ(readBack(KyString(c.text)), c.criteria) << c.text;
}

TEST(FilterParser, ConversionRefusals) {
    struct Case {
        const char* text;
        // These texts parse but the builder refuses them. A literal may not stand on the left. NOT
        // needs a parenthesized condition. A bare field or literal is no condition. IS needs NULL,
        // IN needs a list, and LIKE refuses a field on its right. AND joins only conditions, and a
        // comparison's operands must be fields or literals, so "a = b = c" fails.
        const char* message;
    } cases[] = {
        {"5 = a", "Constant expression may not be used as LHS"},
        {"a = 1 AND NOT b = 2", "Filter expression is invalid"},
        {"NOT a = 1", "Filter expression is invalid"},
        {"NOT a", "Filter expression is invalid"},
        {"NOT (a)", "Filter expression is invalid"},
        {"a = NOT (b = 1)", "Only field or literal elements are allowed as operands for '='"},
        {"a", "Filter expression is invalid"},
        {"5", "Filter expression is invalid"},
        {"(a)", "Filter expression is invalid"},
        {"x IS 5", "NULL expected as RHS for IS operator"},
        {"x IS NOT 'a'", "NULL expected as RHS for IS NOT operator"},
        {"x IN 5", "Value list expected as RHS for IN operator"},
        {"x NOT IN y", "Value list expected as RHS for NOT IN operator"},
        // x LIKE (1, 2) is a parse error now (ValueListsStandOnlyAfterIn); a field is
        // still refused here.
        {"x LIKE y", "String value expected as RHS for LIKE operator"},
        {"x NOT LIKE y", "String value expected as RHS for NOT LIKE operator"},
        {"a AND b", "Only compound elements are allowed as operands for 'AND'"},
        {"a = (b = 1)", "Only field or literal elements are allowed as operands for '='"},
        {"a = b = c", "Only field or literal elements are allowed as operands for '='"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(readBack(KyString(c.text)), QString("!") + c.message) << c.text;
}

// A list is written as its bare items, which read back only inside the parentheses of
// IN: anywhere else it is refused at its "(", and a value in parentheses stays one value.
TEST(FilterParser, ValueListsStandOnlyAfterIn) {
    struct Case {
        const char* text;
        const char* read;  // the criteria text, or "!" and the message
    } cases[] = {
        {"x = (1, 2)", "!Error: 'value list allowed only after IN', at 4"},
        {"x <> (1, 'a')", "!Error: 'value list allowed only after IN', at 5"},
        {"x LIKE (1, 2)", "!Error: 'value list allowed only after IN', at 7"},
        {"x >= /* c */ ( 1,2)", "!Error: 'value list allowed only after IN', at 13"},
        {"(1, 2) = x", "!Error: 'value list allowed only after IN', at 0"},
        {"a = 1 AND NOT (1, 2)", "!Error: 'value list allowed only after IN', at 14"},
        {"x IN ((1, 2), 3)", "!Error: 'value list allowed only after IN', at 6"},
        {"x = (1, 2", "!Error: 'expected )', at 9"},
        {"x IN (1, 2)", "[x] IN(1,2)"},
        {"x NOT IN (1)", "[x] NOT IN(1)"},
        {"x IN ((5), 6)", "[x] IN(5,6)"},
        {"x = (5)", "[x] = 5"},
        {"x LIKE ('a%')", "[x] LIKE 'a%'"},
        {"(x = 1) AND (y IN (1, 2))", "([x] = 1) AND ([y] IN(1,2))"},
    };
    for (const auto& c : cases) {
        const QString read = readBack(KyString(c.text));
        EXPECT_EQ(read, c.read) << c.text;
        // Only successful readings are read again: the written text must give itself back.
        if (!read.startsWith('!')) {
            EXPECT_EQ(readBack(read), read) << c.text;
        }
    }
}

// Texts that read differently from before, because the builder writes them.
TEST(FilterParser, MendedReadings) {
    struct Case {
        const char* text;
        const char* criteria;
        // The literal expected after reading, compared by both value and kind. A doubled
        // apostrophe and a backslash escape each give one apostrophe, which is written doubled. A
        // hex escape is written as its character, a backslash escape for a tab as a raw tab, and
        // an escaped backslash is written doubled again. Integers span 64 bits, down to the
        // minimum. Only the full stored date-time form becomes a date-time; a bare date stays a
        // string.
        KyVariant value;
    } cases[] = {
        // one-item lists: a list of one value (they were refused)
        {"x IN (5)", "[x] IN(5)", KyVariant::collection({5})},
        {"x IN(NULL)", "[x] IN(NULL)", KyVariant::collection({KyVariant::null})},
        // strings hold no apostrophes of their own (the item was 'b' with its apostrophes)
        {"x IN (1, 'b')", "[x] IN(1,'b')", KyVariant::collection({1, "b"})},
        {"x = 'it''s'", "[x] = 'it''s'", "it's"},
        {"x = 'a\\x41b'", "[x] = 'aAb'", "aAb"},
        {"x = 'it\\'s'", "[x] = 'it''s'", "it's"},
        {"x = 'C:\\\\new'", "[x] = 'C:\\\\new'", "C:\\new"},
        {"x = 'a\\tb'", "[x] = 'a\tb'", "a\tb"},
        // integers are 64-bit (eleven nines were an error at 2)
        {"x = 99999999999", "[x] = 99999999999", 99999999999LL},
        {"x = -9223372036854775808", "[x] = -9223372036854775808", -9223372036854775807LL - 1},
        // booleans are booleans (they were the texts 'TRUE' and 'FALSE')
        {"x = TRUE", "[x] = TRUE", true},
        {"x = false", "[x] = FALSE", false},
        // LIKE takes any single value (a number was refused)
        {"x LIKE 5", "[x] LIKE 5", 5},
        {"x LIKE NULL", "[x] LIKE NULL", KyVariant::null},
        // a date-time in its stored form reads as a date-time
        {"x >= '2024-03-01 12:00:00.000'", "[x] >= '2024-03-01 12:00:00.000'",
         KyDateTime(2024, 3, 1, 12, 0, 0, 0)},
        {"x = '2024-03-01'", "[x] = '2024-03-01'", "2024-03-01"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(readBack(KyString(c.text)), c.criteria) << c.text;
        // The text is parsed a second time here, so the literal can be read from its own tree.
        const KyVariant v = valueRead(KyString(c.text));
        EXPECT_EQ(v, c.value) << c.text;
        EXPECT_EQ(kindOf(v), kindOf(c.value)) << c.text;
    }
}

TEST(FilterParser, NumbersReadTheSameInEveryLocale) {
    filtertest::LocaleScope commaDecimals;
    struct Case {
        const char* text;
        // A decimal point is read as a decimal point even under a comma-decimal locale. Integers
        // that fit 32 bits read as 32-bit, so 0xffffffff and 2147483648 become 64-bit while
        // -2147483648 stays 32-bit. "1.0e999" reads as infinity, where valToVariant refuses it.
        // The shortest text of 0.1 + 0.2 reads back as that exact double.
        KyVariant value;
    } cases[] = {
        {"x = 2.5", 2.5},
        {"x = -7", -7},
        {"x = 0x1F", 31},
        {"x = 0xffffffff", 4294967295LL},
        {"x = 1.0e-05", 1e-05},
        {"x = 0.30000000000000004", 0.1 + 0.2},
        {"x = 1.0e999", HUGE_VAL},
        {"x = 2147483648", 2147483648LL},
        {"x = -2147483648", int32_t(-2147483647 - 1)},
    };
    for (const auto& c : cases) {
        const KyVariant v = valueRead(KyString(c.text));
        EXPECT_EQ(v, c.value) << c.text;
        EXPECT_EQ(kindOf(v), kindOf(c.value)) << c.text;
    }
    // List items are written with a decimal point and no spaces, whatever the locale.
    EXPECT_EQ(readBack("x IN (2.5, 7)"), "[x] IN(2.5,7)");
}

TEST(FilterParser, WrittenFiltersReadBackUnchanged) {
    filtertest::LocaleScope commaDecimals;
    // The values probe the writer's quoting: apostrophes, backslashes, comment markers and a text
    // that closes a quote inside a string, plus characters outside the basic plane. They also
    // cover integers beyond 32 bits and the 64-bit minimum, doubles with and without fractions,
    // extremes, booleans, null, a date-time with milliseconds, and lists of one item or of mixed
    // kinds.
    const KyVariant values[] = {"it's",
                                "",
                                "a",
                                "'",
                                "''",
                                "%",
                                "'abc",
                                "C:\\new",
                                "a\\b\\\\c",
                                "tab\there",
                                "/* not a comment */",
                                "x' OR '1'='1",
                                QString::fromUtf8("\xf0\x9d\x94\x98 \xc3\xa4"),
                                3000000000LL,
                                -9223372036854775807LL - 1,
                                5,
                                -7,
                                2.5,
                                5.0,
                                -0.25,
                                1e-05,
                                1.5e300,
                                0.1 + 0.2,
                                true,
                                false,
                                KyVariant::null,
                                KyDateTime(2024, 3, 1, 12, 30, 5, 7),
                                KyVariant::collection({2.5, 7}),
                                KyVariant::collection({"a'b", KyVariant::null, true}),
                                KyVariant::collection({5})};
    for (const auto& value : values) {
        // Lists only read back inside IN, so lists get IN and every single value gets ">=".
        const char* op = KyDbFilterLiteral::isList(value) ? "IN" : ">=";
        KyDbFilterBuilder built;
        cmp(built, "[d].[col]", op, value);
        KyDbFilterBuilder read;
        // reset reads the text into the builder, replacing the tree.
        read.reset(built.asString());
        EXPECT_EQ(read.asString(), built.asString());
        // The literal is taken from child 1 of the root, as in valueRead.
        const KyVariant got =
            static_cast<const KyDbFilterLiteral*>(read.rootGet()->childGet(1))->valueGet();
        EXPECT_EQ(got, value) << built.asString().toStdString();
        // Also checking the kind keeps 5.0 a double and 5 an integer after the trip, which value
        // equality alone might not show.
        EXPECT_EQ(kindOf(got), kindOf(value)) << built.asString().toStdString();
    }

    // A backslash survives any number of saves and loads.
    KyDbFilterBuilder b;
    // The backslash is written doubled once and read back as one, so the text does not grow with
    // each cycle.
    cmp(b, "[d].[path]", "=", "C:\\new");
    for (int i = 0; i < 3; ++i) b.reset(KyString(b.asString()));
    EXPECT_EQ(b.asString().qt(), "[d].[path] = 'C:\\\\new'");
    EXPECT_EQ(static_cast<const KyDbFilterLiteral*>(b.rootGet()->childGet(1))->valueGet(),
              KyVariant("C:\\new"));

    // The data and tag filter panes' shapes.
    for (const char* text : {
             "[d].[a] = 1 AND ([d].[b] > 2 OR [d].[c] IS NULL)",
             "[d].[a] = 1 AND NOT ([d].[b] IN(1,2,3) OR [d].[c] IS NOT NULL)",
             "[t1].[tag_id] = 3",
             "([t1].[tag_id] = 3 AND ([t1].[tag_value] LIKE 'a%' OR [t1].[tag_value] LIKE 'b%'))",
             "[t1].[tag_id] = 5000000000 OR [t2].[tag_id] = 18 AND [t2].[tag_value] LIKE 'x'",
             "[t1].[tag_value] LIKE 'a%' AND ([t2].[tag_id] = 4 AND ([t2].[tag_value] NOT LIKE "
             "'%'))",
         }) {
        // Redundant parentheses and a tag id beyond 32 bits must come back exactly as the panes
        // write them.
        EXPECT_EQ(readBack(text), text);
    }
}

TEST(FilterParser, FailedReadsLeaveNoPartialTree) {
    // The three texts fail in lexing, in converting, and in converting deep inside parentheses.
    for (const char* bad : {"a = 1 AND b = 'x", "a = 1 AND b IS 5", "a = 1 AND (b = 2 OR 5 = c)"}) {
        KyDbFilterBuilder b;
        cmp(b, "[d].[keep]", "=", 1);
        EXPECT_THROW(b.reset(KyString(bad)), KyException) << bad;
        // reset empties the builder even when reading fails, so the earlier filter is gone too.
        EXPECT_TRUE(b.isEmpty()) << bad;

        KyDbFilterBuilder empty;
        EXPECT_THROW(empty.criteriaParse(KyString(bad)), KyException) << bad;
        EXPECT_TRUE(empty.isEmpty()) << bad;
    }
    KyDbFilterBuilder b;
    // criteriaParse on a builder that already holds a filter reads into it, instead of replacing
    // it.
    cmp(b, "[d].[keep]", "=", 1);
    // Errors come in the order a conversion into this builder would raise them.
    EXPECT_EQ(messageOf([&] { b.criteriaParse("b IS 5"); }),
              "NULL expected as RHS for IS operator");
    // The AND would attach beside the existing root, so the builder refuses that before the IS
    // check is reached.
    EXPECT_EQ(messageOf([&] { b.criteriaParse("a = 1 AND b IS 5"); }),
              "Parent element must be specified for non-root child element");
    EXPECT_EQ(messageOf([&] { b.criteriaParse("a = 1"); }),
              "Parent element must be specified for non-root child element");
    // A grammar error comes before any conversion, so the builder is never touched.
    EXPECT_EQ(messageOf([&] { b.criteriaParse("a = "); }), "Error: 'parser error', at 2");
    // None of the four failed criteriaParse calls changed the filter, unlike a failed reset.
    EXPECT_EQ(b.asString().qt(), "[d].[keep] = 1");
    // An empty text empties the builder without raising.
    b.reset("");
    EXPECT_TRUE(b.isEmpty());
    b.criteriaParse("a = 1");
    EXPECT_EQ(b.asString().qt(), "[a] = 1");
}

// Parentheses nest at most 100 deep and a text holds at most 1000 operators, so that no
// text can exhaust the stack.
TEST(FilterParser, NestingAndOperatorsAreCapped) {
    const int cap = 100;
    auto nested = [](int depth, const QString& inner) {
        // The same count of "(" before and ")" after the inner text.
        return QString(depth, '(') + inner + QString(depth, ')');
    };
    // Exactly the cap is accepted, and the parentheses around a condition are kept.
    EXPECT_EQ(readBack(nested(cap, "x = 1")), nested(cap, "[x] = 1"));
    // Parentheses around a single IN item collapse, however deep they are.
    EXPECT_EQ(readBack("x IN " + nested(cap, "5")), "[x] IN(5)");
    // The first "(" too deep is refused where it stands.
    EXPECT_EQ(readBack(nested(cap + 1, "x = 1")), "!Error: 'parser error', at 100");
    // The 5 characters of "x IN " put the 101st "(" at 105.
    EXPECT_EQ(readBack("x IN " + nested(cap + 1, "5")), "!Error: 'parser error', at 105");
    // "a = 1 AND " is 10 characters, so the error stands at 110. The text is refused at the cap,
    // however deep it goes beyond.
    EXPECT_EQ(readBack("a = 1 AND " + nested(100000, "x = 1")), "!Error: 'parser error', at 110");

    auto chain = [](int conditions) {  // 2 * conditions - 1 operators
        QString t = "a = 1";
        for (int i = 1; i < conditions; ++i) t += " AND a = 1";
        return t;
    };
    // 500 conditions hold 999 operators, under the cap. The written text adds two bracket
    // characters for each of the 500 names.
    EXPECT_EQ(readBack(chain(500)).size(), chain(500).size() + 1000);  // [a] for a
    // The 1001st operator: the "=" of the 501st condition.
    EXPECT_EQ(readBack(chain(501)), "!Error: 'parser error', at 5002");
    // The count stops the reading at the same place, however long the text runs.
    EXPECT_EQ(readBack(chain(50000)), "!Error: 'parser error', at 5002");
}

TEST(FilterParser, MutatedTextsParseOrFailWithAPosition) {
    // Four texts that together use every part of the grammar, as seeds for the mutations.
    const char* corpus[] = {
        "[d].[value] >= 10.5 AND NOT ([d].[ts] IS NULL OR d.name LIKE 'a%')",
        "([t1].[tag_id] = 3 AND ([t1].[tag_value] LIKE 'it''s' OR [t1].[tag_value] LIKE 'b%'))",
        "x IN (1, -2, 0x1F, .5, 'a\\x41', NULL, TRUE) OR `my col` != 'C:\\\\n' // end",
        "a = 1 /* c */ andy = 2 AND (b = '2024-03-01 12:00:00.000' OR c IS NOT NULL)",
    };
    // Characters that matter to the lexer and grammar, plus letters from keywords, hex digits and
    // non-ASCII characters.
    const QString alphabet = QString::fromUtf8(
        "()[]`'\\/*.,=<>!+-_ \n\t0123456789xXeE.aAnNdDoOrRiIsSlLkKtTuU\xc3\xa4\xf0\x9d\x94\x98");
    // Grammar and lexer errors end in their position. DotMatchesEverything lets the quoted part
    // hold a line break.
    const QRegularExpression position("^Error: '.*', at (\\d+)$",
                                      QRegularExpression::DotMatchesEverythingOption);
    // A fixed seed, so every run sees the same 20000 mutated texts.
    std::mt19937 rng(20240301);
    // pick(n) gives a number from 0 to n - 1. n must not be 0, since the modulo would divide by
    // zero.
    auto pick = [&](int n) { return int(rng() % unsigned(n)); };
    int parsed = 0;
    for (int round = 0; round < 20000; ++round) {
        QString t = QString::fromUtf8(corpus[pick(4)]);
        for (int m = pick(4) + 1; m > 0; --m) {
            // An empty text must not reach pick(0), so a mutation of it happens at position 0.
            const int at = t.isEmpty() ? 0 : pick(int(t.size()));
            // One to four mutations, each one of these: insert an alphabet character, remove one
            // to four characters, copy a slice of up to 11 characters from elsewhere in the text,
            // or insert a single UTF-16 unit.
            switch (pick(4)) {
                case 0:
                    t.insert(at, alphabet.mid(pick(int(alphabet.size())), 1));
                    break;
                case 1:
                    // A removal that runs past the end just shortens the text to its end.
                    t.remove(at, pick(4) + 1);
                    break;
                case 2:
                    // The start may equal the size, which copies an empty slice.
                    t.insert(at, t.mid(pick(int(t.size()) + 1), pick(12)));
                    break;
                case 3:
                    // One time in three this is a NUL; otherwise it is any unit below 0x3000.
                    t.insert(at, QChar(char16_t(pick(3) == 0 ? 0 : pick(0x3000))));
                    break;
            }
        }
        KyDbFilterBuilder b;
        QString err;
        try {
            // reset both parses and converts, so any KyException from either lands in err.
            b.reset(KyString(t));
        } catch (const KyException& e) {
            err = e.messageGet().qt();
        }
        if (err.isEmpty()) {
            // What was read is written so that it reads back the same.
            ++parsed;
            const KyString written = b.asString();
            // A text that was read must write itself so that it reads back unchanged.
            EXPECT_EQ(readBack(written), written.qt()) << t.toStdString();
            continue;
        }
        const auto m = position.match(err);
        // Only lexer and grammar errors carry a position, so other refusals are not checked
        // further.
        if (!m.hasMatch()) continue;  // a refusal of the conversion or the builder
        const long long at = m.captured(1).toLongLong();
        EXPECT_GE(at, 0) << t.toStdString();
        // Positions count code points, so the bound is the UTF-32 length. A position at the end is
        // allowed.
        EXPECT_LE(at, t.toStdU32String().size()) << t.toStdString();
    }
    // Over 100 mutated texts must parse, so the round-trip check runs often enough to matter.
    EXPECT_GT(parsed, 100);
}

TEST(FilterParser, ThreadsParseAtOnce) {
    // Each thread parses its own text 300 times into a fresh builder each time. It writes only its
    // own result slot, so the threads share no data.
    auto work = [](int id, QString* out) {
        const KyString text(KyString::format(
            "[d].[v%d] = %d AND ([d].[w] IN (1, 2) OR [d].[s] LIKE 'a%%')", id, id));
        for (int i = 0; i < 300; ++i) {
            KyDbFilterBuilder b;
            b.reset(text);
            *out = b.asString().qt();
        }
    };
    QString results[4];
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i) threads.emplace_back(work, i, &results[i]);
    // Results are read only after every thread has joined.
    for (auto& t : threads) t.join();
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(results[i],
                  QString("[d].[v%1] = %1 AND ([d].[w] IN(1,2) OR [d].[s] LIKE 'a%')").arg(i));
}
