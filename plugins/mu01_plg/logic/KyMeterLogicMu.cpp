/*
 * Binds the shared meter logic to the MU-01 family row; the module passes create as its logic
 * factory.
 */
#include "plugins/mu01_plg/logic/KyMeterLogicMu.h"

#include "core/families/TrovikFamilies.h"

KyMeterLogicMu::KyMeterLogicMu(Host& host) : KyMeterLogic(TrovikFamilies::mu01(), host) {}

std::unique_ptr<KyMeterLogic> KyMeterLogicMu::create(Host& host) {
    return std::make_unique<KyMeterLogicMu>(host);
}
