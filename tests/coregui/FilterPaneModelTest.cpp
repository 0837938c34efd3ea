// The rows of the data filter pane without widgets: rows from filters, filters from
// rows, the commands and the cell edits.
#include <QDate>
#include <random>

#include "core/data/KyDbFilterBuilder.h"
#include "core/data/KyDbFilterOperatorBinary.h"
#include "core/data/KyDbFilterOperatorUnary.h"
#include "tests/common/TestUtil.h"
#include "tests/coregui/FilterPaneTestUtil.h"
#include "tests/data/FilterTestUtil.h"

namespace {
using namespace filterpanetest;
using Bin = KyDbFilterOperatorBinary;

// A model over the test descriptions showing the criteria text (may be empty).
struct Rows {
    // The model under test; each Rows object owns its own, so cases never share rows.
    Model m;
    // The field descriptions go in before rowsBuild, since rows take their labels and field
    // indexes from them. An empty text resets the builder to no filter, and then no rows are
    // built; the "" command cases start from an empty tree.
    explicit Rows(const QString& text = {}) {
        m.fieldInfosSet(infosGet());
        KyDbFilterBuilder f;
        f.reset(text);
        m.rowsBuild(f);
    }
    // Builds a fresh builder from the current rows and returns its text without touching the
    // model, so a case can compare what Apply would produce at any point.
    QString applied() const {
        KyDbFilterBuilder f;
        m.filterBuild(f);
        return f.asString().qt();
    }
    // "field P", "insert P", "scope P", "remove P"; several joined by "; ".
    void run(const QString& commands) {
        // SkipEmptyParts makes an empty command string run nothing, and a trailing "; " adds no
        // empty command.
        for (const QString& c : commands.split("; ", Qt::SkipEmptyParts)) {
            // The first word names the model call and the second is a path for pathIndex. In
            // "remove 0/2" on "([d].[e] = 1 AND [d].[kp] = 2)", the third child of the scope, the
            // second condition, goes. The cases write "-" where no row is meant.
            const QString cmd = c.section(' ', 0, 0);
            const QModelIndex at = pathIndex(m, c.section(' ', 1, 1));
            // An unknown command records a failure but does not stop the loop, so the remaining
            // commands still run.
            if (cmd == "field")
                m.fieldExprNodeAddAfterNode(at);
            else if (cmd == "insert")
                m.fieldExprNodeInsert(at);
            else if (cmd == "scope")
                m.filterScopeNodeAddAfterNode(at);
            else if (cmd == "remove")
                m.nodeRemove(at);
            else
                ADD_FAILURE() << "no command " << c.toStdString();
        }
    }
};

// Turns an operator index, as the IndexRole data holds it, back into its name through the known
// operator list. The index must lie inside that list.
QString op(int index) {
    return Bin::knownOpListGet()[size_t(index)].qt();
}
}  // namespace

// A filter with a nested OR must give rows whose applied text is character for character the
// input, parentheses included.
TEST(FilterPaneModel, RowsOfAFilterApplyToTheSameText) {
    const QString text = "[d].[e] = 1.5 AND ([d].[kp] > 2.0 OR [d].[e_org] IS NULL)";
    Rows r(text);
    // rowsText shows field labels instead of column names, logical rows as their own entries and a
    // scope as parentheses around its rows.
    EXPECT_EQ(rowsText(r.m), "Illuminance = 1.5, AND, (Pulsation > 2.0, OR, Measured IS NULL)");
    // On a condition row, IndexRole of column 0 is the field's position in the test descriptions.
    // [d].[e] shows as Illuminance, the label the empty-tree cases give their first column, and
    // sits at 0.
    EXPECT_EQ(r.m.index(0, 0).data(Model::IndexRole).toInt(), 0);  // the field's index
    EXPECT_EQ(op(r.m.index(0, 1).data(Model::IndexRole).toInt()), "=");
    // On a logical row, column 0 carries the logical operator's index instead of a field.
    EXPECT_EQ(op(r.m.index(1, 0).data(Model::IndexRole).toInt()), "AND");
    // Building rows from a filter is not an edit, so the model starts unmodified.
    EXPECT_FALSE(r.m.isModified());
    EXPECT_EQ(r.applied(), text);
}

