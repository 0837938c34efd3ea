/*
 * Builds the workspace page: the modules view fills the contents area, and a drawer holding the
 * branches view sits over it. An action list and a popup menu whose items are bound to those
 * actions go with it. Each action's update handler sets its enabled state from the core or from
 * this page, and acts_->update() runs all of them. The drawer's start signals mark it as moving,
 * and its shown and hidden signals record the new state and swap the toggle's text and image.
 * Showing the branch list pauses automatic branch creation, and hiding it resumes that.
 */
#include "coregui/views/TFmeWorkspaceView.h"

#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/app/TDmCore.h"
#include "core/workspace/KyHyperModuleFactory.h"
#include "coregui/common/KyFrameI18n.h"
#include "coregui/shell/TDmCoreGui.h"
#include "coregui/views/TFmeWorkspaceBranchesView.h"
#include "coregui/views/TFmeWorkspaceModulesView.h"
#include "kycore/KyEventDispatcher.h"
#include "kycore/KyStringI18n.h"
#include "kycore_gui/KyAction.h"
#include "kycore_gui/KyActionList.h"
#include "kycore_gui/KyMenuItem.h"
#include "kycore_gui/KyPopupMenu.h"
#include "kycore_gui/KyUtilities.h"
#include "kycore_gui/KyI18nTreeTranslator.h"
#include "widgets/KyDrawer.h"

using TrovikEvents::ModuleView;

// modView_ must exist before actionsMake, which binds modView_->btnClose_ to the "Done" action and
// whose update handler reads modView_'s mode.
TFmeWorkspaceView::TFmeWorkspaceView(TComponent* owner, QWidget* parent) : TFrame(owner, parent) {
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    layContents_ = new QWidget(this);
    layContents_->setObjectName("layContents_");
    root->addWidget(layContents_);
    auto* contents = new QVBoxLayout(layContents_);
    contents->setContentsMargins(0, 0, 0, 0);
    modView_ = new TFmeWorkspaceModulesView(this, layContents_);
    modView_->nameSet("modView_");
    modView_->setObjectName("modView_");
    contents->addWidget(modView_);

    // The drawer is a child of layContents_ but is not added to its layout, so it takes no place
    // beside the modules view.
    branchesDrawer_ = new KyDrawer(layContents_);
    branchesDrawer_->setObjectName("branchesDrawer_");
    branchesDrawer_->drawerWidthSet(KyDrawer::kWidthDefault);
    branchesView_ = new TFmeWorkspaceBranchesView(this);
    branchesView_->nameSet("branchesView_");
    branchesView_->setObjectName("branchesView_");
    branchesDrawer_->contentSet(branchesView_);
    // Starting to show and starting to hide go to one handler: either way the drawer is moving.
    connect(branchesDrawer_, &KyDrawer::startShowing, this,
            &TFmeWorkspaceView::branchesDrawer_StartHidingOrShowing);
    connect(branchesDrawer_, &KyDrawer::startHiding, this,
            &TFmeWorkspaceView::branchesDrawer_StartHidingOrShowing);
    connect(branchesDrawer_, &KyDrawer::shown, this, &TFmeWorkspaceView::branchesDrawer_Shown);
    connect(branchesDrawer_, &KyDrawer::hidden, this, &TFmeWorkspaceView::branchesDrawer_Hidden);

    // Actions come before the menu because menuMake binds each item to an action pointer, and
    // those pointers are null until actionsMake fills them.
    actionsMake();
    menuMake();
    // On a language change only the toggle's text needs redoing here, because it depends on
    // branchesShown_.
    KyFrameI18n::bind(this, i18nScope_, [this](QObject*) { onI18nStringsUpdate(); });
}

// Category, text and hint are registered with the translator under those keys; a null hint or
// image skips that step. The image index is looked up in whatever image list acts_ holds at that
// moment, so the list must be set before the first call.
KyAction* TFmeWorkspaceView::actionMake(const char* name, const char* category, const char* text,
                                        const char* hint, const char* image) {
    auto* a = new KyAction(acts_, name);
    KyI18nTreeTranslator::textSet(a, "category", category);
    KyI18nTreeTranslator::textSet(a, "text", text);
    if (hint) KyI18nTreeTranslator::textSet(a, "hint", hint);
    if (image) a->imageIndexSet(KyUtilities::imageIndexFindByName(acts_->imagesGet(), image));
    return a;
}

