/*
 * Builds the branch controls in a grid at the top of the connection dialog's contents and keeps
 * the dialog sized to them plus the channel pane. A subscriber owned by the dialog listens for the
 * reflected-class pane's change events, drops those from other panes, and hands the form to
 * onChannelPaneChanged, which checks and locks the peer-to-peer box when the configured class has
 * a "p2p" member. branchCtlsHeight_ only grows, through ctl_ApplyStyleLookup and init, and
 * onPaneSizeChanged adds it to the pane's height and the button bar. dlgCreate reuses the dialog
 * its owner already holds, so init and the caption run on every use.
 */
#include "coregui/shell/TDlgWsBranchConfig.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "kycore/FmeReflectedClassConfigPane.h"
#include "kycore/KyEventSubscriber.h"
#include "kycore/KyStringI18n.h"
#include "kycore_gui/KyUtilities.h"
#include "kycore_gui/TFmeReflectedClassConfigPane.h"

namespace {
constexpr int kSubscriberParam = 1000;
// The member a channel class must have for onChannelPaneChanged to force peer-to-peer on and
// disable the box.
constexpr const char* kP2pMember = "p2p";
// Rows in the branch grid; the stretch row goes at this index, just below the last control.
constexpr int kBranchRows = 6;
}  // namespace

// Relays the reflected-class pane's change events to its dialog, only for the pane the dialog
// shows now, and marks those events handled.
class TDlgWsBranchConfig::EventSubscriber : public KyEventSubscriber {
public:
    explicit EventSubscriber(TDlgWsBranchConfig* dlg)
        : KyEventSubscriber(FmeReflectedClassConfigPane::category, kSubscriberParam), dlg_(dlg) {}
    void notify(KyEventIntf& evt) override {
        // An event of any other category or id is returned from without handledSet.
        if (evt.categoryGet() != FmeReflectedClassConfigPane::category ||
            evt.idGet() != FmeReflectedClassConfigPane::fmeReflectedClassConfigPaneChanged)
            return;
        const KyVariant& p = evt.payloadGet();
        // Another dialog's pane, or one closed since it posted.
        if (!dlg_->paneGet() || FmeReflectedClassConfigPane::paneOf(p).get() !=
                                    static_cast<KyBaseIntf*>(dlg_->paneGet()))
            return;
        // A form of another kind queries to null, and onChannelPaneChanged returns at once on
        // null.
        const auto form =
            FmeReflectedClassConfigPane::formOf(p).query<TFmeReflectedClassConfigForm>();
        dlg_->onChannelPaneChanged(form.get());
        evt.handledSet();
    }

private:
    TDlgWsBranchConfig* dlg_;  // owns this subscriber
};

// The controls are made once, here; a reuse through dlgCreate only runs init again.
TDlgWsBranchConfig::TDlgWsBranchConfig(TComponent* owner)
    : TDlgConnectionConfig(owner), subscriber_(std::make_unique<EventSubscriber>(this)) {
    branchCtlsMake();
}

TDlgWsBranchConfig::~TDlgWsBranchConfig() = default;

void TDlgWsBranchConfig::branchCtlsMake() {
    // The container is inserted at index 0 of the contents layout below, so the branch controls
    // sit above what the base dialog places there.
    layBranchCtls_ = new QWidget(layContents_);
    layBranchCtls_->setObjectName("layBranchCtls_");
    auto* grid = new QGridLayout(layBranchCtls_);
    grid->setContentsMargins(0, 0, 0, 0);
    // With no vertical spacing, the row minimum height alone spaces the rows.
    grid->setVerticalSpacing(0);
    lblName_ = new QLabel("Branch name:", layBranchCtls_);
    edName_ = new QLineEdit(layBranchCtls_);
    lblDescr_ = new QLabel("Branch description", layBranchCtls_);
    edDescr_ = new QLineEdit(layBranchCtls_);
    cbxAutoStart_ = new QCheckBox("Activate branch automatically", layBranchCtls_);
    cbxP2P_ = new QCheckBox("Peer to peer branch mode", layBranchCtls_);
    // The array order is the grid's row order, each label directly above its edit.
    const std::pair<QWidget*, const char*> rows[kBranchRows] = {
        {lblName_, "lblName_"},           {edName_, "edName_"},
        {lblDescr_, "lblDescr_"},         {edDescr_, "edDescr_"},
        {cbxAutoStart_, "cbxAutoStart_"}, {cbxP2P_, "cbxP2P_"}};
    for (int i = 0; i < kBranchRows; ++i) {
        rows[i].first->setObjectName(rows[i].second);
        grid->addWidget(rows[i].first, i, 0, Qt::AlignVCenter);
        // Six rows at kRowHeight 30 make the grid ask for at least 180 pixels, as its margins are
        // zero.
        grid->setRowMinimumHeight(i, kRowHeight);
    }
    // Row 6 takes any extra height, so the controls stay packed at the top.
    grid->setRowStretch(kBranchRows, 1);
    contentsLayoutGet()->insertWidget(0, layBranchCtls_);
    // Each control is measured only after all of them are in the grid and the grid is in the
    // dialog.
    for (const auto& r : rows) ctl_ApplyStyleLookup(r.first);
}

