/*
 * One row of the branch list: the branch's name and description, with buttons for activate,
 * configure and remove bound to actions. Apart from renaming, it changes nothing itself; it posts
 * WorkspaceRequest events carrying the workspace id and the branch name. Its active state is set
 * from outside through activeSet, which switches the activate image, runs the spinner and disables
 * configure and remove while the branch is active. Configure fills a dialog from the workspace
 * and, on a positive close, posts the settings that changed. Remove asks for confirmation and
 * carries the name in the prompt's payload.
 */
#include "coregui/views/TFmeWorkspaceViewBranchItem.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/app/TDmCore.h"
#include "coregui/common/KyFrameI18n.h"
#include "coregui/shell/TDlgWsBranchConfig.h"
#include "coregui/shell/TDmCoreGui.h"
#include "kycore/KyEventDispatcher.h"
#include "kycore/KyStringI18n.h"
#include "kycore_gui/KyAction.h"
#include "kycore_gui/KyActionList.h"
#include "kycore_gui/KyControl.h"
#include "kycore_gui/KyUtilities.h"
#include "kycore_gui/TDlgUserPrompt.h"
#include "kycore_gui/KyI18nTreeTranslator.h"
#include "widgets/KyBusySpinner.h"

using TrovikEvents::WorkspaceRequest;

namespace {
// Pixels: the row's margin, the side of each square button, and the icon size inside it.
constexpr int kPadding = 4;
constexpr int kButtonSize = 32;
constexpr int kImageSize = 24;

// Every request of this row goes out under the WorkspaceRequest category with its payload.
void requestPost(uint32_t id, const KyVariant& payload) {
    KyEventDispatcher::eventPost(WorkspaceRequest::category, id, payload);
}

// True when compare reports any difference; used to skip posting values left unchanged.
bool differs(const KyString& a, const KyString& b) {
    return a.compare(b) != 0;
}
}  // namespace

// actionsMake must run first, because buttonMake binds each button to an action it creates.
TFmeWorkspaceViewBranchItem::TFmeWorkspaceViewBranchItem(TComponent* owner, QWidget* parent)
    : TFrame(owner, parent) {
    actionsMake();
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    rArea_ = new QFrame(this);
    rArea_->setObjectName("rArea_");
    rArea_->setAttribute(Qt::WA_StyledBackground);
    KyControl::styleLookupSet(rArea_, "branchViewItem");
    root->addWidget(rArea_);
    auto* row = new QHBoxLayout(rArea_);
    row->setContentsMargins(kPadding, kPadding, kPadding, kPadding);

    layContents_ = new QWidget(rArea_);
    layContents_->setObjectName("layContents_");
    auto* texts = new QVBoxLayout(layContents_);
    texts->setContentsMargins(0, 0, 0, 0);
    txtName_ = new QLabel(layContents_);
    txtName_->setObjectName("txtName_");
    KyControl::styleNameSet(txtName_, "name_txt");
    QFont bold = txtName_->font();
    bold.setBold(true);
    txtName_->setFont(bold);
    txtDescr_ = new QLabel(layContents_);
    txtDescr_->setObjectName("txtDescr_");
    KyControl::styleNameSet(txtDescr_, "descr_txt");
    txtDescr_->setWordWrap(true);
    txtDescr_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The labels take rich text, so nameSet and descrSet escape HTML, and a name containing markup
    // shows literally.
    for (QLabel* l : {txtName_, txtDescr_}) l->setTextFormat(Qt::RichText);
    texts->addWidget(txtName_);
    texts->addWidget(txtDescr_, 1);
    row->addWidget(layContents_, 1);

    btnActivate_ = buttonMake(actBranchActivate_);
    btnActivate_->setObjectName("btnActivate_");
    // The spinner is laid over the activate button through a grid layout with 1-pixel margins.
    aniActivity_ = new KyBusySpinner(btnActivate_);
    aniActivity_->setObjectName("aniActivity_");
    (new QGridLayout(btnActivate_))->addWidget(aniActivity_);
    btnActivate_->layout()->setContentsMargins(1, 1, 1, 1);
    btnConfig_ = buttonMake(actBranchConfig_);
    btnConfig_->setObjectName("btnConfig_");
    btnDelete_ = buttonMake(actBranchRemove_);
    btnDelete_->setObjectName("btnDelete_");
    for (QToolButton* b : {btnActivate_, btnConfig_, btnDelete_}) row->addWidget(b);

    rArea_ApplyStyleLookup();
    // Starts inactive: start image, spinner hidden and still, configure and remove enabled.
    activeSet(false);
    KyFrameI18n::bind(this, i18nScope_, {});
}

