#include "tests/i18n/Tour.h"

#include <QComboBox>
#include <QListView>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardItemModel>
#include <QToolButton>
#include <QTreeWidget>

#include "app/TFrmSessions.h"
#include "core/workspace/KyHyperModuleFactory.h"
#include "coregui/browser/KyBrowserChartPane.h"
#include "coregui/browser/KyBrowserFilterPanel.h"
#include "coregui/browser/TFmeDataChartingConfigItem.h"
#include "coregui/browser/TFmeDataChartingConfigItemDetail.h"
#include "coregui/browser/TFmeDbFilterBuilder.h"
#include "coregui/browser/TFmeDbTagFilterBuilder.h"
#include "coregui/browser/TFmePersistentDataView.h"
#include "coregui/browser/TFmePersistentSessionsView.h"
#include "coregui/browser/TFmeRptView.h"
#include "coregui/sessions/TFmeTagsView.h"
#include "coregui/shell/TDmCoreGui.h"
#include "coregui/views/KyWorkspaceViewBranchItem.h"
#include "coregui/views/TFmeNodeDataView.h"
#include "kycore/KyStringI18n.h"
#include "kycore_gui/KyPopupMenu.h"
#include "kycore_gui/TFmeAppLog.h"
#include "widgets/KyExpander.h"
#include "widgets/KyTreeView.h"

