// Every session and appliance of the larger data table of the 1,000,000-reading
// database, in a process of its own so that its peak resident memory is the
// report's: the first and the last page show, the CSV and xlsx exports
// complete, and the peak stays below 250 MB.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QFile>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include "report/KyReportExportCsv.h"
#include "report/KyReportExportXlsx.h"
#include "report/KyReportPreview.h"
#include "tests/common/TestUtil.h"
#include "tests/report/ReportOnFile.h"

namespace {

constexpr long kPeakLimitKb = 250 * 1024;
// A sanitizer's shadow memory and quarantine are part of the peak there: the
// limit holds for the real build only.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kPeakMeasured = false;
#else
constexpr bool kPeakMeasured = true;
#endif

// The process's peak resident memory (VmHWM) in kB, -1 when unknown.
long peakResidentKb() {
    QFile f("/proc/self/status");
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ')[0].toLong();
    return -1;
}

TEST(ReportHuge, DISABLED_Child) {
    reporttest::ReportOnFile r(TROVIK_READINGS_DB, "illuminance", -1, "");
    r.report.prepare();
    ASSERT_GT(r.report.recordCountGet(), 700000);
    // One outline entry a session and appliance, on pages in order.
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(r.db,
                       "SELECT count(DISTINCT d.session_id || '|' || t.tag_value) FROM "
                       "illuminance d JOIN tags2illuminance t ON t.owner_id=d.id AND t.tag_id=1",
                       -1, &st, nullptr);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    const size_t groups = size_t(sqlite3_column_int64(st, 0));
    sqlite3_finalize(st);
    const auto& outline = r.report.outlineGet();
    ASSERT_EQ(outline.size(), groups);
    EXPECT_EQ(outline.front().page, 0);
    for (size_t i = 1; i < outline.size(); ++i) EXPECT_GT(outline[i].page, outline[i - 1].page);
    EXPECT_LT(outline.back().page, r.report.pageCountGet());
    KyReportPreview preview;
    preview.resize(800, 1000);
    preview.reportSet(&r.report);
    preview.zoomModeSet(KyReportPreview::zoomWholePage);
    preview.grab();
    preview.pageShow(r.report.pageCountGet() - 1);
    EXPECT_EQ(preview.currentPageGet(), r.report.pageCountGet() - 1);
    preview.grab();
    EXPECT_GE(preview.pagesDrawnGet(), 2);
    EXPECT_LE(preview.pagesDrawnGet(), 4);

    QTemporaryDir dir;
    KyReportExportCsv::save(r.report, dir.filePath("all.csv"));
    KyReportExportXlsx::save(r.report, dir.filePath("all.xlsx"));
    EXPECT_GT(QFile(dir.filePath("all.csv")).size(), 30 * 1000 * 1000);
    EXPECT_GT(QFile(dir.filePath("all.xlsx")).size(), 10 * 1000 * 1000);
    const long peak = peakResidentKb();
    std::printf("peak resident memory: %ld kB\n", peak);
    EXPECT_GT(peak, 0);
    if (kPeakMeasured) {
        EXPECT_LT(peak, kPeakLimitKb);
    }
}

TEST(ReportHuge, EverySessionAndApplianceStaysBelow250MbInItsOwnProcess) {
    QString out;
    EXPECT_EQ(testutil::childRun("ReportHuge.DISABLED_Child",
                                 QProcessEnvironment::systemEnvironment(), &out, 280000),
              0)
        << out.toStdString();
}

}  // namespace
