/*
 * Builds the GUI side of a device node-data module: its image lists, its device picture, and the
 * prompts for saving, removing and unlinking. Saving runs in steps. `saveWithPrompt` uses the
 * recent session, or first asks for a new one. `savePrompt` captures the reading shown now and
 * opens the save dialog with the tag table in cached-update mode. `onDataSaveUserPromptClose`
 * either cancels the cached tag edits, or copies the dialog's tags in, commits them and saves the
 * captured reading under the session id carried as payload. `savePromptEnd` runs at every exit of
 * that callback to leave cached mode and drop the snapshot.
 */
#include "coregui/views/TDmNodeDataGui.h"

#include "core/app/TDmCore.h"
#include "coregui/common/KyModuleGui.h"
#include "coregui/common/TDmCoreGuiImages.h"
#include "coregui/sessions/TDlgNodeDataSave.h"
#include "coregui/sessions/TDlgSessionEdit.h"
#include "coregui/sessions/TFmeTagsEditor.h"
#include "coregui/shell/TDmCoreGui.h"
#include "db/TFDMemTable.h"
#include "kycore/KyException.h"
#include "kycore/KyReflectedClassContainerDataSource.h"
#include "kycore/KyStringI18n.h"
#include "kycore_gui/TDlgUserPrompt.h"

TDmNodeDataGui::TDmNodeDataGui(TComponent* owner, const KyString& nodeId, unsigned long devType,
                               unsigned long onlineState,
                               const KyIntfPtr<KyReflectedClassIntf>& node)
    : TDmNodeData(owner, nodeId, devType, onlineState, node) {
    const KyModuleGui::Images imgs = KyModuleGui::imagesCreate(
        this, {"stateNotConnected", "stateConnectionStalled", "stateConnected", "linked",
               "actDataLink_", "actDataUnlink_", "actDataView_", "actModuleRemove_",
               "actModuleConfigure_", "actModuleLayout_"});
    imgsSmall_ = imgs.small;
    imgsMed_ = imgs.med;
    imgsBig_ = imgs.big;
}

void TDmNodeDataGui::devicePictureSet(const QString& folder) {
    // Only the big list gets the icon, at `devicePicturePx` (50) square.
    TDmCoreGuiImages::listFill(imgsBig_, {"icon"}, {devicePicturePx}, folder);
}

void TDmNodeDataGui::saveWithPrompt() {
    const int64_t recent = DmCore->recentSessionIdGet(false);
    // -1 means no recent session is known; otherwise the save dialog opens for that session
    // straight away.
    if (recent != -1) {
        savePrompt(recent);
        return;
    }
    // Without the GUI core no session dialog can be shown, so this throws instead of saving.
    if (!DmCoreGui) throw KyException("The GUI core is not there to ask for a session");
    DmCoreGui->sessionCreate(this, [this](TDlgBase* dlg, int result, const KyVariant& payload) {
        onSessionCreatePromptClose(dlg, result, payload);
    });
}

void TDmNodeDataGui::onSessionCreatePromptClose(TDlgBase* dlg, int modalResult,
                                                const KyVariant& payload) {
    if (!TDlgBase::isPositive(modalResult)) return;
    // The id of the session just created becomes the target of the save dialog.
    savePrompt(TDmCoreGui::sessionCreateFrom(static_cast<TDlgSessionEdit*>(dlg)));
}

void TDmNodeDataGui::savePrompt(int64_t sessionId) {
    const KyString dtable = dtableNameGet();
    TDlgNodeDataSave* dlg = TDlgNodeDataSave::create(this, dtable);
    // Open already: the user is still at it; its rows must stay.
    if (dlg->isVisible()) {
        dlg->raise();
        return;
    }
    // The reading shown now is what this prompt saves; it stays with the
    // dialog, so saves made meanwhile (a logger's) store the live reading.
    KyVariant snapshot;
    // A snapshot is taken only from a container data source that has an object; otherwise it stays
    // an empty variant.
    if (auto* live = dynamic_cast<KyReflectedClassContainerDataSource*>(liveDataSourceGet()))
        if (live->objectGet()) snapshot = KyVariant(live->objectGet());
    dlg->snapshotSet(snapshot);
    dlg->captionDefaultSet();
    // A cached session left over from an earlier prompt is cancelled before restarting, so its
    // edits do not carry into this one.
    if (tblTags_->CachedUpdates()) {
        tblTags_->CancelUpdates();
        tblTags_->SetCachedUpdates(false);
    }
    // Cached updates let a cancelled prompt undo every tag edit with `CancelUpdates`.
    tblTags_->SetCachedUpdates(true);
    dlg->tagsEditor_->dataSet(dtable, tblTags_);
    dlg->payloadSet(KyVariant((long long)sessionId));
    TDlgBase::showModal(dlg, this, &TDmNodeDataGui::onDataSaveUserPromptClose);
}

