/*
 * Keeps two maps from type name to frame creator, one for module views and one for parameter
 * panes, in a single function-local static instance. Registering replaces any creator of the same
 * type; unregistering erases the entries whose creator address the filter picks. Both create
 * methods look up a creator, call it and hold the frame in a unique_ptr while they check its kind
 * with dynamic_cast and call i18nInit, releasing it to the caller only after every check, so a
 * thrown exception frees the frame.
 */
#include "coregui/shell/KyHyperModuleViewFactory.h"

#include <memory>

#include "core/app/TDmCore.h"
#include "core/workspace/TDmHyperModule.h"
#include "coregui/shell/KyModuleViewIntf.h"
#include "coregui/shell/TFmeHyperModuleConfigPane.h"
#include "kycore/KyException.h"
#include "kycore_gui/TFrame.h"

KyHyperModuleViewFactory* KyHyperModuleViewFactory::instanceGet() {
    static KyHyperModuleViewFactory instance;
    return &instance;
}

void KyHyperModuleViewFactory::viewRegister(const KyString& type, KyFrameCreator creator) {
    views_.insert_or_assign(type, creator);
}

void KyHyperModuleViewFactory::configRegister(const KyString& type, KyFrameCreator creator) {
    panes_.insert_or_assign(type, creator);
}

void KyHyperModuleViewFactory::creatorsUnregister(const KyCreatorFilter& gone) {
    const auto picked = [&](const auto& entry) {
        // The creator's function address is what the filter tests for the image that holds it.
        return gone(reinterpret_cast<const void*>(entry.second));
    };
    std::erase_if(views_, picked);
    std::erase_if(panes_, picked);
}

namespace {
KyFrameCreator creatorFind(const auto& map, const KyString& type) {
    auto it = map.find(type);
    // A type never registered gives null, which the create methods pass on as no frame.
    return it == map.end() ? nullptr : it->second;
}

[[noreturn]] void wrongKind(const KyString& type) {
    throw KyException("The frame made for hyper module type '%s' is of a wrong kind", type);
}

// The frame as T, or an error naming the type: the frame is freed by the caller.
template <class T>
T* frameAs(TFrame* frame, const KyString& type) {
    auto* t = dynamic_cast<T*>(frame);
    if (!t) wrongKind(type);
    return t;
}
}  // namespace

TFrame* KyHyperModuleViewFactory::create(TComponent* owner, const KyString& hmId) {
    TDmHyperModule* hm = DmCore ? DmCore->hyperModuleGet(hmId) : nullptr;
    // No core, or no module with that id: null, before any creator is called.
    if (!hm) return nullptr;
    KyFrameCreator creator = creatorFind(views_, hm->typeGet());
    if (!creator) return nullptr;
    std::unique_ptr<TFrame> frame(creator(owner));
    // A creator may return null; that is passed on as null.
    if (!frame) return nullptr;
    auto* view = frameAs<KyModuleViewIntf>(frame.get(), hm->typeGet());
    // A view that refuses the module is reported like a frame of the wrong class; the unique_ptr
    // frees the frame as the exception leaves.
    if (!view->moduleBind(hm)) wrongKind(hm->typeGet());
    view->i18nInit();
    return frame.release();
}

TFrame* KyHyperModuleViewFactory::configPaneCreate(TComponent* owner, const KyString& type) {
    KyFrameCreator creator = creatorFind(panes_, type);
    if (!creator) return nullptr;
    std::unique_ptr<TFrame> frame(creator(owner));
    if (!frame) return nullptr;
    // The pane is checked and translated but not bound; the dialog fills it later through
    // moduleToControls.
    frameAs<TFmeHyperModuleConfigPane>(frame.get(), type)->i18nInit();
    return frame.release();
}
