/*
 * Builds and runs the main window. The constructor makes the actions, the hidden design popup
 * menu, the three tab pages with their views, the mirrored menu bar, the hints, the busy message
 * and the floating progress panel, then loads the settings. Whenever the current tab changes, the
 * page's own menu is merged into the menu bar and its tagged leaves become command bar buttons;
 * both are taken out again before the next merge. cmdBarFit shows the buttons that fit and puts
 * the rest in a "more" menu. An event subscriber switches to the data page and report mode and
 * renews the caption, while closing waits for the active branches, saves the settings and posts
 * the first shut-down stage once.
 */
#include "app/TFrmMain.h"

#include <QActionGroup>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <functional>

#include "app/TFrmSessions.h"
#include "app/TFrmSplash.h"
#include "core/app/TDmCore.h"
#include "core/events/TrovikEvents.h"
#include "core/workspace/KyWorkspace.h"
#include "coregui/browser/TFmePersistentDataView.h"
#include "coregui/browser/TFmeRptView.h"
#include "coregui/shell/TDmCoreGui.h"
#include "coregui/views/TFmeWorkspaceModulesView.h"
#include "coregui/views/TFmeWorkspaceView.h"
#include "db/TFDSQLiteBackup.h"
#include "kycore/KyEventDispatcher.h"
#include "kycore/KyEventSubscriber.h"
#include "kycore/KyException.h"
#include "kycore/KyI18nManager.h"
#include "kycore/KyI18nManagerScope.h"
#include "kycore/KyLog.h"
#include "kycore/KyPath.h"
#include "kycore/KyStringI18n.h"
#include "kycore_gui/KyAction.h"
#include "kycore_gui/KyActionList.h"
#include "kycore_gui/KyAutoUpdater.h"
#include "kycore_gui/KyBusyMessage.h"
#include "kycore_gui/KyHintManager.h"
#include "kycore_gui/KyI18nTreeTranslator.h"
#include "kycore_gui/KyImageList.h"
#include "kycore_gui/KyMenuItem.h"
#include "kycore_gui/KyPopupMenu.h"
#include "kycore_gui/KyUtilities.h"
#include "kycore_gui/TDlgBase.h"
#include "kycore_gui/TFmeAppLog.h"
#include "kycore_gui/TFmeProgressMonitorView.h"
#include "widgets/KyTabControl.h"

using TrovikEvents::PersistentDataBrowser;
using TrovikEvents::Workspace;

// Set by the constructor after updaterMake, and cleared by the destructor only while it still
// points at this form; the data module reads it to show, close and destroy the window.
TFrmMain* FrmMain = nullptr;

namespace {

constexpr int kSubscriberParam = 1000;
// Action group indexes: the three view actions share 1000 and the two hint actions 2000. The
// language items carry 1 in their groupIndex property instead.
constexpr int kViewsGroup = 1000;
constexpr int kHintsGroup = 2000;
constexpr int kLanguagesGroup = 1;
constexpr int kViewMargin = 2;
constexpr int kCmdButtonMargin = 2;
// Only the panel's first width; its height grows in onProgressActivity with the task list, never
// below progressMinHeight.
constexpr int kProgressWidth = 569;

// Null while the GUI core does not exist, and then callers get no images.
KyImageList* smallImages() {
    return DmCoreGui ? DmCoreGui->imgsSmall_ : nullptr;
}

// An empty QIcon without an image list, so the tab is made with no icon.
QIcon smallIcon(const char* name) {
    KyImageList* images = smallImages();
    return images ? images->iconGet(images->indexOf(name)) : QIcon();
}

// A page of the tabs: its view fills it, 2 in from every side.
QWidget* pageMake(QWidget* parent, const char* name) {
    // The layout starts empty; viewsMake adds each view through page->layout().
    auto* page = new QWidget(parent);
    page->setObjectName(name);
    auto* lay = new QVBoxLayout(page);
    lay->setContentsMargins(kViewMargin, kViewMargin, kViewMargin, kViewMargin);
    return page;
}

// The page menu's leaves that make command buttons: depth first, tagged
// leaves only, ordered by tag (equal tags keep the walk's order).
void taggedLeavesCollect(QMenu* menu, std::vector<QAction*>& leaves) {
    // Recurses into submenus, so a button may come from any depth; a tag of 0 means the item makes
    // no button.
    for (QAction* a : menu->actions()) {
        if (a->isSeparator()) continue;
        if (QMenu* sub = a->menu())
            taggedLeavesCollect(sub, leaves);
        else if (KyUtilities::menuItemTagGet(a) != 0)
            leaves.push_back(a);
    }
}

// Keeps a command button as wide as its text whenever its style or font changes, then tells
// the bar.
class CmdButtonStyleWatch : public QObject {
public:
    // Parented to the button, so the watch is freed with it.
    CmdButtonStyleWatch(QToolButton* btn, std::function<void()> changed)
        : QObject(btn), changed_(std::move(changed)) {}
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() != QEvent::StyleChange && e->type() != QEvent::FontChange) return false;
        KyUtilities::cmdBtnWidthUpdate(static_cast<QToolButton*>(o));
        changed_();
        // Returns false so the button still handles the style or font change itself.
        return false;
    }

