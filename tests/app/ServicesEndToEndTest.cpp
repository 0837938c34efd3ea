// The main window's services across a start, an exit and a restart of the
// whole program in this process: a local backup that the sqlite3 client
// opens, the backup folder and the language remembered for the next start,
// and the tile layout of simulated instruments and plug-in modules.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>

#include "app/TFrmMain.h"
#include "app/TrovikMain.h"
#include "core/app/TDmCore.h"
#include "coregui/shell/TDmCoreGui.h"
#include "coregui/views/TFmeNodeDataView.h"
#include "coregui/views/TFmeWorkspaceModulesView.h"
#include "coregui/views/TFmeWorkspaceView.h"
#include "kycore/KyPath.h"
#include "kycore/KyStreamXml.h"
#include "kycore/KyUtilities.h"
#include "kycore_gui/KyAction.h"
#include "kycore_gui/KyActionList.h"
#include "kycore_gui/KyAutoUpdater.h"
#include "kycore_gui/KyMenuItem.h"
#include "kycore_gui/TDlgBrowseForFolder.h"
#include "tests/common/DlgResponder.h"
#include "tests/common/GuiUtil.h"
#include "tests/common/TestUtil.h"
#include "tests/core/CoreTestUtil.h"
#include "tests/coregui/GuiStateKept.h"
#include "tools/devsim/lib/KySimulator.h"
#include "widgets/KyTileList.h"

namespace {

constexpr qint64 kRunMs = 60000;

// Runs the program; each turn of a 20 ms timer while the main window shows
// calls step until it says the run is over, then the window is closed.
int programRun(const std::function<bool()>& step) {
    bool closed = false;
    QElapsedTimer clock;
    clock.start();
    QTimer driver;
    driver.setInterval(20);
    QObject::connect(&driver, &QTimer::timeout, [&] {
        if (clock.elapsed() > kRunMs) QCoreApplication::exit(99);
        if (closed || !FrmMain || !FrmMain->isVisible()) return;
        if (!step()) return;
        closed = true;
        FrmMain->close();
    });
    driver.start();
    const int status = trovikMain();
    driver.stop();
    return status;
}

// What the sqlite3 client prints for the statements on that file.
QString sqlite3Run(const QString& file, const QString& sql) {
    const testutil::CommandResult r =
        testutil::commandRun(TROVIK_SQLITE3, {"-batch", "-readonly", file, sql});
    EXPECT_TRUE(r.finished);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    return QString::fromUtf8(r.out);
}

// The schema version and every table's row count, as the client sees them.
QString contentSummary(const QString& file) {
    QString sql = "PRAGMA user_version;";
    const QStringList tables =
        sqlite3Run(file, "SELECT name FROM sqlite_master WHERE type='table' ORDER BY name;")
            .split('\n', Qt::SkipEmptyParts);
    for (const QString& t : tables)
        sql += QString("SELECT '%1', count(*) FROM [%1];").arg(t);
    return sqlite3Run(file, sql);
}

QAction* languageItem(const QString& code) {
    QMenu* config = FrmMain->menuBarItemFind("mnuConfig_")->menu();
    for (QAction* a : config->actions())
        if (a->objectName() == "mnuConfigLanguages_")
            for (QAction* l : a->menu()->actions())
                if (l->data().toString() == code) return l;
    return nullptr;
}

void backupAsk() {
    FrmMain->acts_->update();
    EXPECT_TRUE(FrmMain->actFileLocalBackup_->isEnabled());
    FrmMain->actFileLocalBackup_->trigger();
}

TFmeWorkspaceModulesView* modulesView() {
    return FrmMain->wsView_->modView_;
}

KyTileListModel* tileModel() {
    return modulesView()->tileList_->modelGet();
}

// Each tile as "id rows x columns", in tile order.
QStringList tilesShown() {
    QStringList out;
    for (int i = 0; i < tileModel()->countGet(); ++i) {
        const KyTile& t = tileModel()->tileGet(i);
        out << QString("%1 %2x%3").arg(t.dataString.qt()).arg(t.rowSpan).arg(t.columnSpan);
    }
    return out;
}

// The same from viewsLayout.xml's "Tiles".
QStringList tilesSaved(const QString& file) {
    const KyVariant tiles =
        KyStreamXml::create(KyString(file), KyStreamIntf::ModeRead)->valueRead("Tiles");
    QStringList out;
    for (size_t i = 0; i < tiles.count(); ++i)
        out << QString("%1 %2x%3")
                   .arg(tiles.item(i).item(0).asString().qt())
                   .arg(tiles.item(i).item(1).asUInt32())
                   .arg(tiles.item(i).item(2).asUInt32());
    return out;
}

// The ids of the node tiles whose views are made, sorted.
QStringList nodeTiles() {
    QStringList out;
    for (int i = 0; i < tileModel()->countGet(); ++i)
        if (qobject_cast<TFmeNodeDataView*>(modulesView()->tileViewGet(i)))
            out << tileModel()->tileGet(i).dataString.qt();
    out.sort();
    return out;
}

TFmeModuleViewPane* tileView(const QString& id) {
    return modulesView()->tileViewGet(modulesView()->tileFindByDataString(KyString(id)));
}

// Writes the workspace the demo tool makes for the ports of the set: one
// auto-start branch each, no node yet.
void demoWorkspaceWrite(const QString& set) {
    const testutil::CommandResult r = testutil::commandRun(
        KyPath::stdAppPathGet().qt() + "trovik-demo-workspace", {set}, 60000);
    EXPECT_TRUE(r.finished);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
}

// The AutoCreateBranches setting of basic.xml.
void autoCreateBranchesSet(bool on) {
    auto basic = KyStreamXml::create(TDmCore::basicSettingsPathGet(), KyStreamIntf::ModeUpdate);
    basic->valueWrite("AutoCreateBranches", on);
    basic->commit();
}

}  // namespace

