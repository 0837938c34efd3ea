// The filter element tree and its builder: texts, kind rules, placement, removal, copies.
#include <gtest/gtest.h>

#include "core/data/KyDbFilterBuilder.h"
#include "core/data/KyDbFilterField.h"
#include "core/data/KyDbFilterLiteral.h"
#include "core/data/KyDbFilterOperatorBinary.h"
#include "core/data/KyDbFilterOperatorUnary.h"
#include "core/data/KyDbFilterScope.h"
#include "tests/data/FilterTestUtil.h"

using filtertest::cmp;
using filtertest::messageOf;
using T = KyDbFilterElementType;

// Each case checks two renderings: asString gives the stored criteria and asStringI18n the display
// text. Empty slots show as _, and a new binary operator starts as AND. Scopes differ: an empty
// scope is stored as nothing but displayed as (_), and in the last case the stored text ends after
// "AND " while the display shows the scope.
TEST(FilterTree, RendersCriteriaAndDisplayTexts) {
    struct Case {
        const char* name;
        std::function<void(KyDbFilterBuilder&)> build;
        const char* text;
        const char* display;
    } cases[] = {
        {"empty filter", [](auto&) {}, "", ""},
        {"new binary operator", [](auto& b) { b.elementCreate(T::Binary, nullptr, false, 0); },
         "_ AND _", "_ AND _"},
        {"new unary operator", [](auto& b) { b.elementCreate(T::Unary, nullptr, false, 0); },
         "NOT _", "NOT _"},
        {"empty scope", [](auto& b) { b.scopeCreate(nullptr, false, 0); }, "", "(_)"},
        {"comparison with empty right side",
         [](auto& b) { b.fieldCreate("[d].[a]", b.opBinaryCreate("=", nullptr, false, 0), 0); },
         "[d].[a] = _", "[d].[a] = _"},
        {"NOT before its operand",
         [](auto& b) {
             // NOT at the root, a scope in its slot, and the comparison inside the scope; the
             // scope supplies the parentheses.
             auto* n = b.opUnaryCreate("NOT", nullptr, false, 0);
             cmp(b, "[d].[x]", "=", 1, b.scopeCreate(n, false, 0), 0);
         },
         "NOT ([d].[x] = 1)", "NOT ([d].[x] = 1)"},
        {"IN list",
         [](auto& b) {
             cmp(b, "[d].[x]", "IN", KyVariant::collection({1, 2, 3}));
         },
         "[d].[x] IN(1,2,3)", "[d].[x] IN(1,2,3)"},
        {"NOT IN strings",
         [](auto& b) {
             cmp(b, "[d].[x]", "NOT IN", KyVariant::collection({"abc", "def"}));
         },
         "[d].[x] NOT IN('abc','def')", "[d].[x] NOT IN('abc','def')"},
        {"IS NULL and IS NOT NULL",
         [](auto& b) {
             auto* o = b.opBinaryCreate("OR", nullptr, false, 0);
             cmp(b, "[d].[x]", "IS", KyVariant(), o, 0);
             // KyVariant::null and KyVariant() both render as NULL after IS and IS NOT.
             cmp(b, "[d].[y]", "IS NOT", KyVariant::null, o, 1);
         },
         "[d].[x] IS NULL OR [d].[y] IS NOT NULL", "[d].[x] IS NULL OR [d].[y] IS NOT NULL"},
        {"operators, scopes and values",
         [](auto& b) {
             auto* a = b.opBinaryCreate("AND", nullptr, false, 0);
             // The reference d.value is written back in bracket form as [d].[value].
             cmp(b, "d.value", "=", 5, a, 0);
             auto* o = b.opBinaryCreate("OR", b.scopeCreate(a, false, 1), false, 0);
             cmp(b, "[d].[x]", "IS", KyVariant(), o, 0);
             cmp(b, "[d].[y]", "<>", "abc", o, 1);
         },
         "[d].[value] = 5 AND ([d].[x] IS NULL OR [d].[y] <> 'abc')",
         "[d].[value] = 5 AND ([d].[x] IS NULL OR [d].[y] <> 'abc')"},
        {"LIKE and empty slots in a scope",
         [](auto& b) {
             auto* a = b.opBinaryCreate("AND", nullptr, false, 0);
             cmp(b, "[d].[n]", "LIKE", "a%", a, 0);
             // The scope in slot 1 is left empty.
             b.scopeCreate(a, false, 1);
         },
         "[d].[n] LIKE 'a%' AND ", "[d].[n] LIKE 'a%' AND (_)"},
    };
    for (const auto& c : cases) {
        KyDbFilterBuilder b;
        c.build(b);
        EXPECT_EQ(b.asString().qt(), QString::fromUtf8(c.text)) << c.name;
        EXPECT_EQ(b.asStringI18n().qt(), QString::fromUtf8(c.display)) << c.name;
    }
}

