// Criteria texts as the filter panes store them, parsed and handed to the
// data-browser model on the 1,000,000-reading database: the records it lists
// are those hand-written SQL gives the sqlite3 client, in the same order, each
// once, whatever the number format of the current locale.
#include <QSet>

#include "kycore/KyLocale.h"
#include "tests/persistent/PersistentFixture.h"

using namespace persistenttest;

namespace {

// A data criteria text over [d] columns, a tag criteria text over the [t1] and [t2] tag aliases,
// and the same condition hand-written with the aliases of recordsSql.
struct Case {
    const char* data;  // criteria texts
    const char* tag;
    const char* where;  // the same condition, hand-written
};

// Doubled quotes and LIKE wildcards test quoting inside tag values. In the last case, the
// hand-written condition leaves out the tag 2 clause, so the case only matches while every
// candidate record has that tag.
const Case kCases[] = {
    {"[d].[e] >= 2500.5 AND [d].[e] < 7400.25", "", "d.e >= 2500.5 AND d.e < 7400.25"},
    {"[d].[kp] IN (1.5, 12.5, 50.0, 99.9)", "", "d.kp IN (1.5, 12.5, 50.0, 99.9)"},
    {"[d].[kp] IS NULL AND [d].[e_org] IS NOT NULL", "", "d.kp IS NULL AND d.e_org IS NOT NULL"},
    {"[d].[e] > 100.0 AND NOT ([d].[kp] < 50.0 OR [d].[kp] IS NULL)", "",
     "d.e > 100.0 AND NOT (d.kp < 50.0 OR d.kp IS NULL)"},
    {"[d].[ts] >= '2024-01-01 15:00:00.000' AND [d].[ts] < '2024-01-02 01:30:00.000'", "",
     "d.ts >= '2024-01-01 15:00:00.000' AND d.ts < '2024-01-02 01:30:00.000'"},
    {"", "[t1].[tag_id] = 5 AND [t1].[tag_value] LIKE 'it''s%'",
     "EXISTS (SELECT 1 FROM tags2illuminance x WHERE x.owner_id = d.id AND x.tag_id = 5 AND "
     "x.tag_value LIKE 'it''s%')"},
    {"",
     "[t1].[tag_id] = 5 AND [t1].[tag_value] = 'roof' OR [t2].[tag_id] = 5 AND "
     "[t2].[tag_value] LIKE '%100%'",
     "EXISTS (SELECT 1 FROM tags2illuminance x WHERE x.owner_id = d.id AND x.tag_id = 5 AND "
     "x.tag_value = 'roof') OR EXISTS (SELECT 1 FROM tags2illuminance y WHERE y.owner_id = d.id "
     "AND y.tag_id = 5 AND y.tag_value LIKE '%100%')"},
    {"[d].[e] > 5000.5 AND [d].[kp] <= 20.0",
     "[t1].[tag_id] = 2 AND [t1].[tag_value] = 'trovik' AND [t2].[tag_id] = 5 AND "
     "[t2].[tag_value] = 'O''Hara''s 100%'",
     "d.e > 5000.5 AND d.kp <= 20.0 AND EXISTS (SELECT 1 FROM tags2illuminance y WHERE "
     "y.owner_id = d.id AND y.tag_id = 5 AND y.tag_value = 'O''Hara''s 100%')"},
};

// The record query is fixed to illuminance and the main appliance, matching the selection the test
// makes.
QString recordsSql(const QString& where) {
    return "SELECT d.id FROM illuminance d JOIN tags2illuminance t ON t.owner_id = d.id JOIN "
           "sessions s ON s.id = d.session_id WHERE t.tag_id = 1 AND t.tag_value = "
           "'RM-05-K;00012' AND (" +
           where + ") ORDER BY s.ts DESC, s.id, t.tag_value, d.ts DESC";
}

}  // namespace

class TypedFilterTest : public PersistentTest {
protected:
    void TearDown() override {
        // The locale is reset to C so a German locale set by a test cannot carry over into later
        // tests.
        KyLocale::localeSet(QLocale::c());
        PersistentTest::TearDown();
    }
    // Every case under the current locale.
    void casesCheck(int allCount) {
        for (const Case& c : kCases) {
            SCOPED_TRACE(std::string(c.data) + " | " + c.tag);
            // Both filters are replaced on each case, so no case inherits the previous case's
            // condition.
            model->filterDataReset(Criteria(c.data), Criteria(c.tag));
            const QStringList ids = recordIds();
            EXPECT_EQ(ids, client(recordsSql(c.where)));
            // A set of the same size shows no record is listed twice, which a join over several
            // tag rows could otherwise cause. The bounds show each filter really narrows the list
            // and does not empty it.
            EXPECT_EQ(QSet<QString>(ids.begin(), ids.end()).size(), ids.size());
            EXPECT_GT(ids.size(), 0);
            EXPECT_LT(ids.size(), allCount);
        }
    }
};

TEST_F(TypedFilterTest, RecordsEqualHandWrittenSqlInEveryLocale) {
    model->dataTypeSelect("illuminance", true);
    model->applianceSelect(kApplMain, true);
    const int all = recordIds().size();
    // At least 200000 records are required, so the filters run on a large set.
    ASSERT_GE(all, 200000);
    casesCheck(all);
    model->filtersReset();
    // The second pass uses a locale whose decimal separator is a comma. The parsed criteria must
    // still give the same records as under the C locale.
    KyLocale::localeSet(QLocale(QLocale::German, QLocale::Germany));
    casesCheck(all);
}
