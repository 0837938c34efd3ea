/*
 * Turns device answers into the logic's stored working mode and live reading, and hands each
 * change on to the Host in a fixed order. An answer is matched to a family request by the number
 * in the request that caused it.
 */
#include "core/meter/KyMeterLogic.h"

#include "core/events/TrovikEvents.h"
#include "kycore/KyClassInfo.h"

using TrovikEvents::FromDevice;

KyMeterLogic::KyMeterLogic(const KyDeviceFamily& family, Host& host)
    : host_(host), family_(family), liveClass_(family.liveClasses.at(0)) {}

KyString KyMeterLogic::dtableNameGet() const {
    return family_.dtable.tableOf(opmode_, viewMode_);
}

void KyMeterLogic::responseInterpret(const KyVariant& request, const KyVariant& response) {
    // A failed answer, a request whose first item is not a number, and request number 0 all leave
    // the state as it was.
    if (!FromDevice::isOk(response)) return;
    const KyVariant number = TrovikEvents::itemOf(request, 0);
    if (!number.isNumeric()) return;
    const uint32_t n = number.asUInt32();
    if (n == 0) return;
    const KyVariant value = FromDevice::valueOf(response);
    if (n == family_.rpcOpmodeGet) {
        opmodeUpdate(value.asUInt32());
    } else if (n == family_.rpcLiveGet) {
        // A value that is not an object empties the live source through a null pointer.
        liveObjectSet(value.isObject() ? value.asIntf<KyReflectedClassIntf>()
                                       : KyIntfPtr<KyReflectedClassIntf>());
    }
}

void KyMeterLogic::opmodeUpdate(uint32_t mode) {
    if (mode == opmode_) return;
    const uint32_t old = opmode_;
    // The mode is stored before opmodeChanged runs, so a derived family sees the new mode through
    // opmodeGet() and the old one as the argument. The stale reading is cleared only after that,
    // and the views are told last.
    opmode_ = mode;
    opmodeChanged(old);
    liveObjectSet({});
    host_.opmodeAnnounce();
}

void KyMeterLogic::viewModeSet(uint32_t mode) {
    viewMode_ = mode;
    host_.localTagsRebuild();
    host_.viewModeAnnounce();
}

void KyMeterLogic::liveObjectSet(const KyIntfPtr<KyReflectedClassIntf>& obj) {
    host_.liveSourceObjectSet(obj);
}

void KyMeterLogic::liveClassReplace(const KyIntfPtr<KyReflectedClassIntf>& obj) {
    // obj must not be null, because its class name is read before the host gets it.
    liveClass_ = obj->classInfoGet().nameGet();
    host_.liveSourceReplace(obj);
}
