// The sessions browser's window: opened from the workspace page's Edit >
// Sessions menu of the main window, one per program, filled on every show;
// pictures of it and of the edit dialog over it; and the whole program closing
// with it open.
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenuBar>
#include <QPainter>
#include <QTimer>
#include <QToolButton>
#include <QtTest/QTest>

#include "app/TDmMain.h"
#include "app/TFrmMain.h"
#include "app/TFrmSessions.h"
#include "app/TFrmSplash.h"
#include "app/TrovikMain.h"
#include "core/data/TDmPersistentData.h"
#include "coregui/browser/TFmePersistentDataView.h"
#include "coregui/sessions/TDlgSessionEdit.h"
#include "coregui/views/TFmeWorkspaceView.h"
#include "kycore/KyLog.h"
#include "kycore_gui/KyCoreGui.h"
#include "kycore_gui/KyMenuItem.h"
#include "kycore_gui/KyPopupMenu.h"
#include "kycore_gui/KyUtilities.h"
#include "tests/coregui/GuiStateKept.h"
#include "tests/sessions/SessionsViewFixture.h"
#include "widgets/KyTabControl.h"

using namespace sessionstest;

namespace {

constexpr const char* kArea = "sessions";

class SessionsWindowTest : public SessionsTest {
protected:
    void SetUp() override {
        KyCoreGui::init([] { return DmCore ? DmCore->i18nMgrGet() : nullptr; });
        SessionsTest::SetUp();
        TDmCoreGui::modulesPathOverride(noModules.path());
        gui = std::make_unique<TDmCoreGui>();
        form = new TFrmMain(nullptr);
        form->resize(926, 470);
        form->show();
        drain();
    }
    void TearDown() override {
        // The window goes with the main window, open or not.
        delete form;
        drain();
        gui.reset();
        TDmCoreGui::modulesPathOverride({});
        SessionsTest::TearDown();
        while (KyEventDispatcher::process()) {
        }
        KyCoreGui::uninit();
    }
    void drain() { ASSERT_TRUE(testutil::guiDrain(*core)); }

    // The main window's bar item under Edit > Sessions that opens the browser.
    QAction* browseItem() {
        QMenu* edit = form->menuBarItemFind("mnuEdit_")->menu();
        for (QAction* a : edit->actions())
            if (a->menu() && KyUtilities::menuItemNameGet(a) == "mnuEditSessions_")
                for (QAction* b : a->menu()->actions())
                    if (KyUtilities::menuItemNameGet(b) == "mnuEditSessionsBrowse_") return b;
        return nullptr;
    }
    int formsCount() {
        int n = 0;
        for (int i = 0; i < form->ComponentCount(); ++i)
            n += dynamic_cast<TFrmSessions*>(form->Components(i)) != nullptr;
        return n;
    }
    View* view() { return form->sessionsForm_->view_; }
    QModelIndex sessionIndex(int64_t id) {
        QStandardItem* node = view()->sessionNodeFromSessionIdGet(id);
        return node ? node->index() : QModelIndex();
    }

    QTemporaryDir noModules;
    testutil::DlgResponder responder;
    std::unique_ptr<TDmCoreGui> gui;
    TFrmMain* form = nullptr;
};

}  // namespace

