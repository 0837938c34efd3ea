#pragma once
// The MU-01's full working mode: air temperature, humidity, dew point, wet
// bulb, radiant and operative temperature, absolute humidity, air velocity
// and pressure.
#include "plugins/mu01_plg/views/TFmeMuDataView.h"

class TFmeMuDataViewFull : public TFmeMuDataView {
    Q_OBJECT
public:
    explicit TFmeMuDataViewFull(TComponent* owner = nullptr);
};
