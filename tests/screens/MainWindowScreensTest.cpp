// The main window as a person sees it: the demo's instruments simulated in
// this process, the demo workspace written by the demo's own tool, the real
// start-up under an X server, and a screenshot of the screen at each step
// (QScreen::grabWindow, so what covers a window shows too), saved into
// build/screenshots/main/. Each shot must show what the widget tree holds at
// that moment: a widget's region of the shot matches the widget's own
// rendering, and is not a blank or unmapped area.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <QWindow>
#include <functional>

#include "app/TFrmMain.h"
#include "app/TFrmSplash.h"
#include "app/TrovikMain.h"
#include "coregui/views/KyWorkspaceViewBranchItem.h"
#include "coregui/views/TFmeWorkspaceBranchesView.h"
#include "coregui/views/TFmeModuleViewPane.h"
#include "coregui/views/TFmeWorkspaceModulesView.h"
#include "coregui/views/TFmeWorkspaceView.h"
#include "widgets/KyTileList.h"
#include "coregui/views/TFmeWorkspaceViewBranchItem.h"
#include "kycore/KyPath.h"
#include "kycore_gui/KyAction.h"
#include "widgets/KyTabControl.h"
#include "tests/common/GuiUtil.h"
#include "tests/common/TestUtil.h"
#include "tests/core/CoreTestUtil.h"
#include "tests/coregui/GuiStateKept.h"
#include "tools/devsim/lib/KySimulator.h"

namespace {

constexpr qint64 kStepMs = 60000;
const QStringList kBranches{"light", "bus", "hub"};

QString binPath(const QString& name) {
    return QCoreApplication::applicationDirPath() + "/" + name;
}

// The demo tool's output for args, or a failure.
QString demoTool(const QStringList& args) {
    const testutil::CommandResult r =
        testutil::commandRun(binPath("trovik-demo-workspace"), args, 60000);
    if (r.exitCode != 0) {
        ADD_FAILURE() << "trovik-demo-workspace " << args.join(' ').toStdString() << ": "
                      << r.err.toStdString();
        return {};
    }
    return QString::fromUtf8(r.out);
}

bool exposed(QWidget* w) {
    return w && w->isVisible() && w->windowHandle() && w->windowHandle()->isExposed();
}

int coloursOf(const QImage& img) {
    QSet<QRgb> colours;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) colours.insert(img.pixel(x, y) & 0xffffff);
    return colours.size();
}

// How much of the widget's own rendering the shot of its window shows in the
// widget's place (only the pixels the widget paints opaquely count), and
// whether that place of the shot is all one colour.
struct RegionMatch {
    double share = 0;
    bool uniform = true;
};

RegionMatch regionMatch(const QImage& shot, QWidget* window, QWidget* w) {
    const QImage own = w->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const QPoint at = w == window ? QPoint(0, 0) : w->mapTo(window, QPoint(0, 0));
    RegionMatch m;
    long opaque = 0, same = 0;
    const QRgb first = shot.pixel(at) & 0xffffff;
    for (int y = 0; y < own.height(); ++y)
        for (int x = 0; x < own.width(); ++x) {
            const QPoint p = at + QPoint(x, y);
            if (!shot.rect().contains(p)) continue;
            const QRgb s = shot.pixel(p) & 0xffffff;
            m.uniform = m.uniform && s == first;
            const QRgb o = own.pixel(x, y);
            if (qAlpha(o) < 255) continue;
            ++opaque;
            same += (o & 0xffffff) == s;
        }
    m.share = opaque ? double(same) / opaque : 0;
    return m;
}

// The share of the widget's pixels in the shot that are of a strong colour:
// an enabled command's picture has them, a disabled one is grey.
double colourShare(const QImage& shot, QWidget* window, QWidget* w) {
    const QRect r(w->mapTo(window, QPoint(0, 0)), w->size());
    int colourful = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            colourful += QColor(shot.pixel(x, y)).hsvSaturation() > 120;
    return double(colourful) / (r.width() * r.height());
}

// Grabs the window from the screen once the event loop went idle, saves it as
// <name>.png and checks it against the window and the named regions.
QImage shoot(QWidget* window, const QString& name, const std::vector<QWidget*>& regions) {
    testutil::guiDrain();
    EXPECT_TRUE(testutil::idleWait()) << "the commands are updated when the loop goes idle";
    const QImage shot = window->screen()->grabWindow(window->winId()).toImage();
    shot.save(testutil::screenshotFolder("main") + "/" + name + ".png");
    SCOPED_TRACE(name.toStdString());
    EXPECT_EQ(shot.size(), window->size());
    EXPECT_GE(coloursOf(shot), 50);
    for (QWidget* w : regions) {
        if (!w) {
            ADD_FAILURE() << "a region that is not there";
            continue;
        }
        const RegionMatch m = regionMatch(shot, window, w);
        EXPECT_GE(m.share, 0.95) << w->metaObject()->className() << " " << w->objectName().toStdString();
        EXPECT_FALSE(m.uniform) << w->metaObject()->className() << " " << w->objectName().toStdString();
    }
    return shot;
}

