/*
 * Builds a module's three named image lists and prepares one reusable OK/Cancel question dialog
 * per owning component.
 */
#include "coregui/common/KyModuleGui.h"

#include "coregui/common/TDmCoreGuiImages.h"
#include "kycore_gui/KyImageList.h"
#include "kycore_gui/KyUtilities.h"
#include "kycore_gui/TDlgUserPrompt.h"

namespace KyModuleGui {

namespace {
KyImageList* listMake(TComponent* module, const char* name) {
    auto* list = new KyImageList(module);
    list->nameSet(name);
    return list;
}
}  // namespace

Images imagesCreate(TComponent* module, const std::vector<const char*>& smallNames) {
    Images imgs{listMake(module, "imgsSmall_"), listMake(module, "imgsMed_"),
                listMake(module, "imgsBig_")};
    // Copying first puts menu and layout ahead of the module's own pictures; without the GUI
    // core's small list they are skipped.
    if (const KyImageList* core = TDmCoreGuiImages::smallGet()) {
        for (const char* name : {"menu", "layout"})
            KyUtilities::imageListItemCopyByName(core, imgs.small, name);
    }
    // Small pictures are rendered at 16 and 24 pixels and registered at 16; the med list stays
    // empty here.
    TDmCoreGuiImages::listFill(imgs.small, smallNames, {16, 24});
    TDmCoreGuiImages::listFill(imgs.big, {"icon"}, {48});
    return imgs;
}

TDlgUserPrompt* questionPrepare(TComponent* owner, const KyString& caption,
                                const KyString& message) {
    // Looked up among the owner's components by class name, so repeated questions reuse one
    // dialog.
    auto* dlg = dynamic_cast<TDlgUserPrompt*>(owner->FindComponentByClassName("TDlgUserPrompt"));
    if (!dlg) dlg = new TDlgUserPrompt(owner);
    dlg->imagesSet(TDmCoreGuiImages::bigGet());
    dlg->imageNameSet("question");
    dlg->buttonsSet(TDlgUserPrompt::btnsOkCancel);
    dlg->captionSet(caption);
    dlg->messageSet(message);
    return dlg;
}

}  // namespace KyModuleGui
