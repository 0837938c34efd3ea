/*
 * Implements the RM-05-K module. The meter base gets its live class and three device requests. The
 * working mode picks the data table by its kind. Each reading first updates the mode from its
 * "opmode" and "opmodeModifier" properties, and only then goes to the base, so a kind change
 * rebuilds the tags before the reading is applied.
 */
#include "plugins/rm5k_plg/logic/TDmNodeDataRM5K.h"

TDmNodeDataRM5K::TDmNodeDataRM5K(TComponent* owner, const KyString& nodeId, unsigned long devType,
                                 unsigned long onlineState,
                                 const KyIntfPtr<KyReflectedClassIntf>& node)
    : TDmNodeDataMeter(owner, nodeId, devType, onlineState, node,
                       {liveClassName, rpcOpmodeSet, rpcOpmodeGet, rpcLiveGet}) {
    // The pictures of the tile's actions, looked up by action name in the plug-in's folder.
    imagesAdd(imagesFolder, {"actDataSave_", "actOpmodeIlluminanceSet_", "actOpmodeLuminanceSet_",
                             "actOpmodeNormalSet_", "actOpmodeBgndTrimSet_", "actOpmodeAutonomous_",
                             "actNodeFindme_"});
}

TDmNodeData* TDmNodeDataRM5K::create(TComponent* owner, const KyString& nodeId,
                                     unsigned long devType, unsigned long onlineState,
                                     const KyIntfPtr<KyReflectedClassIntf>& node) {
    return new TDmNodeDataRM5K(owner, nodeId, devType, onlineState, node);
}

KyString TDmNodeDataRM5K::dtableNameGet() const {
    // Only kind 3 selects "luminance". Kinds 2, 0 and 1 all select "illuminance".
    return (opmode_ & kindMask) == kindLuminance ? "luminance" : "illuminance";
}

void TDmNodeDataRM5K::opmodeChanged(uint32_t oldMode) {
    // With mask 0x0F, going from 0x02 to 0x12 changes no kind bits and keeps the tags. Going from
    // 0x12 to 0x13 rebuilds them.
    if ((oldMode ^ opmode_) & kindMask) localTagsPrepare();
}

void TDmNodeDataRM5K::liveObjectSet(const KyIntfPtr<KyReflectedClassIntf>& obj) {
    // Without a node or a reading, the mode is left as it was and the base still gets the call.
    if (nodeGet() && obj) {
        opmodeUpdate(obj->propertyGet("opmode").asUInt32() |
                     obj->propertyGet("opmodeModifier").asUInt32());
    }
    TDmNodeDataMeter::liveObjectSet(obj);
}
