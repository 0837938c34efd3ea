#pragma once
// The RM-05-K's line in a hyper-module tile.
#include "coregui/meter/TFmeNodeDataViewMeterMicro.h"

class TFmeNodeDataViewRM5Kmicro : public TFmeNodeDataViewMeterMicro {
    Q_OBJECT
public:
    using TFmeNodeDataViewMeterMicro::TFmeNodeDataViewMeterMicro;
    static TFrame* create(TComponent* owner);
};
