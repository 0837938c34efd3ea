/*
 * Builds the basic-mode data view's column from eight cells, tA_ through p_, in order.
 */
#include "plugins/mu01_plg/views/TFmeMuDataViewBasic.h"

TFmeMuDataViewBasic::TFmeMuDataViewBasic(TComponent* owner)
    : TFmeMuDataView(owner, "FmeMuDataViewBasic",
                     {"tA_", "rH_", "tD_", "tW_", "tG_", "wBgt_", "wBgts_", "p_"}) {}
