/*
 * Creates the TQ-470F meter logic on its family, with no mode handling of its own.
 */
#include "plugins/tq470f_plg/logic/KyMeterLogicTQ470F.h"

#include "core/families/TrovikFamilies.h"

KyMeterLogicTQ470F::KyMeterLogicTQ470F(Host& host) : KyMeterLogic(TrovikFamilies::tq470f(), host) {}

std::unique_ptr<KyMeterLogic> KyMeterLogicTQ470F::create(Host& host) {
    return std::make_unique<KyMeterLogicTQ470F>(host);
}
