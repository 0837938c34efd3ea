/*
 * Builds an MU-01 module over the shared meter base, passing it the MU-01 logic factory and adding
 * the family's images for four actions. Polling is narrowed to the regular timer: each call sets
 * the regular timer to the given state and forces the rare one off.
 */
#include "plugins/mu01_plg/views/TDmNodeDataMu.h"

#include "kycore/TTimer.h"

TDmNodeDataMu::TDmNodeDataMu(TComponent* owner, const KyString& nodeId, unsigned long devType,
                             unsigned long onlineState, const KyIntfPtr<KyReflectedClassIntf>& node)
    : TDmNodeDataMeter(owner, nodeId, devType, onlineState, node, &L::create) {
    imagesAdd(familyGet().imagesFolder,
              {"actDataSave_", "actConfigLayout_", "actOpmodeBasicSet_", "actOpmodeFullSet_"});
}

TDmNodeData* TDmNodeDataMu::create(TComponent* owner, const KyString& nodeId, unsigned long devType,
                                   unsigned long onlineState,
                                   const KyIntfPtr<KyReflectedClassIntf>& node) {
    return new TDmNodeDataMu(owner, nodeId, devType, onlineState, node);
}

void TDmNodeDataMu::requestsAllow(bool allow) {
    tmrRequestRegular_->enabledSet(allow);
    tmrRequestRare_->enabledSet(false);
}