private:
    std::function<void()> changed_;
};

}  // namespace

// "persistentDataBrowser" 0 and 1 bring the data page forward, 3 and 4 switch
// report mode (only those two are marked handled); "workspace" 3 restores the
// tile layout, 1000 and 1001 of the recent session renew the caption.
class TFrmMain::EventSubscriber : public KyEventSubscriber {
public:
    // One subscriber for both categories, given as a comma-joined list.
    explicit EventSubscriber(TFrmMain* form)
        : KyEventSubscriber(KyString(Workspace::category) + "," + PersistentDataBrowser::category,
                            kSubscriberParam),
          form_(form) {}

    void notify(KyEventIntf& evt) override {
        if (evt.categoryGet() == PersistentDataBrowser::category)
            dataBrowserEvent(evt);
        else if (evt.categoryGet() == Workspace::category)
            workspaceEvent(evt);
    }

private:
    void dataBrowserEvent(KyEventIntf& evt) {
        switch (evt.idGet()) {
            // Not marked handled, so other subscribers still see these two ids.
            case PersistentDataBrowser::persistentDataBrowserDefaultView:
            case PersistentDataBrowser::persistentDataBrowserDataView:
                form_->dataViewActivate();
                break;
            case PersistentDataBrowser::persistentDataBrowserReportShown:
                evt.handledSet();
                form_->reportModeSet(true);
                break;
            case PersistentDataBrowser::persistentDataBrowserReportClosed:
                evt.handledSet();
                form_->reportModeSet(false);
                break;
            default:
                break;
        }
    }
    void workspaceEvent(KyEventIntf& evt) {
        switch (evt.idGet()) {
            case Workspace::workspaceLoaded:
                form_->viewsLayoutLoad();
                break;
            case Workspace::workspaceSessionCreated:
            case Workspace::workspaceSessionUpdated:
                // Only a change to the recent session, the one the caption names, renews it; the
                // DmCore check covers the time after the core is gone.
                if (DmCore &&
                    Workspace::sessionIdOf(evt.payloadGet()) == DmCore->recentSessionIdGet(false))
                    form_->captionUpdate();
                break;
            default:
                break;
        }
    }

    TFrmMain* form_;
};

TFrmMain::TFrmMain(TComponent* owner)
    : TForm(owner), subscriber_(std::make_unique<EventSubscriber>(this)) {
    setObjectName("FrmMain");
    resize(926, 470);
    dbBakFolder_ = KyPath::stdDocsGet();
    updaterMake();
    // Set before the actions, menus, pages and views are made; the updater is made before this and
    // started after it.
    FrmMain = this;
    TDlgBase::mainFormSet(this);
    updaterStart();
    actionsMake();
    menuMake();
    // pagesMake comes before viewsMake, which puts the views into its pages. menuBarCreate copies
    // mnu_, so it follows menuMake and languagesMenuBuild, which fill that menu.
    pagesMake();
    languagesMenuBuild();
    menuBarCreate();
    viewsMake();
    busyMsg_ = new KyBusyMessage(this);
    busyMsg_->probeSet([this] { onBusyMessageProbe(); });
    hintsSetUp();
    progressPanelMake();
    // The workspace tab is current from pagesMake, before currentChanged was connected, so its
    // menu is merged here by hand.
    viewMenuMerge(wsView_->mnu_);
    actViewWorkspace_->setChecked(true);
    captionUpdate();
    settingsLoad();
}

TFrmMain::~TFrmMain() {
    if (FrmMain == this) FrmMain = nullptr;
    backup_.reset();
    subscriber_.reset();
    // The buttons and copies belong to their bars; the lists only name them.
    cmdButtons_.clear();
    mergedItems_.clear();
}

// ---- construction ---------------------------------------------------------

KyAction* TFrmMain::actionMake(const char* name, const char* category, const char* text,
                               const char* hint, const char* image, int group) {
    // Owned by acts_. A null hint or image leaves that property unset, and a group of 0 leaves the
    // action ungrouped.
    auto* a = new KyAction(acts_, name);
    KyI18nTreeTranslator::textSet(a, "category", category);
    KyI18nTreeTranslator::textSet(a, "text", text);
    if (hint) KyI18nTreeTranslator::textSet(a, "hint", hint);
    if (image) a->imageIndexSet(KyUtilities::imageIndexFindByName(smallImages(), image));
    if (group) a->groupIndexSet(group);
    return a;
}