// The image list comes from DmCoreGui only when it exists. Every action made afterwards looks its
// image up in that list.
void TFmeWorkspaceView::actionsMake() {
    acts_ = new KyActionList(this);
    if (DmCoreGui) acts_->imagesSet(DmCoreGui->imgsSmall_);
    actView_ = actionMake("actView_", "View", "View");
    actActions_ = actionMake("actActions_", "Actions", "Actions");
    actEdit_ = actionMake("actEdit_", "Edit", "Edit");
    // These three serve only as submenu headers, so they have an empty category and no hint.
    actBranches_ = actionMake("actBranches_", "", "Branches", nullptr, "branches");
    actModules_ = actionMake("actModules_", "", "Modules", nullptr, "modules");
    actSessions_ = actionMake("actSessions_", "", "Sessions", nullptr, "sessions");
    actViewBranchesToggle_ = actionMake("actViewBranchesToggle_", "View", "Show branches",
                                        "Show|hide workspace branches list", "drawerShow");
    actActionsBranchesActivateAll_ =
        actionMake("actActionsBranchesActivateAll_", "Actions", "Activate all",
                   "Activate all workspace branches", "start");
    actActionsBranchesDeactivateAll_ =
        actionMake("actActionsBranchesDeactivateAll_", "Actions", "Deactivate all",
                   "Deactivate all active workspace branches", "stop");
    actEditSessionsNew_ = actionMake("actEditSessionsNew_", "Edit", "New session",
                                     "Create new data session", "newsession");
    actEditSessionsBrowse_ =
        actionMake("actEditSessionsBrowse_", "Edit", "Browse sessions",
                   "Browse recorded sessions, their tags and data tables", "sessionNode");
    actEditModulesNew_ = actionMake("actEditModulesNew_", "Edit", "New module",
                                    "Create new device module", "newmod");
    actEditHypermodulesNew_ = actionMake("actEditHypermodulesNew_", "Edit", "New hyper module",
                                         "Create new hyper module", "newhm");
    actEditBranchesNew_ = actionMake("actEditBranchesNew_", "Edit", "New branch",
                                     "Create new workspace communication branch", "newbranch");
    actViewTileCtlsClose_ = actionMake("actViewTileCtlsClose_", "View", "Done",
                                       "Close module view customization", "ok");
    // Device modules come only from discovered nodes: nothing to offer here.
    actEditModulesNew_->setVisible(false);

    // The update handlers below run on each acts_->update(), which is called after drawer changes
    // and whenever a submenu is about to show.
    actViewBranchesToggle_->onExecuteSet([this](KyAction*) { actViewBranchesToggle_Execute(); });
    // While the drawer slides, the toggle is disabled, so no new show or hide request can start
    // until the shown or hidden signal arrives.
    actViewBranchesToggle_->onUpdateSet([this](KyAction* a) { a->setEnabled(!drawerMoving_); });
    actActionsBranchesActivateAll_->onExecuteSet([](KyAction*) { DmCore->branchesActivateAll(); });
    // Activate all is enabled only when the core exists and reports at least one branch.
    actActionsBranchesActivateAll_->onUpdateSet(
        [](KyAction* a) { a->setEnabled(DmCore && DmCore->branchedCountGet() > 0); });
    actActionsBranchesDeactivateAll_->onExecuteSet(
        [](KyAction*) { DmCore->branchesDeactivateAll(); });
    actActionsBranchesDeactivateAll_->onUpdateSet(
        [](KyAction* a) { a->setEnabled(DmCore && DmCore->hasActiveBranches()); });
    actEditSessionsNew_->onExecuteSet([](KyAction*) { DmCoreGui->sessionCreate(); });
    actEditHypermodulesNew_->onExecuteSet([](KyAction*) { DmCoreGui->hyperModuleAdd(); });
    // A hyper module can be created only when the factory has something registered.
    actEditHypermodulesNew_->onUpdateSet(
        [](KyAction* a) { a->setEnabled(!KyHyperModuleFactory::isEmpty()); });
    actEditBranchesNew_->onExecuteSet([](KyAction*) { DmCoreGui->branchAdd(); });
    // "Done" sends every tile back to normal mode through the static request, not just this view's
    // tiles.
    actViewTileCtlsClose_->onExecuteSet(
        [](KyAction*) { TFmeWorkspaceModulesView::layoutModeRequest(false); });
    modView_->btnClose_->setDefaultAction(actViewTileCtlsClose_);
    // Enabled in layout and linking mode alike, that is, in any mode other than normal.
    actViewTileCtlsClose_->onUpdateSet(
        [this](KyAction* a) { a->setEnabled(modulesModeGet() != ModuleView::modeNormal); });
    // One initial pass gives every action its enabled state before anything is shown.
    acts_->update();
}

unsigned TFmeWorkspaceView::modulesModeGet() const {
    return modView_->modeGet();
}

