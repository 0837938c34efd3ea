#pragma once
// The GUI-side base of device node-data modules: saving the reading with a
// prompt for the session and the tags, and removing or unlinking the module
// after a question. It owns the module's image lists (the state, link and
// command pictures its views show). GUI thread only.
#include "core/workspace/TDmNodeData.h"

class KyImageList;
class TDlgBase;

class TDmNodeDataGui : public TDmNodeData {
    Q_OBJECT
public:
    // The side of the device picture ("icon" of the big list) a view's round icon shows.
    static constexpr int devicePicturePx = 50;

    TDmNodeDataGui(TComponent* owner, const KyString& nodeId, unsigned long devType,
                   unsigned long onlineState, const KyIntfPtr<KyReflectedClassIntf>& node);

    // With no recent session, asks for a new one first; then the save dialog.
    virtual void saveWithPrompt();
    // Opens the save dialog for the session, with the reading shown now.
    void savePrompt(int64_t sessionId);
    // Asks, then removes the node from its branch.
    void removeWithPrompt();
    // Asks, then unlinks the module from its hyper module.
    void hyperLinkResetWithPrompt();

    virtual void onSessionCreatePromptClose(TDlgBase* dlg, int modalResult,
                                            const KyVariant& payload);
    virtual void onModuleDeletePromptClose(TDlgBase* dlg, int modalResult,
                                           const KyVariant& payload);
    virtual void onModuleUnlinkPromptClose(TDlgBase* dlg, int modalResult,
                                           const KyVariant& payload);
    // OK: the edited tags become the module's, then the reading is saved.
    virtual void onDataSaveUserPromptClose(TDlgBase* dlg, int modalResult,
                                           const KyVariant& payload);

    KyImageList* imgsSmall_ = nullptr;
    KyImageList* imgsMed_ = nullptr;
    KyImageList* imgsBig_ = nullptr;

protected:
    // The folder's "icon" becomes the device picture in place of the generic
    // placeholder every module starts with.
    void devicePictureSet(const QString& folder);

private:
    // The save dialog's rows replace the module's tag rows, and are kept.
    void tagsTakeFrom(TDlgBase* dlg);
    void savePromptEnd();
};
