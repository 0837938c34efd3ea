// The main window's services over a real core and GUI core: main.xml (what a
// start reads from each kind of file), the hints and their actions, the
// language menu with the shipped catalogues, and the local backup through its
// folder dialog (a person's answers given by the test responder).
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTabBar>
#include <QToolButton>
#include <QToolTip>
#include <QTreeWidget>
#include <algorithm>

#include "app/TFrmMain.h"
#include "core/events/TrovikEvents.h"
#include "core/workspace/KyWorkspace.h"
#include "coregui/shell/KyHyperModuleViewFactory.h"
#include "coregui/views/TFmeHyperModuleView.h"
#include "coregui/views/TFmeWorkspaceModulesView.h"
#include "coregui/views/TFmeWorkspaceView.h"
#include "db/TFDConnection.h"
#include "kycore/KyEventDispatcher.h"
#include "kycore/KyI18nManager.h"
#include "kycore/KyLog.h"
#include "kycore/KyPath.h"
#include "kycore/KyStreamXml.h"
#include "kycore_gui/KyAction.h"
#include "kycore_gui/KyActionList.h"
#include "kycore_gui/KyAutoUpdater.h"
#include "kycore_gui/KyCoreGui.h"
#include "kycore_gui/KyHintManager.h"
#include "kycore_gui/KyMenuItem.h"
#include "kycore_gui/TDlgBrowseForFolder.h"
#include "kycore_gui/TFmeProgressMonitorView.h"
#include "tests/coregui/GuiCoreFixture.h"
#include "widgets/KyTabControl.h"
#include "widgets/KyTileList.h"

namespace {

KyString mainXmlPath() {
    return TDmCore::settingsFolderGet() + "main.xml";
}

// What the folder dialog showed when the responder got it.
struct FolderDlgSeen {
    KyString caption;
    bool showFiles = true;
    KyStringArray roots;
    KyString current;
};

// Fixture over the real core and GUI core of GuiCoreTest. Each test builds its own main window
// through formMake, and TearDown deletes whichever window is left in form.
class MainFormServicesTest : public coreguitest::GuiCoreTest {
protected:
    void SetUp() override {
        // KyCoreGui is initialised before the base SetUp and uninitialised after the base
        // TearDown, so it spans the core's whole life. The lambda looks up the i18n manager only
        // when asked, and gives null while no core exists.
        KyCoreGui::init([] { return DmCore ? DmCore->i18nMgrGet() : nullptr; });
        GuiCoreTest::SetUp();
        // Settings left by an earlier test would be read instead of the first-start defaults. The
        // home Documents folder is removed too, because whether it exists decides where the backup
        // dialog first opens.
        QFile::remove(mainXmlPath().qt());
        QFile::remove(TDmCore::settingsFolderGet().qt() + "autoUpdate.xml");
        QDir(QDir::homePath() + "/Documents").removeRecursively();
    }
    void TearDown() override {
        // Clears the locale a language test may have chosen so the next test starts in the default
        // one. The guard covers a core without an i18n manager.
        if (core->i18nMgrGet()) core->i18nMgrGet()->currentLocaleSet("");
        // The window is deleted while the core it was built on still exists. Deleting a null form,
        // when a test built none, does nothing.
        delete form;
        drain();
        // backupClockSet is static, so the fixed clock one test sets would outlive it; an empty
        // function undoes it.
        TFrmMain::backupClockSet({});
        GuiCoreTest::TearDown();
        KyCoreGui::uninit();
    }
    // Drains after building so the window's start-up work, such as reading main.xml, is done
    // before the test looks at it.
    TFrmMain* formMake() {
        form = new TFrmMain(nullptr);
        drain();
        return form;
    }
    // Commands change their enabled and checked states only when the action list updates, so tests
    // call this before reading them.
    void actionsUpdate() {
        form->acts_->update();
        drain();
    }
    // Opens the backup dialog and answers it with result, after choosing
    // folder (when given) and running then; records what it showed.
    FolderDlgSeen backupAsk(int result, const KyString& folder = {},
                            std::function<void()> then = {}) {
        // seen is filled by reference inside the answer callback, which runs while the dialog is
        // up during trigger. If no dialog appears, the defaults remain: showFiles true and an
        // empty caption.
        FolderDlgSeen seen;
        responder.answerSet("TDlgBrowseForFolder", result, [&](TDlgBase& d) {
            auto& dlg = static_cast<TDlgBrowseForFolder&>(d);
            seen = {dlg.captionGet(), dlg.showFilesGet(), dlg.rootFoldersGet(),
                    dlg.currentFolderGet()};
            // An empty folder keeps whatever folder the dialog opened on, as the cancel cases
            // need.
            if (!folder.isEmpty()) {
                EXPECT_TRUE(dlg.currentFolderSet(folder));
            }
            // then runs after the folder is chosen but before the answer is given, so a test can
            // change the disk between the choice and the copy.
            if (then) then();
        });
        actionsUpdate();
        // Checked first because a disabled command would ignore trigger, and the wait below would
        // then pass at once with no dialog shown.
        EXPECT_TRUE(form->actFileLocalBackup_->isEnabled());
        form->actFileLocalBackup_->trigger();
        drain();
        // The copy runs in the background. Waiting up to 20000 ms for it to end keeps the file
        // checks that follow from racing it.
        EXPECT_TRUE(testutil::waitFor([&] { return !form->localBackupRunningGet(); }, 20000));
        drain();
        return seen;
    }
    // The pattern *.bak* counts every name with .bak in it, so a file the copy left under a longer
    // suffix is caught too.
    QStringList backupFilesIn(const QString& folder) {
        return QDir(folder).entryList({"*.bak*"}, QDir::Files);
    }