void TFrmMain::actionsMake() {
    acts_ = new KyActionList(this);
    acts_->nameSet("acts_");
    acts_->setObjectName("acts_");
    // Gets null when the GUI core is not made yet, and then the actions carry no images.
    acts_->imagesSet(smallImages());
    actFile_ = actionMake("actFile_", "File", "File", "File operations", nullptr);
    actFileLocalBackup_ = actionMake("actFileLocalBackup_", "File", "Local backup",
                                     "Perform local database backup", "backupLocal");
    actFileExit_ = actionMake("actFileExit_", "File", "Exit", "Exit application", "exit");
    actEdit_ = actionMake("actEdit_", "Edit", "Edit", nullptr, nullptr);
    actActions_ = actionMake("actActions_", "Actions", "Actions", nullptr, nullptr);
    actView_ = actionMake("actView_", "View", "View", "Workspace views", nullptr);
    actViewWorkspace_ = actionMake("actViewWorkspace_", "View", "Workspace",
                                   "Activate workspace view", "workspace", kViewsGroup);
    actViewPersistent_ = actionMake("actViewPersistent_", "View", "Data", "View persistent data",
                                    "dataBrowser", kViewsGroup);
    actViewAppLog_ = actionMake("actViewAppLog_", "View", "Application log",
                                "activate application log view", "appLog", kViewsGroup);
    actConfig_ = actionMake("actConfig_", "Config", "Configure", "Configure application parameters",
                            nullptr);
    actConfigHintsShow_ = actionMake("actConfigHintsShow_", "Config", "Show hints",
                                     "Show user interface element hints", "hintsShow", kHintsGroup);
    actConfigHintsHide_ = actionMake("actConfigHintsHide_", "Config", "Hide hints",
                                     "Hide user interface element hints", "hintsHide", kHintsGroup);
    actConfigLanguages_ = actionMake("actConfigLanguages_", "Config", "Language",
                                     "Select user interface language", "languages");
    actHelp_ = actionMake("actHelp_", "Help", "Help", "Application help", nullptr);
    actHelpAbout_ = actionMake("actHelpAbout_", "Help", "About", "About application", "help");
    actHelpAutoUpdate_ = actionMake("actHelpAutoUpdate_", "Help", "Auto Update",
                                    "Toggle application auto update", nullptr);
    actHelpAutoUpdate_->setCheckable(true);
    actHelpUpdate_ = actionMake("actHelpUpdate_", "Help", "Update",
                                "Check online for application updates", "update");
    // The handlers read tabs_ and hintMgr_ when they run, not when they are bound, and those are
    // made later in the constructor.
    actionsBind();
}

void TFrmMain::actionsBind() {
    actFileExit_->onExecuteSet([this](KyAction*) { close(); });
    actHelpAbout_->onExecuteSet(
        [](KyAction*) { TFrmSplash::aboutShow(KyStringI18n::translate("About application...")); });
    const std::pair<KyAction*, int> views[] = {
        {actViewWorkspace_, 0}, {actViewPersistent_, 1}, {actViewAppLog_, 2}};
    // The index is copied into each lambda; 0, 1 and 2 are the tab order that pagesMake adds.
    for (auto [action, index] : views) {
        action->onExecuteSet([this, index = index](KyAction*) { tabs_->setCurrentIndex(index); });
        action->onUpdateSet(
            [this, index = index](KyAction* a) { a->setChecked(tabs_->currentIndex() == index); });
    }
    actConfigHintsShow_->onExecuteSet([this](KyAction*) { hintsEnabledSet(true); });
    // Show is enabled only while the hints are off and checked while they are on; Hide is the
    // mirror, so the pair acts as one switch.
    actConfigHintsShow_->onUpdateSet([this](KyAction* a) {
        a->setEnabled(!hintMgr_->enabledGet());
        a->setChecked(hintMgr_->enabledGet());
    });
    actConfigHintsHide_->onExecuteSet([this](KyAction*) { hintsEnabledSet(false); });
    actConfigHintsHide_->onUpdateSet([this](KyAction* a) {
        a->setEnabled(hintMgr_->enabledGet());
        a->setChecked(!hintMgr_->enabledGet());
    });
    localBackupActionBind();
    updaterActionsBind();
}

KyMenuItem* TFrmMain::menuItemAdd(QMenu* parent, KyAction* action, const char* name, QMenu** sub) {
    // With a null parent the item goes to the top level of mnu_, and its submenu is then parented
    // to mnu_ itself.
    KyMenuItem* item = mnu_->itemAdd(parent, action);
    item->setObjectName(name);
    if (sub) {
        *sub = new QMenu(parent ? parent : mnu_);
        item->setMenu(*sub);
    }
    return item;
}