void TFmeWorkspaceViewBranchItem::actionsMake() {
    acts_ = new KyActionList(this);
    if (DmCoreGui) acts_->imagesSet(DmCoreGui->imgsMed_);
    const auto make = [this](const char* name, const char* text, const char* hint,
                             const char* image) {
        auto* a = new KyAction(acts_, name);
        KyI18nTreeTranslator::textSet(a, "text", text);
        KyI18nTreeTranslator::textSet(a, "hint", hint);
        if (image) a->imageIndexSet(KyUtilities::imageIndexFindByName(acts_->imagesGet(), image));
        return a;
    };
    // No image here: activeSet, called in the constructor, gives it "start" or "stop".
    actBranchActivate_ = make("actBranchActivate_", "Activate branch",
                              "Activate|de-activate workspace branch", nullptr);
    actBranchConfig_ = make("actBranchConfig_", "Configure branch",
                            "Configure workspace branch parameters", "config");
    actBranchRemove_ = make("actBranchRemove_", "Remove branch",
                            "Remove workspace branch. All Data Nodes, associated with this "
                            "branch will be removed as well!",
                            "remove");
    actBranchActivate_->onExecuteSet([this](KyAction*) { actBranchActivate_Execute(); });
    actBranchConfig_->onExecuteSet([this](KyAction*) { actBranchConfig_Execute(); });
    actBranchRemove_->onExecuteSet([this](KyAction*) { actBranchRemove_Execute(); });
    // Configure and remove share one update handler, so both follow active_ together.
    for (KyAction* a : {actBranchConfig_, actBranchRemove_})
        a->onUpdateSet([this](KyAction* sender) { actBranchActs_Update(sender); });
}

QToolButton* TFmeWorkspaceViewBranchItem::buttonMake(KyAction* action) {
    auto* b = new QToolButton(rArea_);
    b->setDefaultAction(action);
    b->setToolButtonStyle(Qt::ToolButtonIconOnly);
    b->setAutoRaise(true);
    b->setFixedSize(kButtonSize, kButtonSize);
    KyControl::styleLookupSet(b, "speedButtonImgOnlyMed");
    KyUtilities::buttonImgStyleTuneup(b, false, kImageSize, kImageSize, Qt::AlignCenter);
    return b;
}

// name_ keeps the raw text that every later request sends; only the label gets the escaped form.
void TFmeWorkspaceViewBranchItem::nameSet(const KyString& name) {
    name_ = name;
    txtName_->setText(name.qt().toHtmlEscaped());
}

void TFmeWorkspaceViewBranchItem::descrSet(const KyString& descr) {
    descr_ = descr;
    txtDescr_->setText(descr.qt().toHtmlEscaped());
}

// acts_->update() reruns the update handlers, so configure and remove turn disabled while active
// and enabled again after.
void TFmeWorkspaceViewBranchItem::activeSet(bool active) {
    active_ = active;
    activateImageSet(active ? "stop" : "start");
    aniActivity_->setVisible(active);
    aniActivity_->animatingSet(active);
    acts_->update();
}

void TFmeWorkspaceViewBranchItem::activateImageSet(const KyString& image) {
    actBranchActivate_->imageIndexSet(KyUtilities::imageIndexFindByName(acts_->imagesGet(), image));
}

void TFmeWorkspaceViewBranchItem::actBranchActs_Update(KyAction* sender) {
    sender->setEnabled(!active_);
}

void TFmeWorkspaceViewBranchItem::actBranchActivate_Execute() {
    // Only the request is posted: active_ stays as it is until activeSet is called from outside.
    requestPost(active_ ? WorkspaceRequest::workspaceRequestBranchDeactivate
                        : WorkspaceRequest::workspaceRequestBranchActivate,
                WorkspaceRequest::payload(DmCore->ws().idGet(), name_));
}

