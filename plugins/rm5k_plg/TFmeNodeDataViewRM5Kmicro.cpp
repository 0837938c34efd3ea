#include "plugins/rm5k_plg/TFmeNodeDataViewRM5Kmicro.h"

#include "core/events/TrovikEvents.h"

TFrame* TFmeNodeDataViewRM5Kmicro::create(TComponent* owner) {
    return new TFmeNodeDataViewRM5Kmicro(owner);
}

// Asks the module for its working mode once bound; the line shows no mode itself.
void TFmeNodeDataViewRM5Kmicro::nodeDataSet(TDmNodeData* nodeData) {
    TFmeNodeDataViewMicro::nodeDataSet(nodeData);
    if (!nodeData) return;
    KyVariant none;
    nodeData->dmRequestPost(TrovikEvents::ToDmNodeData::toDmNodeDataOpmodeQuery, none);
}
