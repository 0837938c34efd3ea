/*
 * Builds the TQ-470F module on the field-meter base from the live class name and the device's two
 * request numbers, sets its device picture and action pictures, and names its data table; create
 * returns a new module as the generic node-data type.
 */
#include "plugins/tq470f_plg/logic/TDmNodeDataTQ470F.h"

#include "coregui/common/TDmCoreGuiImages.h"

// The base gets one brace list in this order: live class name, 0, the working-mode request, the
// live-reading request.
TDmNodeDataTQ470F::TDmNodeDataTQ470F(TComponent* owner, const KyString& nodeId,
                                     unsigned long devType, unsigned long onlineState,
                                     const KyIntfPtr<KyReflectedClassIntf>& node)
    : TDmNodeDataFieldMeter(owner, nodeId, devType, onlineState, node,
                            {liveClassName, 0, rpcOpmodeGet, rpcLiveGet}) {
    devicePictureSet(imagesFolder);
    // The pictures of the tile's own actions, found by the actions' names.
    TDmCoreGuiImages::listFill(imgsSmall_, {"actActionReset_"}, {16, 24});
}

TDmNodeData* TDmNodeDataTQ470F::create(TComponent* owner, const KyString& nodeId,
                                       unsigned long devType, unsigned long onlineState,
                                       const KyIntfPtr<KyReflectedClassIntf>& node) {
    return new TDmNodeDataTQ470F(owner, nodeId, devType, onlineState, node);
}

KyString TDmNodeDataTQ470F::dtableNameGet() const {
    // A fixed name: no state of the module changes which table its rows go to.
    return "electrostatic";
}