    TFrmMain* form = nullptr;
};

}  // namespace

TEST_F(MainFormServicesTest, AFirstStartShowsHintsAndTheBackupDialogOpensInTheDocumentsFolder) {
    formMake();
    actionsUpdate();
    // With no main.xml, hints start on: Show is checked and disabled, while Hide is enabled and
    // unchecked.
    EXPECT_TRUE(form->hintMgr_->enabledGet());
    EXPECT_FALSE(form->actConfigHintsShow_->isEnabled());
    EXPECT_TRUE(form->actConfigHintsShow_->isChecked());
    EXPECT_TRUE(form->actConfigHintsHide_->isEnabled());
    EXPECT_FALSE(form->actConfigHintsHide_->isChecked());
    // The hint look set up once.
    EXPECT_TRUE(form->hintMgr_->shadowGet());
    EXPECT_EQ(form->hintMgr_->calloutLengthGet(), 24);
    EXPECT_EQ(form->hintMgr_->borderColorGet(), 0u);
    EXPECT_EQ(form->hintMgr_->fillColorGet(), 0xFFF5F5F5u);
    EXPECT_DOUBLE_EQ(form->hintMgr_->opacityGet(), 0.9);

    // No documents folder yet: the home folder stands in.
    const KyString home = KyPath::stdHomeGet();
    // stdHomeGet ends with a slash and the dialog's current folder does not, hence the "/" added
    // in the comparison below.
    EXPECT_EQ(form->dbBakFolderGet(), home);
    FolderDlgSeen seen = backupAsk(TDlgBase::mrCancel);
    EXPECT_EQ(seen.caption, "Select local data backup folder");
    EXPECT_FALSE(seen.showFiles);
    EXPECT_EQ(seen.roots, (KyStringArray{"/", home}));
    EXPECT_EQ(seen.current.qt() + "/", home.qt());
    // Cancel does nothing; the same dialog serves the next backup.
    EXPECT_TRUE(backupFilesIn(home.qt()).isEmpty());
    EXPECT_EQ(form->dbBakFolderGet(), home);
    // The dialog is a named component of the window; finding it by name lets the test show that
    // the second backup reuses the same object.
    auto* dlg = dynamic_cast<TDlgBrowseForFolder*>(form->FindComponent("dlgLocalDbBak"));
    ASSERT_NE(dlg, nullptr);
    backupAsk(TDlgBase::mrCancel);
    EXPECT_EQ(form->FindComponent("dlgLocalDbBak"), dlg);
    // Each dialog shown adds one responder entry, so two entries mean two folder dialogs and no
    // error box.
    EXPECT_EQ(responder.entries.size(), 2u);

    // With a documents folder, a first start opens there.
    delete form;
    form = nullptr;
    ASSERT_TRUE(QDir().mkpath(QDir::homePath() + "/Documents"));
    formMake();
    EXPECT_EQ(form->dbBakFolderGet().qt(), QDir::homePath() + "/Documents/");
}

