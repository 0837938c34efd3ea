/*
 * Builds the TQ-472Z module on the field-meter base from the live class, the two request numbers
 * and a trailing true, and sets its device and action pictures. It picks its data table from the
 * current view mode on each call.
 */
#include "plugins/tq472z_plg/logic/TDmNodeDataTQ472Z.h"

#include "coregui/common/TDmCoreGuiImages.h"

TDmNodeDataTQ472Z::TDmNodeDataTQ472Z(TComponent* owner, const KyString& nodeId,
                                     unsigned long devType, unsigned long onlineState,
                                     const KyIntfPtr<KyReflectedClassIntf>& node)
    : TDmNodeDataFieldMeter(owner, nodeId, devType, onlineState, node,
                            {liveClassName, 0, rpcOpmodeGet, rpcLiveGet, true}) {
    devicePictureSet(imagesFolder);
    // The pictures of the tile's own actions, found by the actions' names.
    TDmCoreGuiImages::listFill(imgsSmall_,
                               {"actModeConstGeo_", "actMode50Hz_", "actActionReset_",
                                "actActionBgndSave_", "actActionBgndReset_"},
                               {16, 24});
}

TDmNodeData* TDmNodeDataTQ472Z::create(TComponent* owner, const KyString& nodeId,
                                       unsigned long devType, unsigned long onlineState,
                                       const KyIntfPtr<KyReflectedClassIntf>& node) {
    return new TDmNodeDataTQ472Z(owner, nodeId, devType, onlineState, node);
}

KyString TDmNodeDataTQ472Z::dtableNameGet() const {
    // Mode 1 gives "magnetic_alt"; mode 0, and any other value, gives "magnetic_const".
    return viewMode_ == viewMode50Hz ? "magnetic_alt" : "magnetic_const";
}
