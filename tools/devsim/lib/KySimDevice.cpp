/*
 * Gives each simulated instrument what all families share: identity and capability records, a
 * battery that drains with time since power-on, and request dispatch that answers find-me and
 * power status before handing other requests to the family's onNumbered. Each device keeps its own
 * state, but the shared clock supplies every time, so a manual clock holds battery drain and
 * family countdowns still until it is advanced.
 */
#include "tools/devsim/lib/KySimDevice.h"

#include <algorithm>

#include "core/families/TrovikFamilies.h"

using namespace KyRpcProtocol;
using namespace TrovikFamilies;

namespace {
// A battery loses one percent every ten minutes of use.
constexpr double kBatteryMsPerPercent = 600000;
}  // namespace

// Zero means no fault. A positive count is used up one reply at a time. -1 never changes and so
// hits every reply. Example: with corruptNext 2 this returns true, true, then false.
bool KySimFaults::take(int& counter) {
    if (counter == 0) return false;
    if (counter > 0) --counter;
    return true;
}

// Mixing serial and type into the seed gives devices started with the same seed different random
// streams. The battery start, 55 to 100 percent, is drawn before any family draws its waves.
KySimDevice::KySimDevice(uint32_t devType, uint32_t serial, uint64_t seed,
                         std::shared_ptr<KySimClock> clock)
    : rng_(seed ^ (uint64_t(serial) << 20) ^ devType),
      devType_(devType),
      serial_(serial),
      version_("2.04"),
      clock_(std::move(clock)) {
    batteryStart_ = std::uniform_real_distribution<double>(55, 100)(rng_);
    powerOnMs_ = clock_->msecGet();
}

KySimDevice::~KySimDevice() = default;

KyString KySimDevice::idTextGet() const {
    return KyString::format("%s #%08u", familyGet(), serial_);
}

KyVariant KySimDevice::fwIdGet() const {
    return KyRpcRecord::make(kClassFirmwareId, {{"devType", devType_},
                                                {"serial", serial_},
                                                {"descrShort", familyGet()},
                                                {"descr", descrGet()},
                                                {"version", version_}});
}

KyVariant KySimDevice::capsGet() const {
    std::vector<KyVariant> numbered;
    for (uint32_t n : numberedListGet()) numbered.emplace_back(n);
    // Find-me and power status are listed after the family's own requests, and only when the
    // family has them.
    if (hasFindMe()) numbered.emplace_back(kReqFindMe);
    if (hasBattery()) numbered.emplace_back(kReqPowerStatus);
    return KyRpcRecord::make(kClassDeviceCaps, {{"fwId", fwIdGet()},
                                                {"requestsNumbered", KyVariant(numbered)},
                                                {"requestsNamed", namedListGet()}});
}

void KySimDevice::powerCycle() {
    address_ = kAddrNew;
    powerOnMs_ = clock_->msecGet();
    onPowerOn();
}

// Find-me and power status are answered here only when the family has them; otherwise they fall
// through to the family like any other number.
KySimAnswer KySimDevice::numberedHandle(uint32_t number, const KyVariant& params) {
    if (number == kReqFindMe && hasFindMe()) {
        ++findMeCount_;
        return KySimAnswer::ok();
    }
    if (number == kReqPowerStatus && hasBattery())
        return KySimAnswer::ok(KyRpcRecord::make(kClassPowerStatus, {{"level", powerLevelGet()}}));
    return onNumbered(number, params);
}

KySimAnswer KySimDevice::namedHandle(const KyString& name, const KyVariant& params) {
    return onNamed(name, params);
}

unsigned KySimDevice::powerLevelGet() const {
    if (!hasBattery()) return 0;
    // Example: with a start of 80 percent, 30 minutes (1800000 ms) after power-on used is 3, so 77
    // is reported; the cast drops the fraction.
    double used = double(msecSincePowerOn()) / kBatteryMsPerPercent;
    return unsigned(std::clamp(batteryStart_ - used, 0.0, 100.0));
}

void KySimDevice::powerLevelSet(unsigned percent) {
    // In the middle of that percent, so that it is reported for a while.
    const double used = double(msecSincePowerOn()) / kBatteryMsPerPercent;
    batteryStart_ = used + std::min(percent, 100u) + 0.5;
}

KyVariant KySimDevice::liveRecord(const KyString& className, Fields fields) const {
    fields.emplace_back("ts", clock_->wallGet());
    return KyRpcRecord::make(liveClassOverride_.isEmpty() ? className : liveClassOverride_,
                             std::move(fields));
}

KyVariant KySimDevice::paramFirst(const KyVariant& params) {
    if (!params.isCollection()) return params;
    return params.count() ? params.item(0) : KyVariant();
}

bool KySimDevice::paramUnsigned(const KyVariant& params, uint32_t& value) {
    KyVariant p = paramFirst(params);
    if (!p.isNumeric()) return false;
    value = p.asUInt32();
    return true;
}
