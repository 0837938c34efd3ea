/*
 * Maps device type numbers to a node of full, micro and reserved view creators, in one
 * function-local static instance. Registering replaces the whole node of a type; the variant form
 * registers the same three creators under each listed type. Unregistering rebuilds every node with
 * the picked creators set to null, then erases the nodes left empty. create finds the node data in
 * the core, picks the creator for its device type and flavour, and binds and translates full and
 * micro frames while a unique_ptr owns them.
 */
#include "coregui/shell/KyNodeDataViewFactory.h"

#include <memory>

#include "core/app/TDmCore.h"
#include "core/workspace/TDmNodeData.h"
#include "coregui/shell/KyModuleViewIntf.h"
#include "kycore/KyException.h"
#include "kycore/KyVariant.h"
#include "kycore_gui/TFrame.h"

KyNodeDataViewFactory* KyNodeDataViewFactory::instanceGet() {
    static KyNodeDataViewFactory instance;
    return &instance;
}

void KyNodeDataViewFactory::registerView(unsigned long devType, KyFrameCreator full,
                                         KyFrameCreator micro, KyFrameCreator reserved) {
    nodes_.insert_or_assign(devType, KyNodeDataViewFactoryNode(full, micro, reserved));
}

void KyNodeDataViewFactory::registerView(const KyVariant& devTypes, KyFrameCreator full,
                                         KyFrameCreator micro, KyFrameCreator reserved) {
    if (!devTypes.isCollection()) {
        // A single value is read as an unsigned 32-bit number; e.g. 7 registers type 7 only.
        registerView((unsigned long)devTypes.asUInt32(), full, micro, reserved);
        return;
    }
    // Each item gets the same three creators; a type listed twice ends with the same node.
    for (size_t i = 0; i < devTypes.count(); ++i)
        registerView((unsigned long)devTypes.item(i).asUInt32(), full, micro, reserved);
}

void KyNodeDataViewFactory::creatorsUnregister(const KyCreatorFilter& gone) {
    const auto kept = [&](KyFrameCreator c) {
        // Null stays null, and a creator the filter picks becomes null, so the node keeps only the
        // others.
        return c && !gone(reinterpret_cast<const void*>(c)) ? c : nullptr;
    };
    using F = KyNodeDataViewFlavour;
    for (auto& [type, n] : nodes_)
        n = KyNodeDataViewFactoryNode(kept(n.creatorGet(F::flavourFull)),
                                      kept(n.creatorGet(F::flavourMicro)),
                                      kept(n.creatorGet(F::flavourReserved)));
    // Only types with no creator left are erased; a type that lost only its micro view keeps the
    // rest.
    std::erase_if(nodes_, [](const auto& entry) { return entry.second.isEmpty(); });
}

const KyNodeDataViewFactoryNode* KyNodeDataViewFactory::nodeGet(unsigned long devType) const {
    auto it = nodes_.find(devType);
    // The pointer is into the map itself, so erasing that type leaves it dangling.
    return it == nodes_.end() ? nullptr : &it->second;
}

namespace {
void bindView(TFrame* frame, TDmNodeData* nd) {
    auto* view = dynamic_cast<KyModuleViewIntf*>(frame);
    // A frame that is no module view, or that refuses this node data, throws; create's unique_ptr
    // then frees it.
    if (!view || !view->moduleBind(nd))
        throw KyException("The view of device type %u is not a node-data view", nd->devTypeGet());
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
    // No node for the type, or no creator for the flavour, gives null.
    KyFrameCreator creator = node ? node->creatorGet(flavour) : nullptr;
    if (!creator) return nullptr;
    std::unique_ptr<TFrame> frame(creator(owner));
    if (!frame) return nullptr;
    // The reserved flavour comes as its creator made it.
    if (flavour != KyNodeDataViewFlavour::flavourReserved) bindView(frame.get(), nd);
    return frame.release();
}
