/*
 * Builds the GUI side of a hyper module. The constructor creates the three image lists with the
 * state and action pictures. `edit` and `removeWithPrompt` open modal dialogs whose close
 * callbacks act only on a positive result. Editing fills the dialog from the module. On OK it
 * renames the module first and then copies the dialog's controls back into the module.
 */
#include "coregui/views/TDmHyperModuleGui.h"

#include "coregui/common/KyModuleGui.h"
#include "coregui/shell/TDlgHyperModuleEdit.h"
#include "kycore/KyStringI18n.h"
#include "kycore_gui/TDlgUserPrompt.h"

TDmHyperModuleGui::TDmHyperModuleGui(const KyString& name) : TDmHyperModule(name) {
    const KyModuleGui::Images imgs = KyModuleGui::imagesCreate(
        this, {"stateActive", "stateInactive", "actModuleRemove_", "actModuleActivate_",
               "actModuleDeactivate_", "actDataView_", "actModuleLayout_", "actModuleConfigure_"});
    imgsSmall_ = imgs.small;
    imgsMed_ = imgs.med;
    imgsBig_ = imgs.big;
}

void TDmHyperModuleGui::edit() {
    TDlgHyperModuleEdit* dlg = TDlgHyperModuleEdit::edit(this);
    // A dialog that is already showing is only raised, not refilled, so the user's pending edits
    // stay.
    if (dlg->isVisible()) {
        dlg->raise();
        return;
    }
    dlg->typeSet(typeGet());
    dlg->nameSet(nameGet());
    dlg->moduleToControls(this);
    TDlgBase::showModal(dlg, this, &TDmHyperModuleGui::onHmEditPromptClose);
}

void TDmHyperModuleGui::onHmEditPromptClose(TDlgBase* dlg, int modalResult,
                                            const KyVariant& payload) {
    if (!TDlgBase::isPositive(modalResult)) return;
    // This callback is registered only by `edit` with the hyper-module dialog, which the
    // static_cast relies on.
    auto* hmDlg = static_cast<TDlgHyperModuleEdit*>(dlg);
    nameSet(hmDlg->nameGet());
    hmDlg->controlsToModule(this);
}

void TDmHyperModuleGui::removeWithPrompt() {
    TDlgUserPrompt* dlg = KyModuleGui::questionPrepare(
        this, KyStringI18n::translate("Delete hyper module"),
        KyString::format(KyStringI18n::translate("Do you want to delete hyper module '%s'?"),
                         idGet()));
    TDlgBase::showModal(dlg, this, &TDmHyperModuleGui::onModuleDeletePromptClose);
}

void TDmHyperModuleGui::onModuleDeletePromptClose(TDlgBase* dlg, int modalResult,
                                                  const KyVariant& payload) {
    // Any non-positive result keeps the module.
    if (TDlgBase::isPositive(modalResult)) remove();
}
