/*
 * Ties a module view to its module: binding names the view after the id, the image lists come from
 * whichever GUI base the module is, and actions are built with their texts set through the
 * translation tree.
 */
#include "coregui/views/KyModuleViewBinding.h"

#include "coregui/views/TDmHyperModuleGui.h"
#include "coregui/views/TDmNodeDataGui.h"
#include "coregui/views/TFmeModuleViewBase.h"
#include "kycore/KyUtilities.h"
#include "kycore_gui/KyActionList.h"
#include "kycore_gui/KyGlyph.h"
#include "kycore_gui/KyI18nTreeTranslator.h"

bool KyModuleViewBinding::moduleSet(TDmModule* module, const KyString& id) {
    // bound_ tells a module that went (its pointer now reads null) from none ever set: null with
    // bound_ true goes on and unbinds, null with bound_ false returns false.
    if (module == module_ && (module || !bound_)) return false;
    module_ = module;
    bound_ = module != nullptr;
    // Unbinding leaves the id and the view's name as they were.
    if (module) idSet(id);
    return true;
}

void KyModuleViewBinding::idSet(const KyString& id) {
    id_ = id;
    view_.setObjectName(KyUtilities::safeStringMake(id).qt());
}

KyModuleGui::Images KyModuleViewBinding::imagesGet() const {
    // Node data is tried before the hyper module; any other module, or none, gives three null
    // lists.
    if (auto* nd = moduleAs<TDmNodeDataGui>()) return {nd->imgsSmall_, nd->imgsMed_, nd->imgsBig_};
    if (auto* hm = moduleAs<TDmHyperModuleGui>())
        return {hm->imgsSmall_, hm->imgsMed_, hm->imgsBig_};
    return {};
}

KyImageList* KyModuleViewBinding::imagesSmallGet() const {
    return imagesGet().small;
}

KyImageList* KyModuleViewBinding::imagesMedGet() const {
    return imagesGet().med;
}

KyImageList* KyModuleViewBinding::imagesBigGet() const {
    return imagesGet().big;
}

void KyModuleViewBinding::imagesShow(std::initializer_list<KyGlyph*> glyphs) const {
    const KyModuleGui::Images images = imagesGet();
    view_.imenu_->imagesSet(images.small);
    view_.imenu_->iconsSet(images.big);
    for (KyGlyph* g : glyphs) g->imagesSet(images.small);
}

KyAction* KyModuleViewBinding::actionMake(KyActionList* acts, const char* name,
                                          const char* category, const char* text, const char* hint,
                                          KyAction::Handler execute, KyAction::Handler update) {
    auto* a = new KyAction(acts, name);
    if (category) KyI18nTreeTranslator::textSet(a, "category", category);
    KyI18nTreeTranslator::textSet(a, "text", text);
    KyI18nTreeTranslator::textSet(a, "hint", hint);
    if (execute) a->onExecuteSet(std::move(execute));
    if (update) {
        // Disabled until the update handler first runs, so the action cannot be used before that
        // handler has set its state.
        a->setEnabled(false);
        a->onUpdateSet(std::move(update));
    }
    return a;
}
