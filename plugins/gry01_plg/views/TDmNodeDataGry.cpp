/*
 * Builds the GRY-01 module over the meter pattern, hands it the GRY-01 logic's factory and adds
 * the action pictures from the family's image folder. create serves the module factory's
 * registration.
 */
#include "plugins/gry01_plg/views/TDmNodeDataGry.h"

TDmNodeDataGry::TDmNodeDataGry(TComponent* owner, const KyString& nodeId, unsigned long devType,
                               unsigned long onlineState,
                               const KyIntfPtr<KyReflectedClassIntf>& node)
    : TDmNodeDataMeter(owner, nodeId, devType, onlineState, node, &L::create) {
    // The names are those of the tile's actions, from data saving through the working modes to the
    // two view modes.
    imagesAdd(familyGet().imagesFolder,
              {"actDataSave_", "actOpmodeBgndTrimSet_", "actOpmodeNormalSet_",
               "actOpmodeAutonomous_", "actNodeFindme_", "actVopmodeIllum_", "actVopmodeLum_"});
}

TDmNodeData* TDmNodeDataGry::create(TComponent* owner, const KyString& nodeId,
                                    unsigned long devType, unsigned long onlineState,
                                    const KyIntfPtr<KyReflectedClassIntf>& node) {
    return new TDmNodeDataGry(owner, nodeId, devType, onlineState, node);
}
