/*
 * Builds the GRY-01's meter logic. A reading of a new class replaces the live source, and the
 * family's second live class switches the view mode to illuminance before the host is told.
 */
#include "plugins/gry01_plg/logic/KyMeterLogicGry.h"

#include "core/families/TrovikFamilies.h"
#include "kycore/KyClassInfo.h"

KyMeterLogicGry::KyMeterLogicGry(Host& host) : KyMeterLogic(TrovikFamilies::gry01(), host) {}

std::unique_ptr<KyMeterLogic> KyMeterLogicGry::create(Host& host) {
    return std::make_unique<KyMeterLogicGry>(host);
}

void KyMeterLogicGry::liveObjectSet(const KyIntfPtr<KyReflectedClassIntf>& obj) {
    if (!obj || obj->classInfoGet().nameGet() == liveClassNameGet()) {
        KyMeterLogic::liveObjectSet(obj);
        return;
    }
    liveClassReplace(obj);
    // The view mode is set before the announcement, so it is already illuminance when the host
    // hears of the new class.
    if (liveClassNameGet() == familyGet().liveClasses.at(1)) viewModeSet(viewModeIlluminance);
    host_.liveClassAnnounce();
}
