#pragma once
// The TQ-470F's line in a hyper-module tile.
#include "coregui/meter/TFmeNodeDataViewMeterMicro.h"

class TFmeNodeDataViewTQ470F_Micro : public TFmeNodeDataViewMeterMicro {
    Q_OBJECT
public:
    using TFmeNodeDataViewMeterMicro::TFmeNodeDataViewMeterMicro;
    static TFrame* create(TComponent* owner);
};
