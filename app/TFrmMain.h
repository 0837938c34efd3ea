#pragma once
// The program's window: three pages in tabs (the workspace, the data browser,
// the application log), a menu bar and a command bar made from the active
// page's menu, the report view in place of everything while a report shows,
// the workspace's progress in a floating panel, and the close sequence: no
// close while a branch runs (the branches are stopped behind a busy message,
// which closes the window again once none runs); an allowed close hides the
// window, writes its settings and starts the staged shut-down, which frees
// the window. GUI thread only.
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "kycore/KyDateTime.h"
#include "kycore/KyProgressMonitorIntf.h"
#include "kycore_gui/TForm.h"

class KyAction;
class KyActionList;
class KyAutoUpdater;
class KyBusyMessage;
class KyHintManager;
class KyI18nManagerScope;
class KyMenuItem;
class KyPopupMenu;
class KyTabControl;
class QMenu;
class QMenuBar;
class QToolButton;
class QVBoxLayout;
class TDlgBase;
class TDlgBrowseForFolder;
class TFDSQLiteBackup;
class TFmeAppLog;
class TFmePersistentDataView;
class TFmeProgressMonitorView;
class TFmeRptView;
class TFmeWorkspaceView;
class TFrmSessions;

class TFrmMain : public TForm {
    Q_OBJECT
public:
    static constexpr const char* appTitle = "trovik";
    static constexpr int cmdBarHeight = 30;
    static constexpr int progressMinHeight = 50;
    // The update feed under the maker's site.
    static constexpr const char* updateCastPath = "/dl/software/varnel/trovik/updcast.xml";
    // Pages a step of the local backup copies: a few milliseconds of work.
    static constexpr int backupStepPages = 256;

    explicit TFrmMain(TComponent* owner);
    ~TFrmMain() override;

    // ---- pages and modes
    void captionUpdate();
    // 140/160/160 for ru_RU, 120/140/140 for every other locale.
    void tabsWidthUpdate();
    void reportModeSet(bool on);
    bool reportModeGet() const { return reportMode_; }
    // Brings the data browser page forward.
    void dataViewActivate();
    // Opens the sessions browser's window (made on first use), or raises it.
    void sessionsBrowserShow();

    // ---- menu bar and command bar
    // The first top-level item of the bar with that component name, or null.
    KyMenuItem* menuBarItemFind(const KyString& name) const;
    // Copies the page menu's items under the bar's namesakes, makes the
    // command bar from its tagged leaves and hides the bar items left empty.
    void viewMenuMerge(QMenu* pageMenu);
    void viewMenuUnmerge();
    void cmdBarLayout();
    // Shows the buttons that fit whole and offers the rest in the "more" button's menu.
    void cmdBarFit();
    QMenuBar* menuBarGet() const { return menuBar_; }
    const std::vector<QToolButton*>& cmdButtonsGet() const { return cmdButtons_; }
    size_t mergedItemsCountGet() const { return mergedItems_.size(); }

    // The tile layout of the workspace page, in viewsLayout.xml; the save
    // writes only over a file that was read, and says whether it wrote.
    bool viewsLayoutSave();
    void viewsLayoutLoad();
    // main.xml; the same for its save.
    bool settingsSave();
    void settingsLoad();
    // What the close writes (main.xml, viewsLayout.xml, the data browser's
    // settings), the window staying open: the names of the files written; a
    // failure is logged.
    KyStringArray settingsCommit();

    // ---- hints, local backup, updates
    void hintsEnabledSet(bool on);
    const KyString& dbBakFolderGet() const { return dbBakFolder_; }
    // The file a local backup made at `at` goes to in folder:
    // "trovik-YYYY-MM-DD_HH_MM_SS.dat.bak".
    static KyString localBackupPathGet(const KyString& folder, const KyDateTime& at);
    bool localBackupRunningGet() const;
    KyAutoUpdater* updaterGet() const { return updater_; }
    // Test hooks: the clock backup names come from (null: the real one), and
    // the maker's site in place of the build setting (nullopt: the build's).
    static void backupClockSet(std::function<KyDateTime()> clock);
    static void makerSiteOverride(std::optional<KyString> site);

