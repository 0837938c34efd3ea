/*
 * Keeps a list widget of branch items in step with the workspace and branch events of the
 * workspace the core currently holds. While the list is empty, a "no branches" label is shown in
 * its place. The subscriber passes every event of the two categories to eventHandle, which routes
 * added and removed branch names and the workspace reload. onReloaded rebuilds all items from the
 * workspace's branchNames property. Each item's frame is the row widget, and every row is kept as
 * wide as the list's viewport through the viewport's resize filter.
 */
#include "coregui/views/TFmeWorkspaceBranchesView.h"

#include <QEvent>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

#include "core/app/TDmCore.h"
#include "coregui/views/KyWorkspaceViewBranchItem.h"
#include "coregui/views/TFmeWorkspaceViewBranchItem.h"
#include "kycore/KyEventSubscriber.h"
#include "kycore_gui/KyControl.h"

using TrovikEvents::Workspace;
using TrovikEvents::WorkspaceBranch;

namespace {
constexpr int kSubscriberParam = 1000;
// The workspace property onReloaded reads the branch names from, as a string array.
constexpr const char* kBranchNames = "branchNames";
}  // namespace

class TFmeWorkspaceBranchesView::EventSubscriber : public KyEventSubscriber {
public:
    explicit EventSubscriber(TFmeWorkspaceBranchesView* view)
        : KyEventSubscriber(KyString(Workspace::category) + "," + WorkspaceBranch::category,
                            kSubscriberParam),
          view_(view) {}
    // Called for every event of both categories; all filtering by workspace and id happens in
    // eventHandle.
    void notify(KyEventIntf& evt) override { view_->eventHandle(evt); }

private:
    TFmeWorkspaceBranchesView* view_;  // owns this subscriber
};

TFmeWorkspaceBranchesView::TFmeWorkspaceBranchesView(TComponent* owner, QWidget* parent)
    : TFrame(owner, parent) {
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    branchList_ = new QListWidget(this);
    branchList_->setObjectName("branchList_");
    branchList_->setAlternatingRowColors(true);
    branchList_->setSelectionMode(QAbstractItemView::SingleSelection);
    branchList_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Starts hidden, so with no branch yet only the text shows.
    branchList_->hide();
    // The viewport's resizes refit the item widths; the viewport is watched because the rows are
    // sized to it, not to the list's frame.
    branchList_->viewport()->installEventFilter(this);
    txtNoBranches_ = new QLabel("No workspace branches were created", this);
    txtNoBranches_->setObjectName("txtNoBranches_");
    KyControl::styleNameSet(txtNoBranches_, "nobranches_txt");
    txtNoBranches_->setAlignment(Qt::AlignCenter);
    txtNoBranches_->setWordWrap(true);
    root->addWidget(branchList_, 1);
    root->addWidget(txtNoBranches_, 1);
    // Made after the widgets, which every handled event touches.
    subscriber_ = std::make_unique<EventSubscriber>(this);
}

TFmeWorkspaceBranchesView::~TFmeWorkspaceBranchesView() {
    // Unsubscribing first means no event can reach the view while its widgets are torn down.
    subscriber_.reset();
    // The items (and their frames) go before the list does.
    branchList_->clear();
}

int TFmeWorkspaceBranchesView::itemCountGet() const {
    return branchList_->count();
}

KyWorkspaceViewBranchItem* TFmeWorkspaceBranchesView::itemGet(int index) const {
    return dynamic_cast<KyWorkspaceViewBranchItem*>(branchList_->item(index));
}

void TFmeWorkspaceBranchesView::eventHandle(KyEventIntf& evt) {
    const KyVariant& p = evt.payloadGet();
    // Without the core there is no current workspace to compare against, so the event is dropped.
    if (!DmCore) return;
    const KyString& wsId = DmCore->ws().idGet();
    if (evt.categoryGet() == Workspace::category) {
        // Only a reload of the current workspace rebuilds the list; any other workspace event is
        // ignored.
        if (evt.idGet() == Workspace::workspaceReloading &&
            Workspace::workspaceIdOf(p).compare(wsId) == 0)
            onReloaded(Workspace::workspaceOf(p));
        return;
    }
    // Branch events that name another workspace are dropped here.
    if (evt.categoryGet() != WorkspaceBranch::category ||
        WorkspaceBranch::workspaceIdOf(p).compare(wsId) != 0)
        return;
    if (evt.idGet() == WorkspaceBranch::Added)
        onBranchAdded(WorkspaceBranch::branchNameOf(p));
    else if (evt.idGet() == WorkspaceBranch::Removed)
        onBranchRemoved(WorkspaceBranch::branchNameOf(p));
}

void TFmeWorkspaceBranchesView::onBranchAdded(const KyString& name) {
    auto* item = new KyWorkspaceViewBranchItem(this, name);
    branchList_->addItem(item);
    branchList_->setItemWidget(item, item->frameGet());
    itemsWidthFit();
    // isVisibleTo judges the list relative to this view, so the swap from text to list also
    // happens while the view itself is hidden.
    if (!branchList_->isVisibleTo(this)) listShow(true);
}

void TFmeWorkspaceBranchesView::onBranchRemoved(const KyString& name) {
    for (int i = 0; i < branchList_->count(); ++i) {
        KyWorkspaceViewBranchItem* item = itemGet(i);
        // Only the first item with the name is removed, and an unknown name removes nothing.
        // Deleting a QListWidgetItem also takes it out of its list.
        if (!item || item->nameGet().compare(name) != 0) continue;
        delete item;
        break;
    }
    if (branchList_->count() == 0) listShow(false);
}

void TFmeWorkspaceBranchesView::onReloaded(const KyVariant& workspace) {
    const KyStringArray names = workspace.propertyGet(kBranchNames).asStringArray();
    // Repaints are held for the whole rebuild. listShow sees them held and leaves them that way.
    setUpdatesEnabled(false);
    branchList_->clear();
    for (const KyString& name : names) onBranchAdded(name);
    setUpdatesEnabled(true);
    // A non-empty list was already shown by the first onBranchAdded, so only an empty workspace
    // needs the text back.
    if (names.empty()) listShow(false);
}

bool TFmeWorkspaceBranchesView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == branchList_->viewport() && event->type() == QEvent::Resize) itemsWidthFit();
    return TFrame::eventFilter(watched, event);
}

void TFmeWorkspaceBranchesView::itemsWidthFit() {
    const int width = branchList_->viewport()->width();
    for (int i = 0; i < branchList_->count(); ++i) {
        QListWidgetItem* item = branchList_->item(i);
        // Only the width follows the viewport; each item keeps its own height hint.
        item->setSizeHint(QSize(width, item->sizeHint().height()));
    }
}

void TFmeWorkspaceBranchesView::listShow(bool show) {
    // When a caller such as onReloaded already holds updates, they are left held here rather than
    // re-enabled halfway through its rebuild.
    const bool inUpdate = !updatesEnabled();
    if (!inUpdate) setUpdatesEnabled(false);
    txtNoBranches_->setVisible(!show);
    branchList_->setVisible(show);
    if (!inUpdate) setUpdatesEnabled(true);
}