void TFrmMain::menuMake() {
    mnu_ = new KyPopupMenu(this, this);
    mnu_->setObjectName("mnu_");
    QMenu *file, *edit, *actions, *view, *config, *help;
    menuItemAdd(nullptr, actFile_, "mnuFile_", &file);
    menuItemAdd(file, actFileLocalBackup_, "mnuFileLocalBackup_");
    menuItemAdd(file, actFileExit_, "mnuFileExit_");
    menuItemAdd(nullptr, actEdit_, "mnuEdit_", &edit);
    menuItemAdd(nullptr, actActions_, "mnuActions_", &actions);
    menuItemAdd(nullptr, actView_, "mnuView_", &view);
    menuItemAdd(view, actViewWorkspace_, "mnuViewWorkspace_");
    menuItemAdd(view, actViewPersistent_, "mnuViewDataBrowser_");
    menuItemAdd(view, actViewAppLog_, "mnuViewAppLog_");
    menuItemAdd(nullptr, actConfig_, "mnuConfig_", &config);
    menuItemAdd(config, actConfigHintsShow_, "mnuConfigHintsShow_");
    menuItemAdd(config, actConfigHintsHide_, "mnuConfigHintsHide_");
    config->addSeparator();
    menuItemAdd(config, actConfigLanguages_, "mnuConfigLanguages_", &mnuConfigLanguages_);
    menuItemAdd(nullptr, actHelp_, "mnuHelp_", &help);
    menuItemAdd(help, actHelpAbout_, "mnuHelpAbout_");
    help->addSeparator();
    menuItemAdd(help, actHelpAutoUpdate_, "mnuHelpAutoUpdate_");
    menuItemAdd(help, actHelpUpdate_, "mnuHelpUpdate_");
}

void TFrmMain::pagesMake() {
    layRoot_ = new QVBoxLayout(this);
    layRoot_->setContentsMargins(0, 0, 0, 0);
    layRoot_->setSpacing(0);
    // The window's size is the user's: no page or panel that needs more room sets a least
    // size on it (which would grow the window, and never shrink it back).
    layRoot_->setSizeConstraint(QLayout::SetNoConstraint);

    cmdBar_ = new QFrame(this);
    cmdBar_->setObjectName("cmdBar_");
    cmdBar_->setFixedHeight(cmdBarHeight);
    // The bar never widens the window: its row of buttons, outside any layout
    // of the bar, keeps its own width; the buttons past the bar's edge are hidden.
    cmdRow_ = new QWidget(cmdBar_);
    cmdRow_->setObjectName("cmdRow_");
    auto* bar = new QHBoxLayout(cmdRow_);
    // SetFixedSize sizes cmdRow_ to the sum of its buttons, so the row never takes the bar's
    // width.
    bar->setSizeConstraint(QLayout::SetFixedSize);
    // The buttons are cmdBarHeight - 6 high, so the top and bottom margins are each 6 / 2 = 3
    // pixels, centring them in the bar.
    const int vMargin = (cmdBarHeight - (cmdBarHeight - 6)) / 2;
    bar->setContentsMargins(kCmdButtonMargin, vMargin, 0, vMargin);
    bar->setSpacing(kCmdButtonMargin);
    // The buttons past the bar's edge are offered by a button at its right end, as a tool
    // bar's extension does.
    cmdMore_ = new QToolButton(cmdBar_);
    cmdMore_->setObjectName("cmdMore_");
    cmdMore_->setText(QStringLiteral("\u00bb"));
    cmdMore_->setAutoRaise(true);
    cmdMore_->setPopupMode(QToolButton::InstantPopup);
    // The same height as the command buttons.
    cmdMore_->setFixedHeight(cmdBarHeight - 6);
    cmdMore_->setMenu(new QMenu(cmdMore_));
    // Hidden until cmdBarFit finds a button that does not fit.
    cmdMore_->hide();
    // The bar's resize events reach eventFilter, which refits the buttons.
    cmdBar_->installEventFilter(this);
    // Hidden until cmdBarBuild has at least one button.
    cmdBar_->hide();
    layRoot_->addWidget(cmdBar_);

    layAll_ = new QWidget(this);
    layAll_->setObjectName("layAll_");
    auto* all = new QVBoxLayout(layAll_);
    all->setContentsMargins(0, 0, 0, 0);
    tabs_ = new KyTabControl(layAll_);
    tabs_->setObjectName("tabs_");
    tabs_->setTabPosition(QTabWidget::North);
    all->addWidget(tabs_);
    // Stretch 1: the tabs take all the height the bars leave.
    layRoot_->addWidget(layAll_, 1);

    tabWs_ = pageMake(tabs_, "tabWs_");
    tabData_ = pageMake(tabs_, "tabData_");
    tabLog_ = pageMake(tabs_, "tabLog_");
    // The order of these tabs gives the indexes that the view actions and captionUpdate rely on.
    tabs_->addTab(tabWs_, smallIcon("workspace"), "Workspace");
    tabs_->addTab(tabData_, smallIcon("dataBrowser"), "Data browser");
    tabs_->addTab(tabLog_, smallIcon("appLog"), "Application log");
    tabs_->setCurrentIndex(0);
    tabsWidthUpdate();
}

void TFrmMain::viewsMake() {
    // The report view waits, parked, for report mode.
    rptView_ = new TFmeRptView(this);
    rptView_->nameSet("rptView");
    rptView_->hide();
    wsView_ = new TFmeWorkspaceView(this, tabWs_);
    wsView_->nameSet("wsView");
    tabWs_->layout()->addWidget(wsView_);
    // The workspace view's session-browse action opens this form's sessions window.
    wsView_->actEditSessionsBrowse_->onExecuteSet([this](KyAction*) { sessionsBrowserShow(); });
    dataBrowser_ = new TFmePersistentDataView(this, tabData_);
    dataBrowser_->nameSet("dataBrowser");
    tabData_->layout()->addWidget(dataBrowser_);
    dataBrowser_->settingsLoad();
    // The log view is the last page filled before tab changes are connected.
    logViewMake();
    // Connected last: the pages above are complete before a change merges one.
    connect(tabs_, &QTabWidget::currentChanged, this, [this] { tabs_Change(); });
}

