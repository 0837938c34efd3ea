/*
 * Builds the full-mode data view's column from nine cells, tA_ through p_, in order.
 */
#include "plugins/mu01_plg/views/TFmeMuDataViewFull.h"

TFmeMuDataViewFull::TFmeMuDataViewFull(TComponent* owner)
    : TFmeMuDataView(owner, "FmeMuDataViewFull",
                     {"tA_", "rH_", "tD_", "tW_", "tR_", "t0_", "w_", "u_", "p_"}) {}