TEST_F(SessionsWindowTest, TheCommandOpensTheWindowFilledAndASecondUseRaisesTheSameOne) {
    std::vector<QString> buttons;
    for (QToolButton* b : form->cmdButtonsGet()) buttons.push_back(b->objectName());
    QAction* item = browseItem();
    ASSERT_TRUE(item);
    EXPECT_EQ(item->text(), "Browse sessions");
    EXPECT_EQ(KyUtilities::menuItemTagGet(item), 0);
    // No button for it: the command bar is as it was.
    for (const QString& name : buttons) EXPECT_NE(name, "mnuEditSessionsBrowse_");
    EXPECT_EQ(form->sessionsForm_, nullptr);

    item->trigger();
    drain();
    TFrmSessions* window = form->sessionsForm_;
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->captionGet(), "Sessions");
    EXPECT_EQ(view()->treeModelGet()->rowCount(), 4);
    QStringList menus;
    for (QAction* a : window->menuBar_->actions()) menus << a->text();
    EXPECT_EQ(menus, QStringList({"View", "Edit"}));

    // Hidden, it misses what changes unannounced; shown again, it has it.
    window->close();
    drain();
    EXPECT_FALSE(window->isVisible());
    exec("INSERT INTO sessions (ts, name) VALUES ('2026-02-01 08:00:00.000', 'Quiet')");
    form->wsView_->actEditSessionsBrowse_->trigger();
    drain();
    EXPECT_EQ(form->sessionsForm_, window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(view()->treeModelGet()->index(0, 0).data().toString(), "2026-02-01 08:00:00: Quiet");

    item->trigger();
    drain();
    EXPECT_EQ(form->sessionsForm_, window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(formsCount(), 1);
}

TEST_F(SessionsWindowTest, ATableOpensInTheDataBrowserPageAndThePicturesShowTheWindow) {
    form->sessionsBrowserShow();
    drain();
    TFrmSessions* window = form->sessionsForm_;
    window->resize(780, 520);
    KyTreeView* tree = view()->sessionsTree_;
    tree->expand(sessionIndex(1));
    for (int r = 0; r < 2; ++r) tree->expand(view()->treeModelGet()->index(r, 0, sessionIndex(1)));
    const QModelIndex table =
        view()->treeModelGet()->index(0, 0, view()->treeModelGet()->index(1, 0, sessionIndex(1)));
    tree->setCurrentIndex(table);
    drain();
    const QImage shot = testutil::screenshotSave(window, kArea, "sessions-window");
    EXPECT_GT(testutil::pixelsUnlikeCorner(shot), 20000);
    EXPECT_EQ(table.data().toString(), "Illuminance");
    EXPECT_TRUE(tree->visualRect(table).isValid());

    // The edit dialog over it, drawn where it stands.
    responder.answerSet("TDlgSessionEdit", TDlgBase::mrCancel, [&](TDlgBase& dlg) {
        testutil::guiDrain();
        QImage over = window->grab().toImage();
        const QImage picture = dlg.grab().toImage();
        {
            QPainter painter(&over);
            painter.drawImage(window->mapFromGlobal(dlg.mapToGlobal(QPoint(0, 0))), picture);
        }
        over.save(testutil::screenshotFolder(kArea) + "/sessions-edit.png");
        EXPECT_GT(testutil::pixelsUnlikeCorner(picture), 5000);
        EXPECT_EQ(static_cast<TDlgSessionEdit&>(dlg).edName_->text(), "Alpha");
    });
    view()->actSessionEdit_->trigger();
    drain();
    ASSERT_EQ(responder.entries.size(), 1u);

    // A double click on the table: the main window's data page shows it.
    QWidget* vp = tree->viewport();
    QTest::mouseClick(vp, Qt::LeftButton, {}, tree->visualRect(table).center());
    QTest::mouseDClick(vp, Qt::LeftButton, {}, tree->visualRect(table).center());
    drain();
    EXPECT_EQ(form->tabs_->currentWidget(), form->tabData_);
    TDmPersistentData* data = form->dataBrowser_->dataGet();
    EXPECT_EQ(data->sessionStringGet(), "2026-01-01 10:00:00: Alpha");
    EXPECT_EQ(data->dataTypeGet(), "illuminance");
    // The session's only appliance is taken with it: its two readings show.
    EXPECT_EQ(data->dataCountGet(), 2);
}

// The whole program, offscreen: the browser is opened from the main window's
// menu, and closing the main window with it open ends in order.
TEST(SessionsProgramTest, ClosingTheProgramWithTheBrowserOpenEndsInOrder) {
    QFile::remove(TDmCore::defaultWsPathGet().qt());
    bool opened = false;
    bool closed = false;
    QElapsedTimer clock;
    clock.start();
    QTimer driver;
    driver.setInterval(20);
    QObject::connect(&driver, &QTimer::timeout, [&] {
        if (clock.elapsed() > 60000) QCoreApplication::exit(99);
        if (closed || !FrmMain || !FrmMain->isVisible()) return;
        if (!opened) {
            FrmMain->wsView_->actEditSessionsBrowse_->trigger();
            opened = FrmMain->sessionsForm_ && FrmMain->sessionsForm_->isVisible();
            return;
        }
        closed = true;
        FrmMain->close();
    });
    driver.start();
    KyLog::entriesClear();
    const int status = trovikMain();
    driver.stop();
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(opened);
    EXPECT_EQ(DmMain, nullptr);
    EXPECT_EQ(DmCore, nullptr);
    EXPECT_EQ(DmCoreGui, nullptr);
    EXPECT_EQ(FrmMain, nullptr);
    EXPECT_EQ(FrmSplash, nullptr);
    for (const KyLog::Entry& e : KyLog::entriesGet())
        EXPECT_LT(e.level, KyLog::Warning) << e.text.toStdString();
}
