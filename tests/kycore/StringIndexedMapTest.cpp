// The string-indexed map: insertion order, replace or keep, deletion.
#include <gtest/gtest.h>

#include "kycore/KyException.h"
#include "kycore/KyStringIndexedMap.h"

TEST(StringIndexedMapTest, KeepsInsertionOrderAndReplacesOrKeepsInPlace) {
    KyStringIndexedMap m;
    EXPECT_TRUE(m.isEmpty());
    m.itemAdd("zeta", 1);
    m.itemAdd("alpha", 2);
    m.itemAdd("mid", 3);
    EXPECT_EQ(m.keysGet().join(","), "zeta,alpha,mid");

    // With true as the third argument, itemAdd replaces an existing key's value and keeps the key
    // where it was; with false it keeps the old value and returns false.
    EXPECT_TRUE(m.itemAdd("alpha", 20, true));
    EXPECT_FALSE(m.itemAdd("zeta", 10, false));
    EXPECT_EQ(m.keysGet().join(","), "zeta,alpha,mid");
    EXPECT_EQ(m.itemGet("alpha").asInt32(), 20);
    EXPECT_EQ(m.itemGet("zeta").asInt32(), 1);
    // An unknown key gives an empty variant, not a throw.
    EXPECT_TRUE(m.itemGet("none").isEmpty());
    EXPECT_FALSE(m.itemExists("Alpha"));  // keys compare exactly
}

TEST(StringIndexedMapTest, DeletingKeepsTheOthersFindable) {
    KyStringIndexedMap m;
    for (const char* k : {"a", "b", "c", "d"}) m.itemAdd(k, KyString(k).toUpper());
    EXPECT_TRUE(m.itemDelete("b"));
    EXPECT_FALSE(m.itemDelete("b"));
    EXPECT_EQ(m.keysGet().join(","), "a,c,d");
    EXPECT_EQ(m.itemGet("d").asString(), "D");
    EXPECT_EQ(m.keyAt(1), "c");
    EXPECT_EQ(m.valueAt(2).asString(), "D");
    // A key added again after deletion goes to the end, not back to its old place.
    m.itemAdd("b", "B2");
    EXPECT_EQ(m.keysGet().join(","), "a,c,d,b");
    // After the re-add the valid positions are 0 to 3, so 4 throws.
    EXPECT_THROW(m.keyAt(4), KyException);
    m.clear();
    EXPECT_EQ(m.count(), 0u);
    EXPECT_FALSE(m.itemExists("a"));
}