void TFrmMain::logViewMake() {
    logView_ = new TFmeAppLog(this, tabLog_);
    logView_->nameSet("logView");
    logView_->init();
    tabLog_->layout()->addWidget(logView_);
    KyImageList* images = smallImages();
    logView_->actionListGet()->imagesSet(images);
    // The log view's own actions get images by name from the same small list.
    const std::pair<KyAction*, const char*> imgs[] = {{logView_->actClearGet(), "delete"},
                                                      {logView_->actSaveGet(), "save"},
                                                      {logView_->actFolderGet(), "folderSelect"}};
    for (auto [action, name] : imgs)
        action->imageIndexSet(KyUtilities::imageIndexFindByName(images, name));
}

void TFrmMain::progressPanelMake() {
    layProgress_ = new QWidget(this);
    layProgress_->setObjectName("layProgress_");
    layProgress_->setAutoFillBackground(true);
    layProgress_->resize(kProgressWidth, progressMinHeight);
    auto* shadow = new QGraphicsDropShadowEffect(layProgress_);
    // 3 × cos 45° ≈ 2.12 pixels on each axis.
    const double offset = 3.0 * std::cos(M_PI / 4);  // distance 3 at 45 degrees
    shadow->setOffset(offset, offset);
    // 0.6 × 255 + 0.5 = 153.5, which int truncates to an alpha of 153, 60 % rounded.
    shadow->setColor(QColor(0, 0, 0, int(0.6 * 255 + 0.5)));
    shadow->setBlurRadius(6);
    layProgress_->setGraphicsEffect(shadow);
    auto* lay = new QVBoxLayout(layProgress_);
    lay->setContentsMargins(0, 0, 0, 0);
    viewProgress_ = new TFmeProgressMonitorView(this, layProgress_);
    viewProgress_->nameSet("viewProgress_");
    lay->addWidget(viewProgress_);
    // Hidden until the monitor reports activity.
    layProgress_->hide();
    // Without the core there is no monitor, and the panel never shows.
    if (DmCore) viewProgress_->monitorSet(DmCore->ws().monitor());
    connect(viewProgress_, &TFmeProgressMonitorView::activity, this, &TFrmMain::onProgressActivity);
    connect(viewProgress_, &TFmeProgressMonitorView::idle, this, &TFrmMain::onProgressIdle);
}

// ---- languages --------------------------------------------------------------

void TFrmMain::languagesMenuBuild() {
    i18nScope_ = new KyI18nManagerScope(this);
    i18nScope_->stringsUpdateHandlerSet([this](QObject*) { onI18nStringsUpdate(); });
    KyI18nManager* mgr = DmCore ? DmCore->i18nMgrGet() : nullptr;
    // The manager is passed even when null, before the check below.
    i18nScope_->managerSet(mgr, true);
    if (!mgr) return;
    const KyString current = mgr->currentLocaleGet();
    auto* group = new QActionGroup(mnuConfigLanguages_);
    // Exclusive, so exactly one language can be checked at a time.
    group->setExclusive(true);
    for (const KyString& code : mgr->availableLocalesGet()) {
        auto* item = new KyMenuItem(mnuConfigLanguages_);
        item->setText(KyI18nManager::languageNameGet(code).qt());
        item->setData(code.qt());
        item->setCheckable(true);
        item->setProperty("groupIndex", kLanguagesGroup);
        group->addAction(item);
        // Only the item whose code equals the current locale starts checked.
        item->setChecked(code.compare(current) == 0);
        // The item is captured by pointer; its code is read from its data when clicked.
        connect(item, &QAction::triggered, this, [this, item] { onLanguageMenuItemClick(item); });
        mnuConfigLanguages_->addAction(item);
    }
}

void TFrmMain::onLanguageMenuItemClick(KyMenuItem* item) {
    if (!DmCore || !DmCore->i18nMgrGet()) return;
    DmCore->i18nMgrGet()->currentLocaleSet(item->data().toString());
}

void TFrmMain::onI18nStringsUpdate() {
    // The caption, the tab widths and the button widths all depend on translated text.
    captionUpdate();
    tabsWidthUpdate();
    cmdBarLayout();
}

// ---- pages and modes ------------------------------------------------------