void TFmeWorkspaceViewBranchItem::actBranchConfig_Execute() {
    TDlgWsBranchConfig* dlg = TDlgWsBranchConfig::edit(this);
    dlg->nameSet(name_);
    dlg->descrSet(descr_);
    KyWorkspace& ws = DmCore->ws();
    // The dialog gets an IO master only when the workspace returns an object for this branch.
    const KyVariant master = ws.branchIoMasterGet(name_);
    if (master.isObject()) dlg->masterSet(master.asIntf<KyRpcMasterIntf>());
    // The shown value is kept so that the close handler compares the dialog's result with what the
    // user saw.
    autoStartShown_ = ws.branchAutoStartGet(name_);
    dlg->autostartSet(autoStartShown_);
    dlg->p2pSet(ws.branchP2pGet(name_));
    TDlgBase::showModal(dlg, this, &TFmeWorkspaceViewBranchItem::onBranchEditClose);
}

void TFmeWorkspaceViewBranchItem::onBranchEditClose(TDlgBase* dlg, int modalResult,
                                                    const KyVariant&) {
    auto* d = dynamic_cast<TDlgWsBranchConfig*>(dlg);
    // A cancelled dialog, or one that is not a TDlgWsBranchConfig, leaves everything unchanged.
    if (!TDlgBase::isPositive(modalResult) || !d) return;
    // A setting the channel does not take throws here, before anything changed.
    const KyVariant master(d->configuredMasterGet());
    KyWorkspace& ws = DmCore->ws();
    // Renaming is done directly on the workspace and comes first; nameSet then updates name_, so
    // every request below carries the new name.
    if (differs(d->nameGet(), name_)) {
        ws.branchRename(name_, d->nameGet());
        nameSet(d->nameGet());
    }
    const KyString id = ws.idGet();
    if (differs(d->descrGet(), descr_))
        requestPost(WorkspaceRequest::workspaceRequestBranchDescriptionSet,
                    WorkspaceRequest::payload(id, name_, d->descrGet()));
    // The IO master request is posted on every positive close, changed or not.
    requestPost(WorkspaceRequest::workspaceRequestBranchIoMasterSet,
                WorkspaceRequest::payload(id, name_, master));
    if (d->p2pGet() != p2p_)
        requestPost(WorkspaceRequest::workspaceRequestBranchP2pSet,
                    WorkspaceRequest::payload(id, name_, d->p2pGet()));
    // Compared with the value shown when the dialog opened, not with the workspace's current
    // value.
    if (d->autostartGet() != autoStartShown_)
        requestPost(WorkspaceRequest::workspaceRequestBranchAutoStartSet,
                    WorkspaceRequest::payload(id, name_, d->autostartGet()));
}

void TFmeWorkspaceViewBranchItem::actBranchRemove_Execute() {
    // An existing prompt component found by class name is reused; otherwise a new one is made with
    // this row as its owner.
    auto* dlg = dynamic_cast<TDlgUserPrompt*>(FindComponentByClassName("TDlgUserPrompt"));
    if (!dlg) dlg = new TDlgUserPrompt(this);
    if (DmCoreGui) dlg->imagesSet(DmCoreGui->imgsBig_);
    dlg->imageNameSet("question");
    dlg->captionSet(KyStringI18n::translate("Remove communication branch"));
    dlg->messageSet(KyString::format(
        KyStringI18n::translate("Do you want to delete workspace branch '%s'?"), name_));
    dlg->buttonsSet(TDlgUserPrompt::btnsOkCancel);
    // The name travels in the payload, so the close handler removes the branch named when the
    // prompt opened.
    dlg->payloadSet(KyVariant(name_));
    TDlgBase::showModal(dlg, this, &TFmeWorkspaceViewBranchItem::onBranchRemovePromptClose);
}

void TFmeWorkspaceViewBranchItem::onBranchRemovePromptClose(TDlgBase*, int modalResult,
                                                            const KyVariant& payload) {
    if (!TDlgBase::isPositive(modalResult)) return;
    requestPost(WorkspaceRequest::workspaceRequestBranchRemove,
                WorkspaceRequest::payload(DmCore->ws().idGet(), payload.asString()));
}

// Both labels take their style from rArea_'s style lookup.
void TFmeWorkspaceViewBranchItem::rArea_ApplyStyleLookup() {
    for (QLabel* l : {txtName_, txtDescr_}) KyUtilities::styleApply(l, rArea_, false);
}