// The same three conditions are built once as (a AND b) AND c and once as a AND (b AND c).
TEST(FilterPaneModel, ThreeConditionsShowOnOneLevelAndApplyFromTheLeft) {
    for (bool leftNested : {true, false}) {
        KyDbFilterBuilder f;
        // The last argument is the child position under the parent: the inner AND goes left (0) or
        // right (1) of the top one, and the comparisons fill the remaining slots.
        auto* top = f.opBinaryCreate("AND", nullptr, false, 0);
        auto* inner = f.opBinaryCreate("AND", top, false, leftNested ? 0 : 1);
        filtertest::cmp(f, "[d].[e]", "=", 1, leftNested ? inner : top, 0);
        filtertest::cmp(f, "[d].[kp]", "=", 2, inner, leftNested ? 1 : 0);
        filtertest::cmp(f, "[d].[e_org]", "=", 3, leftNested ? top : inner, 1);

        Model m;
        m.fieldInfosSet(infosGet());
        m.rowsBuild(f);
        // Both nestings flatten to one level of rows, since a run of the same logical operator
        // reads the same either way.
        EXPECT_EQ(rowsText(m), "Illuminance = 1.0, AND, Pulsation = 2.0, AND, Measured = 3.0");
        KyDbFilterBuilder out;
        m.filterBuild(out);
        // Both inputs apply to the same text without parentheses.
        EXPECT_EQ(out.asString(), "[d].[e] = 1 AND [d].[kp] = 2 AND [d].[e_org] = 3");
        // ((a AND b) AND c)
        const KyDbFilterElement* root = out.rootGet();
        ASSERT_EQ(root->childGet(0)->typeGet(), KyDbFilterElementType::Binary);
        EXPECT_EQ(root->childGet(0)->nameGet(), "AND");
        EXPECT_EQ(root->childGet(1)->nameGet(), "=");
    }
}

