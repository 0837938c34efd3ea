// One appliance over every session of the 1,000,000-reading database: the
// grid lists the records hand-written SQL gives the sqlite3 client, in the
// same order, grouped as a hand-written GROUP BY counts them, and the whole
// selection exports.
#include <QSet>

#include "tests/browser/BrowserFixture.h"
#include "tests/common/XlsxCells.h"
#include "widgets/TSaveDialog.h"

namespace browsertest {
namespace {

const char* const kFrom =
    " FROM illuminance d JOIN tags2illuminance t ON t.owner_id=d.id JOIN sessions s ON "
    "s.id=d.session_id WHERE t.tag_id=1 AND t.tag_value='RM-05-K;00012' ";

TEST_F(BrowserTest, OneApplianceOverAllSessionsInTheDatabaseOrderAndExportedWhole) {
    dataView(-1, kApplMain, "illuminance");
    ASSERT_TRUE(page->dataShownGet());
    const QStringList ids = gridIds();
    EXPECT_GE(ids.size(), 200000);
    EXPECT_EQ(ids, client(QString("SELECT d.id") + kFrom + "ORDER BY s.ts DESC, s.id, d.ts DESC"));
    EXPECT_EQ(gridGroups().replaceInStrings("\n", "~"),
              client(QString("SELECT datetime(s.ts)||': '||s.name||'~'||t.tag_value||' ('||"
                             "count(*)||')'") +
                     kFrom + "GROUP BY s.id ORDER BY s.ts DESC, s.id"));

    QTemporaryDir out;
    const QString path = QDir(out.path()).filePath("all.xlsx");
    responder.answerSet("TSaveDialog", TDlgBase::mrOk,
                        [&path](TDlgBase& d) { static_cast<TSaveDialog&>(d).fileNameSet(path); });
    page->dataExportExcel();
    drain();
    QSet<QString> rows;
    int dates = 0;
    for (const QString& cell : testutil::xlsxCells(path)) {
        rows.insert(cell.section('\t', 0, 0));
        dates += cell.section('\t', 2, 2) == "date";
    }
    EXPECT_EQ(rows.size(), 1 + gm()->groupCountGet() + ids.size());
    EXPECT_EQ(dates, ids.size());
}

}  // namespace
}  // namespace browsertest
