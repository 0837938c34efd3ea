/*
 * Keeps the process-wide map from device type to node-data creator. create() reads the node's
 * device type and online state, builds the module through the creator found for that type, and
 * prepares it in order: initial state, local tags, then translations. Any failure discards the
 * module and rethrows.
 */
#include "core/workspace/KyNodeDataFactory.h"

#include "core/workspace/TDmNodeData.h"
#include "kycore/KyException.h"

KyNodeDataFactory* KyNodeDataFactory::instanceGet() {
    static KyNodeDataFactory factory;
    return &factory;
}

void KyNodeDataFactory::registerDmNodeData(unsigned long devType, KyNodeDataCreator creator) {
    // operator[] overwrites an existing entry, so the latest registration for a type wins, unlike
    // the hyper-module factory.
    instanceGet()->creators_[devType] = creator;
}

void KyNodeDataFactory::registerDmNodeData(const KyVariant& devTypes, KyNodeDataCreator creator) {
    // A value that is not a collection counts as one type number. A collection such as {1, 40001}
    // registers the same creator for each item.
    if (!devTypes.isCollection()) {
        registerDmNodeData((unsigned long)devTypes.asUInt32(), creator);
        return;
    }
    for (size_t i = 0; i < devTypes.count(); ++i)
        registerDmNodeData((unsigned long)devTypes.item(i).asUInt32(), creator);
}

void KyNodeDataFactory::typesForget(const std::function<bool(KyNodeDataCreator)>& gone) {
    // The filter sees only the creator, so every type that points to a closing plug-in's creator
    // is removed together.
    std::erase_if(instanceGet()->creators_, [&](const auto& type) { return gone(type.second); });
}

KyNodeDataCreator KyNodeDataFactory::creatorGet(unsigned long devType) {
    const auto& creators = instanceGet()->creators_;
    const auto it = creators.find(devType);
    // An unregistered type falls back to the plain creator, so a module is always produced for any
    // device type.
    return it == creators.end() ? &TDmNodeData::create : it->second;
}

TDmNodeData* KyNodeDataFactory::create(TComponent* owner, const KyString& nodeId,
                                       const KyVariant& node) {
    const auto obj = node.asExistingObject().query<KyReflectedClassIntf>();
    // A node that holds no reflected object is refused before any creator runs.
    if (!obj) throw KyException("The node '%s' is no reflected object", nodeId);
    const unsigned long devType = obj->propertyGet("devType").asUInt32();
    const unsigned long onlineState = obj->propertyGet("onlineState").asUInt32();
    TDmNodeData* module = creatorGet(devType)(owner, nodeId, devType, onlineState, obj);
    try {
        module->initialStateApply();
        module->localTagsPrepare();
        module->i18nInit();
    } catch (...) {
        // Never announced, so it goes without a removal response.
        TDmNodeData::discard(module);
        throw;
    }
    return module;
}