// Each case shows a filter, runs pane commands on it and compares the rows. It also checks the
// level shape and whether the model counts itself modified.
TEST(FilterPaneModel, Commands) {
    struct Case {
        const char* text;      // the filter shown first
        const char* commands;  // then these
        const char* rows;      // give these rows
    } cases[] = {
        // Adding a condition to an empty tree: the first column, "=", its default.
        {"", "field -", "Illuminance = 0"},
        {"", "field -; field -", "Illuminance = 0, AND, Illuminance = 0"},
        {"[d].[e] = 1", "field -", "Illuminance = 1.0, AND, Illuminance = 0"},
        {"[d].[e] = 1", "field 0", "Illuminance = 1.0, AND, Illuminance = 0"},
        // After a logical row: the condition, then another AND.
        {"[d].[e] = 1 AND [d].[kp] = 2", "field 1",
         "Illuminance = 1.0, AND, Illuminance = 0, AND, Pulsation = 2.0"},
        {"[d].[e] = 1 OR [d].[kp] = 2", "scope 1",
         "Illuminance = 1.0, OR, (), AND, Pulsation = 2.0"},
        {"[d].[e] = 1", "scope 0", "Illuminance = 1.0, AND, ()"},
        // Scopes: an empty one takes the new row inside, one with rows after its last.
        {"", "scope -", "()"},
        {"", "scope -; scope 0", "(())"},
        {"", "scope -; field 0", "(Illuminance = 0)"},
        {"", "scope -; insert 0", "(Illuminance = 0)"},
        {"([d].[e] = 1)", "field 0", "(Illuminance = 1.0, AND, Illuminance = 0)"},
        {"([d].[e] = 1)", "insert 0", "(Illuminance = 1.0)"},  // only into an empty scope
        {"(([d].[e] = 1))", "scope 0", "((Illuminance = 1.0, AND, ()))"},
        // Nothing after a NOT.
        {"NOT ([d].[e] = 1)", "field 0; scope 0", "NOT{(Illuminance = 1.0)}"},
        {"NOT ([d].[e] = 1)", "field -", "NOT{(Illuminance = 1.0)}, AND, Illuminance = 0"},
        // Removing keeps levels alternating.
        {"[d].[e] = 1 AND [d].[kp] = 2 AND [d].[e_org] = 3", "remove 0",
         "Pulsation = 2.0, AND, Measured = 3.0"},
        {"[d].[e] = 1 AND [d].[kp] = 2 AND [d].[e_org] = 3", "remove 4",
         "Illuminance = 1.0, AND, Pulsation = 2.0"},
        {"[d].[e] = 1 AND [d].[kp] = 2 OR [d].[e_org] = 3", "remove 1",
         "Illuminance = 1.0, OR, Measured = 3.0"},
        {"[d].[e] = 1 AND [d].[kp] = 2 OR [d].[e_org] = 3", "remove 2",
         "Illuminance = 1.0, OR, Measured = 3.0"},
        {"[d].[e] = 1", "remove 0", ""},
        {"[d].[e] = 1 AND ([d].[kp] = 2 OR [d].[n] = 3)", "remove 2", "Illuminance = 1.0"},
        {"([d].[e] = 1 AND [d].[kp] = 2)", "remove 0/2", "(Illuminance = 1.0)"},
        {"([d].[e] = 1)", "remove 0/0", "()"},
        {"NOT ([d].[e] = 1) AND [d].[n] = 2", "remove 0/0", "NOT{}, AND, Count = 2"},
    };
    // Every case gets its own Rows, so no command carries over into the next case.
    for (const auto& c : cases) {
        Rows r(c.text);
        r.run(c.commands);
        EXPECT_EQ(rowsText(r.m), c.rows) << c.text << " / " << c.commands;
        // Every command, including the ones that change nothing, must leave each level in the
        // shape isAlternating accepts.
        EXPECT_TRUE(isAlternating(r.m)) << c.text << " / " << c.commands;
        // The model must report modified exactly when the rows differ from a fresh build of the
        // same text. "([d].[e] = 1)" with "insert 0" keeps "(Illuminance = 1.0)", so it stays
        // unmodified, while "field 0" on it adds a row and marks it modified.
        EXPECT_EQ(r.m.isModified(), rowsText(Rows(c.text).m) != c.rows) << c.commands;
    }
}

// What is applied is complete: empty scopes and NOTs leave with a logical neighbour,
// and what NOT takes stands in parentheses, so that the text reads back.
TEST(FilterPaneModel, AppliedFiltersAreComplete) {
    // Each case pairs a start and commands with the exact text Apply must produce.
    struct Case {
        const char* text;
        const char* commands;
        const char* applied;
    } cases[] = {
        {"[d].[e] = 1", "scope 0", "[d].[e] = 1"},
        {"", "scope -; field -", "[d].[e] = 0.0"},
        {"[d].[e] = 1 AND [d].[kp] = 2", "scope 1", "[d].[e] = 1 AND [d].[kp] = 2"},
        // An empty operand leaves with the logical row before it, as Remove would take it.
        {"[d].[e] = 1 OR [d].[kp] = 2", "scope 1; scope 2", "[d].[e] = 1 AND [d].[kp] = 2"},
        {"", "scope -; scope 0", ""},
        {"", "scope -; scope 0; field -", "[d].[e] = 0.0"},
        {"NOT ([d].[e] = 1) AND [d].[n] = 2", "remove 0/0", "[d].[n] = 2"},
        {"[d].[n] = 2 AND NOT ([d].[e] = 1)", "remove 0", "NOT ([d].[e] = 1)"},
        {"[d].[n] = 2 OR NOT ([d].[e] = 1 AND [d].[kp] = 2)", "remove 2/0/2",
         "[d].[n] = 2 OR NOT ([d].[e] = 1)"},
    };
    for (const auto& c : cases) {
        Rows r(c.text);
        r.run(c.commands);
        const QString applied = r.applied();
        EXPECT_EQ(applied, c.applied) << c.text << " / " << c.commands;
        // Reading the applied text back and applying again must give the same text. Dropped empty
        // scopes and the parenthesised NOT operands keep this fixed point.
        EXPECT_EQ(Rows(applied).applied(), applied) << c.text << " / " << c.commands;
    }
}

