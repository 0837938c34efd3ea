/*
 * Asks the bound module for its working mode as soon as node data is set, and passes every module
 * response on to the base micro view unchanged.
 */
#include "coregui/meter/TFmeNodeDataViewMeterMicro.h"

#include "core/events/TrovikEvents.h"

TFmeNodeDataViewMeterMicro::TFmeNodeDataViewMeterMicro(TComponent* owner)
    : TFmeNodeDataViewMicro(owner) {}

void TFmeNodeDataViewMeterMicro::onNodeDataSet() {
    TDmNodeData* nd = nodeDataGet();
    // Without node data no request is posted.
    if (!nd) return;
    KyVariant none;
    // The query carries an empty payload; any answer comes back later through onDmResponse.
    nd->dmRequestPost(TrovikEvents::ToDmNodeData::toDmNodeDataOpmodeQuery, none);
}

void TFmeNodeDataViewMeterMicro::onDmResponse(unsigned long id,
                                              const std::vector<KyVariant>& payload) {
    TFmeNodeDataViewMicro::onDmResponse(id, payload);
}