void TFrmMain::captionUpdate() {
    // For example, a title "T" on the workspace tab gives "T [View: Workspace]", and " [Session:
    // name]" follows when a recent session exists.
    KyString caption = KyString::format(KyStringI18n::translate("%s [View: %s]"),
                                        KyStringI18n::translate(appTitle),
                                        KyString(tabs_->tabText(tabs_->currentIndex())));
    try {
        // -1 means no recent session; it is also used when DmCore is null.
        const int64_t session = DmCore ? DmCore->recentSessionIdGet(false) : -1;
        if (session != -1)
            caption += KyString::format(KyStringI18n::translate(" [Session: %s]"),
                                        DmCore->sessionNameByIdGet(session));
    } catch (...) {
        KyLog::error(KyException::currentMessageGet());  // the caption goes without it
    }
    captionSet(caption);
}

void TFrmMain::tabsWidthUpdate() {
    const KyI18nManager* mgr = DmCore ? DmCore->i18nMgrGet() : nullptr;
    // For the ru_RU locale each tab is 20 pixels wider: 140, 160 and 160 instead of 120, 140 and
    // 140.
    const bool ru = mgr && mgr->currentLocaleGet() == "ru_RU";
    const int widths[] = {ru ? 140 : 120, ru ? 160 : 140, ru ? 160 : 140};
    for (int i = 0; i < 3; ++i) tabs_->tabWidthSet(i, widths[i]);
}

void TFrmMain::dataViewActivate() {
    tabs_->setCurrentWidget(tabData_);
}

void TFrmMain::sessionsBrowserShow() {
    // Made on first use, then kept and only shown or raised.
    if (!sessionsForm_) sessionsForm_ = new TFrmSessions(this);
    sessionsForm_->showOrRaise();
}

void TFrmMain::tabs_Change() {
    captionUpdate();
    viewMenuUnmerge();
    viewMenuMerge(pageMenuGet());
}

QMenu* TFrmMain::pageMenuGet() const {
    if (tabs_->currentWidget() == tabWs_) return wsView_->mnu_;
    if (tabs_->currentWidget() == tabData_) return dataBrowser_->mnu_;
    // Any page other than workspace and data is the log page.
    return logView_->popupMenuGet();
}

void TFrmMain::reportModeSet(bool on) {
    if (on == reportMode_) {
        // A further request while a report shows: the view holds its new
        // values and prepares them in place; what normal mode showed stays
        // remembered from the first switch.
        if (on)
            KyEventDispatcher::eventPost(PersistentDataBrowser::category,
                                         PersistentDataBrowser::persistentDataBrowserReportPrepare);
        return;
    }
    reportMode_ = on;
    if (on) {
        menuBar_->hide();
        // Remembered so that leaving report mode shows the bar again only if it showed before.
        cmdBarShownBeforeReport_ = !cmdBar_->isHidden();
        cmdBar_->hide();
        layAll_->hide();
        // The tabs leave the root layout and the report view takes their place with the same
        // stretch.
        layRoot_->removeWidget(layAll_);
        rptView_->parentSet(this);
        layRoot_->addWidget(rptView_, 1);
        rptView_->show();
        KyEventDispatcher::eventPost(PersistentDataBrowser::category,
                                     PersistentDataBrowser::persistentDataBrowserReportPrepare);
        return;
    }
    rptView_->hide();
    layRoot_->removeWidget(rptView_);
    // Back to no parent, parked as viewsMake left it.
    rptView_->parentSet(nullptr);
    menuBar_->show();
    cmdBar_->setVisible(cmdBarShownBeforeReport_);
    layRoot_->addWidget(layAll_, 1);
    layAll_->show();
}

// ---- menu bar and command bar ---------------------------------------------

void TFrmMain::menuBarCreate() {
    // The design menu stays, hidden, as what the bar's own items mirror.
    menuBar_ = new QMenuBar(this);
    menuBar_->setObjectName("menuBar");
    // Each opening of a bar menu first calls KyActionList::update on acts_; the copies made with
    // false are not tracked for removal.
    for (QAction* src : mnu_->actions()) {
        auto* item = new KyMenuItem(menuBar_);
        item->visibleMirrorSet(false);
        KyUtilities::menuItemPropertiesCopyTo(item, src);
        auto* menu = new QMenu(menuBar_);
        menu->setObjectName(KyUtilities::menuItemNameGet(src).qt());
        connect(menu, &QMenu::aboutToShow, acts_, &KyActionList::update);
        item->setMenu(menu);
        menuBar_->addAction(item);
        KyUtilities::menuItemsCopyTo(menu, src->menu(), false, nullptr);
    }
    layRoot_->setMenuBar(menuBar_);
}

KyMenuItem* TFrmMain::menuBarItemFind(const KyString& name) const {
    for (QAction* a : menuBar_->actions())
        if (KyUtilities::menuItemNameGet(a) == name) return qobject_cast<KyMenuItem*>(a);
    return nullptr;
}

// Only page items that have a submenu and whose name matches a bar item merge. Their copies are
// listed in mergedItems_, so viewMenuUnmerge can take them out again.
void TFrmMain::viewMenuMerge(QMenu* pageMenu) {
    viewMenuUnmerge();
    if (pageMenu) {
        for (QAction* item : pageMenu->actions()) {
            KyMenuItem* barItem = menuBarItemFind(KyUtilities::menuItemNameGet(item));
            if (!barItem || !item->menu()) continue;
            KyUtilities::menuItemsCopyTo(barItem->menu(), item->menu(), true, &mergedItems_);
        }
    }
    cmdBarBuild(pageMenu);
    // A bar item whose menu is empty is hidden, for example Edit and Actions while the page adds
    // nothing to them.
    menuBarItemsVisibilityUpdate();
}