TEST(ServicesEndToEndTest, ABackupAndTheLanguageAreRememberedAcrossARestart) {
    QFile::remove(TDmCore::defaultWsPathGet().qt());
    QFile::remove(TDmCore::settingsFolderGet().qt() + "main.xml");
    QTemporaryDir tmp;
    const QString x = tmp.filePath("backups");
    ASSERT_TRUE(QDir().mkpath(x));
    TFrmMain::backupClockSet([] { return KyDateTime(2024, 3, 5, 7, 8, 9, 123); });
    testutil::DlgResponder responder;
    responder.answerSet("TDlgBrowseForFolder", TDlgBase::mrOk, [&](TDlgBase& d) {
        EXPECT_TRUE(static_cast<TDlgBrowseForFolder&>(d).currentFolderSet(x));
    });

    // First run: Russian chosen in the bar, a backup into x, then exit.
    enum { chooseLanguage, askBackup, waitBackup } phase = chooseLanguage;
    QString caption;
    int status = programRun([&] {
        switch (phase) {
            case chooseLanguage: {
                QAction* ru = languageItem("ru_RU");
                EXPECT_NE(ru, nullptr);
                if (ru) ru->trigger();
                caption = FrmMain->captionGet().qt();
                phase = askBackup;
                return false;
            }
            case askBackup:
                backupAsk();
                phase = waitBackup;
                return false;
            case waitBackup:
                return !responder.entries.empty() && !FrmMain->localBackupRunningGet();
        }
        return true;
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(caption, "trovik [Вид: Рабочая зона]");
    const QString copy = x + "/trovik-2024-03-05_07_08_09.dat.bak";
    EXPECT_EQ(QDir(x).entryList(QDir::Files), QStringList{"trovik-2024-03-05_07_08_09.dat.bak"});
    const QString summary = contentSummary(copy);
    EXPECT_TRUE(summary.startsWith("4\n")) << summary.toStdString();
    EXPECT_EQ(summary, contentSummary(TDmCore::dataPathGet().qt()));
    {
        auto s = KyStreamXml::create(TDmCore::settingsFolderGet() + "main.xml",
                                     KyStreamIntf::ModeRead);
        KyStreamContextExistingScope common(*s, "Common");
        ASSERT_TRUE(common.exists());
        EXPECT_EQ(s->stringRead("DbBakFolder").qt(), x + "/");
        auto basic = KyStreamXml::create(TDmCore::basicSettingsPathGet(), KyStreamIntf::ModeRead);
        EXPECT_EQ(basic->stringRead("Language"), "ru_RU");
    }

    // Second run: in Russian from the start, and the dialog opens in x.
    responder.entries.clear();
    KyString opensIn;
    responder.answerSet("TDlgBrowseForFolder", TDlgBase::mrCancel, [&](TDlgBase& d) {
        opensIn = static_cast<TDlgBrowseForFolder&>(d).currentFolderGet();
    });
    caption.clear();
    bool asked = false;
    status = programRun([&] {
        if (caption.isEmpty()) caption = FrmMain->captionGet().qt();
        if (!asked) {
            asked = true;
            backupAsk();
            return false;
        }
        return !responder.entries.empty();
    });
    TFrmMain::backupClockSet({});
    EXPECT_EQ(status, 0);
    EXPECT_EQ(caption, "trovik [Вид: Рабочая зона]");
    EXPECT_EQ(opensIn.qt(), x);
    EXPECT_EQ(QDir(x).entryList(QDir::Files).size(), 1);
    // The next program of this process starts in English again.
    auto basic = KyStreamXml::create(TDmCore::basicSettingsPathGet(), KyStreamIntf::ModeUpdate);
    basic->valueWrite("Language", "en_GB");
    basic->commit();
}

TEST(ServicesEndToEndTest, AnUpdateCheckThatHangsNeitherDelaysTheStartNorTheEnd) {
    // The maker's site answers nothing at all; Auto Update is on.
    QFile::remove(TDmCore::settingsFolderGet().qt() + "autoUpdate.xml");
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    TFrmMain::makerSiteOverride(KyString(QString("https://127.0.0.1:%1").arg(silent.serverPort())));
    bool checkingWhileShown = false;
    const int status = programRun([&] {
        checkingWhileShown = FrmMain->updaterGet()->isChecking();
        return true;
    });
    TFrmMain::makerSiteOverride(std::nullopt);
    EXPECT_TRUE(checkingWhileShown);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(FrmMain, nullptr);
}

TEST(ServicesEndToEndTest, TheTileLayoutComesBackAfterARestartAndAFailedLoadLeavesItsFile) {
    // Two simulated meters (the shipped plug-in) on the branches the demo
    // tool writes, and two modules of the fixture plug-in, whose view spans
    // two columns or rows.
    KySimulator sim{5, 115200, KySimPtyServer::folderDefaultGet()};
    sim.deviceAdd("m1", "rm5k", 4711);
    sim.deviceAdd("m2", "rm5k", 4712);
    sim.plugAll();
    const QString layoutFile = TDmCore::settingsFolderGet().qt() + "viewsLayout.xml";
    const QString wsFile = TDmCore::defaultWsPathGet().qt();
    QFile::remove(layoutFile);
    QFile::remove(wsFile);
    QTemporaryDir tmp;
    const QString set = tmp.filePath("meters.conf");
    {
        QFile f(set);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("m1 p2p rm5k:4711 Meter one\nm2 p2p rm5k:4712 Meter two\n");
    }
    demoWorkspaceWrite(set);
    // The workspace's own branches only: the branch maintenance, which probes
    // the ports of no branch, is not what this test is about.
    autoCreateBranchesSet(false);
    {
        auto s = KyStreamXml::create(KyString(wsFile), KyStreamIntf::ModeUpdate);
        KyStreamContextExistingOrNewScope hm(*s, "hyperModules");
        s->valueWrite("hyperModulesCount", 2u);
        KyStreamContextExistingOrNewScope items(*s, "hyperModuleItems");
        const char* const names[] = {"Lab 1", "Lab 2"};
        for (int i = 0; i < 2; ++i) {
            KyStreamContextExistingOrNewScope item(*s, KyString::format("hyperModule_%d", i));
            s->valueWrite("type", "AppFix");
            s->valueWrite("name", names[i]);
        }
        s->commit();
    }
    const QByteArray noNodes = coretest::fileBytes(wsFile);
    // Beside the shipped modules folder, where the meter plug-in finds its libraries.
    const QString app = KyPath::stdAppPathGet().qt();
    QTemporaryDir modules(app + "tilemodules-XXXXXX");
    for (const QString& so :
         {app + "modules/rm5k_plg.so", app + "testdata/app/modules/appfix_plg.so"})
        ASSERT_TRUE(QFile::link(so, modules.filePath(QFileInfo(so).fileName())))
            << so.toStdString();
    TDmCoreGui::modulesPathOverride(KyString(modules.path()));
    const QString lab1 = "AppFix_Lab_1";
    const QString lab2 = "AppFix_Lab_2";
    const auto allCame = [] { return tileModel()->countGet() == 4 && nodeTiles().size() == 2; };

    // First run: the tiles arranged in layout mode: the second meter, lab 1
    // two columns wide, the first meter, lab 2 two rows high.
    enum { layoutEnter, arrange, layoutLeave, over } phase = layoutEnter;
    QStringList arranged;
    QStringList nodeIds;
    int status = programRun([&] {
        switch (phase) {
            case layoutEnter:
                if (!allCame()) return false;
                FrmMain->resize(1400, 1000);
                TFmeWorkspaceModulesView::layoutModeRequest(true);
                phase = arrange;
                return false;
            case arrange: {
                if (modulesView()->modeGet() != TrovikEvents::ModuleView::modeLayout) return false;
                nodeIds = nodeTiles();
                const QStringList order{nodeIds[1], lab1, nodeIds[0], lab2};
                for (int i = 0; i < order.size(); ++i)
                    tileModel()->tileMove(modulesView()->tileFindByDataString(KyString(order[i])),
                                          i);
                for (const auto& [id, action] :
                     {std::pair{lab1, &TFmeModuleViewPane::actLayCol2_},
                      std::pair{lab2, &TFmeModuleViewPane::actLayRow2_}}) {
                    KyAction* a = tileView(id)->*action;
                    tileView(id)->acts_->update();
                    EXPECT_TRUE(a->isEnabled()) << id.toStdString();
                    a->trigger();
                }
                phase = layoutLeave;
                return false;
            }
            case layoutLeave: {
                const QStringList now = tilesShown();
                if (!now.contains(lab1 + " 1x2") || !now.contains(lab2 + " 2x1")) return false;
                TFmeWorkspaceModulesView::layoutModeRequest(false);
                phase = over;
                return false;
            }
            case over:
                if (modulesView()->modeGet() != TrovikEvents::ModuleView::modeNormal) return false;
                arranged = tilesShown();
                return true;
        }
        return true;
    });
    EXPECT_EQ(status, 0);
    ASSERT_EQ(nodeIds.size(), 2);
    EXPECT_EQ(arranged, QStringList({nodeIds[1] + " 1x1", lab1 + " 1x2", nodeIds[0] + " 1x1",
                                     lab2 + " 2x1"}));
    // "Tiles" names each tile by its safe id.
    EXPECT_EQ(tilesSaved(layoutFile), arranged);
    for (const QString& id : nodeIds + QStringList{lab1, lab2}) {
        EXPECT_EQ(KyUtilities::safeStringMake(KyString(id)).qt(), id);
        EXPECT_FALSE(id.contains(QRegularExpression("[;.\\-\\s]"))) << id.toStdString();
    }
    const QByteArray written = coretest::fileBytes(layoutFile);

    // Restarts: with the nodes the workspace now holds, and with the
    // workspace as it was written, without them: the meters' tiles then come
    // after the layout was read (their instruments answer later).
    for (const bool nodesSaved : {true, false}) {
        if (!nodesSaved) {
            QFile f(wsFile);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(noNodes);
        }
        QStringList restored;
        status = programRun([&] {
            if (!allCame()) return false;
            restored = tilesShown();
            if (!nodesSaved) {
                // Lab 1 two cells wide and lab 2 two high, each beside a meter.
                const QImage shot =
                    testutil::screenshotSave(modulesView(), "app", "tile_layout_restored");
                EXPECT_GT(testutil::pixelsUnlikeCorner(shot), 5000);
                const auto cellsOf = [](const QString& id) {
                    return tileModel()
                        ->tileGet(modulesView()->tileFindByDataString(KyString(id)))
                        .cells;
                };
                EXPECT_EQ(cellsOf(lab1).size(), QSize(2, 1));
                EXPECT_EQ(cellsOf(lab2).size(), QSize(1, 2));
            }
            return true;
        });
        EXPECT_EQ(status, 0);
        EXPECT_EQ(restored, arranged) << "nodes saved: " << nodesSaved;
        EXPECT_TRUE(coretest::fileBytes(layoutFile) == written)
            << "nodes saved: " << nodesSaved << "\n"
            << coretest::fileBytes(layoutFile).toStdString();
    }

    // A damaged workspace file fails the start; neither file changes.
    {
        QFile f(wsFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<kystream");
    }
    status = programRun([] { return true; });
    EXPECT_NE(status, 0);
    EXPECT_TRUE(coretest::fileBytes(layoutFile) == written)
        << coretest::fileBytes(layoutFile).toStdString();
    EXPECT_EQ(coretest::fileBytes(wsFile), QByteArray("<kystream"));

    TDmCoreGui::modulesPathOverride({});
    autoCreateBranchesSet(true);
    QFile::remove(wsFile);
    QFile::remove(layoutFile);
}
