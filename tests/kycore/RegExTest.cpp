/*
 * Checks how KyRegEx reports matches. Capture groups from alternatives that did not take part read
 * back as empty strings. matchAll resumes scanning after each match, match honours a start offset,
 * and an invalid pattern throws a KyException whose message contains the pattern text.
 */
#include <gtest/gtest.h>

#include "kycore/KyException.h"
#include "kycore/KyRegEx.h"

TEST(KyRegEx, GroupsThatDidNotTakePartAreEmpty) {
    const KyRegEx charting(
        "(?:axis=(x|y)(?:;show=(0|1))?)|(?:maxto=([_a-zA-Z0-9]+))|(?:minto=([_a-zA-Z0-9]+))");
    struct Case {
        const char* text;
        bool matched;
        KyStringArray groups;  // 1..4
    } cases[] = {
        {"axis=x;show=1", true, {"x", "1", "", ""}},
        {"axis=y", true, {"y", "", "", ""}},
        {"maxto=col_2", true, {"", "", "col_2", ""}},
        {"minto=t", true, {"", "", "", "t"}},
        {"axis=z", false, {}},
        {"", false, {}},
    };
    for (const auto& c : cases) {
        const KyRegEx::Match m = charting.match(c.text);
        ASSERT_EQ(m.matched, c.matched) << c.text;
        if (!m.matched) continue;
        // Each matched case expects index 0 for the whole match plus the four capture groups, so
        // five entries even when only one alternative took part.
        ASSERT_EQ(m.groups.size(), 5u) << c.text;
        for (size_t i = 0; i < c.groups.size(); ++i)
            EXPECT_EQ(m.group(i + 1), c.groups[i]) << c.text << " group " << i + 1;
    }
}

TEST(KyRegEx, MatchAllGoesOnAfterEachMatch) {
    const KyRegEx alias("\\[([a-zA-Z0-9]+)\\]\\.");
    KyStringArray got;
    // [bad-1] fails because '-' is outside the character class, and the final [x] has no following
    // dot, so t1 is collected twice and b2 once.
    for (const auto& m : alias.matchAll("[t1].v = 3 AND ([b2].x > [t1].y) OR [bad-1].z OR [x]"))
        got.push_back(m.group(1));
    EXPECT_EQ(got, (KyStringArray{"t1", "b2", "t1"}));
    // In "a [q].b" the match starts at index 2 and covers "[q].", which is four characters.
    const auto m = alias.match("a [q].b", 0);
    EXPECT_EQ(m.position, 2);
    EXPECT_EQ(m.length, 4);
    // Starting at index 3 skips the opening bracket, so no match is found.
    EXPECT_FALSE(alias.match("a [q].b", 3).matched);
}

TEST(KyRegEx, InvalidPatternThrowsNamingIt) {
    try {
        KyRegEx bad("(unclosed");
        ADD_FAILURE() << "no exception";
    } catch (const KyException& e) {
        EXPECT_TRUE(e.messageGet().contains("(unclosed")) << e.what();
    }
}
