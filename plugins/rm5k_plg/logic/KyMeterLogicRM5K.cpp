/*
 * Reads RM-05-K answers through the meter logic. The mode is taken from each reading, and a change
 * of kind rebuilds the host's local tags.
 */
#include "plugins/rm5k_plg/logic/KyMeterLogicRM5K.h"

#include "core/families/TrovikFamilies.h"

KyMeterLogicRM5K::KyMeterLogicRM5K(Host& host) : KyMeterLogic(TrovikFamilies::rm5k(), host) {}

std::unique_ptr<KyMeterLogic> KyMeterLogicRM5K::create(Host& host) {
    return std::make_unique<KyMeterLogicRM5K>(host);
}

void KyMeterLogicRM5K::opmodeChanged(uint32_t oldMode) {
    // XOR keeps only the bits that changed, so only a change inside kindMask rebuilds. A change of
    // modifier bits alone does not.
    if ((oldMode ^ opmodeGet()) & kindMask) host_.localTagsRebuild();
}

void KyMeterLogicRM5K::liveObjectSet(const KyIntfPtr<KyReflectedClassIntf>& obj) {
    // The mode is updated before the base takes the reading, so the reading is handled under the
    // mode it carries.
    if (host_.hasNode() && obj)
        opmodeUpdate(obj->propertyGet("opmode").asUInt32() |
                     obj->propertyGet("opmodeModifier").asUInt32());
    KyMeterLogic::liveObjectSet(obj);
}
