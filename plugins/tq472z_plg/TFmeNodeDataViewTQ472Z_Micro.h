#pragma once
// The TQ-472Z's line in a hyper-module tile.
#include "coregui/meter/TFmeNodeDataViewMeterMicro.h"

class TFmeNodeDataViewTQ472Z_Micro : public TFmeNodeDataViewMeterMicro {
    Q_OBJECT
public:
    using TFmeNodeDataViewMeterMicro::TFmeNodeDataViewMeterMicro;
    static TFrame* create(TComponent* owner);
};