// The menu bar, and the command bar when the page gives it buttons.
std::vector<QWidget*> barsOf(TFrmMain* f) {
    std::vector<QWidget*> bars{f->menuBarGet()};
    if (f->cmdBar_->isVisible()) bars.push_back(f->cmdBar_);
    return bars;
}

std::vector<QWidget*> branchItemFrames(TFmeWorkspaceBranchesView* v) {
    std::vector<QWidget*> frames;
    for (int i = 0; i < v->itemCountGet(); ++i) frames.push_back(v->itemGet(i)->frameGet());
    return frames;
}

bool allBranchesActive(TFmeWorkspaceBranchesView* v) {
    if (v->itemCountGet() != kBranches.size()) return false;
    for (int i = 0; i < v->itemCountGet(); ++i)
        if (!v->itemGet(i)->activeGet()) return false;
    return true;
}

// The demo set's instruments: one tile each once their modules exist.
constexpr int kDemoTiles = 6;

TFmeWorkspaceModulesView* modulesOf(TFrmMain* f) {
    return f->wsView_->modView_;
}

int tilesOf(TFrmMain* f) {
    return modulesOf(f)->tileList_->modelGet()->countGet();
}

// The first tile's view, where the list shows it.
QWidget* firstTileView(TFrmMain* f) {
    QWidget* v = modulesOf(f)->tileViewGet(0);
    return v && v->isVisible() ? v : nullptr;
}

// One step of the tour: when `ready` holds, `act` runs once.
struct Step {
    const char* what;
    std::function<bool()> ready;
    std::function<void()> act;
};

}  // namespace