TEST(FilterTree, KindNamesOperatorsAndFields) {
    EXPECT_EQ(KyDbFilterElement::typeNameGet(T::Ternary).qt(), "Ternary");
    EXPECT_EQ(KyDbFilterElement::typeNameGet(T::Literal).qt(), "Literal");
    // A value outside the named kinds renders as Unknown.
    EXPECT_EQ(KyDbFilterElement::typeNameGet(KyDbFilterElementType(6)).qt(), "Unknown");

    EXPECT_EQ(KyDbFilterOperatorBinary::knownOpIndexGet("NOT LIKE"), 13u);
    EXPECT_EQ(KyDbFilterOperatorBinary::defaultLogicalOpGet().qt(), "AND");
    EXPECT_EQ(KyDbFilterOperatorBinary::defaultCompOpGet().qt(), "=");
    EXPECT_TRUE(KyDbFilterOperatorBinary::isCompOp("<>"));
    // Only the listed spellings count: != is not a comparison operator, lower-case and is not a
    // logical one, and the index lookup raises for it.
    EXPECT_FALSE(KyDbFilterOperatorBinary::isCompOp("!="));
    EXPECT_FALSE(KyDbFilterOperatorBinary::isLogicalOp("and"));
    EXPECT_TRUE(KyDbFilterOperatorBinary::isListOp("NOT IN"));
    EXPECT_TRUE(KyDbFilterOperatorBinary::isNullOp("IS NOT"));
    EXPECT_TRUE(KyDbFilterOperatorBinary::isLikeOp("LIKE"));
    EXPECT_EQ(messageOf([] { KyDbFilterOperatorBinary::knownOpIndexGet("and"); }),
              "Unknown binary operator 'and'");
    EXPECT_EQ(messageOf([] { KyDbFilterOperatorUnary::opNameCheck("not"); }),
              "Unknown unary operator 'not'");

    // Each reference is split into alias and field name and written back with brackets. Bare names
    // get no alias, backticks quote a name with a space, and only the first dot splits, so a.b.c
    // has field b.c. A reference without a field name is not ok.
    struct Case {
        const char* ref;
        const char* alias;
        const char* field;
        const char* text;
        bool ok;
    } cases[] = {
        {"[d].[value]", "d", "value", "[d].[value]", true},
        {"value", "", "value", "[value]", true},
        {"`my col`", "", "my col", "[my col]", true},
        {"a.b.c", "a", "b.c", "[a].[b.c]", true},
        {"[d].", "d", "", "[d].", false},
        {"", "", "", "", false},
    };
    // One builder serves all cases. reset empties it each time so the next field can become the
    // root, since a second root is refused.
    KyDbFilterBuilder b;
    for (const auto& c : cases) {
        auto* f = b.fieldCreate(c.ref, nullptr, 0);
        EXPECT_EQ(f->tableAliasGet().qt(), c.alias) << c.ref;
        EXPECT_EQ(f->fieldNameGet().qt(), c.field) << c.ref;
        EXPECT_EQ(f->asString().qt(), c.text) << c.ref;
        EXPECT_EQ(f->isOk(), c.ok) << c.ref;
        b.reset();
    }
}