// A null parent makes a top-level item of mnu_, and only nested items are marked locked. With sub
// given, a new submenu is owned by parent, or by mnu_ at top level. Just before that submenu
// opens, the action list is refreshed, so its items show current enabled states.
KyMenuItem* TFmeWorkspaceView::menuItemAdd(QMenu* parent, KyAction* action, const char* name,
                                           int tag, QMenu** sub) {
    KyMenuItem* item = mnu_->itemAdd(parent, action);
    item->setObjectName(name);
    item->tagSet(tag);
    item->lockedSet(parent != nullptr);
    if (sub) {
        *sub = new QMenu(parent ? parent : mnu_);
        item->setMenu(*sub);
        connect(*sub, &QMenu::aboutToShow, acts_, &KyActionList::update);
    }
    return item;
}

// The tree is Edit (Sessions, Modules, Branches), Actions (Branches: activate and deactivate all)
// and View (branch toggle). actBranches_ heads a submenu under both Edit and Actions.
void TFmeWorkspaceView::menuMake() {
    mnu_ = new KyPopupMenu(this, this);
    mnu_->setObjectName("mnu_");
    QMenu *edit, *sessions, *modules, *branches, *actions, *actionsBranches, *view;
    menuItemAdd(nullptr, actEdit_, "mnuEdit_", 0, &edit);
    menuItemAdd(edit, actSessions_, "mnuEditSessions_", 0, &sessions);
    menuItemAdd(sessions, actEditSessionsNew_, "mnuEditSessionsNew_", 0);
    menuItemAdd(sessions, actEditSessionsBrowse_, "mnuEditSessionsBrowse_", 0);
    menuItemAdd(edit, actModules_, "mnuEditModules_", 0, &modules);
    menuItemAdd(modules, actEditModulesNew_, "mnuEditModulesNew_", 0);
    menuItemAdd(modules, actEditHypermodulesNew_, "mnuEditHypermodulesNew_", tagNew);
    menuItemAdd(edit, actBranches_, "mnuEditBranches_", 0, &branches);
    menuItemAdd(branches, actEditBranchesNew_, "mnuEditBranchesNew_", tagNew);
    menuItemAdd(nullptr, actActions_, "mnuActions_", 0, &actions);
    menuItemAdd(actions, actBranches_, "mnuActionsBranches_", 0, &actionsBranches);
    menuItemAdd(actionsBranches, actActionsBranchesActivateAll_, "mnuActionsBranchesActivateAll_",
                tagBranchesActivation);
    menuItemAdd(actionsBranches, actActionsBranchesDeactivateAll_,
                "mnuActionsBranchesDeactivateAll_", tagBranchesActivation);
    menuItemAdd(nullptr, actView_, "mnuView_", 0, &view);
    menuItemAdd(view, actViewBranchesToggle_, "mnuViewBranchesToggle_", tagBranchesToggle);
}

void TFmeWorkspaceView::branchesVisibleSet(bool show, bool force) {
    // branchesShown_ changes only when the drawer reports it has finished. During a slide this
    // check still sees the old state, and force skips the check altogether.
    if (!force && show == branchesShown_) return;
    if (show) {
        // No branch comes or goes by itself while the user sees the list.
        DmCore->branchesAutoCreatePause();
        branchesDrawer_->masterShow();
    } else {
        branchesDrawer_->masterHide();
        DmCore->branchesAutoCreateContinue();
    }
}

void TFmeWorkspaceView::actViewBranchesToggle_Execute() {
    // Flips from the recorded state, not from the drawer's current motion.
    branchesVisibleSet(!branchesShown_, false);
}

void TFmeWorkspaceView::branchesDrawer_StartHidingOrShowing() {
    drawerMoving_ = true;
    acts_->update();
}

void TFmeWorkspaceView::branchesDrawer_Shown() {
    toggleShow(true);
}

void TFmeWorkspaceView::branchesDrawer_Hidden() {
    toggleShow(false);
}

// Called at the end of a slide. Clearing drawerMoving_ and then calling update re-enables the
// toggle, and the text and image switch to offer the opposite action.
void TFmeWorkspaceView::toggleShow(bool shown) {
    drawerMoving_ = false;
    branchesShown_ = shown;
    onI18nStringsUpdate();
    actViewBranchesToggle_->imageIndexSet(
        KyUtilities::imageIndexFindByName(acts_->imagesGet(), shown ? "drawerHide" : "drawerShow"));
    acts_->update();
}

void TFmeWorkspaceView::onI18nStringsUpdate() {
    actViewBranchesToggle_->setText(
        KyStringI18n::translate(branchesShown_ ? "Hide branches" : "Show branches").qt());
}
