#pragma once
// The workspace page: the modules view, a drawer with the branch list that
// slides in over it, and the workspace's actions with the popup menu the main
// program builds its menus from. While the branch list shows, the automatic
// branch maintenance is paused. GUI thread only.
#include "coregui/views/TFmeWorkspaceModulesView.h"
#include "kycore_gui/TFrame.h"

class KyAction;
class KyActionList;
class KyDrawer;
class KyI18nManagerScope;
class KyMenuItem;
class KyPopupMenu;
class QMenu;
class TFmeWorkspaceBranchesView;

class TFmeWorkspaceView : public TFrame {
    Q_OBJECT
public:
    // The menu items' tags: the main program makes command buttons of them.
    enum MenuTag { tagBranchesToggle = 1, tagNew = 2, tagBranchesActivation = 3 };

    explicit TFmeWorkspaceView(TComponent* owner, QWidget* parent = nullptr);

    // Shows or hides the branch list (force: also when it is there already).
    void branchesVisibleSet(bool show, bool force);
    bool branchesShownGet() const { return branchesShown_; }
    bool drawerMovingGet() const { return drawerMoving_; }

    void actViewBranchesToggle_Execute();
    void branchesDrawer_StartHidingOrShowing();
    void branchesDrawer_Shown();
    void branchesDrawer_Hidden();

    QWidget* layContents_ = nullptr;
    TFmeWorkspaceModulesView* modView_ = nullptr;
    KyDrawer* branchesDrawer_ = nullptr;
    TFmeWorkspaceBranchesView* branchesView_ = nullptr;
    KyActionList* acts_ = nullptr;
    KyAction* actView_ = nullptr;
    KyAction* actActions_ = nullptr;
    KyAction* actEdit_ = nullptr;
    KyAction* actBranches_ = nullptr;
    KyAction* actModules_ = nullptr;
    KyAction* actSessions_ = nullptr;
    KyAction* actViewBranchesToggle_ = nullptr;
    KyAction* actActionsBranchesActivateAll_ = nullptr;
    KyAction* actActionsBranchesDeactivateAll_ = nullptr;
    KyAction* actEditSessionsNew_ = nullptr;
    KyAction* actEditModulesNew_ = nullptr;
    KyAction* actEditHypermodulesNew_ = nullptr;
    KyAction* actEditBranchesNew_ = nullptr;
    KyAction* actViewTileCtlsClose_ = nullptr;
    KyPopupMenu* mnu_ = nullptr;

private:
    void actionsMake();
    KyAction* actionMake(const char* name, const char* category, const char* text,
                         const char* hint = nullptr, const char* image = nullptr);
    void menuMake();
    // An item of parent bound to action; with a submenu when sub is given.
    KyMenuItem* menuItemAdd(QMenu* parent, KyAction* action, const char* name, int tag,
                            QMenu** sub = nullptr);
    void toggleShow(bool shown);
    // The modules view's mode (0: normal).
    unsigned modulesModeGet() const;
    void onI18nStringsUpdate();

    KyI18nManagerScope* i18nScope_ = nullptr;
    bool branchesShown_ = false;
    bool drawerMoving_ = false;
};
