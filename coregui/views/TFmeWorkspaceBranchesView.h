#pragma once
// The list of the workspace's branches, one item per branch, built from the
// branch events and rebuilt when a workspace is loaded; a text says so while
// there is none. Only events of the current workspace count. GUI thread only.
#include <memory>

#include "kycore/KyVariant.h"
#include "kycore_gui/TFrame.h"

class KyEventIntf;
class KyWorkspaceViewBranchItem;
class QLabel;
class QListWidget;

class TFmeWorkspaceBranchesView : public TFrame {
    Q_OBJECT
public:
    explicit TFmeWorkspaceBranchesView(TComponent* owner, QWidget* parent = nullptr);
    ~TFmeWorkspaceBranchesView() override;

    void onBranchAdded(const KyString& name);
    void onBranchRemoved(const KyString& name);
    // Drops every item, then lists the branches of the workspace object.
    void onReloaded(const KyVariant& workspace);

    int itemCountGet() const;
    KyWorkspaceViewBranchItem* itemGet(int index) const;

    QListWidget* branchList_ = nullptr;
    QLabel* txtNoBranches_ = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class EventSubscriber;
    // The items are as wide as the list.
    void itemsWidthFit();
    void eventHandle(KyEventIntf& evt);
    void listShow(bool show);

    std::unique_ptr<EventSubscriber> subscriber_;
};