TEST_F(MainFormServicesTest, ABackupGoesIntoTheChosenFolderAndTheNextDialogOpensThere) {
    formMake();
    // With the clock fixed at 2024-03-05 07:08:09.123, the file is named
    // trovik-2024-03-05_07_08_09.dat.bak: the milliseconds are dropped and the time parts are
    // joined by underscores.
    TFrmMain::backupClockSet([] { return KyDateTime(2024, 3, 5, 7, 8, 9, 123); });
    core->sessionCreate("A", "", nullptr, false, "");
    const QString x = dir.filePath("backups");
    ASSERT_TRUE(QDir().mkpath(x));
    backupAsk(TDlgBase::mrOk, x);
    EXPECT_EQ(backupFilesIn(x), QStringList{"trovik-2024-03-05_07_08_09.dat.bak"});
    // The chosen folder is remembered with a trailing slash added.
    EXPECT_EQ(form->dbBakFolderGet().qt(), x + "/");
    EXPECT_TRUE(responder.entries.size() == 1u);  // no error box
    {
        // Opening the backup as a database of its own shows it is readable, has as many sessions
        // as the live one, and has user_version 4.
        TFDConnection copy;
        copy.Params() = {"Database=" + x + "/trovik-2024-03-05_07_08_09.dat.bak"};
        copy.Open();
        EXPECT_EQ(copy.ExecSQLScalar("SELECT count(*) FROM sessions").asInt64(),
                  count("sessions"));
        EXPECT_EQ(copy.ExecSQLScalar("PRAGMA user_version").asInt64(), 4);
    }
    // The next dialog opens in the folder of the last backup, given without the trailing slash.
    EXPECT_EQ(backupAsk(TDlgBase::mrCancel).current.qt(), x);
}

TEST_F(MainFormServicesTest, AFailedBackupTellsWhyAndKeepsTheFolder) {
    formMake();
    const KyString before = form->dbBakFolderGet();
    const QString x = dir.filePath("gone");
    ASSERT_TRUE(QDir().mkpath(x));
    // Chosen, then removed before the copy starts.
    backupAsk(TDlgBase::mrOk, x, [&] { QDir(x).removeRecursively(); });
    // Entry 0 is the folder dialog and entry 1 the prompt that tells why the copy failed, naming
    // the missing folder.
    ASSERT_EQ(responder.entries.size(), 2u);
    EXPECT_EQ(responder.entries[1].className, "TDlgUserPrompt");
    EXPECT_TRUE(responder.entries[1].message.contains("the folder does not exist"))
        << responder.entries[1].message.toStdString();
    EXPECT_TRUE(responder.entries[1].message.contains(x)) << responder.entries[1].message.toStdString();
    EXPECT_FALSE(QDir(x).exists());
    EXPECT_TRUE(backupFilesIn(dir.path()).isEmpty());
    // A failed copy keeps the folder remembered before it, and the command stays available.
    EXPECT_EQ(form->dbBakFolderGet(), before);
    actionsUpdate();
    EXPECT_TRUE(form->actFileLocalBackup_->isEnabled());

    // Without a database there is nothing to back up.
    core->conn_->Close();
    actionsUpdate();
    EXPECT_FALSE(form->actFileLocalBackup_->isEnabled());
    core->conn_->Open();
}

