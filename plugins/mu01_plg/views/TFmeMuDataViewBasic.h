#pragma once
// The MU-01's basic working mode: air temperature, humidity, dew point, wet
// bulb, globe temperature, the two WBGT indices and pressure.
#include "plugins/mu01_plg/views/TFmeMuDataView.h"

class TFmeMuDataViewBasic : public TFmeMuDataView {
    Q_OBJECT
public:
    explicit TFmeMuDataViewBasic(TComponent* owner = nullptr);
};