namespace i18ncheck {

namespace {

const QStringList kBranches{"light", "bus", "hub"};
// The logger the tour makes: its type and name.
const char* const kLoggerType = "Logger";
const char* const kLoggerName = "tour";

bool exposed(QWidget* w) {
    return w && w->isVisible();
}

TFmeWorkspaceModulesView* modulesOf() {
    return FrmMain->wsView_->modView_;
}

bool allBranchesActive() {
    TFmeWorkspaceBranchesView* v = FrmMain->wsView_->branchesView_;
    if (v->itemCountGet() != int(kBranches.size())) return false;
    for (int i = 0; i < v->itemCountGet(); ++i)
        if (!v->itemGet(i)->activeGet()) return false;
    return true;
}

// Every node module online.
bool nodesOnline(int count) {
    if (!DmCore) return false;
    const auto& nodes = DmCore->nodeDataRegistryGet();
    if (int(nodes.size()) < count) return false;
    for (const auto& [hash, nd] : nodes)
        if (!nd->isActive()) return false;
    return true;
}

// A language item of the languages menu (its data is a locale code).
bool isLanguageItem(const QAction* a) {
    static const QRegularExpression code("^[a-z]{2,3}(_[A-Z]{2})?$");
    return a->isCheckable() && code.match(a->data().toString()).hasMatch();
}

// The VUN-01's tile: the one that shows a file tree.
TFmeModuleViewPane* vunTile() {
    TFmeWorkspaceModulesView* mods = modulesOf();
    for (int i = 0; i < mods->tileList_->modelGet()->countGet(); ++i)
        if (TFmeModuleViewPane* t = mods->tileViewGet(i); t && t->findChild<QTreeWidget*>("tvFs_"))
            return t;
    return nullptr;
}

QTreeWidget* vunTree() {
    TFmeModuleViewPane* tile = vunTile();
    return tile ? tile->findChild<QTreeWidget*>("tvFs_") : nullptr;
}

// The tile's command of that name, updated to the tile's state.
KyAction* tileAction(TFmeModuleViewPane* tile, const QString& name) {
    if (!tile) return nullptr;
    tile->acts_->update();
    for (KyAction* a : tile->acts_->actionsGet())
        if (a->nameGet().qt() == name) return a;
    return nullptr;
}

}  // namespace

// The commands of the dialog's tags editor, once for each kind of dialog: the
// tag dialog and the prompts they open are answered in turn.
void Tour::tagCommandsRun(TDlgBase& dlg) {
    const QString cls = dlg.metaObject()->className();
    if (!tagsRan_.insert(cls).second) return;
    const QPointer<TDlgBase> alive = &dlg;
    for (KyAction* a : dlg.findChildren<KyAction*>()) {
        if (!alive) return;
        if (!a->nameGet().qt().startsWith("actTag")) continue;
        // The first tag selected, so that Edit and Delete apply.
        if (auto* list = dlg.findChild<QListView*>("lv_");
            list && list->model() && list->model()->rowCount() > 0)
            list->setCurrentIndex(list->model()->index(0, 0));
        for (KyActionList* l : dlg.findChildren<KyActionList*>()) l->update();
        commandRun(a, "dialog " + cls, cls, &dlg);
    }
}

int Tour::answer(TDlgBase& dlg) {
    windowVisit(&dlg, "dialog " + QString(dlg.metaObject()->className()));
    if (!foreign_) tagCommandsRun(dlg);
    // One new session and the saves of the meters go through, so that the
    // data browser and the sessions browser have records to show.
    const QString cls = dlg.metaObject()->className();
    if (cls == "TDlgSessionEdit" && sessionLetThrough_) {
        sessionLetThrough_ = false;
        return TDlgBase::mrOk;
    }
    if (cls == "TDlgNodeDataSave" || (cls == "TDlgSessionEdit" && letThrough_.insert(cls).second))
        return TDlgBase::mrOk;
    return TDlgBase::mrCancel;
}

void Tour::barCommandsRun(const QString& page) {
    std::vector<QAction*> leaves;
    for (QAction* top : FrmMain->menuBarGet()->actions()) {
        if (!top->isVisible() || !top->menu()) continue;
        leavesCollect(top->menu(), leaves);
    }
    std::vector<QPointer<QAction>> kept(leaves.begin(), leaves.end());
    for (const QPointer<QAction>& a : kept)
        if (a && !isLanguageItem(a)) commandRun(a, page);
}

// The tile's popup menu as a click on its icon builds it, with its items
// updated to the tile's mode (the visitor reads a menu whether it shows or not).
void Tour::tileMenuVisit(TFmeModuleViewPane* tile, const QString& moment) {
    tile->menuBuild();
    tile->doMenuActionsUpdate();
    settle();
    visitor_(tile->menu_, moment + ", its menu");
}

void Tour::tilesVisit() {
    TFmeWorkspaceModulesView* mods = modulesOf();
    for (int i = 0; i < mods->tileList_->modelGet()->countGet(); ++i) {
        TFmeModuleViewPane* tile = mods->tileViewGet(i);
        if (!tile) continue;
        const QString name = tile->objectName().isEmpty() ? QString::number(i) : tile->objectName();
        windowVisit(FrmMain, "tile " + name);
        tileMenuVisit(tile, "tile " + name);
        // Each working mode the tile offers, and back.
        tile->acts_->update();
        std::vector<KyAction*> modes;
        for (KyAction* a : tile->acts_->actionsGet())
            if (a->nameGet().qt().startsWith("actOpmode") ||
                a->nameGet().qt().startsWith("actVopmode"))
                modes.push_back(a);
        for (KyAction* a : modes) {
            tile->acts_->update();
            if (!a->isEnabled()) continue;
            a->trigger();
            testutil::waitFor([] { return false; }, 1500);
            settle();
            windowVisit(FrmMain, "tile " + name + " in " + a->nameGet().qt());
            tileMenuVisit(tile, "tile " + name + " in " + a->nameGet().qt());
        }
    }
}

void Tour::tileCommandsRun() {
    TFmeWorkspaceModulesView* mods = modulesOf();
    std::vector<QPointer<TFmeModuleViewPane>> tiles;
    for (int i = 0; i < mods->tileList_->modelGet()->countGet(); ++i)
        tiles.emplace_back(mods->tileViewGet(i));
    for (const QPointer<TFmeModuleViewPane>& tile : tiles) {
        if (!tile) continue;
        tile->acts_->update();
        std::vector<QPointer<QAction>> acts;
        for (KyAction* a : tile->acts_->actionsGet()) acts.emplace_back(a);
        for (const QPointer<QAction>& a : acts) {
            if (!tile) break;
            tile->acts_->update();
            commandRun(a, "tile " + tile->objectName(), tile->objectName());
            // "Layout" puts every tile into layout mode (seen in its own
            // step), where the tiles' commands rest: back to normal.
            if (tile->viewModeGet() == TFmeModuleViewPane::Mode::modeLayout) {
                TFmeWorkspaceModulesView::layoutModeRequest(false);
                testutil::waitFor(
                    [&] {
                        return !tile || tile->viewModeGet() != TFmeModuleViewPane::Mode::modeLayout;
                    },
                    5000);
                settle();
            }
        }
    }
}

// The data browser's parts that show on demand: each view layout, the chart's
// settings drawer, the selectors' pop-up lists, and the filter panel with rows
// of each kind in its panes (dropped again after the visit).
void Tour::dataBrowserVisit() {
    TFmePersistentDataView* db = FrmMain->dataBrowser_;
    QComboBox* layouts = db->chartPane_->cbxViews_;
    const int was = layouts->currentIndex();
    for (int i = 0; i < layouts->count(); ++i) {
        if (i == was) continue;
        layouts->setCurrentIndex(i);
        settle();
        windowVisit(FrmMain, "data browser in layout " + QString::number(i));
    }
    layouts->setCurrentIndex(was);
    commandRun(db->chartPane_->actViewConfigToggle_, "data browser", "chart", FrmMain);
    // A series' settings in the drawer, and back to the list.
    if (auto* row = db->chartPane_->config_->findChild<TFmeDataChartingConfigItem*>()) {
        row->findChild<QToolButton*>("btnDetails_")->click();
        settle();
        windowVisit(FrmMain, "data browser with a series' settings");
        if (TFmeDataChartingConfigItemDetail* d = row->detailsGet()) d->btnDone_->click();
        settle();
    }
    db->configToggle();
    for (void (TFmePersistentDataView::*dropDown)() :
         {&TFmePersistentDataView::sessionsDropDown, &TFmePersistentDataView::applsDropDown,
          &TFmePersistentDataView::dataTypesDropDown}) {
        (db->*dropDown)();
        settle();
        if (db->popupIsOpen()) windowVisit(FrmMain, "data browser's selection list");
        db->popupClose(false);
    }
    if (!db->filterShownGet()) db->filterShowToggle();
    settle();
    windowVisit(FrmMain, "data browser with filters");
    for (TFmeDbFilterBuilderBase* pane : std::initializer_list<TFmeDbFilterBuilderBase*>{
             db->filters_->dataFilterPane_, db->filters_->tagFilterPane_}) {
        pane->acts_->update();
        for (KyAction* a : pane->acts_->actionsGet()) {
            if (a == pane->actFilterApply_ || a == pane->actFilterClear_) continue;
            pane->acts_->update();
            commandRun(a, "filter pane", pane->objectName(), FrmMain);
        }
        pane->reset();
    }
    db->filterShowToggle();
    settle();
}

// The sessions browser with a session selected, and each of its commands.
void Tour::sessionsBrowserVisit() {
    termsCheck();
    TFrmSessions* form = FrmMain->sessionsForm_;
    windowVisit(form, "sessions browser");
    TFmePersistentSessionsView* view = form->view_;
    if (view->treeModelGet()->rowCount() > 0)
        view->sessionsTree_->setCurrentIndex(view->treeModelGet()->index(0, 0));
    settle();
    for (KyAction* a : form->findChildren<KyAction*>()) {
        view->acts_->update();
        // Its data shown is the data browser's (visited already).
        if (a != view->actViewData_) commandRun(a, "sessions browser", "sessions", form);
    }
    form->close();
}

// The report's exports, each of which asks where to save first.
void Tour::reportExportsRun() {
    TFmeRptView* rpt = FrmMain->rptView_;
    if (!rpt) return;
    rpt->acts_->update();
    for (KyAction* a : rpt->acts_->actionsGet())
        if (a->nameGet().qt().startsWith("actRptExp")) commandRun(a, "report view", "report");
}

// The tour's language (own), or another, as a person picks it in the
// languages menu. What was shown in another language and stays on screen
// must then read in the tour's.
void Tour::languageSet(bool own) {
    std::vector<QAction*> leaves;
    for (QAction* top : FrmMain->menuBarGet()->actions())
        if (top->menu()) leavesCollect(top->menu(), leaves);
    for (QAction* a : leaves)
        if (isLanguageItem(a) && (a->data().toString() == locale_) == own) {
            a->trigger();
            foreign_ = !own;
            break;
        }
    settle();
}

// The logger records into a session of its own, which carries its tag.
void Tour::loggerSessionMake() {
    TDmHyperModule* logger =
        DmCore->hyperModuleGet(KyString(kLoggerType) + "-" + KyString(kLoggerName));
    if (!logger) return;
    sessionLetThrough_ = true;
    logger->activeSet(true);
    settle();
    logger->activeSet(false);
    settle();
}

// The names the program gives tags and hyper-module types, as it shows them:
// two things named alike cannot be told apart.
void Tour::termsCheck() {
    if (!clash_ || !DmCore) return;
    std::map<QString, QStringList> named;
    const KyStringIndexedMap tags = DmCore->tagsWithIdsNotInGet(KyString(), true);
    for (size_t i = 0; i < tags.count(); ++i)
        named[KyStringI18n::translate(tags.keyAt(i)).qt()] << "tag '" + tags.keyAt(i).qt() + "'";
    for (const KyString& type : KyHyperModuleFactory::knownTypesGet())
        named[KyStringI18n::translate(type).qt()] << "hyper-module type '" + type.qt() + "'";
    for (const auto& [shown, what] : named)
        if (what.size() > 1) clash_(shown, what);
}

// The VUN-01 lists its files (the tile's refresh), unless it does already.
void Tour::vunListRequest() {
    if (KyAction* a = tileAction(vunTile(), "actDataFsRefresh_"); a && a->isEnabled()) a->trigger();
}

bool Tour::vunListShown() {
    QTreeWidget* tree = vunTree();
    return tree && tree->topLevelItemCount() > 0;
}

// The file tree as a listing left it, then one file checked and saved: it is
// imported into a session of its own.
void Tour::vunFileImport() {
    QTreeWidget* tree = vunTree();
    tree->expandAll();
    settle();
    windowVisit(FrmMain, "VUN-01 file tree after a listing");
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        if ((*it)->childCount() > 0 || !(*it)->parent()) continue;
        (*it)->setCheckState(0, Qt::Checked);
        break;
    }
    settle();
    if (KyAction* save = tileAction(vunTile(), "actDataSave_"); save && save->isEnabled())
        save->trigger();
}

