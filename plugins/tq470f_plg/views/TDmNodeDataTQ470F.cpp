/*
 * Builds the TQ-470F module on the shared field-meter base, which gets KyMeterLogicTQ470F::create
 * to make the device logic, and adds the pictures of the save and reset actions from the family's
 * image folder; create returns a new module.
 */
#include "plugins/tq470f_plg/views/TDmNodeDataTQ470F.h"

TDmNodeDataTQ470F::TDmNodeDataTQ470F(TComponent* owner, const KyString& nodeId,
                                     unsigned long devType, unsigned long onlineState,
                                     const KyIntfPtr<KyReflectedClassIntf>& node)
    : TDmNodeDataFieldMeter(owner, nodeId, devType, onlineState, node, &L::create) {
    imagesAdd(familyGet().imagesFolder, {"actDataSave_", "actActionReset_"});
}

TDmNodeData* TDmNodeDataTQ470F::create(TComponent* owner, const KyString& nodeId,
                                       unsigned long devType, unsigned long onlineState,
                                       const KyIntfPtr<KyReflectedClassIntf>& node) {
    return new TDmNodeDataTQ470F(owner, nodeId, devType, onlineState, node);
}
