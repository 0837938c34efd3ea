#pragma once
// A tour of the program as a person makes it, in one locale: the demo's
// instruments simulated in this process, the demo workspace, a logger hyper
// module over the meters, and the real start-up. It shows every page, opens
// every menu and popup menu, runs every command (each dialog and prompt it
// opens is shown to the visitor and then cancelled; a data save is let
// through once, so the data browser has records), sets every tile into each
// of its working modes, shows each meter's micro view, gives the logger a
// session, lists the VUN-01's files and imports one, and visits the about
// box, the sessions browser and the report view with its save dialogs. The
// logger, the new hyper module's dialog and the data browser's records are
// made in another language first: what stays on screen after the switch to
// the tour's language must read in it. The visitor sees each window once it
// has settled, with a name for what it shows.
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMenu>
#include <QPointer>
#include <QTabWidget>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <set>

#include "app/TFrmMain.h"
#include "app/TFrmSplash.h"
#include "app/TrovikMain.h"
#include "core/app/TDmCore.h"
#include "core/workspace/TDmHyperModule.h"
#include "core/workspace/TDmNodeData.h"
#include "coregui/shell/KyNodeDataViewFactory.h"
#include "coregui/views/TFmeModuleViewPane.h"
#include "coregui/views/TFmeWorkspaceBranchesView.h"
#include "coregui/views/TFmeWorkspaceModulesView.h"
#include "coregui/views/TFmeWorkspaceView.h"
#include "coregui/views/TFmeWorkspaceViewBranchItem.h"
#include "kycore/KyStreamXml.h"
#include "kycore_gui/KyAction.h"
#include "kycore_gui/KyActionList.h"
#include "kycore_gui/KyUtilities.h"
#include "kycore_gui/TDlgBase.h"
#include "kycore_gui/TForm.h"
#include "tests/common/GuiUtil.h"
#include "tests/common/TestUtil.h"
#include "tools/devsim/lib/KySimulator.h"
#include "widgets/KyTabControl.h"
#include "widgets/KyTileList.h"

namespace i18ncheck {

// Sees one window (a page, a dialog, a tile) under a name for the moment.
using Visitor = std::function<void(QWidget* window, const QString& moment)>;
// Hears of one word the program shows for several of the things it names
// (tags, hyper-module types), with what it names.
using TermClash = std::function<void(const QString& shown, const QStringList& named)>;

class Tour {
public:
    static constexpr int kStepMs = 90000;
    static constexpr int kDemoTiles = 6;

    Tour(QString locale, Visitor visitor, TermClash clash = {})
        : locale_(std::move(locale)), visitor_(std::move(visitor)), clash_(std::move(clash)) {}

    // Runs the program through the tour; false (with the reason) when a step never came.
    bool run(QString* failure);

private:
    struct Step {
        QString what;
        std::function<bool()> ready;
        std::function<void()> act;
    };

    static QString binPath(const QString& name) {
        return QCoreApplication::applicationDirPath() + "/" + name;
    }
    static QString demoTool(const QStringList& args) {
        const testutil::CommandResult r =
            testutil::commandRun(binPath("trovik-demo-workspace"), args, 60000);
        return r.exitCode == 0 ? QString::fromUtf8(r.out) : QString();
    }

    // Until Qt and the core's event pump have nothing left to deliver: a
    // command's event (a tile's "view data") must not arrive after the next step.
    void settle() {
        if (DmCore)
            testutil::guiDrain(*DmCore);
        else
            testutil::guiDrain();
    }

    // Shows every page of each tab widget of the window to the visitor.
    void windowVisit(QWidget* w, const QString& moment) {
        if (!w || !w->isVisible() || foreign_) return;
        settle();
        visitor_(w, moment);
        for (QTabWidget* tabs : w->findChildren<QTabWidget*>()) {
            if (!tabs->isVisible() || tabs == FrmMain->tabs_) continue;
            const int was = tabs->currentIndex();
            for (int i = 0; i < tabs->count(); ++i) {
                if (i == was || !tabs->isTabEnabled(i)) continue;
                tabs->setCurrentIndex(i);
                settle();
                visitor_(w, moment + " / " + tabs->tabText(i));
            }
            tabs->setCurrentIndex(was);
        }
    }

