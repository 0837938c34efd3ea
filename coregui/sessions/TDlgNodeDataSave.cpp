/*
 * Builds the save dialog's tags group around a tags editor and hands out one dialog per owner.
 * create finds one among the owner's components or makes it, and refills its editor only while the
 * dialog is closed.
 */
#include "coregui/sessions/TDlgNodeDataSave.h"

#include <QGroupBox>
#include <QVBoxLayout>

#include "core/workspace/TDmNodeData.h"
#include "coregui/sessions/TFmeTagsEditor.h"
#include "kycore/KyStringI18n.h"

namespace {
constexpr int kClientWidth = 530;
constexpr int kClientHeight = 320;
}  // namespace

TDlgNodeDataSave::TDlgNodeDataSave(TComponent* owner)
    : TDlgBase(owner), nodeData_(dynamic_cast<TDmNodeData*>(owner)) {
    gbxTags_ = new QGroupBox("Data node tags:", layContents_);
    gbxTags_->setObjectName("gbxTags_");
    auto* box = new QVBoxLayout(gbxTags_);
    box->setContentsMargins(6, 20, 6, 6);
    tagsEditor_ = new TFmeTagsEditor(this);
    tagsEditor_->nameSet("tagsEditor_");
    tagsEditor_->parentSet(gbxTags_);
    box->addWidget(tagsEditor_);
    contentsLayoutGet()->addWidget(gbxTags_, 1);
    clientSizeDesignSet(kClientWidth, kClientHeight);
    captionDefaultSet();
}

void TDlgNodeDataSave::captionDefaultSet() {
    captionSet(KyStringI18n::translate("Save data"));
}

TDlgNodeDataSave* TDlgNodeDataSave::create(TComponent* owner, const KyString& dtable) {
    auto* dlg = dynamic_cast<TDlgNodeDataSave*>(
        owner ? owner->FindComponentByClassName("TDlgNodeDataSave") : nullptr);
    if (!dlg) dlg = new TDlgNodeDataSave(owner);
    // An open dialog keeps the rows the user is editing.
    if (!dlg->isVisible()) dlg->tagsEditor_->dataSet(dtable, nullptr);
    return dlg;
}

void TDlgNodeDataSave::i18nInit() {
    // The embedded editor sets up its translation before the dialog's own.
    tagsEditor_->i18nInit();
    TDlgBase::i18nInit();
}