TEST(FilterTree, SlotsAndRefusalsRaiseTheirMessages) {
    KyDbFilterBuilder b;
    auto* andOp = b.opBinaryCreate("AND", nullptr, false, 0);
    auto* eq = cmp(b, "[d].[a]", "=", 1, andOp, 0);
    // Slot 0 of the comparison holds the field cmp created.
    auto* field = static_cast<KyDbFilterField*>(eq->childGet(0));
    KyDbFilterBuilder other;
    // foreign belongs to a different builder, for the cases that mix filters.
    auto* foreign = other.opBinaryCreate("OR", nullptr, false, 0);

    // childSlotGet gives unsigned(-1) for null and for an element that is not a direct child; the
    // field is a child of eq, not of andOp.
    EXPECT_EQ(andOp->childSlotGet(nullptr), unsigned(-1));
    EXPECT_EQ(andOp->childSlotGet(field), unsigned(-1));
    EXPECT_EQ(andOp->childSlotGet(eq), 0u);

    // Each call raises its message, and the cases run in order on one filter. Several create an
    // operator in slot 1 of AND, each replacing what the case before left there, so the
    // unknown-operator case leaves an empty AND in that slot.
    struct Case {
        const char* name;
        std::function<void()> call;
        const char* message;
    } cases[] = {
        {"slot out of range", [&] { andOp->childGet(2); },
         "'AND' child slot is out of range: 2 not in 0..1"},
        {"slot of a field", [&] { field->childGet(0); },
         "'[d].[a]' filter element may not have child elements"},
        {"base kind rule", [&] { field->childCheck(eq, 0, true); },
         "Element '[d].[a]' may not have child elements"},
        {"field under AND", [&] { b.fieldCreate("x", andOp, 1); },
         "Only compound elements are allowed as operands for 'AND'"},
        {"operator in slot 0 of =", [&] { b.opBinaryCreate("OR", eq, false, 0); },
         "Only field or literal elements are allowed as operands for '='"},
        {"field in slot 1 of IN",
         [&] { b.fieldCreate("y", b.opBinaryCreate("IN", andOp, false, 1), 1); },
         "Only field or literal elements are allowed as operands for 'IN'"},
        {"field in slot 1 of LIKE",
         [&] { b.fieldCreate("y", b.opBinaryCreate("LIKE", andOp, false, 1), 1); },
         "Only field or literal elements are allowed as operands for 'LIKE'"},
        {"field in slot 1 of IS",
         [&] { b.fieldCreate("y", b.opBinaryCreate("IS", andOp, false, 1), 1); },
         "Only NULL literal is expected as operands for 'IS'"},
        {"field in a scope", [&] { b.fieldCreate("y", b.scopeCreate(andOp, false, 1), 0); },
         "Only compound elements are allowed in '()'"},
        {"valued literal under NOT",
         [&] { b.opUnaryCreate("NOT", andOp, false, 1)->childSet(eq->childGet(1), 0, false); },
         "Only NULL literal elements are allowed as unary operands"},
        {"parent of another filter", [&] { b.scopeCreate(foreign, false, 0); },
         "Parent element must belong to the same filter"},
        {"second root", [&] { b.scopeCreate(nullptr, false, 0); },
         "Parent element must be specified for non-root child element"},
        {"removal from another filter", [&] { b.elementRemove(foreign, true); },
         "Element 'OR' could no be removed, because it belongs to other filter"},
        {"copy from itself", [&] { b = b; }, "Could not copy filter from itself"},
        {"unknown operator", [&] { b.opBinaryCreate("and", andOp, false, 1); },
         "Unknown binary operator 'and'"},
        {"insert a field above the root", [&] { b.fieldCreate("y", nullptr, 0); },
         "Parent element must be specified for non-root child element"},
        {"insert a literal above a comparison",
         [&] { b.elementCreate(T::Literal, andOp, true, 0); },
         "Only compound elements are allowed as operands for 'AND'"},
    };
    for (const auto& c : cases) EXPECT_EQ(messageOf(c.call), c.message) << c.name;

    // A refused placement loses nothing; an unknown operator name leaves the default one.
    EXPECT_EQ(b.asString().qt(), "[d].[a] = 1 AND _ AND _");
    // The comparison in slot 0 is still the same object.
    EXPECT_EQ(andOp->childGet(0), eq);
}