// Raises the control's minimum height to kControlHeightBase or its own hint, whichever is larger
// (a hint of 20 becomes 24), then records the grid's hint plus the contents spacing.
// branchCtlsHeight_ keeps the largest value seen and never shrinks.
void TDlgWsBranchConfig::ctl_ApplyStyleLookup(QWidget* ctl) {
    ctl->setMinimumHeight(std::max(kControlHeightBase, ctl->sizeHint().height()));
    // Activating the layout first lets the size hint read below include the new minimum height.
    layBranchCtls_->layout()->activate();
    branchCtlsHeight_ = std::max(
        branchCtlsHeight_, layBranchCtls_->sizeHint().height() + contentsLayoutGet()->spacing());
}

// Finds the dialog among the owner's components by class name, so one instance is reused. With no
// owner, each call makes a new dialog that has no owner. init and the caption run on every call.
TDlgWsBranchConfig* TDlgWsBranchConfig::dlgCreate(TComponent* owner, const KyString& caption) {
    auto* dlg = dynamic_cast<TDlgWsBranchConfig*>(
        owner ? owner->FindComponentByClassName("TDlgWsBranchConfig") : nullptr);
    if (!dlg) {
        dlg = new TDlgWsBranchConfig(owner);
        dlg->nameSet("TDlgWsBranchConfig");
    }
    dlg->init();
    dlg->captionSet(caption);
    return dlg;
}

TDlgWsBranchConfig* TDlgWsBranchConfig::add(TComponent* owner) {
    TDlgWsBranchConfig* dlg = dlgCreate(owner, KyStringI18n::translate("Create Workspace branch"));
    // Set after dlgCreate's init. p2pSet changes nothing if the last pane left the box disabled.
    dlg->autostartSet(true);
    dlg->p2pSet(true);
    return dlg;
}

TDlgWsBranchConfig* TDlgWsBranchConfig::edit(TComponent* owner) {
    return dlgCreate(owner, KyStringI18n::translate("Configure Workspace branch"));
}

// Measures the grid again before the base init. Because the height only grows, styles or texts
// changed since the last use can raise it but never lower it.
void TDlgWsBranchConfig::init() {
    layBranchCtls_->layout()->activate();
    branchCtlsHeight_ = std::max(
        branchCtlsHeight_, layBranchCtls_->sizeHint().height() + contentsLayoutGet()->spacing());
    TDlgConnectionConfig::init();
}

KyString TDlgWsBranchConfig::nameGet() const {
    return edName_->text();
}

void TDlgWsBranchConfig::nameSet(const KyString& name) {
    edName_->setText(name.qt());
}

KyString TDlgWsBranchConfig::descrGet() const {
    return edDescr_->text();
}

void TDlgWsBranchConfig::descrSet(const KyString& descr) {
    edDescr_->setText(descr.qt());
}

bool TDlgWsBranchConfig::autostartGet() const {
    return cbxAutoStart_->isChecked();
}

void TDlgWsBranchConfig::autostartSet(bool on) {
    cbxAutoStart_->setChecked(on);
}

bool TDlgWsBranchConfig::p2pGet() const {
    return cbxP2P_->isChecked();
}

void TDlgWsBranchConfig::p2pSet(bool on) {
    // While the box is disabled, it keeps the checked state that onChannelPaneChanged forced.
    if (cbxP2P_->isEnabled()) cbxP2P_->setChecked(on);
}

// Any class without a "p2p" member only enables the box again and keeps its check as it was. A
// null form changes nothing.
void TDlgWsBranchConfig::onChannelPaneChanged(TFmeReflectedClassConfigForm* form) {
    if (!form) return;
    const KyString className = form->dataSourceGet()->classNameGet();
    if (form->metaclassGet().classHasMember(className, kP2pMember)) {
        cbxP2P_->setChecked(true);
        cbxP2P_->setEnabled(false);
    } else {
        cbxP2P_->setEnabled(true);
    }
}

void TDlgWsBranchConfig::onPaneSizeChanged(TFmeReflectedClassConfigPane* pane, int, int height) {
    const QMargins m = layout()->contentsMargins();
    // Width is the pane's content extent. Height is the button bar plus the branch controls plus
    // the pane's height; for example 40 + 190 + 300 = 530. Each is at least the minimum size less
    // the margins.
    const QSize client(
        std::max(minimumWidth() - m.left() - m.right(), pane->contentsExtentGet().width()),
        std::max(minimumHeight() - m.top() - m.bottom(),
                 buttonBarHeightGet() + branchCtlsHeight_ + height));
    const QSize target = client.grownBy(m);
    // Equal sizes skip both the resize and the repositioning.
    if (target == size()) return;
    resize(target);
    // Only a shown dialog is placed again after it changes size.
    if (isVisible()) KyUtilities::formPositionFix(this);
}