TEST_F(MainFormServicesTest, WhileACopyRunsItShowsItsProgressTheCommandIsOffAndACloseEndsIt) {
    // A database of several steps.
    exec("CREATE TABLE ballast (v BLOB)");
    // 1500 rows of 4000 random bytes make about 6 MB, so the copy reports progress more than once.
    exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1500) "
         "INSERT INTO ballast (v) SELECT randomblob(4000) FROM n");
    formMake();
    form->show();
    drain();
    const QString x = dir.filePath("backups");
    ASSERT_TRUE(QDir().mkpath(x));
    struct Case {
        const char* name;
        bool close;  // closes the window at the first progress
    };
    for (const Case& c : {Case{"runs to the end", false}, Case{"closed half-way", true}}) {
        SCOPED_TRACE(c.name);
        bool seen = false;
        bool enabledWhileRunning = true;
        QString task;
        // The handler acts only on the first activity signal seen while the backup runs; later
        // ones return early because seen is then set.
        auto conn = QObject::connect(form->viewProgress_, &TFmeProgressMonitorView::activity,
                                     [&] {
                                         if (seen || !form->localBackupRunningGet()) return;
                                         seen = true;
                                         // Updating the actions here captures the command's state
                                         // during the copy, not after it.
                                         form->acts_->update();
                                         enabledWhileRunning = form->actFileLocalBackup_->isEnabled();
                                         auto* top = form->viewProgress_->tvTasks_->topLevelItem(0);
                                         if (top) task = top->text(0);
                                         // Closing the window mid-copy must end the copy without
                                         // leaving a file, which the zero count below checks.
                                         if (c.close) form->close();
                                     });
        backupAsk(TDlgBase::mrOk, x);
        // Disconnected before the next case because the handler captures this iteration's locals
        // by reference.
        QObject::disconnect(conn);
        EXPECT_TRUE(seen);
        EXPECT_FALSE(enabledWhileRunning);
        EXPECT_TRUE(task.contains("Local backup to trovik-")) << task.toStdString();
        // The progress panel must hide once the task ends, whether the copy finished or was ended
        // by the close.
        EXPECT_TRUE(testutil::waitFor([&] { return form->layProgress_->isHidden(); }));
        EXPECT_EQ(backupFilesIn(x).size(), c.close ? 0 : 1);
        EXPECT_EQ(responder.entries.size(), 1u);  // the folder dialog; no error box
        responder.entries.clear();
        // Empties the folder so the next case counts only its own file.
        for (const QString& f : backupFilesIn(x)) QFile::remove(x + "/" + f);
    }
    // The database is still open and whole after the abandoned copy.
    EXPECT_EQ(count("ballast"), 1500);
}