// A value list is written as its bare items, which read back as a list only inside the
// parentheses of IN and NOT IN: anywhere else the builder refuses it, and the refusal
// loses nothing.
TEST(FilterTree, ValueListsStandOnlyOnTheRightOfIn) {
    const char* const refused = "Value list may only be used as RHS for IN and NOT IN operators";
    const KyVariant list12 = KyVariant::collection({1, 2});
    struct Case {
        const char* op;
        unsigned slot;
        KyVariant value;
        const char* text;  // the filter afterwards
    } cases[] = {
        {"=", 1, list12, nullptr},
        {"<>", 1, KyVariant::collection({1, "a"}), nullptr},
        {"LIKE", 1, list12, nullptr},
        {">=", 1, KyVariant(KyStringArray{"a", "b"}), nullptr},
        {"IN", 0, list12, nullptr},
        {"IN", 1, list12, "[x] IN(1,2) AND [y] IN(1)"},
        {"NOT IN", 1, KyVariant::collection({1}), "[x] NOT IN(1) AND [y] IN(1)"},
        {"NOT IN", 1, KyVariant(KyStringArray{"a", "b"}), "[x] NOT IN('a','b') AND [y] IN(1)"},
    };
    // Each case starts from [x] op 7 AND [y] IN(1), and keeps the list literal of the right-hand
    // comparison to try moving it later.
    for (const auto& c : cases) {
        KyDbFilterBuilder b;
        auto* andOp = b.opBinaryCreate("AND", nullptr, false, 0);
        // e holds field x in slot 0 and literal 7 in slot 1, so the slot-0 case aims the list at
        // the field's place.
        auto* e = cmp(b, "x", c.op, 7, andOp, 0);
        auto* list = cmp(b, "y", "IN", KyVariant::collection({1}), andOp, 1)->childGet(1);
        const QString before = b.asString().qt();
        // Accepted cases replace the 7 with the list. Reading the text back with reset gives the
        // same text, so the parser again takes IN(1,2) as one list.
        if (c.text) {
            // messageOf gives "no error" when the call raises nothing.
            EXPECT_EQ(messageOf([&] { b.literalCreate(c.value, e, c.slot); }), "no error");
            EXPECT_EQ(b.asString().qt(), c.text) << c.op;
            KyDbFilterBuilder read;
            // reset with a text parses it into a fresh tree.
            read.reset(b.asString());
            EXPECT_EQ(read.asString().qt(), c.text) << c.op;
            continue;
        }
        // Through the builder, the former operand stays.
        EXPECT_EQ(messageOf([&] { b.literalCreate(c.value, e, c.slot); }), refused) << c.op;
        EXPECT_EQ(b.asString().qt(), before) << c.op;
        // Set on a literal that stands there, it keeps its value.
        auto* lit = b.literalCreate(8, e, c.slot);
        EXPECT_EQ(messageOf([&] { lit->valueSet(c.value); }), refused) << c.op;
        EXPECT_EQ(lit->valueGet(), KyVariant(8)) << c.op;
        // A literal holding a list is not moved there.
        const QString held = b.asString().qt();
        // Moving the list literal from under [y] IN is refused and leaves both comparisons as they
        // were.
        EXPECT_EQ(messageOf([&] { e->childSet(list, c.slot, false); }), refused) << c.op;
        // With its last argument false, childCheck answers false instead of raising; the call with
        // true in the slots test raises.
        EXPECT_FALSE(e->childCheck(list, c.slot, false)) << c.op;
        EXPECT_EQ(b.asString().qt(), held) << c.op;
    }

    // Nowhere else either: as the root, under NOT.
    KyDbFilterBuilder b;
    // As the root, the list is refused and the builder stays empty.
    EXPECT_EQ(messageOf([&] { b.literalCreate(list12, nullptr, 0); }), refused);
    EXPECT_TRUE(b.isEmpty());
    auto* notOp = b.opUnaryCreate("NOT", nullptr, false, 0);
    EXPECT_EQ(messageOf([&] { b.literalCreate(list12, notOp, 0); }), refused);
    EXPECT_EQ(notOp->childGet(0), nullptr);
    // Nor inside a list, which is written flat.
    KyDbFilterBuilder nested;
    // Even on the right of IN, a list holding a list is refused, and the slot stays empty.
    auto* in = nested.opBinaryCreate("IN", nullptr, false, 0);
    EXPECT_EQ(messageOf([&] {
                  nested.literalCreate(KyVariant::collection({list12, 3}), in, 1);
              }),
              refused);
    EXPECT_EQ(in->childGet(1), nullptr);

    // An operator changed over a list leaves a filter that is not ok.
    KyDbFilterBuilder changed;
    auto* changedIn = cmp(changed, "x", "IN", list12);
    EXPECT_TRUE(changed.isOk());
    // opSet replaces the operator without checking the list in slot 1; isOk finds the mismatch
    // afterwards.
    changedIn->opSet("=");
    EXPECT_FALSE(changed.isOk());
}

