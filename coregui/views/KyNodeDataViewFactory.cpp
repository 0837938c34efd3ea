/*
 * Keeps one process-wide table from device type to the view creators registered for it, and builds
 * node-data views from it. registerView fills the table, typesForget drops types whose creators
 * the caller picks, and create finds the node in the core, runs the creator for the flavour and
 * binds the new frame to the node.
 */
#include "coregui/views/KyNodeDataViewFactory.h"

#include <memory>

#include "core/app/TDmCore.h"
#include "coregui/views/TFmeNodeDataView.h"
#include "coregui/views/TFmeNodeDataViewMicro.h"
#include "kycore/KyException.h"
#include "kycore/KyVariant.h"

KyNodeDataViewFactory* KyNodeDataViewFactory::instanceGet() {
    // Built on the first call and shared by every caller after.
    static KyNodeDataViewFactory instance;
    return &instance;
}

void KyNodeDataViewFactory::registerView(unsigned long devType, KyFrameCreator full,
                                         KyFrameCreator micro, KyFrameCreator reserved) {
    // A later registration for the same type replaces all three creators.
    nodes_.insert_or_assign(devType, KyNodeDataViewFactoryNode(full, micro, reserved));
}

void KyNodeDataViewFactory::registerView(const KyVariant& devTypes, KyFrameCreator full,
                                         KyFrameCreator micro, KyFrameCreator reserved) {
    // A single value is one type; a collection such as [3, 7] registers both types with the same
    // creators.
    if (!devTypes.isCollection()) {
        registerView((unsigned long)devTypes.asUInt32(), full, micro, reserved);
        return;
    }
    for (size_t i = 0; i < devTypes.count(); ++i)
        registerView((unsigned long)devTypes.item(i).asUInt32(), full, micro, reserved);
}

void KyNodeDataViewFactory::typesForget(const std::function<bool(KyFrameCreator)>& gone) {
    // A type goes whole once any of its set creators is picked, even if others are not.
    std::erase_if(nodes_, [&](const auto& type) { return type.second.hasCreator(gone); });
}

const KyNodeDataViewFactoryNode* KyNodeDataViewFactory::nodeGet(unsigned long devType) const {
    auto it = nodes_.find(devType);
    return it == nodes_.end() ? nullptr : &it->second;
}

namespace {
template <class View>
void bindView(TFrame* frame, TDmNodeData* nd) {
    auto* view = dynamic_cast<View*>(frame);
    if (!view)
        throw KyException("The view of device type %u is not a node-data view", nd->devTypeGet());
    view->nodeDataSet(nd);
    view->i18nInit();
}
}  // namespace

TFrame* KyNodeDataViewFactory::create(TComponent* owner, const KyString& nodeId,
                                      KyNodeDataViewFlavour flavour) {
    // The module may have been closed while the event that asks for its view
    // was still queued.
    TDmNodeData* nd = DmCore ? DmCore->nodeDataGet(nodeId) : nullptr;
    if (!nd) return nullptr;
    const KyNodeDataViewFactoryNode* node = nodeGet(nd->devTypeGet());
    KyFrameCreator creator = node ? node->creatorGet(flavour) : nullptr;
    if (!creator) return nullptr;
    // Held in unique_ptr so the frame is deleted when bindView throws; released only once bound.
    std::unique_ptr<TFrame> frame(creator(owner));
    if (!frame) return nullptr;
    // A reserved-flavour frame is returned without being bound to the node.
    if (flavour == KyNodeDataViewFlavour::flavourFull)
        bindView<TFmeNodeDataView>(frame.get(), nd);
    else if (flavour == KyNodeDataViewFlavour::flavourMicro)
        bindView<TFmeNodeDataViewMicro>(frame.get(), nd);
    return frame.release();
}
