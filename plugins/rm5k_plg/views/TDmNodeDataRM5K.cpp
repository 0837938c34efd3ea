/*
 * Builds the RM-05-K module on the meter pattern: the logic factory does the mode handling, and
 * the constructor adds the action pictures.
 */
#include "plugins/rm5k_plg/views/TDmNodeDataRM5K.h"

TDmNodeDataRM5K::TDmNodeDataRM5K(TComponent* owner, const KyString& nodeId, unsigned long devType,
                                 unsigned long onlineState,
                                 const KyIntfPtr<KyReflectedClassIntf>& node)
    : TDmNodeDataMeter(owner, nodeId, devType, onlineState, node, &L::create) {
    // The folder comes from the RM-05-K family rather than a constant of this class.
    imagesAdd(
        familyGet().imagesFolder,
        {"actDataSave_", "actOpmodeIlluminanceSet_", "actOpmodeLuminanceSet_",
         "actOpmodeNormalSet_", "actOpmodeBgndTrimSet_", "actOpmodeAutonomous_", "actNodeFindme_"});
}

TDmNodeData* TDmNodeDataRM5K::create(TComponent* owner, const KyString& nodeId,
                                     unsigned long devType, unsigned long onlineState,
                                     const KyIntfPtr<KyReflectedClassIntf>& node) {
    return new TDmNodeDataRM5K(owner, nodeId, devType, onlineState, node);
}