    // ---- components
    QVBoxLayout* layRoot_ = nullptr;
    QWidget* layAll_ = nullptr;
    KyTabControl* tabs_ = nullptr;
    QWidget* tabWs_ = nullptr;
    QWidget* tabData_ = nullptr;
    QWidget* tabLog_ = nullptr;
    QWidget* cmdBar_ = nullptr;
    QWidget* cmdRow_ = nullptr;       // the bar's buttons, in a row as wide as they need
    QToolButton* cmdMore_ = nullptr;  // the buttons past the bar's edge, in its menu
    QWidget* layProgress_ = nullptr;
    TFmeProgressMonitorView* viewProgress_ = nullptr;
    KyActionList* acts_ = nullptr;
    KyAction* actFile_ = nullptr;
    KyAction* actFileLocalBackup_ = nullptr;
    KyAction* actFileExit_ = nullptr;
    KyAction* actEdit_ = nullptr;
    KyAction* actActions_ = nullptr;
    KyAction* actView_ = nullptr;
    KyAction* actViewWorkspace_ = nullptr;
    KyAction* actViewPersistent_ = nullptr;
    KyAction* actViewAppLog_ = nullptr;
    KyAction* actConfig_ = nullptr;
    KyAction* actConfigHintsShow_ = nullptr;
    KyAction* actConfigHintsHide_ = nullptr;
    KyAction* actConfigLanguages_ = nullptr;
    KyAction* actHelp_ = nullptr;
    KyAction* actHelpAbout_ = nullptr;
    KyAction* actHelpAutoUpdate_ = nullptr;
    KyAction* actHelpUpdate_ = nullptr;
    // The design-time menu the bar copies; kept (hidden) as the source the
    // bar's own items mirror.
    KyPopupMenu* mnu_ = nullptr;
    QMenu* mnuConfigLanguages_ = nullptr;

    // ---- views
    TFmeRptView* rptView_ = nullptr;
    TFmeWorkspaceView* wsView_ = nullptr;
    TFmePersistentDataView* dataBrowser_ = nullptr;
    TFmeAppLog* logView_ = nullptr;
    TFrmSessions* sessionsForm_ = nullptr;  // null until first opened
    KyHintManager* hintMgr_ = nullptr;
    KyBusyMessage* busyMsg_ = nullptr;

protected:
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    class EventSubscriber;

    void actionsMake();
    KyAction* actionMake(const char* name, const char* category, const char* text, const char* hint,
                         const char* image, int group = 0);
    void actionsBind();
    void menuMake();
    KyMenuItem* menuItemAdd(QMenu* parent, KyAction* action, const char* name,
                            QMenu** sub = nullptr);
    void languagesMenuBuild();
    void onLanguageMenuItemClick(KyMenuItem* item);
    void menuBarCreate();
    void menuBarItemsVisibilityUpdate();
    void cmdBarBuild(QMenu* pageMenu);
    void cmdButtonAdd(QAction* item);
    void cmdButtonsClear();
    void pagesMake();
    void progressPanelMake();
    void viewsMake();
    void logViewMake();
    void tabs_Change();
    QMenu* pageMenuGet() const;
    void onI18nStringsUpdate();
    void hintsSetUp();
    void updaterMake();
    void updaterStart();
    void updaterActionsBind();
    void localBackupActionBind();
    void actFileLocalBackup_Execute();
    TDlgBrowseForFolder* folderDialogGet(const char* name);
    void onLocalBackupFolderDlgClose(TDlgBase* dlg, int modalResult);
    void localBackupStart(const KyString& folder);
    void localBackupDone(const KyString& folder, const KyString& error);
    void onBusyMessageProbe();
    void onProgressActivity();
    void onProgressIdle();
    bool FormCloseQuery();
    void FormClose();

    std::unique_ptr<EventSubscriber> subscriber_;
    KyString dbBakFolder_;
    KyAutoUpdater* updater_ = nullptr;
    std::unique_ptr<TFDSQLiteBackup> backup_;
    KyIntfPtr<KyProgressMonitorTaskIntf> backupTask_;
    bool firstShow_ = true;
    bool viewsLayoutRead_ = false;  // viewsLayout.xml was read: saving may replace it
    bool settingsRead_ = false;     // the same for main.xml
    bool reportMode_ = false;
    bool cmdBarShownBeforeReport_ = false;
    bool unInitPosted_ = false;
    QMenuBar* menuBar_ = nullptr;
    KyI18nManagerScope* i18nScope_ = nullptr;
    std::vector<QPointer<QObject>> mergedItems_;
    std::vector<QToolButton*> cmdButtons_;
};

// The main form while it lives.
extern TFrmMain* FrmMain;