TEST(MainWindowScreensTest, TheDemoAsAPersonSeesItFromSplashToExit) {
    if (QGuiApplication::platformName() != "xcb")
        GTEST_SKIP() << "needs an X server (run under xvfb-run with QT_QPA_PLATFORM=xcb)";

    // The demo's instruments, here, on the links the demo tool addresses.
    KySimulator sim{7, 115200, KySimPtyServer::folderDefaultGet()};
    const QString specs = demoTool({"--devices", TROVIK_DEMO_SET});
    for (const QString& spec : specs.split('\n', Qt::SkipEmptyParts)) sim.deviceAddSpec(spec);
    ASSERT_EQ(sim.portNamesGet().size(), kBranches.size());
    sim.plugAll();
    ASSERT_FALSE(demoTool({TROVIK_DEMO_SET}).isEmpty());

    coretest::EventRecorder loaded("workspace");
    TFmeWorkspaceView* ws = nullptr;
    TFmeWorkspaceBranchesView* branches = nullptr;
    bool splashShot = false;
    const std::vector<Step> steps{
        {"the workspace page, its branches active",
         [&] {
             if (!exposed(FrmMain) || (FrmSplash && FrmSplash->isVisible())) return false;
             ws = FrmMain->wsView_;
             branches = ws->branchesView_;
             return loaded.countOf("workspace", 3) > 0 && allBranchesActive(branches) &&
                    tilesOf(FrmMain) == kDemoTiles && firstTileView(FrmMain);
         },
         [&] {
             EXPECT_EQ(FrmMain->windowTitle(), "trovik [View: Workspace]");
             QStringList buttons;
             for (QToolButton* b : FrmMain->cmdButtonsGet())
                 if (b->isVisible()) {
                     buttons << b->text();
                     // Wide enough for the whole text: nothing is elided.
                     EXPECT_GE(b->width(), b->sizeHint().width()) << b->text().toStdString();
                 }
             EXPECT_EQ(buttons.join("|").toStdString(),
                       "Show branches|New hyper module|New branch|Activate all|Deactivate all");
             std::vector<QWidget*> regions = barsOf(FrmMain);
             regions.push_back(firstTileView(FrmMain));
             shoot(FrmMain, "workspace", regions);
             TFmeWorkspaceModulesView::layoutModeRequest(true);
         }},
        {"the tiles in layout mode",
         [&] {
             auto* v = dynamic_cast<TFmeModuleViewPane*>(firstTileView(FrmMain));
             return v && v->viewModeGet() == TFmeModuleViewPane::Mode::modeLayout &&
                    modulesOf(FrmMain)->layCtls_->isVisible();
         },
         [&] {
             // The tiles are drawn through their layout-mode effect: the controls
             // over them are what must show as they are.
             std::vector<QWidget*> regions = barsOf(FrmMain);
             QToolButton* done = modulesOf(FrmMain)->btnClose_;
             regions.push_back(done);
             const QImage shot = shoot(FrmMain, "tile_layout", regions);
             // "Done" is on, and the picture shows it so (its picture in colour).
             EXPECT_TRUE(done->isEnabled());
             EXPECT_GT(colourShare(shot, FrmMain, done), 0.05);
             TFmeWorkspaceModulesView::layoutModeRequest(false);
         }},
        {"the tiles back in normal mode",
         [&] {
             auto* v = dynamic_cast<TFmeModuleViewPane*>(firstTileView(FrmMain));
             return v && v->viewModeGet() == TFmeModuleViewPane::Mode::modeNormal;
         },
         [&] { ws->branchesVisibleSet(true, false); }},
        {"the branches drawer open",
         [&] { return ws->branchesShownGet() && !ws->drawerMovingGet(); },
         [&] {
             EXPECT_TRUE(allBranchesActive(branches));
             std::vector<QWidget*> regions = barsOf(FrmMain);
             for (QWidget* f : branchItemFrames(branches)) regions.push_back(f);
             shoot(FrmMain, "branches_drawer", regions);
             ws->branchesVisibleSet(false, false);
         }},
        {"the drawer closed",
         [&] { return !ws->branchesShownGet() && !ws->drawerMovingGet(); },
         [&] { FrmMain->actViewPersistent_->execute(); }},
        {"the data browser page",
         [&] { return FrmMain->tabs_->currentWidget() == FrmMain->tabData_; },
         [&] {
             EXPECT_EQ(FrmMain->windowTitle(), "trovik [View: Data browser]");
             shoot(FrmMain, "data_browser", barsOf(FrmMain));
             FrmMain->actViewAppLog_->execute();
         }},
        {"the application log page",
         [&] { return FrmMain->tabs_->currentWidget() == FrmMain->tabLog_; },
         [&] {
             shoot(FrmMain, "application_log", barsOf(FrmMain));
             FrmMain->actViewWorkspace_->execute();
             FrmMain->actHelpAbout_->execute();
         }},
        {"the about box",
         [&] { return FrmSplash && FrmSplash->modeGet() == TFrmSplash::modeAbout && exposed(FrmSplash); },
         [&] {
             EXPECT_TRUE(FrmSplash->btnClose_->isVisible());
             EXPECT_EQ(FrmSplash->btnClose_->text(), "Close");
             shoot(FrmSplash, "about", {FrmSplash, FrmSplash->btnClose_});
             FrmSplash->btnClose_->click();
         }},
        {"the about box closed",
         [&] { return !FrmSplash || !FrmSplash->isVisible(); },
         [&] {
             for (QAction* a : FrmMain->mnuConfigLanguages_->actions())
                 if (a->data().toString() == "ru_RU") a->trigger();
         }},
        {"the workspace page in Russian",
         [&] { return FrmMain->windowTitle() == QString("trovik [Вид: Рабочая зона]"); },
         [&] {
             const int widths[] = {140, 160, 160};
             for (int i = 0; i < 3; ++i)
                 EXPECT_EQ(FrmMain->tabs_->tabBar()->tabRect(i).width(), widths[i]) << i;
             // The tiles and the filter box speak it too.
             EXPECT_EQ(modulesOf(FrmMain)->edTileFilter_->placeholderText(),
                       QString("Фильтр модулей..."));
             QStringList boxes;
             for (auto* box : FrmMain->findChildren<QCheckBox*>("cbxSelectAll_"))
                 boxes << box->text();
             EXPECT_EQ(boxes, QStringList{"Выбрать все"});
             shoot(FrmMain, "workspace_ru_RU", barsOf(FrmMain));
             FrmMain->actFileExit_->execute();
         }},
    };

    size_t next = 0;
    QElapsedTimer stepClock;
    stepClock.start();
    QTimer driver;
    driver.setInterval(20);
    QObject::connect(&driver, &QTimer::timeout, [&] {
        if (!splashShot && FrmSplash && FrmSplash->modeGet() == TFrmSplash::modeSplash &&
            exposed(FrmSplash)) {
            splashShot = true;
            shoot(FrmSplash, "splash", {FrmSplash->img_, FrmSplash->txtInfo_});
        }
        if (next >= steps.size()) return;
        if (stepClock.elapsed() > kStepMs) {
            ADD_FAILURE() << "never came: " << steps[next].what;
            next = steps.size();
            if (FrmMain) FrmMain->actFileExit_->execute();
            return;
        }
        if (!steps[next].ready()) return;
        steps[next].act();
        ++next;
        stepClock.restart();
    });
    driver.start();
    const int status = trovikMain();
    driver.stop();

    EXPECT_EQ(status, 0);
    EXPECT_TRUE(splashShot);
    EXPECT_EQ(next, steps.size());
    const QString settings = coretest::settingsFolder();
    for (const char* file : {"workspace.tvws", "main.xml", "viewsLayout.xml", "basic.xml"})
        EXPECT_TRUE(QFile::exists(settings + file)) << file;
    const QByteArray wsFile = coretest::fileBytes(settings + "workspace.tvws");
    for (const QString& b : kBranches) EXPECT_TRUE(wsFile.contains(b.toUtf8())) << b.toStdString();
    EXPECT_TRUE(coretest::fileBytes(settings + "basic.xml").contains("ru_RU"));
}