void TFrmMain::viewMenuUnmerge() {
    cmdButtonsClear();
    // QPointer entries, so a copy already freed elsewhere is skipped.
    for (const QPointer<QObject>& o : mergedItems_) {
        if (!o) continue;
        if (auto* item = qobject_cast<KyMenuItem*>(o)) {
            // Detached from its target before it leaves its menu.
            item->actionSet(nullptr);
            if (auto* menu = qobject_cast<QWidget*>(item->parent())) menu->removeAction(item);
        } else if (auto* a = qobject_cast<QAction*>(o)) {  // a separator
            if (auto* menu = qobject_cast<QWidget*>(a->parent())) menu->removeAction(a);
        }
        // Later: the item may be the one whose click brought us here.
        o->deleteLater();
    }
    mergedItems_.clear();
}

void TFrmMain::menuBarItemsVisibilityUpdate() {
    for (QAction* a : menuBar_->actions()) a->setVisible(a->menu() && !a->menu()->isEmpty());
}

void TFrmMain::cmdBarBuild(QMenu* pageMenu) {
    if (pageMenu) {
        std::vector<QAction*> leaves;
        taggedLeavesCollect(pageMenu, leaves);
        // Stable, so equal tags keep the collected order; for example, tags 3, 1 and 3 give the 1
        // first, then the two 3s as found.
        std::stable_sort(leaves.begin(), leaves.end(), [](QAction* a, QAction* b) {
            return KyUtilities::menuItemTagGet(a) < KyUtilities::menuItemTagGet(b);
        });
        // Repainting is off while the buttons are added and laid out, and back on once they are
        // fitted.
        cmdBar_->setUpdatesEnabled(false);
        for (QAction* leaf : leaves) cmdButtonAdd(leaf);
        cmdBarLayout();
        cmdBar_->setUpdatesEnabled(true);
    }
    // Hidden with no buttons, and in report mode whatever the page offers.
    cmdBar_->setVisible(!cmdButtons_.empty() && !reportMode_);
}

void TFrmMain::cmdButtonAdd(QAction* item) {
    auto* btn = new QToolButton(cmdRow_);
    btn->setObjectName(KyUtilities::menuItemNameGet(item).qt());
    btn->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    btn->setAutoRaise(true);
    btn->setFixedHeight(cmdBarHeight - 6);
    // The button takes its text, icon, enabled and checked state from the item's target action
    // through setDefaultAction.
    QAction* action = KyUtilities::menuItemTargetGet(item);
    btn->setDefaultAction(action);
    // Refits the bar when a style or font change alters the button's width.
    btn->installEventFilter(new CmdButtonStyleWatch(btn, [this] { cmdBarFit(); }));
    // Uses btn as the context, so the connection ends when the button is deleted.
    connect(action, &QAction::changed, btn, [this, btn] {
        KyUtilities::cmdBtnWidthUpdate(btn);
        cmdBarFit();
    });
    cmdRow_->layout()->addWidget(btn);
    cmdButtons_.push_back(btn);
}

void TFrmMain::cmdButtonsClear() {
    // Each button is hidden and out of the layout at once, so the new page's buttons lay out
    // without it.
    for (QToolButton* btn : cmdButtons_) {
        btn->hide();
        cmdRow_->layout()->removeWidget(btn);
        btn->removeAction(btn->defaultAction());
        // Later: the button may be the one whose click brought us here.
        btn->deleteLater();
    }
    cmdButtons_.clear();
}

void TFrmMain::cmdBarLayout() {
    if (!cmdBar_) return;
    cmdBar_->setUpdatesEnabled(false);
    // The widths are recomputed first, since cmdBarFit measures each button's width().
    for (QToolButton* btn : cmdButtons_) KyUtilities::cmdBtnWidthUpdate(btn);
    // Set again on every layout, so a language change renews the tooltip.
    cmdMore_->setToolTip(KyStringI18n::translate("More commands").qt());
    cmdMore_->setFixedWidth(cmdMore_->sizeHint().width());
    cmdBarFit();
    cmdBar_->setUpdatesEnabled(true);
}

