// The core's utility functions: component-safe names and look-up maps filled
// from data sets.
#include <gtest/gtest.h>

#include "db/KyDbUtilities.h"
#include "db/TFDMemTable.h"
#include "kycore/KyException.h"
#include "kycore/KyUtilities.h"

namespace {

// key, value; rows in the given order.
struct Rows {
    TFDMemTable t;
    explicit Rows(std::initializer_list<std::pair<const char*, const char*>> rows) {
        t.fieldDefAdd("key", ftWideString, 64);
        t.fieldDefAdd("value", ftWideString, 64);
        t.Open();
        for (auto [k, v] : rows) {
            t.Append();
            t.FieldByName("key")->SetAsString(k);
            if (v) t.FieldByName("value")->SetAsString(v);
            t.Post();
        }
    }
};

std::string dump(const KyStringIndexedMap& m) {
    std::string out;
    for (size_t i = 0; i < m.count(); ++i) {
        const KyVariant& v = m.valueAt(i);
        out += m.keyAt(i).toStdString() + "=" +
               (v.isNull() ? std::string("<null>") : v.asString().toStdString()) + ";";
    }
    return out;
}

}  // namespace

TEST(UtilitiesTest, SafeStringReplacesSeparatorsAndWhiteSpace) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"my-dev.1 x", "my_dev_1_x"},
        {"RM-05-K;00012;2.04", "RM_05_K_00012_2_04"},
        {"tab\there\nnl", "tab_here_nl"},
        {"a/b:c", "a_b_c"},  // nor anything a file name cannot hold
        {"plain_Name9", "plain_Name9"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(KyUtilities::safeStringMake(c.in), c.out) << c.in;
}

TEST(UtilitiesTest, StringMapTakesRowsInOrderFirstOrLastWins) {
    struct Case {
        bool keep;
        const char* valueField;
        const char* expected;
    } cases[] = {
        {true, "value", "a=2;b=1;"},   // an existing key and the first row of a new one win
        {false, "value", "a=4;b=3;"},  // later rows replace, in place
        {false, "", "a=<null>;b=<null>;"},
    };
    for (const Case& c : cases) {
        Rows rows{{"b", "1"}, {"a", "4"}, {"b", "3"}};
        KyStringIndexedMap m;
        m.itemAdd("a", "2");
        KyUtilities::dataSetToStringMap(m, &rows.t, "key", c.keep, c.valueField);
        EXPECT_EQ(dump(m), c.expected) << c.keep << c.valueField;
    }
}

TEST(UtilitiesTest, StringMapLeavesTheDataSetWhereItWas) {
    Rows rows{{"a", "1"}, {"b", "2"}, {"c", "3"}};
    rows.t.SetRecNo(2);
    KyStringIndexedMap m;
    KyUtilities::dataSetToStringMap(m, &rows.t, "key", false, "value");
    EXPECT_EQ(m.count(), 3u);
    EXPECT_EQ(rows.t.RecNo(), 2);
    EXPECT_FALSE(rows.t.ControlsDisabled());

    // A missing field throws before anything is added; the controls stay enabled.
    KyStringIndexedMap m2;
    EXPECT_ANY_THROW(KyUtilities::dataSetToStringMap(m2, &rows.t, "nosuch", false, ""));
    EXPECT_ANY_THROW(KyUtilities::dataSetToStringMap(m2, &rows.t, "key", false, "nosuch"));
    EXPECT_TRUE(m2.isEmpty());
    EXPECT_FALSE(rows.t.ControlsDisabled());

    // An empty data set changes nothing, whatever its fields.
    Rows none{};
    m2.itemAdd("x", 1);
    KyUtilities::dataSetToStringMap(m2, &none.t, "nosuch", false, "");
    EXPECT_EQ(dump(m2), "x=1;");
}