// A NOT built in code straight over a comparison prints without parentheses, so the pane must add
// them when it applies.
TEST(FilterPaneModel, NotOverAConditionAppliesInParentheses) {
    KyDbFilterBuilder f;
    auto* u = f.opUnaryCreate("NOT", nullptr, false, 0);
    filtertest::cmp(f, "[d].[e]", "=", 1, u, 0);
    ASSERT_EQ(f.asString(), "NOT [d].[e] = 1");  // would read back as NOT over the field
    Model m;
    m.fieldInfosSet(infosGet());
    m.rowsBuild(f);
    // A unary row shows its operand in braces after the operator name.
    EXPECT_EQ(rowsText(m), "NOT{Illuminance = 1.0}");
    KyDbFilterBuilder out;
    m.filterBuild(out);
    // The operand is wrapped in parentheses on output, so the text reads back as NOT over the
    // whole comparison.
    EXPECT_EQ(out.asString(), "NOT ([d].[e] = 1)");
}

// A logical operator held on the right without parentheses would read otherwise on
// one level: it shows in a scope. The same operator joins the level.
TEST(FilterPaneModel, RightNestedLogicalOperatorsKeepTheirMeaning) {
    // The right child of the top AND is first an OR, which must stay in a scope, and then an AND,
    // which may join the level.
    for (const char* inner : {"OR", "AND"}) {
        KyDbFilterBuilder f;
        auto* top = f.opBinaryCreate("AND", nullptr, false, 0);
        filtertest::cmp(f, "[d].[e]", "=", 1, top, 0);
        auto* right = f.opBinaryCreate(inner, top, false, 1);
        filtertest::cmp(f, "[d].[kp]", "=", 1, right, 0);
        filtertest::cmp(f, "[d].[n]", "=", 1, right, 1);
        Model m;
        m.fieldInfosSet(infosGet());
        m.rowsBuild(f);
        KyDbFilterBuilder out;
        m.filterBuild(out);
        // Only the OR case keeps parentheses in the rows and in the applied text. The AND case
        // flattens to three conditions on one level.
        if (QString(inner) == "OR") {
            EXPECT_EQ(rowsText(m), "Illuminance = 1.0, AND, (Pulsation = 1.0, OR, Count = 1)");
            EXPECT_EQ(out.asString(), "[d].[e] = 1 AND ([d].[kp] = 1 OR [d].[n] = 1)");
        } else {
            EXPECT_EQ(rowsText(m), "Illuminance = 1.0, AND, Pulsation = 1.0, AND, Count = 1");
            EXPECT_EQ(out.asString(), "[d].[e] = 1 AND [d].[kp] = 1 AND [d].[n] = 1");
        }
    }
}

// Filters the pane cannot show must raise a message and leave the model with no rows.
TEST(FilterPaneModel, FiltersTheRowsCannotShowAreRefused) {
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {"[d].[zz] = 1",
         "The filter names the column '[d].[zz]', which the filter pane does not offer"},
        {"[d].[e] = 1 AND (e = 2)",
         "The filter names the column '[e]', which the filter pane does not offer"},
        {"[d].[e] = [d].[kp]",
         "The filter pane cannot show the filter element '[d].[e] = [d].[kp]'"},
    };
    // A fresh model per case means the empty-row check is not helped by an earlier refusal.
    for (const auto& c : cases) {
        Model m;
        m.fieldInfosSet(infosGet());
        KyDbFilterBuilder f;
        f.reset(c.text);
        // messageOf runs the call and returns the message it raised. The second case's inner
        // condition names its column without a table, and the message quotes it as '[e]'.
        EXPECT_EQ(testutil::messageOf([&] { m.rowsBuild(f); }).qt(), c.message) << c.text;
        // A refused filter leaves no partial rows behind, even when part of it, as in "[d].[e] = 1
        // AND (e = 2)", could be shown.
        EXPECT_EQ(m.rowCount(), 0) << c.text;
    }
    // Shapes built in code: an incomplete operator, a field where a condition belongs.
    KyDbFilterBuilder half;
    // An OR with no operands, which the builder prints as '_ OR _'.
    half.opBinaryCreate("OR", nullptr, false, 0);
    KyDbFilterBuilder bare;
    // A bare field at the root, where a comparison would be needed.
    bare.fieldCreate("[d].[e]", nullptr, 0);
    // One model takes both refusals in turn and must still hold no rows afterwards.
    Model m;
    m.fieldInfosSet(infosGet());
    EXPECT_EQ(testutil::messageOf([&] { m.rowsBuild(half); }).qt(),
              "The filter pane cannot show the filter element '_ OR _'");
    EXPECT_EQ(testutil::messageOf([&] { m.rowsBuild(bare); }).qt(),
              "The filter pane cannot show the filter element '[d].[e]'");
    EXPECT_EQ(m.rowCount(), 0);
}

