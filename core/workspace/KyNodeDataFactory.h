#pragma once
// The process-wide table of node-data creators by device type: device
// plug-ins register the creators of their modules, and the core asks for a
// prepared module whenever a node joins. Types nobody registered get the
// plain TDmNodeData. GUI thread only.
#include <functional>
#include <map>

#include "kycore/KyReflectedClassIntf.h"

class TComponent;
class TDmNodeData;

using KyNodeDataCreator = TDmNodeData* (*)(TComponent* owner, const KyString& nodeId,
                                           unsigned long devType, unsigned long onlineState,
                                           const KyIntfPtr<KyReflectedClassIntf>& node);

class KyNodeDataFactory {
public:
    KyNodeDataFactory() = default;

    static KyNodeDataFactory* instanceGet();
    // The type's creator becomes `creator`; a later registration replaces.
    static void registerDmNodeData(unsigned long devType, KyNodeDataCreator creator);
    // One type number, or a collection of them.
    static void registerDmNodeData(const KyVariant& devTypes, KyNodeDataCreator creator);
    // Forgets every type whose creator `gone` picks, as a plug-in that closes
    // takes its types along: its creators would point into unmapped code.
    static void typesForget(const std::function<bool(KyNodeDataCreator)>& gone);
    // The creator a device type gets: its registered one or TDmNodeData::create.
    static KyNodeDataCreator creatorGet(unsigned long devType);
    // A module for the node object held by `node` (its "devType" picks the
    // creator, its "onlineState" is applied), with its local tags and
    // translations prepared; the caller owns it. A failing preparation
    // destroys the module and the exception goes on.
    static TDmNodeData* create(TComponent* owner, const KyString& nodeId, const KyVariant& node);

private:
    std::map<unsigned long, KyNodeDataCreator> creators_;
};
