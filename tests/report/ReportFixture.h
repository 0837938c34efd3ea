#pragma once
// A core on a private copy of the small readings database, the GUI core (for
// the action images), a report page and the "persistentDataBrowser" events
// it posts; files written go to a temporary folder.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <memory>
#include <vector>

#include "core/app/TDmCore.h"
#include "core/events/TrovikEvents.h"
#include "coregui/browser/TFmeRptView.h"
#include "coregui/views/TDmCoreGui.h"
#include "db/TFDConnection.h"
#include "kycore/KyEventDispatcher.h"
#include "kycore/KyEventSubscriber.h"
#include "kycore/KyLog.h"
#include "kycore_gui/KyAction.h"
#include "kycore_gui/KyCoreGui.h"
#include "report/KyReportPreview.h"
#include "tests/common/CorePump.h"
#include "tests/common/GuiUtil.h"

namespace reporttest {

using TrovikEvents::PersistentDataBrowser;

// A session and appliance of the fixture with few illuminance records (84).
constexpr int64_t kSmallSession = 14;
inline const char* const kSmallAppliance = "GRY-01;0044";

// The events the page and the main form post (the requests the tests post left out).
class EventLog : public KyEventSubscriber {
public:
    EventLog() : KyEventSubscriber(PersistentDataBrowser::category, 1000) {}
    void notify(KyEventIntf& evt) override {
        if (evt.idGet() != PersistentDataBrowser::persistentDataBrowserReportRequest &&
            evt.idGet() != PersistentDataBrowser::persistentDataBrowserReportPrepare)
            ids.push_back(evt.idGet());
    }
    std::vector<uint32_t> ids;
};

// The program's output of a command ("" when it cannot run).
inline QString run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(120000)) return {};
    EXPECT_EQ(p.exitCode(), 0) << program.toStdString() << ": "
                               << p.readAllStandardError().toStdString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

inline QStringList logLinesWith(const QString& text) {
    QStringList out;
    for (const auto& e : KyLog::entriesGet())
        if (e.text.qt().contains(text)) out << e.text.qt();
    return out;
}

class ReportTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(DmCore, nullptr);
        path = dir.filePath("trovik.dat");
        ASSERT_TRUE(QFile::copy(TROVIK_READINGS_DB, path)) << TROVIK_READINGS_DB;
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        core = std::make_unique<TDmCore>();
        core->settingsLoad();
        core->dbInit(path);
        ASSERT_TRUE(core->conn_->Connected());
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
        events.ids.clear();
    }
    void TearDown() override {
        TFmeRptView::saveFileAskSet({});
        TFmeRptView::reportsFolderOverride({});
        delete view;
        window.hide();
        gui.reset();
        TDmCoreGui::modulesPathOverride({});
        KyCoreGui::uninit();
        core.reset();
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
    std::vector<uint32_t> eventsTake() {
        drain();
        return std::exchange(events.ids, {});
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
        ASSERT_EQ(eventsTake(), std::vector<uint32_t>{3});
        KyEventDispatcher::eventPost(PersistentDataBrowser::category,
                                     PersistentDataBrowser::persistentDataBrowserReportPrepare);
        eventsTake();
        ASSERT_TRUE(view->reportGet().isPrepared());
    }
    // Runs the export command with the file dialog answered by file; its path.
    QString exportRun(KyAction* action, const QString& file) {
        answer = dir.filePath(file);
        action->execute();
        drain();
        return answer.qt();
    }
    void exec(const KyString& sql) { core->conn_->ExecSQL(sql); }

    struct Ask {
        KyString caption, filter, ext;
    };
    QTemporaryDir dir;
    QTemporaryDir noModules;
    QString path;
    EventLog events;
    std::unique_ptr<TDmCore> core;
    std::unique_ptr<TDmCoreGui> gui;
    QWidget window;
    TFmeRptView* view = nullptr;
    std::vector<Ask> asked;
    KyString answer;
};

}  // namespace reporttest
