#pragma once
// The MU-01's line in a hyper-module tile.
#include "coregui/meter/TFmeNodeDataViewMeterMicro.h"

class TFmeNodeDataViewMuMicro : public TFmeNodeDataViewMeterMicro {
    Q_OBJECT
public:
    using TFmeNodeDataViewMeterMicro::TFmeNodeDataViewMeterMicro;
    static TFrame* create(TComponent* owner);
};
