// The main window's report mode with the real report page on a readings
// database: the data browser's report command and report requests bring the
// report in place of the window's contents, page 1 shown; closing it brings
// the pages, menu bar and command bar back as they were; with pictures.
#include <gtest/gtest.h>

#include <QFile>
#include <QGuiApplication>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QToolButton>

#include "app/TFrmMain.h"
#include "core/events/TrovikEvents.h"
#include "coregui/browser/TFmePersistentDataView.h"
#include "coregui/browser/TFmeRptView.h"
#include "coregui/shell/TDmCoreGui.h"
#include "kycore/KyEventDispatcher.h"
#include "kycore_gui/KyAction.h"
#include "kycore_gui/KyCoreGui.h"
#include "report/KyReportOutline.h"
#include "report/KyReportPreview.h"
#include "tests/app/MainFormReadingsFixture.h"
#include "tests/common/DlgResponder.h"
#include "tests/common/GuiUtil.h"
#include "tests/persistent/PersistentFixture.h"
#include "widgets/KyTabControl.h"
#include "widgets/TSaveDialog.h"

namespace {

using P = TrovikEvents::PersistentDataBrowser;

// A session and appliance of the fixture with few illuminance records.
constexpr int64_t kSession = 14;
const char* const kAppliance = persistenttest::kApplEvenOnly;
constexpr int64_t kSessionRecords = 84;

class MainFormReportTest : public mainformtest::MainFormReadingsTest {
protected:
    MainFormReportTest() : MainFormReadingsTest(QSize(1000, 700), false) {}
    void TearDown() override {
        TFmeRptView::reportsFolderOverride({});
        MainFormReadingsTest::TearDown();
    }
    void post(uint32_t id, const KyVariant& payload = {}) {
        KyEventDispatcher::eventPost(P::category, id, payload);
        drain();
    }
    // The report events (2 to 5) posted since the last call.
    std::vector<uint32_t> reportEventsTake() {
        drain();
        std::vector<uint32_t> ids;
        for (const auto& e : std::exchange(events.entries, {}))
            if (e.id >= P::persistentDataBrowserReportRequest &&
                e.id <= P::persistentDataBrowserReportPrepare)
                ids.push_back(e.id);
        return ids;
    }
    // Report mode: only the report page, filling the window, page 1 of a prepared report.
    void reportModeCheck(int64_t records) {
        EXPECT_TRUE(form->reportModeGet());
        TFmeRptView* v = form->rptView_;
        EXPECT_TRUE(v->isVisible());
        EXPECT_EQ(v->parentWidget(), form);
        EXPECT_EQ(v->width(), form->width());
        EXPECT_GT(v->height(), form->height() * 9 / 10);
        EXPECT_FALSE(form->layAll_->isVisible());
        EXPECT_FALSE(form->menuBarGet()->isVisible());
        EXPECT_FALSE(form->cmdBar_->isVisible());
        ASSERT_TRUE(v->reportGet().isPrepared());
        EXPECT_EQ(v->reportGet().recordCountGet(), records);
        EXPECT_EQ(v->previewGet()->currentPageGet(), 0);
    }
    // Normal mode as it was before: the data page, its menu bar and command bar.
    void normalModeCheck(bool cmdBarShown) {
        EXPECT_FALSE(form->reportModeGet());
        EXPECT_FALSE(form->rptView_->isVisible());
        EXPECT_TRUE(form->layAll_->isVisible());
        EXPECT_EQ(form->tabs_->currentWidget(), form->tabData_);
        EXPECT_TRUE(form->menuBarGet()->isVisible());
        EXPECT_EQ(form->cmdBar_->isVisible(), cmdBarShown);
    }
};

TEST_F(MainFormReportTest, TheBrowsersReportCommandShowsTheReportAndCloseRestoresTheWindow) {
    post(P::persistentDataBrowserDataView, P::dataViewPayload(kSession, kAppliance, "illuminance"));
    ASSERT_EQ(form->tabs_->currentWidget(), form->tabData_);
    const bool cmdBarShown = form->cmdBar_->isVisible();
    EXPECT_TRUE(cmdBarShown);  // the data page has commands
    events.entries.clear();

    // Twice: the window comes back whole and reports again.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        form->dataBrowser_->actReport_->execute();
        EXPECT_EQ(reportEventsTake(),
                  (std::vector<uint32_t>{P::persistentDataBrowserReportRequest,
                                         P::persistentDataBrowserReportShown,
                                         P::persistentDataBrowserReportPrepare}));
        EXPECT_EQ(form->rptView_->dtableGet(), "illuminance");
        EXPECT_EQ(form->rptView_->sessionIdGet(), kSession);
        EXPECT_EQ(form->rptView_->applianceIdGet(), kAppliance);
        reportModeCheck(kSessionRecords);

        if (round == 0) {
            // Under an X server (the xvfb run of this test) the picture is kept apart.
            const QString shot = QGuiApplication::platformName() == "xcb"
                                     ? "main_report_mode_page_xvfb"
                                     : "main_report_mode_page";
            const QImage img = testutil::screenshotSave(form, "app", shot);
            EXPECT_GT(testutil::pixelsUnlikeCorner(img), 10000);
            // The outline left of the page names the selection's one group.
            KyReportOutline* outline = form->rptView_->outlineGet();
            EXPECT_TRUE(outline->isVisible());
            EXPECT_EQ(outline->width(), TFmeRptView::outlineWidth);
            EXPECT_LT(outline->mapTo(form, QPoint(0, 0)).x(),
                      form->rptView_->previewGet()->mapTo(form, QPoint(0, 0)).x());
            ASSERT_EQ(outline->entryCountGet(), 1);
            EXPECT_TRUE(
                outline->entryTextGet(0).qt().endsWith(QString("; Appliance: ") + kAppliance));
            EXPECT_GT(testutil::paperAndInkCount(outline->viewport()->grab().toImage()).ink, 20);
            // The report's commands are there to use, and the preview shows
            // paper with text on it.
            for (QToolButton* b : {form->rptView_->btnPrint_, form->rptView_->btnExpPdf_,
                                   form->rptView_->btnClose_}) {
                EXPECT_TRUE(b->isVisible()) << b->text().toStdString();
                EXPECT_TRUE(b->isEnabled()) << b->text().toStdString();
            }
            EXPECT_GT(form->rptView_->previewGet()->pagesDrawnGet(), 0);
            const QImage page = form->rptView_->previewGet()->viewport()->grab().toImage();
            const auto [white, dark] = testutil::paperAndInkCount(page);
            EXPECT_GT(white, page.width() * page.height() / 16);
            EXPECT_GT(dark, 200);
        }

        form->rptView_->actRptClose_->execute();
        EXPECT_EQ(reportEventsTake(), std::vector<uint32_t>{P::persistentDataBrowserReportClosed});
        normalModeCheck(cmdBarShown);
    }
    testutil::screenshotSave(form, "app", "main_after_report");
}

