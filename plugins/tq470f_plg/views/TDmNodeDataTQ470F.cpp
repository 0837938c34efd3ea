#include "plugins/tq470f_plg/views/TDmNodeDataTQ470F.h"

#include "coregui/views/TDmCoreGuiImages.h"

TDmNodeDataTQ470F::TDmNodeDataTQ470F(TComponent* owner, const KyString& nodeId,
                                     unsigned long devType, unsigned long onlineState,
                                     const KyIntfPtr<KyReflectedClassIntf>& node)
    : TDmNodeDataFieldMeter(owner, nodeId, devType, onlineState, node, &L::create) {
    devicePictureSet(familyGet().imagesFolder);
    // The pictures of the tile's own actions, found by the actions' names.
    TDmCoreGuiImages::listFill(imgsSmall_, {"actActionReset_"}, {16, 24});
}

TDmNodeData* TDmNodeDataTQ470F::create(TComponent* owner, const KyString& nodeId,
                                       unsigned long devType, unsigned long onlineState,
                                       const KyIntfPtr<KyReflectedClassIntf>& node) {
    return new TDmNodeDataTQ470F(owner, nodeId, devType, onlineState, node);
}
