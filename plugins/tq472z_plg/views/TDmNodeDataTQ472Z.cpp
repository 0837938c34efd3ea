/*
 * Builds the TQ-472Z module on the shared field-meter base, which gets KyMeterLogicTQ472Z::create
 * to make the device logic, and loads the pictures of the save, mode, reset and background actions
 * from the family's image folder; create is what the plug-in registers.
 */
#include "plugins/tq472z_plg/views/TDmNodeDataTQ472Z.h"

TDmNodeDataTQ472Z::TDmNodeDataTQ472Z(TComponent* owner, const KyString& nodeId,
                                     unsigned long devType, unsigned long onlineState,
                                     const KyIntfPtr<KyReflectedClassIntf>& node)
    : TDmNodeDataFieldMeter(owner, nodeId, devType, onlineState, node, &L::create) {
    imagesAdd(familyGet().imagesFolder,
              {"actDataSave_", "actModeConstGeo_", "actMode50Hz_", "actActionReset_",
               "actActionBgndSave_", "actActionBgndReset_"});
}

TDmNodeData* TDmNodeDataTQ472Z::create(TComponent* owner, const KyString& nodeId,
                                       unsigned long devType, unsigned long onlineState,
                                       const KyIntfPtr<KyReflectedClassIntf>& node) {
    return new TDmNodeDataTQ472Z(owner, nodeId, devType, onlineState, node);
}