TEST_F(MainFormReportTest, TheBrowsersReportCommandExportsTheSelectionAsTheKeptCsv) {
    // A quote inside a value is doubled inside its quoted field.
    const char* const appliance = "GRY-01 \"0044\"";
    exec(QString("UPDATE tags2illuminance SET tag_value='%1' WHERE tag_value='%2'")
             .arg(appliance, kAppliance));
    post(P::persistentDataBrowserDataView, P::dataViewPayload(kSession, appliance, "illuminance"));
    form->dataBrowser_->actReport_->execute();
    drain();
    reportModeCheck(kSessionRecords);

    const QString path = dir.filePath("browser-report.csv");
    responder.answerSet("TSaveDialog", TDlgBase::mrOk,
                        [&path](TDlgBase& d) { static_cast<TSaveDialog&>(d).fileNameSet(path); });
    form->rptView_->actRptExpCsv_->execute();
    drain();
    ASSERT_EQ(responder.entries.size(), 1u);
    QFile got(path), kept(TROVIK_REPORT_EXPECTED_DIR "/small_selection.csv");
    ASSERT_TRUE(got.open(QIODevice::ReadOnly)) << path.toStdString();
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(got.readAll(), kept.readAll());
}

TEST_F(MainFormReportTest, AFailedRequestKeepsTheWindowAndASecondRequestPreparesItsSelection) {
    post(P::persistentDataBrowserDataView, P::dataViewPayload(kSession, kAppliance, "illuminance"));
    const bool cmdBarShown = form->cmdBar_->isVisible();
    events.entries.clear();

    // No template: nothing announced, the window stays as it was.
    QTemporaryDir empty;
    TFmeRptView::reportsFolderOverride(empty.path());
    post(P::persistentDataBrowserReportRequest,
         P::reportRequestPayload("illuminance", kSession, kAppliance));
    EXPECT_EQ(reportEventsTake(), std::vector<uint32_t>{P::persistentDataBrowserReportRequest});
    normalModeCheck(cmdBarShown);
    TFmeRptView::reportsFolderOverride({});

    post(P::persistentDataBrowserReportRequest,
         P::reportRequestPayload("illuminance", kSession, kAppliance));
    reportEventsTake();
    reportModeCheck(kSessionRecords);

    // A request while the report shows (events reach the page from anywhere):
    // the report follows the new selection, not the old one.
    post(P::persistentDataBrowserReportRequest, P::reportRequestPayload("illuminance", -1, ""));
    EXPECT_EQ(reportEventsTake(), (std::vector<uint32_t>{P::persistentDataBrowserReportRequest,
                                                         P::persistentDataBrowserReportShown,
                                                         P::persistentDataBrowserReportPrepare}));
    EXPECT_EQ(form->rptView_->sessionIdGet(), -1);
    const int64_t all = form->rptView_->reportGet().recordCountGet();
    EXPECT_GT(all, kSessionRecords);
    reportModeCheck(all);

    // Leaving restores what the window showed before the first request.
    post(P::persistentDataBrowserReportClosed);
    normalModeCheck(cmdBarShown);
}

}  // namespace