TEST(FilterPaneModel, OperatorAndFieldChanges) {
    // The value a date field shows by default under "=", computed at run time, so the Day case can
    // compare the shown text but not the applied one.
    const QString today =
        KyDbFilterFieldInfo::defaultValueGet(KyDbFilterFieldInfo::editorDate, "=");
    enum Edit { opSet, fieldSet };
    struct Case {
        const char* text;
        Edit edit;
        const char* to;  // operator name, or the new field's label
        QString value;   // the value text after the edit
        const char* applied;
    } cases[] = {
        {"[d].[e] = 2.5", opSet, "<>", "2.5", "[d].[e] <> 2.5"},
        {"[d].[e] = 2.5", opSet, ">=", "2.5", "[d].[e] >= 2.5"},
        {"[d].[e] = 2.5", opSet, "IN", "0", "[d].[e] IN(0.0)"},
        {"[d].[name] = 'x'", opSet, "LIKE", "", "[d].[name] LIKE NULL"},
        {"[d].[e] = 2.5", opSet, "IS", "NULL", "[d].[e] IS NULL"},
        {"[d].[e] IS NULL", opSet, "IS NOT", "NULL", "[d].[e] IS NOT NULL"},
        {"[d].[n] IN (1, 2)", opSet, "NOT IN", "1,2", "[d].[n] NOT IN(1,2)"},
        {"[d].[n] IN (1, 2)", opSet, "=", "0", "[d].[n] = 0"},  // no list under "="
        {"[d].[name] LIKE 'a%'", opSet, "NOT LIKE", "a%", "[d].[name] NOT LIKE 'a%'"},
        {"[d].[n] = 5", fieldSet, "Record", "5", "[d].[id] = 5"},
        {"[d].[e] = 3.14159", fieldSet, "Pulsation", "3.1", "[d].[kp] = 3.14159"},
        {"[d].[n] = 5", fieldSet, "Day", today, nullptr},
        {"[d].[e] = 5.0", fieldSet, "Name", "", "[d].[name] = NULL"},
    };
    // Each case edits the operator or the field of row 0 and checks the value text and the applied
    // filter. A single value survives "<>" and ">=", a list survives "NOT IN", and moving between
    // a list and a single value gives "0". A name moved to LIKE shows an empty value that applies
    // as NULL, and IS gives NULL.
    for (const auto& c : cases) {
        Rows r(c.text);
        const QModelIndex row = r.m.index(0, 0);
        if (c.edit == opSet) {
            EXPECT_TRUE(r.m.compOpIdxSet(row, int(Bin::knownOpIndexGet(c.to)))) << c.to;
        } else {
            // The field is found by its label. A label missing from the descriptions would leave
            // -1.
            int idx = -1;
            const auto infos = infosGet();
            for (size_t i = 0; i < infos.size(); ++i)
                if (infos[i].fldLabelGet() == c.to) idx = int(i);
            EXPECT_TRUE(r.m.fieldIdxSet(row, idx)) << c.to;
        }
        // Every edit in the table changes something, so each one marks the model modified.
        EXPECT_TRUE(r.m.isModified());
        EXPECT_EQ(r.m.valueTextGet(row).qt(), c.value) << c.text << " -> " << c.to;
        // A null applied text skips the check; only the Day case has one, because its value
        // depends on the clock.
        if (c.applied) {
            EXPECT_EQ(r.applied(), c.applied) << c.text << " -> " << c.to;
        }
    }
    // The same operator or field again changes nothing.
    Rows r("[d].[e] = 2.5");
    // Setting the operator the row already has returns false and changes nothing.
    EXPECT_FALSE(r.m.compOpIdxSet(r.m.index(0, 0), int(Bin::knownOpIndexGet("="))));
    // Field index 0 is the row's own [d].[e], so this too is refused as no change.
    EXPECT_FALSE(r.m.fieldIdxSet(r.m.index(0, 0), 0));
    // A logical operator cannot go on a comparison row; the call returns false.
    EXPECT_FALSE(r.m.compOpIdxSet(r.m.index(0, 0), int(Bin::knownOpIndexGet("AND"))));
    EXPECT_FALSE(r.m.isModified());
}

