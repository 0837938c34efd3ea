#pragma once
// The GRY-01's line in hyper-module tiles: the meters' line as it is.
#include "coregui/meter/TFmeNodeDataViewMeterMicro.h"

class TFmeNodeDataViewGryMicro : public TFmeNodeDataViewMeterMicro {
    Q_OBJECT
public:
    using TFmeNodeDataViewMeterMicro::TFmeNodeDataViewMeterMicro;
    static TFrame* create(TComponent* owner);
};
