/*
 * Keeps one branch row in step with its branch. The constructor fills the owned frame from the
 * current workspace and subscribes to branch events; eventHandle applies renames, description
 * changes, activation and peer-to-peer changes that name this row's branch in the current
 * workspace. Errors a deactivation reports are logged and posted to the application's category as
 * branch errors.
 */
#include "coregui/views/KyWorkspaceViewBranchItem.h"

#include "core/app/TDmCore.h"
#include "coregui/views/TFmeWorkspaceBranchesView.h"
#include "coregui/views/TFmeWorkspaceViewBranchItem.h"
#include "kycore/KyEventDispatcher.h"
#include "kycore/KyEventSubscriber.h"
#include "kycore_gui/KyUtilities.h"

using TrovikEvents::Trovik;
using TrovikEvents::WorkspaceBranch;

namespace {
constexpr int kSubscriberParam = 1000;
}  // namespace

class KyWorkspaceViewBranchItem::EventSubscriber : public KyEventSubscriber {
public:
    explicit EventSubscriber(KyWorkspaceViewBranchItem* item)
        : KyEventSubscriber(WorkspaceBranch::category, kSubscriberParam), item_(item) {}
    void notify(KyEventIntf& evt) override { item_->eventHandle(evt); }

private:
    KyWorkspaceViewBranchItem* item_;  // owns this subscriber
};

KyWorkspaceViewBranchItem::KyWorkspaceViewBranchItem(TFmeWorkspaceBranchesView* owner,
                                                     const KyString& branchName)
    : view_(owner), frame_(new TFmeWorkspaceViewBranchItem(this)) {
    frame_->nameSet(branchName);
    frame_->activeSet(false);
    KyWorkspace& ws = DmCore->ws();
    frame_->descrSet(ws.branchDescriptionGet(branchName));
    frame_->p2pSet(ws.branchP2pGet(branchName));
    // The row takes the filled frame's size, so it is sized to the frame's name and description.
    setSizeHint(QSize(frame_->sizeHint().width(), frame_->sizeHint().height()));
    // Subscribed only after the frame is filled from the workspace.
    subscriber_ = std::make_unique<EventSubscriber>(this);
}

// Defined here, where EventSubscriber is complete, so the unique_ptr can delete it.
KyWorkspaceViewBranchItem::~KyWorkspaceViewBranchItem() = default;

bool KyWorkspaceViewBranchItem::activeGet() const {
    return frame_->activeGet();
}

KyString KyWorkspaceViewBranchItem::nameGet() const {
    return frame_->nameGet();
}

bool KyWorkspaceViewBranchItem::isMine(const KyString& name) const {
    // Only an exact match with the frame's current name counts.
    return name.compare(frame_->nameGet()) == 0;
}

void KyWorkspaceViewBranchItem::eventHandle(KyEventIntf& evt) {
    if (evt.categoryGet() != WorkspaceBranch::category) return;
    const uint32_t id = evt.idGet();
    const KyVariant& p = evt.payloadGet();
    // Events of another workspace, or any while there is no core, are ignored.
    if (!DmCore || WorkspaceBranch::workspaceIdOf(p).compare(DmCore->ws().idGet()) != 0) return;
    const KyString name = WorkspaceBranch::branchNameOf(p);
    const KyVariant extra = WorkspaceBranch::extraOf(id, p);
    switch (id) {
        case WorkspaceBranch::Renamed:
            // For a rename the old name is in extra and the new one in the payload's name: match
            // the old, show the new.
            if (!isMine(extra.asString())) return;
            frame_->nameSet(name);
            evt.handledSet();
            return;
        case WorkspaceBranch::DescriptionChanged:
            if (!isMine(name)) return;
            frame_->descrSet(extra.asString());
            evt.handledSet();
            return;
        case WorkspaceBranch::Activated:
            // Activation is left unhandled, unlike the other branch events.
            if (isMine(name)) frame_->activeSet(true);
            return;
        case WorkspaceBranch::Deactivated: {
            if (!isMine(name)) return;
            frame_->activeSet(false);
            // An empty extra means a clean deactivation, with no errors to report.
            const KyStringArray log = extra.isEmpty() ? KyStringArray() : extra.asStringArray();
            if (log.empty()) return;
            // The errors go out joined with "; ", e.g. "a" and "b" become "a; b".
            KyUtilities::logError(log.join("; "));
            KyEventDispatcher::eventPost(Trovik::category, Trovik::trovikBranchErrors,
                                         Trovik::branchErrors(log));
            return;
        }
        case WorkspaceBranch::P2pSet:
            if (!isMine(name)) return;
            frame_->p2pSet(extra.asBool());
            evt.handledSet();
            return;
        default:
            return;
    }
}
