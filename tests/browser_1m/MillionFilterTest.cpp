// The data browser's filter panes on the 1,000,000-reading database: a criteria text in each
// pane, applied, gives the records hand-written SQL gives the sqlite3 client; switching the
// filters off shows the whole selection and on narrows it again.
#include "coregui/browser/TFmeDbFilterBuilder.h"
#include "coregui/browser/TFmeDbTagFilterBuilder.h"
#include "kycore_gui/KyAction.h"
#include "tests/browser/BrowserFixture.h"

namespace browsertest {
namespace {

TEST_F(BrowserTest, BothPanesAppliedGiveTheRecordsOfHandWrittenSql) {
    page->dataViewLayoutSet(TFmePersistentDataView::layoutGrid);
    dataView(-1, kApplMain, "illuminance");
    const QStringList all = gridIds();
    page->actViewFilter_->execute();
    page->dataFilterPane_->criteriaStringSet("[d].[e] > 5000.0 AND [d].[kp] < 50.0");
    page->dataFilterPane_->actFilterApply_->execute();
    page->tagFilterPane_->criteriaStringSet(
        "([t1].[tag_id] = 5 AND ([t1].[tag_value] LIKE 'roof' OR [t1].[tag_value] LIKE "
        "'%100%'))");
    page->tagFilterPane_->actFilterApply_->execute();
    drain();
    const QStringList filtered = gridIds();
    EXPECT_GT(filtered.size(), 1000);
    EXPECT_EQ(filtered,
              client("SELECT d.id FROM illuminance d JOIN tags2illuminance t ON t.owner_id=d.id "
                     "JOIN sessions s ON s.id=d.session_id WHERE t.tag_id=1 AND "
                     "t.tag_value='RM-05-K;00012' AND d.e > 5000 AND d.kp < 50 AND EXISTS "
                     "(SELECT 1 FROM tags2illuminance x WHERE x.owner_id = d.id AND x.tag_id = 5 "
                     "AND (x.tag_value LIKE 'roof' OR x.tag_value LIKE '%100%')) "
                     "ORDER BY s.ts DESC, s.id, d.ts DESC"));
    page->actViewFilterToggle_->execute();
    drain();
    EXPECT_EQ(gridIds(), all);
    page->actViewFilterToggle_->execute();
    drain();
    EXPECT_EQ(gridIds(), filtered);
}

}  // namespace
}  // namespace browsertest
