#pragma once
// One row of the branch list: it owns the branch's frame and follows the
// branch events of its branch (found by name) in the current workspace. It
// keeps the branch's name only, never the branch or workspace object.
// GUI thread only.
#include <QListWidgetItem>
#include <memory>

#include "kycore/KyVariant.h"
#include "kycore/TComponent.h"

class KyEventIntf;
class TFmeWorkspaceBranchesView;
class TFmeWorkspaceViewBranchItem;

class KyWorkspaceViewBranchItem : public QListWidgetItem, public TComponent {
public:
    // Reads the branch's description and peer-to-peer mode from the workspace.
    KyWorkspaceViewBranchItem(TFmeWorkspaceBranchesView* owner, const KyString& branchName);
    ~KyWorkspaceViewBranchItem() override;

    bool activeGet() const;
    KyString nameGet() const;
    TFmeWorkspaceViewBranchItem* frameGet() const { return frame_; }
    TFmeWorkspaceBranchesView* viewGet() const { return view_; }

private:
    class EventSubscriber;
    void eventHandle(KyEventIntf& evt);
    bool isMine(const KyString& name) const;

    TFmeWorkspaceBranchesView* view_;
    TFmeWorkspaceViewBranchItem* frame_;  // owned (a component of this item)
    std::unique_ptr<EventSubscriber> subscriber_;
};