    // Every top-level window but the main form (and its splash) that shows now.
    static std::vector<QWidget*> othersShown() {
        std::vector<QWidget*> out;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w != FrmMain && !qobject_cast<QMenu*>(w)) out.push_back(w);
        return out;
    }

    // Runs the command; each window it opens is visited and closed again.
    // owner: whose command it is when commands of several owners share names (tiles);
    // revisit: the window to visit again when the command changed it instead of
    // opening one (a panel it shows, a row it added).
    void commandRun(QPointer<QAction> a, const QString& where, const QString& owner = {},
                    QWidget* revisit = nullptr) {
        if (!a || !a->isEnabled() || !a->isVisible()) return;
        // A menu bar's copy is named after its own place; the command is its target's.
        const QAction* target = KyUtilities::menuItemTargetGet(a);
        const QString name = target->objectName().isEmpty() ? a->text() : target->objectName();
        if (skipped(name) || !ran_.insert(owner + "/" + name).second) return;
        if (qEnvironmentVariableIsSet("TROVIK_I18N_TRACE"))
            std::fprintf(stderr, "i18n-check runs: %s\n", qPrintable(name));
        const std::vector<QWidget*> before = othersShown();
        a->trigger();
        settle();
        std::vector<QWidget*> opened = othersShown();
        std::erase_if(opened, [&](QWidget* w) {
            return std::find(before.begin(), before.end(), w) != before.end();
        });
        if (opened.empty() && revisit) windowVisit(revisit, where + " > " + name);
        for (QWidget* w : opened) {
            windowVisit(w, where + " > " + name);
            if (auto* d = qobject_cast<TDlgBase*>(w))
                d->done(TDlgBase::mrCancel);
            else
                w->close();
        }
        settle();
    }

    // Commands that would end the tour (leaving, stopping the branches) or
    // change the page under it (the tour shows each page itself).
    bool skipped(const QString& name) const {
        static const QStringList kSkipped{"actFileExit_",      "actActionsBranchesDeactivateAll_",
                                          "actHelpUpdate_",    "actHelpAutoUpdate_",
                                          "actViewWorkspace_", "actViewPersistent_",
                                          "actViewAppLog_"};
        return kSkipped.contains(name);
    }

    // The leaves of the menu, sub-menus included.
    static void leavesCollect(QMenu* m, std::vector<QAction*>& out, int depth = 0) {
        if (!m || depth > 8) return;
        for (QAction* a : m->actions()) {
            if (a->isSeparator()) continue;
            if (a->menu())
                leavesCollect(a->menu(), out, depth + 1);
            else
                out.push_back(a);
        }
    }

    void barCommandsRun(const QString& page);
    void tileMenuVisit(TFmeModuleViewPane* tile, const QString& moment);
    void tilesVisit();
    void tileCommandsRun();
    void microViewsVisit();
    void dataBrowserVisit();
    void sessionsBrowserVisit();
    void reportExportsRun();
    void languageSet(bool own);
    void loggerSessionMake();
    void termsCheck();
    void vunListRequest();
    bool vunListShown();
    void vunFileImport();
    bool vunImported();
    void tagCommandsRun(TDlgBase& dlg);
    int answer(TDlgBase& dlg);

    QString locale_;
    Visitor visitor_;
    TermClash clash_;
    std::set<QString> ran_;
    std::set<QString> letThrough_;
    std::set<QString> tagsRan_;
    bool sessionLetThrough_ = false;  // the next session dialog is confirmed
    bool foreign_ = false;            // in another language than the tour's: nothing is visited
};

}  // namespace i18ncheck