void TDmNodeDataGui::onDataSaveUserPromptClose(TDlgBase* dlg, int modalResult,
                                               const KyVariant& payload) {
    // The guard's destructor calls `savePromptEnd` on every exit, including the returns and the
    // throw below.
    struct End {
        TDmNodeDataGui* self;
        ~End() { self->savePromptEnd(); }
    } end{this};
    auto* saveDlg = dynamic_cast<TDlgNodeDataSave*>(dlg);
    const KyVariant snapshot = saveDlg ? saveDlg->snapshotGet() : KyVariant();
    // The dialog's copy is cleared at once; the local copy is the one that gets saved.
    if (saveDlg) saveDlg->snapshotSet({});
    if (!TDlgBase::isPositive(modalResult)) {
        tblTags_->CancelUpdates();
        return;
    }
    tagsTakeFrom(dlg);
    // The tags are already committed when this throws; only the reading goes unsaved.
    if (!isActive())
        throw KyException("Data of module '%s' was not saved: the device is not online",
                          idEssentialGet());
    // `objectToSave_` is set just before `save` and cleared again by `savePromptEnd`.
    objectToSave_ = snapshot;
    save(payload.asInt64(), nullptr);
}

void TDmNodeDataGui::tagsTakeFrom(TDlgBase* dlg) {
    auto* saveDlg = dynamic_cast<TDlgNodeDataSave*>(dlg);
    if (saveDlg) {
        // The replace-all runs in a batch. On failure the batch is closed and the cached edits are
        // cancelled before the exception is rethrown.
        tblTags_->BeginBatch();
        try {
            tblTags_->EmptyDataSet();
            tblTags_->CopyDataSet(saveDlg->tagsEditor_->tblTags_, coRestart | coAppend);
        } catch (...) {
            tblTags_->EndBatch();
            tblTags_->CancelUpdates();
            throw;
        }
        tblTags_->EndBatch();
    }
    // Commit runs even when the dialog is not a save dialog, keeping whatever cached edits the
    // table already holds.
    tblTags_->CommitUpdates();
}

void TDmNodeDataGui::savePromptEnd() {
    tblTags_->SetCachedUpdates(false);
    objectToSave_ = KyVariant();
}

void TDmNodeDataGui::removeWithPrompt() {
    TDlgUserPrompt* dlg = KyModuleGui::questionPrepare(
        this, KyStringI18n::translate("Delete module"),
        KyString::format(KyStringI18n::translate("Do you want to delete module '%s'?"),
                         idEssentialGet()));
    TDlgBase::showModal(dlg, this, &TDmNodeDataGui::onModuleDeletePromptClose);
}

void TDmNodeDataGui::onModuleDeletePromptClose(TDlgBase* dlg, int modalResult,
                                               const KyVariant& payload) {
    // Any non-positive result keeps the module.
    if (TDlgBase::isPositive(modalResult)) remove();
}

void TDmNodeDataGui::hyperLinkResetWithPrompt() {
    TDlgUserPrompt* dlg = KyModuleGui::questionPrepare(
        this, KyStringI18n::translate("Unlink module"),
        KyString::format(
            KyStringI18n::translate("Do you want to unlink module '%s' from hypermodule?"),
            idGet()));
    TDlgBase::showModal(dlg, this, &TDmNodeDataGui::onModuleUnlinkPromptClose);
}

void TDmNodeDataGui::onModuleUnlinkPromptClose(TDlgBase* dlg, int modalResult,
                                               const KyVariant& payload) {
    // Any non-positive result keeps the link.
    if (TDlgBase::isPositive(modalResult)) hyperLinkReset();
}
