#pragma once
// What the meters' lines in hyper-module tiles share: once bound, each asks
// its module for the working mode (toDmNodeDataOpmodeQuery); the answer
// (fromDmNodeDataOpmode) shows nothing here. A family derives its micro view from it
// and adds nothing unless its line shows more. GUI thread only.
#include <vector>

#include "coregui/views/TFmeNodeDataViewMicro.h"

class TFmeNodeDataViewMeterMicro : public TFmeNodeDataViewMicro {
    Q_OBJECT
public:
    explicit TFmeNodeDataViewMeterMicro(TComponent* owner = nullptr);

    // With node data: toDmNodeDataOpmodeQuery.
    void onNodeDataSet() override;
    // The working mode (fromDmNodeDataOpmode) shows nothing in the line.
    void onDmResponse(unsigned long id, const std::vector<KyVariant>& payload) override;
};
