#pragma once
// The data-browser fixture (a core on a private copy of the small readings
// database) with the GUI core (for the action images) and a report page; the
// events the page and the main form post; files written go to the fixture's
// temporary folder.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <memory>
#include <vector>

#include "coregui/browser/TFmeRptView.h"
#include "coregui/shell/TDmCoreGui.h"
#include "kycore_gui/KyAction.h"
#include "kycore_gui/KyCoreGui.h"
#include "report/KyReportPreview.h"
#include "tests/common/GuiUtil.h"
#include "tests/coregui/CoreGuiTestUtil.h"
#include "tests/persistent/PersistentFixture.h"

namespace reporttest {

using coreguitest::logLinesWith;
using TrovikEvents::PersistentDataBrowser;

// A session and appliance of the fixture with few illuminance records (84).
constexpr int64_t kSmallSession = 14;
inline const char* const kSmallAppliance = "GRY-01;0044";

// The program's output of a command ("" when it cannot run).
inline QString run(const QString& program, const QStringList& args) {
    const testutil::CommandResult r = testutil::commandRun(program, args, 120000);
    if (!r.finished) return {};
    EXPECT_EQ(r.exitCode, 0) << program.toStdString() << ": " << r.err.toStdString();
    return QString::fromUtf8(r.out);
}

class ReportTest : public persistenttest::PersistentTest {
protected:
    void SetUp() override {
        PersistentTest::SetUp();
        if (HasFatalFailure()) return;
        KyCoreGui::init([] { return DmCore ? DmCore->i18nMgrGet() : nullptr; });
        TDmCoreGui::modulesPathOverride(noModules.path());
        gui = std::make_unique<TDmCoreGui>();
        view = new TFmeRptView();
        TFmeRptView::saveFileAskSet([this](const KyString& caption, const KyString& filter,
                                           const KyString& ext,
                                           std::function<void(const KyString&)> chosen) {
            asked.push_back({caption, filter, ext});
            if (!answer.isEmpty()) chosen(answer);
        });
        drain();
        events.entries.clear();
    }
    void TearDown() override {
        TFmeRptView::saveFileAskSet({});
        TFmeRptView::reportsFolderOverride({});
        delete view;
        window.hide();
        gui.reset();
        TDmCoreGui::modulesPathOverride({});
        KyCoreGui::uninit();
        PersistentTest::TearDown();
    }

    void drain() { testutil::guiDrain(*core); }
    // Shows the page in a window of that size, as the main form shows it in report mode.
    void showInWindow(int w, int h) {
        window.resize(w, h);
        view->parentSet(&window);
        view->setGeometry(0, 0, w, h);
        window.show();
        view->show();
        drain();
    }
    // The ids the page and the main form posted (the requests the tests post left out).
    std::vector<uint32_t> postedTake() {
        drain();
        std::vector<uint32_t> ids;
        for (const auto& e : std::exchange(events.entries, {}))
            if (e.id != PersistentDataBrowser::persistentDataBrowserReportRequest &&
                e.id != PersistentDataBrowser::persistentDataBrowserReportPrepare)
                ids.push_back(e.id);
        return ids;
    }
    void request(const KyString& dtable, int64_t sid, const KyString& appl) {
        KyEventDispatcher::eventPost(
            PersistentDataBrowser::category,
            PersistentDataBrowser::persistentDataBrowserReportRequest,
            PersistentDataBrowser::reportRequestPayload(dtable, sid, appl));
    }
    // Request, then prepare as the main form does on 3.
    void reportOpen(int64_t sid, const KyString& appl, const KyString& dtable = "illuminance") {
        request(dtable, sid, appl);
        ASSERT_EQ(postedTake(), std::vector<uint32_t>{3});
        KyEventDispatcher::eventPost(PersistentDataBrowser::category,
                                     PersistentDataBrowser::persistentDataBrowserReportPrepare);
        postedTake();
        ASSERT_TRUE(view->reportGet().isPrepared());
    }
    // Runs the export command with the file dialog answered by file; its path.
    QString exportRun(KyAction* action, const QString& file) {
        answer = dir.filePath(file);
        action->execute();
        drain();
        return answer.qt();
    }
    struct Ask {
        KyString caption, filter, ext;
    };
    QTemporaryDir noModules;
    std::unique_ptr<TDmCoreGui> gui;
    QWidget window;
    TFmeRptView* view = nullptr;
    std::vector<Ask> asked;
    KyString answer;
};

}  // namespace reporttest