TEST_F(MainFormServicesTest, WhatMainXmlHoldsIsWhatTheWindowStartsWith) {
    // The off-screen case places the window 3000 and 2000 pixels past this area, so the window has
    // to be brought back onto the screen.
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    struct Case {
        const char* name;
        bool file;
        bool common;
        QRect geometry;  // empty: none written
        bool maximized;
        bool hints;
        const char* folder;  // none written when null
    };
    // Cases: no file; MainForm written but no Common; a window off screen with a remembered
    // folder; a maximised window; and hints off with no MainForm section.
    const Case cases[] = {
        {"no file", false, false, {}, false, true, nullptr},
        {"no Common", true, false, {40, 30, 700, 400}, false, true, nullptr},
        {"off screen", true, true, {area.right() + 3000, area.bottom() + 2000, 600, 300}, false,
         true, "/tmp/"},
        {"maximised", true, true, {50, 40, 640, 380}, true, true, nullptr},
        {"hints off", true, true, {}, false, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(mainXmlPath().qt());
        if (c.file) {
            auto s = KyStreamXml::create(mainXmlPath(), KyStreamIntf::ModeWrite);
            // The geometry section is written only when the case has a geometry.
            if (!c.geometry.isEmpty()) {
                KyStreamContextExistingOrNewScope f(*s, "MainForm");
                s->valueWrite("Left", int32_t(c.geometry.x()));
                s->valueWrite("Top", int32_t(c.geometry.y()));
                s->valueWrite("Width", int32_t(c.geometry.width()));
                s->valueWrite("Height", int32_t(c.geometry.height()));
                s->valueWrite("State", c.maximized ? "maximized" : "normal");
            }
            if (c.common) {
                KyStreamContextExistingOrNewScope common(*s, "Common");
                s->valueWrite("showHints", c.hints);
                // The folder ends with a slash because the window returns it in that form.
                if (c.folder) s->valueWrite("DbBakFolder", c.folder);
            }
            s->commit();
        }
        // Deleting the null form of the first case does nothing.
        delete form;
        formMake();
        EXPECT_EQ(form->hintMgr_->enabledGet(), c.hints);
        // Without DbBakFolder, the folder falls back to the documents folder.
        EXPECT_EQ(form->dbBakFolderGet(), c.folder ? KyString(c.folder) : KyPath::stdDocsGet());
        EXPECT_EQ(form->isMaximized() || form->windowState().testFlag(Qt::WindowMaximized),
                  c.maximized);
        // The exact geometry is expected only when it fits the available area; otherwise only the
        // frame's centre must lie on the screen.
        if (!c.geometry.isEmpty() && area.contains(c.geometry)) {
            EXPECT_EQ(form->geometry(), c.geometry);
        }
        if (!c.geometry.isEmpty()) {
            EXPECT_TRUE(area.contains(form->frameGeometry().center()));
        }

        // A tool tip asked of a command button shows its action's hint, or nothing.
        form->show();
        drain();
        QToolButton* btn = form->cmdButtonsGet().at(1);  // New hyper module
        QToolTip::hideText();
        // A ToolTip event at a point inside the button asks for its tip as hovering would.
        QHelpEvent tip(QEvent::ToolTip, QPoint(2, 2), btn->mapToGlobal(QPoint(2, 2)));
        QCoreApplication::sendEvent(btn, &tip);
        EXPECT_EQ(QToolTip::isVisible(), c.hints);
        if (c.hints) {
            EXPECT_EQ(QToolTip::text(), "Create new hyper module");
        }
        QToolTip::hideText();
        form->hide();
    }
    // Closing writes what it read back.
    form->hintsEnabledSet(false);
    form->close();
    drain();
    auto s = KyStreamXml::create(mainXmlPath(), KyStreamIntf::ModeRead);
    EXPECT_TRUE(s->contextExists("MainForm"));
    KyStreamContextExistingScope common(*s, "Common");
    ASSERT_TRUE(common.exists());
    EXPECT_FALSE(s->boolRead("showHints", true));
    EXPECT_EQ(s->stringRead("DbBakFolder"), KyPath::stdDocsGet());
}

TEST_F(MainFormServicesTest, AMainXmlThatCouldNotBeReadIsLeftAsItWasByTheSessionsSaveAndTheClose) {
    // A truncated document the stream cannot parse.
    const QByteArray damaged = "<kystream";
    {
        QFile f(mainXmlPath().qt());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(damaged);
    }
    formMake();
    EXPECT_TRUE(form->hintMgr_->enabledGet()) << "the defaults";
    // settingsCommit returns the names of the files it wrote, and main.xml must not be among them.
    const KyStringArray written = form->settingsCommit();
    EXPECT_EQ(std::count(written.begin(), written.end(), KyString("main.xml")), 0);
    // Clearing the log first leaves only the close's messages to search.
    KyLog::entriesClear();
    form->close();
    drain();
    // The close must leave the unreadable file byte for byte as it was.
    EXPECT_EQ(coretest::fileBytes(mainXmlPath().qt()), damaged);
    bool told = false;
    for (const KyLog::Entry& e : KyLog::entriesGet())
        told = told || e.text == "main.xml is left as it was: it was not read";
    EXPECT_TRUE(told);
}

TEST_F(MainFormServicesTest, TheTileLayoutIsWrittenAtShutDownAndReadWhenAWorkspaceHasLoaded) {
    // Registers a view for type T so that the hyper modules added below get tiles.
    KyHyperModuleViewFactory::instanceGet()->viewRegister(
        "T", [](TComponent* owner) -> TFrame* { return new TFmeHyperModuleView(owner); });
    const QString layoutFile = TDmCore::settingsFolderGet().qt() + "viewsLayout.xml";
    QFile::remove(layoutFile);
    formMake();
    for (const char* name : {"a", "b", "c"})
        core->hmAdd(new coreguitest::TstHyperModuleGui("T", name));
    drain();
    // Each tile is identified by its dataString, such as T_a; order() joins these with spaces.
    KyTileListModel* model = form->wsView_->modView_->tileList_->modelGet();
    const auto order = [&] {
        std::string s;
        for (int i = 0; i < model->countGet(); ++i)
            s += model->tileGet(i).dataString.toStdString() + " ";
        return s;
    };
    ASSERT_EQ(order(), "T_a T_b T_c ");

    // Nothing read yet (no workspace loaded): a save writes nothing.
    form->viewsLayoutSave();
    EXPECT_FALSE(QFile::exists(layoutFile));

    // No file yet: the tiles keep their order.
    KyEventDispatcher::eventPost(TrovikEvents::Workspace::category,
                                 TrovikEvents::Workspace::workspaceLoaded, {});
    drain();
    EXPECT_EQ(order(), "T_a T_b T_c ");

    // Moving c to the front makes the saved order differ from the default.
    model->tileMove(2, 0);
    form->viewsLayoutSave();
    auto s = KyStreamXml::create(layoutFile, KyStreamIntf::ModeRead);
    // Tiles is a list with one entry per tile, whose first item is the tile's name; c comes first.
    const KyVariant tiles = s->valueRead("Tiles");
    ASSERT_EQ(tiles.count(), 3u);
    EXPECT_EQ(tiles.item(0).item(0).asString(), "T_c");

    // The workspace announces it has loaded: the saved order comes back.
    model->tileMove(0, 2);
    ASSERT_EQ(order(), "T_a T_b T_c ");
    KyEventDispatcher::eventPost(TrovikEvents::Workspace::category,
                                 TrovikEvents::Workspace::workspaceLoaded, {});
    drain();
    EXPECT_EQ(order(), "T_c T_a T_b ");

    // A damaged file changes nothing.
    {
        QFile f(layoutFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<kystream");
    }
    // This move restores the default order, which the failed load must leave as it is.
    model->tileMove(0, 2);
    form->viewsLayoutLoad();
    EXPECT_EQ(order(), "T_a T_b T_c ");
    // ... and a later save leaves the damaged file as the user has it.
    form->viewsLayoutSave();
    QFile f(layoutFile);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("<kystream"));
    f.close();
    QFile::remove(layoutFile);
}

TEST_F(MainFormServicesTest, ALanguageChosenInTheBarTranslatesTheWindowAtOnce) {
    formMake();
    form->show();
    drain();
    // The language menu is a submenu of the configuration menu and is found by its object name.
    QMenu* config = form->menuBarItemFind("mnuConfig_")->menu();
    QMenu* languages = nullptr;
    for (QAction* a : config->actions())
        if (a->objectName() == "mnuConfigLanguages_") languages = a->menu();
    ASSERT_NE(languages, nullptr);
    QStringList codes;
    for (QAction* a : languages->actions()) codes << a->data().toString();
    // One entry per shipped catalogue, each carrying its locale code as data; English is checked
    // at the start.
    EXPECT_EQ(codes, QStringList({"en_GB", "ru_RU"}));
    QAction* ru = languages->actions().at(1);
    EXPECT_EQ(ru->text(), "Русский");
    EXPECT_TRUE(languages->actions().at(0)->isChecked());

    // Each action's English text and tool tip are recorded before the switch, so that every one
    // can be checked for a change.
    std::map<KyAction*, std::pair<QString, QString>> english;
    for (KyAction* a : form->acts_->actionsGet()) english[a] = {a->text(), a->toolTip()};
    ru->trigger();
    drain();
    // Every command of the window speaks Russian.
    for (auto& [a, texts] : english) {
        SCOPED_TRACE(a->objectName().toStdString());
        EXPECT_NE(a->text(), texts.first);
        // Tool tips are compared only where the English one was not empty.
        if (!texts.second.isEmpty()) {
            EXPECT_NE(a->toolTip(), texts.second);
        }
    }
    // The language entries act as a group: exactly one is checked after the switch.
    int checked = 0;
    for (QAction* a : languages->actions()) checked += a->isChecked();
    EXPECT_EQ(checked, 1);
    EXPECT_TRUE(ru->isChecked());
    EXPECT_EQ(core->i18nMgrGet()->currentLocaleGet(), "ru_RU");
    EXPECT_EQ(form->captionGet().qt(), QString("trovik [Вид: Рабочая зона]"));
    EXPECT_EQ(form->tabs_->tabText(1), "Обзор данных");
    EXPECT_EQ(form->actFileExit_->text(), "Выход");
    EXPECT_EQ(form->actConfigHintsShow_->toolTip(), "Показывать подсказки к элементам интерфейса");
    EXPECT_EQ(form->menuBarItemFind("mnuFile_")->text(), "Файл");
    const int widths[] = {140, 160, 160};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(form->tabs_->tabBar()->tabRect(i).width(), widths[i]);
    testutil::screenshotSave(form, "app", "main_services_ru_RU");
}

TEST_F(MainFormServicesTest, WithoutAMakersSiteTheUpdateCommandsAreOff) {
    formMake();
    actionsUpdate();
    // With no maker's site the updater cannot check, so both update commands are off and no check
    // runs.
    EXPECT_FALSE(form->updaterGet()->canCheckUpdate());
    EXPECT_FALSE(form->actHelpUpdate_->isEnabled());
    EXPECT_FALSE(form->actHelpAutoUpdate_->isEnabled());
    EXPECT_FALSE(form->updaterGet()->isChecking());

    // With one (not reachable: a port nobody listens on), the quiet check at
    // start runs in the background; the window is up before it ends.
    TFrmMain::makerSiteOverride(KyString("https://127.0.0.1:9"));
    delete form;
    formMake();
    // The override is read when the window is built, so it can be cleared straight after formMake.
    TFrmMain::makerSiteOverride(std::nullopt);
    actionsUpdate();
    EXPECT_EQ(form->updaterGet()->updateCastUrlGet(),
              "https://127.0.0.1:9/dl/software/varnel/trovik/updcast.xml");
    EXPECT_TRUE(form->actHelpUpdate_->isEnabled());
    EXPECT_TRUE(form->actHelpAutoUpdate_->isEnabled());
    EXPECT_TRUE(form->actHelpAutoUpdate_->isChecked());
    // Triggering turns automatic updates off and writes autoUpdate.xml. SetUp removed that file,
    // so its existence shows the write.
    form->actHelpAutoUpdate_->trigger();
    actionsUpdate();
    EXPECT_FALSE(form->actHelpAutoUpdate_->isChecked());
    EXPECT_FALSE(form->updaterGet()->autoUpdateGet());
    EXPECT_TRUE(QFile::exists(TDmCore::settingsFolderGet().qt() + "autoUpdate.xml"));
}