// The bar shows its buttons whole from the left as far as they fit; the rest are offered by
// the "more" button at its right end (none is cut at the edge).
void TFrmMain::cmdBarFit() {
    // A null cmdMore_ means pagesMake has not made the bar yet.
    if (!cmdMore_) return;
    const int room = cmdBar_->width();
    int needed = kCmdButtonMargin;
    for (QToolButton* btn : cmdButtons_) needed += btn->width() + kCmdButtonMargin;
    const int moreX = room - cmdMore_->width() - kCmdButtonMargin;
    // For example, take a room of 300, a more button 20 wide and three buttons of 100. Then needed
    // = 2 + 3 × 102 = 308 > 300, so moreX = 278 and limit = 276. Buttons at x 2 and 104 fit, and
    // the one at 206 would end at 306, so it goes into the menu.
    const int limit = needed <= room ? room : moreX - kCmdButtonMargin;
    QList<QAction*> rest;
    int x = kCmdButtonMargin;
    for (QToolButton* btn : cmdButtons_) {
        // Once one button is hidden, every later one is hidden too, so a narrow button never shows
        // after a wide one was dropped.
        const bool shown = rest.isEmpty() && x + btn->width() <= limit;
        btn->setVisible(shown);
        if (!shown) rest << btn->defaultAction();
        x += btn->width() + kCmdButtonMargin;
    }
    QMenu* menu = cmdMore_->menu();
    // Rebuilt on each fit from the hidden buttons' actions, in bar order.
    menu->clear();
    menu->addActions(rest);
    // Placed at moreX and centred vertically in the bar.
    cmdMore_->move(moreX, (cmdBarHeight - cmdMore_->height()) / 2);
    cmdMore_->setVisible(!rest.isEmpty());
    // Raised above cmdRow_, whose hidden buttons may reach under it.
    cmdMore_->raise();
}

bool TFrmMain::eventFilter(QObject* watched, QEvent* e) {
    // Refits on the bar's resizes; every event still goes on to the base filter.
    if (watched == cmdBar_ && e->type() == QEvent::Resize) cmdBarFit();
    return TForm::eventFilter(watched, e);
}

// ---- progress panel -------------------------------------------------------

void TFrmMain::onProgressActivity() {
    if (layProgress_->isHidden()) {
        // The panel is not in a layout: it floats over the tabs' top-left corner, in form
        // coordinates, above them.
        layProgress_->move(tabs_->mapTo(this, QPoint(0, 0)));
        layProgress_->raise();
        layProgress_->show();
    }
    // The larger of the minimum height and the height the task tree's contents need.
    const int height = std::max(progressMinHeight,
                                KyUtilities::contentsExtentGet(viewProgress_->tvTasks_).height());
    // Resized only when the height changes.
    if (layProgress_->height() != height) layProgress_->resize(layProgress_->width(), height);
}

void TFrmMain::onProgressIdle() {
    layProgress_->hide();
}

void TFrmMain::resizeEvent(QResizeEvent* e) {
    TForm::resizeEvent(e);
    // Keeps the shown panel on the tabs' corner as the form resizes.
    if (layProgress_ && !layProgress_->isHidden())
        layProgress_->move(tabs_->mapTo(this, QPoint(0, 0)));
}

// ---- showing and closing ----------------------------------------------------

void TFrmMain::showEvent(QShowEvent* e) {
    TForm::showEvent(e);
    // FrameResize runs on the first show only.
    if (!firstShow_) return;
    firstShow_ = false;
    // The tiles are fitted to the shown window once.
    wsView_->modView_->FrameResize();
}

void TFrmMain::closeEvent(QCloseEvent* e) {
    // Refused while branches run. The busy message's probe then calls close() again, which comes
    // back here.
    if (!FormCloseQuery()) {
        e->ignore();
        return;
    }
    e->accept();
    FormClose();
}

bool TFrmMain::FormCloseQuery() {
    // With no core, or no active branch, the close goes ahead at once.
    if (!DmCore || !DmCore->hasActiveBranches()) return true;
    // The workers must end before the shut-down closes the workspace under them.
    DmCore->branchesDeactivateAll();
    busyMsg_->showWaitable(KyStringI18n::translate("Shutting down communications. Please, wait..."),
                           0, 0);
    return false;
}

void TFrmMain::onBusyMessageProbe() {
    // Keeps waiting while any branch is active. Once none is, close() runs closeEvent again, and
    // FormCloseQuery now returns true.
    if (DmCore && DmCore->hasActiveBranches()) return;
    close();
}

void TFrmMain::FormClose() {
    // The guard posts the shut-down only once, however often the form is closed. A running local
    // backup is cancelled before anything else.
    if (unInitPosted_) return;
    unInitPosted_ = true;
    // A copy in progress ends now, without a file, before the database closes.
    if (localBackupRunningGet()) backup_->Cancel(KyStringI18n::translate("the program was closed"));
    // Whatever fails here, the shut-down still starts: the window is hidden already.
    try {
        settingsSave();
    } catch (...) {
        KyLog::error("Could not save settings: %s", KyException::currentMessageGet());
    }
    busyMsg_->hide();
    // The program is going: its other window goes out of sight with this one.
    if (sessionsForm_) sessionsForm_->hide();
    // The merged copies and buttons point at the page views' actions, so they are taken out before
    // the shut-down stages free the views.
    viewMenuUnmerge();
    using TrovikEvents::AppUnInit;
    // From here the data module's stages run the shut-down.
    KyEventDispatcher::eventPost(AppUnInit::category, AppUnInit::appUnInitViewsSave);
}