// The import ended: a session carries a hub's tag and the tile lists again.
bool Tour::vunImported() {
    KyAction* refresh = tileAction(vunTile(), "actDataFsRefresh_");
    return refresh && refresh->isEnabled() &&
           DmCore->tableTagsCountGet("sessions", -1, DmCore->tagIdByNameGet("hub_id"), {}) > 0;
}

void Tour::microViewsVisit() {
    TComponent owner;
    for (const auto& [hash, nd] : DmCore->nodeDataRegistryGet()) {
        TFrame* view = KyNodeDataViewFactory::instanceGet()->create(
            &owner, nd->idGet(), KyNodeDataViewFlavour::flavourMicro);
        if (!view) continue;
        QWidget host;
        view->parentSet(&host);
        host.resize(320, 120);
        host.show();
        settle();
        windowVisit(&host, "micro view of " + nd->idGet().qt());
        view->parentSet(nullptr);
        delete view;
    }
}

bool Tour::run(QString* failure) {
    // The language of the tour.
    {
        auto s = KyStreamXml::create(TDmCore::basicSettingsPathGet(), KyStreamIntf::ModeWrite);
        s->valueWrite("Language", KyString(locale_));
        s->commit();
    }
    KySimulator sim{7, 115200, KySimPtyServer::folderDefaultGet()};
    const QString specs = demoTool({"--devices", TROVIK_DEMO_SET});
    for (const QString& spec : specs.split('\n', Qt::SkipEmptyParts)) sim.deviceAddSpec(spec);
    sim.plugAll();
    if (demoTool({TROVIK_DEMO_SET}).isEmpty()) {
        *failure = "the demo workspace could not be written";
        return false;
    }
    TDlgBase::responderSet([this](TDlgBase& dlg) { return answer(dlg); });

    bool splashSeen = false;
    const std::vector<Step> steps{
        {"the workspace page with every instrument online",
         [] {
             return exposed(FrmMain) && !(FrmSplash && FrmSplash->isVisible()) &&
                    allBranchesActive() &&
                    modulesOf()->tileList_->modelGet()->countGet() >= kDemoTiles &&
                    nodesOnline(kDemoTiles);
         },
         [this] {
             // A logger over the meters, for its tile and their micro views,
             // made in another language, and the new hyper module's dialog
             // shown in it: they then read in the tour's.
             languageSet(false);
             DmCoreGui->hyperModuleAdd();
             TDmHyperModule* hm = KyHyperModuleFactory::create(kLoggerType, kLoggerName);
             if (hm) {
                 DmCore->hmAdd(hm);
                 for (const auto& [hash, nd] : DmCore->nodeDataRegistryGet()) try {
                         hm->nodeDataLink(nd);
                     } catch (...) {
                     }
             }
             settle();
             languageSet(true);
         }},
        {"the workspace page",
         [] { return modulesOf()->tileList_->modelGet()->countGet() > kDemoTiles; },
         [this] {
             settle();
             testutil::waitFor([] { return false; }, 2000);
             windowVisit(FrmMain, "workspace");
             FrmMain->wsView_->branchesVisibleSet(true, false);
         }},
        {"the branches drawer",
         [] {
             return FrmMain->wsView_->branchesShownGet() && !FrmMain->wsView_->drawerMovingGet();
         },
         [this] {
             windowVisit(FrmMain, "branches drawer");
             FrmMain->wsView_->branchesVisibleSet(false, false);
         }},
        {"the drawer closed",
         [] {
             return !FrmMain->wsView_->branchesShownGet() && !FrmMain->wsView_->drawerMovingGet();
         },
         [this] {
             tilesVisit();
             microViewsVisit();
             TFmeWorkspaceModulesView::layoutModeRequest(true);
         }},
        {"the tiles in layout mode",
         [] {
             TFmeModuleViewPane* v = modulesOf()->tileViewGet(0);
             return v && v->viewModeGet() == TFmeModuleViewPane::Mode::modeLayout;
         },
         [this] {
             windowVisit(FrmMain, "tiles in layout mode");
             TFmeWorkspaceModulesView::layoutModeRequest(false);
         }},
        {"the tiles back in normal mode",
         [] {
             TFmeModuleViewPane* v = modulesOf()->tileViewGet(0);
             return v && v->viewModeGet() == TFmeModuleViewPane::Mode::modeNormal;
         },
         [this] {
             barCommandsRun("workspace");
             tileCommandsRun();
             // Back on the workspace page, which a tile's command may have left.
             FrmMain->actViewWorkspace_->execute();
             loggerSessionMake();
             vunListRequest();
         }},
        {"the VUN-01 file tree after a listing", [this] { return vunListShown(); },
         [this] { vunFileImport(); }},
        {"the VUN-01 recording imported", [this] { return vunImported(); },
         [] { FrmMain->actViewPersistent_->execute(); }},
        {"the data browser page",
         [] { return FrmMain->tabs_->currentWidget() == FrmMain->tabData_; },
         [this] {
             // The grid sizes its columns a moment after it is shown.
             testutil::waitFor([] { return false; }, 1000);
             windowVisit(FrmMain, "data browser");
             // The records the tour saved: a session, an appliance, a data type.
             // (a meter whose data was not saved has none to show: the next is tried),
             // loaded in another language: what shows must then read in the tour's.
             languageSet(false);
             for (const auto& [hash, nd] : DmCore->nodeDataRegistryGet()) try {
                     if (nd->dtableNameGet().isEmpty()) continue;
                     FrmMain->dataBrowser_->onDataView(DmCore->recentSessionIdGet(true),
                                                       nd->idEssentialGet(), nd->dtableNameGet());
                     if (FrmMain->dataBrowser_->dataShownGet()) break;
                 } catch (...) {
                 }
             settle();
             languageSet(true);
             // Both tag sections open.
             for (TFmeTagsView* tags :
                  {FrmMain->dataBrowser_->tagsSession_, FrmMain->dataBrowser_->tagsData_})
                 tags->expander_->expandedSet(true);
             // The grid sizes its columns a moment after it is filled.
             testutil::waitFor([] { return false; }, 1000);
             windowVisit(FrmMain, "data browser with records, loaded before a language switch");
             dataBrowserVisit();
             barCommandsRun("data browser");
             if (FrmMain->reportModeGet()) {
                 windowVisit(FrmMain, "report view");
                 reportExportsRun();
             }
             FrmMain->reportModeSet(false);
             FrmMain->actViewAppLog_->execute();
         }},
        {"the application log page",
         [] { return FrmMain->tabs_->currentWidget() == FrmMain->tabLog_; },
         [this] {
             windowVisit(FrmMain, "application log");
             barCommandsRun("application log");
             for (QAction* a : FrmMain->logView_->popupMenuGet()->actions())
                 commandRun(a, "application log");
             FrmMain->actViewWorkspace_->execute();
             FrmMain->actHelpAbout_->execute();
         }},
        {"the about box",
         [] {
             return FrmSplash && FrmSplash->modeGet() == TFrmSplash::modeAbout &&
                    FrmSplash->isVisible();
         },
         [this] {
             windowVisit(FrmSplash, "about box");
             FrmSplash->btnClose_->click();
             FrmMain->sessionsBrowserShow();
         }},
        {"the sessions browser",
         [] { return FrmMain->sessionsForm_ && FrmMain->sessionsForm_->isVisible(); },
         [this] {
             sessionsBrowserVisit();
             FrmMain->actFileExit_->execute();
         }},
    };

    size_t next = 0;
    QElapsedTimer stepClock;
    stepClock.start();
    QTimer driver;
    driver.setInterval(20);
    QString failed;
    QObject::connect(&driver, &QTimer::timeout, [&] {
        if (!splashSeen && FrmSplash && FrmSplash->modeGet() == TFrmSplash::modeSplash &&
            FrmSplash->isVisible()) {
            splashSeen = true;
            visitor_(FrmSplash, "splash");
        }
        if (next >= steps.size()) return;
        if (stepClock.elapsed() > kStepMs) {
            failed = "never came: " + steps[next].what;
            next = steps.size();
            if (FrmMain) FrmMain->actFileExit_->execute();
            return;
        }
        if (!steps[next].ready()) return;
        driver.stop();
        steps[next].act();
        ++next;
        stepClock.restart();
        driver.start();
    });
    driver.start();
    const int status = trovikMain();
    driver.stop();
    TDlgBase::responderSet({});
    if (failed.isEmpty() && status != 0) failed = QString("the program ended with %1").arg(status);
    *failure = failed;
    return failed.isEmpty();
}

}  // namespace i18ncheck
