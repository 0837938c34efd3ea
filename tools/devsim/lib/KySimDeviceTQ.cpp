/*
 * Holds the behaviour the TQ meters share. Switching on and the measurementsReset request both
 * restamp resetMs_ and call the family's onMeasurementsReset, so the duration and the extremes
 * restart together. The working mode follows only from the time since switching on.
 */
#include "tools/devsim/lib/KySimDeviceTQ.h"

#include <algorithm>

#include "core/families/TrovikFamilies.h"

using namespace KyRpcProtocol;
using namespace TrovikFamilies;

void KySimExtremes::add(double v) {
    // The first value after a reset sets both ends: reset, add(5), add(3) gives min 3 and max 5. A
    // reset alone keeps the old numbers until the next add.
    min = valid ? std::min(min, v) : v;
    max = valid ? std::max(max, v) : v;
    valid = true;
}

KySimDeviceTQ::KySimDeviceTQ(uint32_t devType, uint32_t serial, uint64_t seed,
                             std::shared_ptr<KySimClock> clock)
    : KySimDevice(devType, serial, seed, std::move(clock)) {}

void KySimDeviceTQ::onPowerOn() {
    resetMs_ = msecGet();
    onMeasurementsReset();
}

uint32_t KySimDeviceTQ::opmodeGet() const {
    // For example, 2999 ms after switching on gives Idle (1) and 3000 ms gives Measuring (2).
    return msecSincePowerOn() < kZeroingMs ? Idle : Measuring;
}

unsigned KySimDeviceTQ::durationGet() const {
    // Counts whole seconds, rounded down: 2999 ms reads as 2.
    return unsigned((msecGet() - resetMs_) / 1000);
}

std::vector<uint32_t> KySimDeviceTQ::numberedListGet() const {
    return {kReqQ47ModeGet, kReqQ47LiveGet};
}

KyStringArray KySimDeviceTQ::namedListGet() const {
    return {kReqMeasurementsReset};
}

KySimAnswer KySimDeviceTQ::onNumbered(uint32_t number, const KyVariant& params) {
    switch (number) {
        case kReqQ47ModeGet:
            return KySimAnswer::ok(opmodeGet());
        case kReqQ47LiveGet:
            return KySimAnswer::ok(liveRecordMake());
        default:
            return KySimAnswer::unknown();
    }
}

KySimAnswer KySimDeviceTQ::onNamed(const KyString& name, const KyVariant& params) {
    if (name == kReqMeasurementsReset) {
        resetMs_ = msecGet();
        onMeasurementsReset();
        return KySimAnswer::ok();
    }
    return KySimAnswer::unknown();
}