// isOk checks kind rules and filled slots. An empty filter, an empty right side, a valued literal
// under IS or NOT, a field without a name and an empty scope all make it false.
TEST(FilterTree, ValidityChecksKindRulesAndCompleteness) {
    struct Case {
        const char* name;
        std::function<void(KyDbFilterBuilder&)> build;
        bool ok;
    } cases[] = {
        {"empty filter", [](auto&) {}, false},
        {"comparison", [](auto& b) { cmp(b, "a", "=", 1); }, true},
        {"empty right side",
         [](auto& b) { b.fieldCreate("a", b.opBinaryCreate("=", nullptr, false, 0), 0); }, false},
        {"incomplete right child is not looked at",
         [](auto& b) {
             auto* a = b.opBinaryCreate("AND", nullptr, false, 0);
             cmp(b, "a", "=", 1, a, 0);
             b.opBinaryCreate("=", a, false, 1);
         },
         true},
        {"valued literal under IS", [](auto& b) { cmp(b, "a", "IS", 5); }, false},
        {"valued literal under NOT",
         [](auto& b) { b.literalCreate(5, b.opUnaryCreate("NOT", nullptr, false, 0), 0); }, false},
        {"field without a name", [](auto& b) { cmp(b, "[d].", "=", 1); }, false},
        {"empty scope", [](auto& b) { b.scopeCreate(nullptr, false, 0); }, false},
    };
    for (const auto& c : cases) {
        KyDbFilterBuilder b;
        c.build(b);
        EXPECT_EQ(b.isOk(), c.ok) << c.name;
    }
}

TEST(FilterTree, PlacementInsertsReplacesAndMoves) {
    KyDbFilterBuilder b;
    // The first element becomes the root whatever place is asked for.
    auto* eq = b.opBinaryCreate("=", nullptr, true, 1);
    EXPECT_EQ(b.rootGet(), eq);
    b.fieldCreate("a", eq, 0);
    b.literalCreate(1, eq, 1);

    // Insert at the top: the old root moves into slot 0.
    auto* orOp = b.opBinaryCreate("OR", nullptr, true, 0);
    EXPECT_EQ(b.rootGet(), orOp);
    EXPECT_EQ(orOp->childGet(0), eq);
    EXPECT_EQ(eq->parentGet(), orOp);
    // [b] = 2 fills slot 1 of OR.
    cmp(b, "b", "=", 2, orOp, 1);

    // Insert in slot 0 of OR: the comparison moves under the new AND.
    auto* andOp = b.opBinaryCreate("AND", orOp, true, 0);
    EXPECT_EQ(orOp->childGet(0), andOp);
    EXPECT_EQ(andOp->childGet(0), eq);
    // The empty right side of the new AND renders as _.
    EXPECT_EQ(b.asString().qt(), "[a] = 1 AND _ OR [b] = 2");

    // Placing over an occupied slot destroys the former element (ASan checks the rest).
    b.fieldCreate("c", eq, 0);
    EXPECT_EQ(b.asString().qt(), "[c] = 1 AND _ OR [b] = 2");

    // Moving an element leaves its old slot empty and keeps it alive.
    andOp->childSet(eq, 1, false);
    EXPECT_EQ(andOp->childGet(0), nullptr);
    EXPECT_EQ(b.asString().qt(), "_ AND [c] = 1 OR [b] = 2");

    // Destroying an element empties its parent's slot.
    eq->childRemove(eq->childGet(1));
    // Deleting a child directly also clears OR's slot 1, so the parent no longer points at it.
    delete orOp->childGet(1);
    EXPECT_EQ(b.asString().qt(), "_ AND [c] = _ OR _");
}