TEST(FilterPaneModel, ValueEdits) {
    Rows r("[d].[e] = 3.14159 AND [d].[n] = 2 OR [d].[ts] = '2026-12-14 13:05:07.250'");
    // A date-time read from text shows in the user's format, as one typed would.
    const QString shown = r.m.valueTextGet(r.m.index(4, 0)).qt();
    // The shown text must equal what the date-time editor conversion gives for the same value, so
    // the test follows the locale the run uses.
    EXPECT_EQ(shown, KyDbFilterFieldInfo::variantToValue(
                         KyDbFilterFieldInfo::editorDateTime,
                         KyVariant(KyDateTime(2026, 12, 14, 13, 5, 7, 250)), "")
                         .qt());
    // The rounded text stands for the literal until the cell is edited.
    EXPECT_EQ(r.m.valueTextGet(r.m.index(0, 0)).qt(), "3.1");
    // Setting the text already shown is not an edit: false, and the literal keeps its full
    // precision.
    EXPECT_FALSE(r.m.valueTextSet(r.m.index(0, 0), "3.1"));
    // A new row makes the model modified, yet the first condition still applies with 3.14159 and
    // the timestamp keeps its milliseconds.
    r.m.fieldExprNodeAddAfterNode(r.m.index(4, 0));
    EXPECT_TRUE(
        r.applied().startsWith("[d].[e] = 3.14159 AND [d].[n] = 2 OR [d].[ts] = "
                               "'2026-12-14 13:05:07.250' AND [d].[e] = 0.0"))
        << r.applied().toStdString();
    // An edited value is read from its text: 64 bits for integers.
    EXPECT_TRUE(r.m.valueTextSet(r.m.index(2, 0), "1099511627776"));
    EXPECT_TRUE(r.m.valueTextSet(r.m.index(0, 0), "-2.5"));
    EXPECT_TRUE(r.applied().startsWith("[d].[e] = -2.5 AND [d].[n] = 1099511627776 OR"));
    // A text the column cannot read is refused and changes nothing.
    EXPECT_EQ(testutil::messageOf([&] { r.m.valueTextSet(r.m.index(0, 0), "nan"); }).qt(),
              "'nan' is not a valid number");
    // After the refusal the cell still shows the previous value.
    EXPECT_EQ(r.m.valueTextGet(r.m.index(0, 0)).qt(), "-2.5");
    // A LIKE pattern stays text on a number column.
    Rows like("[d].[n] = 1");
    // LIKE on an integer column; its pattern must go out as a quoted string and not be read as a
    // number.
    like.m.compOpIdxSet(like.m.index(0, 0), int(Bin::knownOpIndexGet("LIKE")));
    like.m.valueTextSet(like.m.index(0, 0), "1%");
    EXPECT_EQ(like.applied(), "[d].[n] LIKE '1%'");
    // The quoted pattern reads back and applies unchanged.
    EXPECT_EQ(Rows(like.applied()).applied(), "[d].[n] LIKE '1%'");
}

