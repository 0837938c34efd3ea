// Tag filters as the tag filter pane makes them, handed to the data-browser model
// on the 1,000,000-reading database: each record is listed once, and the records
// are those hand-written SQL gives the sqlite3 client, in the same order.
#include <QSet>
#include <functional>

#include "core/data/KyDbFilterOperatorBinary.h"
#include "coregui/browser/KyDbTagFilterTreeModel.h"
#include "coregui/browser/TFmeDbTagFilterBuilder.h"
#include "tests/persistent/PersistentFixture.h"

using namespace persistenttest;
using Bin = KyDbFilterOperatorBinary;

namespace {

// The records of the main appliance that also meet where, as the model orders them.
QString recordsSql(const QString& where) {
    // The main-appliance condition comes first, and where is wrapped in parentheses so that an OR
    // inside it, as in the two-lookup case, cannot escape the ANDs before it. The ORDER BY gives
    // the order the model's list is compared in.
    return "SELECT d.id FROM illuminance d JOIN tags2illuminance t ON t.owner_id = d.id JOIN "
           "sessions s ON s.id = d.session_id WHERE t.tag_id = 1 AND t.tag_value = "
           "'RM-05-K;00012' AND (" +
           where + ") ORDER BY s.ts DESC, s.id, t.tag_value, d.ts DESC";
}

// A place lookup with the given value lookups joined by op.
QModelIndex placeAdd(KyDbTagFilterTreeModel& m, const QModelIndex& after,
                     const QStringList& patterns, const char* op) {
    const QModelIndex tag = m.tagIdNodeAddAfterNode(after, kTagPlace);
    for (const QString& p : patterns) {
        const QModelIndex v = m.tagValNodeInsert(tag);
        m.patternSet(v, p);
        // From the second value on, op is set on the value before the newest (row count minus
        // two), so op joins each value to the next. With a single pattern op is never applied, so
        // the AND passed in the second case has no effect.
        if (m.rowCount(tag) > 1)
            m.opIdxSet(m.index(m.rowCount(tag) - 2, 0, tag), int(Bin::knownOpIndexGet(op)));
    }
    return tag;
}

// One pane-built filter, the criteria text the pane must report after applying it, and a
// hand-written condition over alias d that must select the same records.
struct Case {
    const char* name;
    std::function<void(KyDbTagFilterTreeModel&)> make;
    const char* criteria;  // what the pane applies
    const char* where;     // the same condition, hand-written
};

const Case kCases[] = {
    {"a tag lookup with two value lookups",
     [](KyDbTagFilterTreeModel& m) {
         placeAdd(m, {}, {"roof", "%100%"}, "OR");
     },
     "([t1].[tag_id] = 5 AND ([t1].[tag_value] LIKE 'roof' OR [t1].[tag_value] LIKE '%100%'))",
     "EXISTS (SELECT 1 FROM tags2illuminance x WHERE x.owner_id = d.id AND x.tag_id = 5 AND "
     "(x.tag_value LIKE 'roof' OR x.tag_value LIKE '%100%'))"},
    {"two tag lookups joined by OR",
     [](KyDbTagFilterTreeModel& m) {
         // The apostrophe in this pattern must come out doubled in the criteria, which is how SQL
         // writes a quote inside a literal.
         const QModelIndex first = placeAdd(m, {}, {"it's%"}, "AND");
         const QModelIndex second = placeAdd(m, first, {"50%"}, "AND");
         // The top-level row before second holds the first lookup, and its operator joins the two
         // lookups, so OR replaces the AND set by placeAdd.
         m.opIdxSet(m.index(second.row() - 1, 0), int(Bin::knownOpIndexGet("OR")));
     },
     "([t1].[tag_id] = 5 AND ([t1].[tag_value] LIKE 'it''s%')) OR ([t2].[tag_id] = 5 AND "
     "([t2].[tag_value] LIKE '50%'))",
     "EXISTS (SELECT 1 FROM tags2illuminance x WHERE x.owner_id = d.id AND x.tag_id = 5 AND "
     "x.tag_value LIKE 'it''s%') OR EXISTS (SELECT 1 FROM tags2illuminance y WHERE y.owner_id = "
     "d.id AND y.tag_id = 5 AND y.tag_value LIKE '50%')"},
    {"a free value lookup matching two tag rows of most records",
     [](KyDbTagFilterTreeModel& m) { m.patternSet(m.tagValNodeAddAfterNode({}), "%0%"); },
     "[t1].[tag_value] LIKE '%0%'",
     "EXISTS (SELECT 1 FROM tags2illuminance x WHERE x.owner_id = d.id AND x.tag_value LIKE "
     "'%0%')"},
    {"a free value lookup after a tag lookup takes its alias",
     [](KyDbTagFilterTreeModel& m) {
         // A value lookup added after a tag lookup shares the tag's alias, so the expected
         // criteria test both columns on [t1] with no parentheses of their own.
         const QModelIndex place = m.tagIdNodeAddAfterNode({}, kTagPlace);
         m.patternSet(m.tagValNodeAddAfterNode(place), "%a%");
     },
     "[t1].[tag_id] = 5 AND [t1].[tag_value] LIKE '%a%'",
     "EXISTS (SELECT 1 FROM tags2illuminance x WHERE x.owner_id = d.id AND x.tag_id = 5 AND "
     "x.tag_value LIKE '%a%')"},
};

}  // namespace

class TagFilterEndToEndTest : public PersistentTest {};

TEST_F(TagFilterEndToEndTest, EachRecordOnceAndAsHandWrittenSql) {
    model->dataTypeSelect("illuminance", true);
    model->applianceSelect(kApplMain, true);
    const int all = recordIds().size();
    // The comparison must run over a large set, at least 200,000 records of the main appliance.
    ASSERT_GE(all, 200000);
    // The aliases in the expected criteria, [t1] and [t2], begin with the last argument.
    TFmeDbTagFilterBuilder pane(nullptr, "tag_value", "tag_id", "t");
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // Reset clears the previous case's tree. The isModified check then confirms that make
        // changed the tree before apply runs.
        pane.reset();
        c.make(*pane.modelGet());
        ASSERT_TRUE(pane.isModified());
        pane.apply();
        EXPECT_EQ(pane.criteriaStringGet().toStdString(), c.criteria);
        // The empty KyDbFilterBuilder leaves the pane's tag filter as the only condition on the
        // model.
        model->filterDataReset(KyDbFilterBuilder(), pane.filterBackendGet());
        const QStringList ids = recordIds();
        // The lists are compared element by element, so the records must match and so must their
        // order.
        EXPECT_EQ(ids, client(recordsSql(c.where)));
        // A free lookup such as '%0%' matches two tag rows of most records, so a plain join would
        // list such a record twice. A set as large as the list proves that each record appears
        // once.
        EXPECT_EQ(QSet<QString>(ids.begin(), ids.end()).size(), ids.size());
        // An empty result would make the SQL comparison pass without testing anything.
        EXPECT_GT(ids.size(), 0);
    }
}
