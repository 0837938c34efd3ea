#pragma once
// The frame of one branch in the branch list: its name and description, and
// buttons to activate or deactivate, configure and remove it. It changes the
// branch only by requests to the workspace (and a rename in its dialog) and
// shows what the branch events report. GUI thread only.
#include "kycore/KyVariant.h"
#include "kycore_gui/TFrame.h"

class KyAction;
class KyActionList;
class KyBusySpinner;
class KyI18nManagerScope;
class QLabel;
class QToolButton;
class TDlgBase;

class TFmeWorkspaceViewBranchItem : public TFrame {
    Q_OBJECT
public:
    explicit TFmeWorkspaceViewBranchItem(TComponent* owner, QWidget* parent = nullptr);

    // The branch name, shown as written (not as markup).
    KyString nameGet() const { return name_; }
    void nameSet(const KyString& name);
    KyString descrGet() const { return descr_; }
    void descrSet(const KyString& descr);
    bool activeGet() const { return active_; }
    void activeSet(bool active);
    bool p2pGet() const { return p2p_; }
    void p2pSet(bool p2p) { p2p_ = p2p; }

    void onBranchEditClose(TDlgBase* dlg, int modalResult, const KyVariant& payload);
    void onBranchRemovePromptClose(TDlgBase* dlg, int modalResult, const KyVariant& payload);
    void actBranchActivate_Execute();
    void actBranchConfig_Execute();
    void actBranchRemove_Execute();
    void actBranchActs_Update(KyAction* sender);
    void rArea_ApplyStyleLookup();

    QFrame* rArea_ = nullptr;
    QWidget* layContents_ = nullptr;
    QLabel* txtName_ = nullptr;
    QLabel* txtDescr_ = nullptr;
    QToolButton* btnActivate_ = nullptr;
    KyBusySpinner* aniActivity_ = nullptr;
    QToolButton* btnConfig_ = nullptr;
    QToolButton* btnDelete_ = nullptr;
    KyActionList* acts_ = nullptr;
    KyAction* actBranchActivate_ = nullptr;
    KyAction* actBranchConfig_ = nullptr;
    KyAction* actBranchRemove_ = nullptr;

private:
    void actionsMake();
    QToolButton* buttonMake(KyAction* action);
    void activateImageSet(const KyString& image);

    KyI18nManagerScope* i18nScope_ = nullptr;
    KyString name_;
    KyString descr_;
    bool active_ = false;
    bool p2p_ = true;
    bool autoStartShown_ = false;  // the branch's auto-start as put into the dialog
};
