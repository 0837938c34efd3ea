/*
 * Ties the TQ-472Z logic to its family's row; create hands it out as the generic logic type.
 */
#include "plugins/tq472z_plg/logic/KyMeterLogicTQ472Z.h"

#include "core/families/TrovikFamilies.h"

KyMeterLogicTQ472Z::KyMeterLogicTQ472Z(Host& host) : KyMeterLogic(TrovikFamilies::tq472z(), host) {}

std::unique_ptr<KyMeterLogic> KyMeterLogicTQ472Z::create(Host& host) {
    return std::make_unique<KyMeterLogicTQ472Z>(host);
}