// With all false, removal unwraps: a scope or NOT gives its operand to its parent's place, and AND
// at the root keeps its left side. Comparisons stay. With all true, the element and its subtree
// go, leaving _ in the parent slot, or an empty filter at the root.
TEST(FilterTree, RemovalUnwrapsOrDestroys) {
    struct Case {
        const char* name;
        std::function<KyDbFilterElement*(KyDbFilterBuilder&)> build;  // returns what to remove
        bool all;
        const char* after;
    } cases[] = {
        {"scope gives its content",
         [](auto& b) {
             auto* a = b.opBinaryCreate("AND", nullptr, false, 0);
             cmp(b, "a", "=", 1, a, 0);
             auto* s = b.scopeCreate(a, false, 1);
             cmp(b, "b", "=", 2, s, 0);
             return s;
         },
         false, "[a] = 1 AND [b] = 2"},
        {"NOT gives its operand",
         [](auto& b) {
             // The NOT is removed but the scope under it stays, hence the parentheses in the
             // result.
             auto* n = b.opUnaryCreate("NOT", nullptr, false, 0);
             cmp(b, "b", "=", 2, b.scopeCreate(n, false, 0), 0);
             return n;
         },
         false, "([b] = 2)"},
        {"AND at the root gives its left side",
         [](auto& b) {
             auto* a = b.opBinaryCreate("AND", nullptr, false, 0);
             cmp(b, "a", "=", 1, a, 0);
             cmp(b, "b", "=", 2, a, 1);
             return a;
         },
         false, "[a] = 1"},
        {"a comparison stays", [](auto& b) { return cmp(b, "a", "=", 1); }, false, "[a] = 1"},
        {"a scope holding nothing stays", [](auto& b) { return b.scopeCreate(nullptr, false, 0); },
         false, ""},
        {"all removes the subtree",
         [](auto& b) {
             auto* a = b.opBinaryCreate("AND", nullptr, false, 0);
             cmp(b, "a", "=", 1, a, 0);
             return cmp(b, "b", "=", 2, a, 1);
         },
         true, "[a] = 1 AND _"},
        {"a field is removed", [](auto& b) { return cmp(b, "a", "=", 1)->childGet(0); }, false,
         "_ = 1"},
        {"the root with all", [](auto& b) { return cmp(b, "a", "=", 1); }, true, ""},
    };
    for (const auto& c : cases) {
        KyDbFilterBuilder b;
        KyDbFilterElement* el = c.build(b);
        b.elementRemove(el, c.all);
        EXPECT_EQ(b.asString().qt(), c.after) << c.name;
    }
    KyDbFilterBuilder b;
    // Removing null does nothing.
    b.elementRemove(nullptr, true);
    EXPECT_TRUE(b.isEmpty());
}

// A copy and an assignment each rebuild the whole tree. Each has the same texts and the same
// number of elements, shares no element with the source, and owns every one of its elements.
TEST(FilterTree, CopiesShareNothingAndRenderTheSame) {
    KyDbFilterBuilder src;
    auto* a = src.opBinaryCreate("AND", nullptr, false, 0);
    cmp(src, "[d].[x]", "IN", KyVariant::collection({1, "b"}), a, 0);
    auto* n = src.opUnaryCreate("NOT", a, false, 1);
    auto* o = src.opBinaryCreate("OR", src.scopeCreate(n, false, 0), false, 0);
    cmp(src, "[d].[y]", "IS NOT", KyVariant(), o, 0);
    cmp(src, "[d].[z]", "LIKE", "%a", o, 1);

    KyDbFilterBuilder copied(src);
    KyDbFilterBuilder assigned;
    // assigned holds content of its own first, so the assignment must replace it.
    cmp(assigned, "q", "=", 1);
    assigned = src;
    for (const KyDbFilterBuilder* c : {&copied, &assigned}) {
        EXPECT_EQ(c->asString(), src.asString());
        EXPECT_EQ(c->asStringI18n(), src.asStringI18n());
        std::set<const KyDbFilterElement*> mine, theirs;
        filtertest::elementsCollect(c->rootGet(), mine);
        filtertest::elementsCollect(src.rootGet(), theirs);
        EXPECT_EQ(mine.size(), theirs.size());
        for (const auto* e : mine) {
            // count is 0 when the element is not in the source's set.
            EXPECT_FALSE(theirs.count(e));
            // ownerGet gives the builder an element belongs to.
            EXPECT_EQ(&e->ownerGet(), c);
        }
    }
    // The copy lives on after its source changes.
    src.reset();
    EXPECT_EQ(copied.asString().qt(),
              "[d].[x] IN(1,'b') AND NOT ([d].[y] IS NOT NULL OR [d].[z] LIKE '%a')");

    KyDbFilterBuilder empty;
    // Assigning an empty builder leaves the target empty.
    assigned = empty;
    EXPECT_TRUE(assigned.isEmpty());
    static_assert(std::is_copy_constructible_v<KyDbFilterBuilder>);
    // A class with only a copy constructor still moves by copying and would pass the move trait,
    // so false here means the move operations are deleted, and std::move on a builder does not
    // compile.
    static_assert(!std::is_move_constructible_v<KyDbFilterBuilder>);
    static_assert(!std::is_move_assignable_v<KyDbFilterBuilder>);
}