// Seeded walks of the pane's commands and edits; whatever is applied reads back into
// the same rows and applies to the same text.
TEST(FilterPaneModel, RandomWalksRoundTrip) {
    // Random commands and edits over three starting filters must leave text that round trips.
    const auto infos = infosGet();
    const QString now =
        KyDbFilterFieldInfo::defaultValueGet(KyDbFilterFieldInfo::editorDateTime, "=");
    // Walks take the starts in turn, so each start gets twenty of the sixty walks.
    const std::vector<QString> starts = {"", "NOT ([d].[e] = 1) OR [d].[n] IN (1, 2)",
                                         "[d].[e] = 3.14159 AND NOT ([d].[name] LIKE 'a''b')"};
    // Value texts chosen to test quoting (quote, backslash, percent), empty and list forms,
    // booleans, NULL, a 64-bit integer and a current date-time default. Some of them each column
    // type refuses.
    const std::vector<QString> texts = {"it's",          "a\\b",     "%x'%", "",      "-7",
                                        "1099511627776", "3.14159",  "TRUE", "FALSE", "5",
                                        "1,2",           "-1,'x',3", "NULL", now};
    // A fixed seed makes every run take the same walks, so a failure repeats.
    std::mt19937 rng(20261214);
    // Uniform over 0 to n - 1; n must be at least 1, which the list of rows always meets through
    // its invalid entry.
    auto pick = [&](size_t n) {
        return size_t(std::uniform_int_distribution<size_t>(0, n - 1)(rng));
    };
    for (int walk = 0; walk < 60; ++walk) {
        Rows r(starts[size_t(walk) % starts.size()]);
        for (int step = 0; step < 25; ++step) {
            // Any row, or none.
            std::vector<QModelIndex> all{QModelIndex()};
            // Depth-first over the tree, so rows inside scopes and NOT operands are targets too.
            std::function<void(const QModelIndex&)> collect = [&](const QModelIndex& p) {
                for (int i = 0; i < r.m.rowCount(p); ++i) {
                    const QModelIndex child = r.m.index(i, 0, p);
                    all.push_back(child);
                    collect(child);
                }
            };
            collect({});
            const QModelIndex at = all[pick(all.size())];
            const bool isCmp = at.isValid() && r.m.kindGet(at) == Model::kindComparison;
            // Cases 0 to 5 each come up once in ten picks, the default value edit four times in
            // ten. Remove runs only on a third of its picks, one step in thirty, so trees can
            // grow.
            switch (pick(10)) {  // value edits most often
                case 0:
                    r.m.fieldExprNodeAddAfterNode(at);
                    break;
                case 1:
                    r.m.filterScopeNodeAddAfterNode(at);
                    break;
                case 2:
                    r.m.fieldExprNodeInsert(at);
                    break;
                case 3:
                    if (pick(3) == 0) r.m.nodeRemove(at);
                    break;
                case 4:
                    if (isCmp) r.m.fieldIdxSet(at, int(pick(infos.size())));
                    break;
                case 5:
                    if (isCmp)
                        r.m.compOpIdxSet(at, 2 + int(pick(12)));
                    else if (at.isValid() && r.m.kindGet(at) == Model::kindLogical)
                        r.m.opIdxSet(at, int(pick(2)));
                    break;
                default:
                    if (isCmp) {
                        try {
                            r.m.valueTextSet(at, texts[pick(texts.size())]);
                        } catch (const KyException&) {
                            // a text the column cannot read: refused, nothing changed
                        }
                    }
            }
            // ASSERT ends the walk at the first step that breaks the shape, so later steps do not
            // pile errors on it.
            ASSERT_TRUE(isAlternating(r.m)) << rowsText(r.m).toStdString();
        }
        const QString applied = r.applied();
        // No incomplete operator, which would print a " _" operand, may reach the applied text.
        EXPECT_FALSE(applied.contains(" _")) << applied.toStdString();
        Rows back(applied);
        const QString rows = rowsText(back.m);
        // The reread filter must apply to the same text, and its rows rebuilt from that text must
        // show the same again.
        EXPECT_EQ(back.applied(), applied) << "walk " << walk;
        EXPECT_EQ(rowsText(Rows(back.applied()).m), rows) << "walk " << walk;
    }
}
