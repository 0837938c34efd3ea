/*
 * Simulates a light meter whose working mode packs a kind in the low four bits with a modifier bit
 * above them, and answers the mode get, mode set and live record requests through onNumbered. Each
 * read of the mode or of a record first calls stateUpdate, so a trimming run whose time has passed
 * loses its modifier bit before anything is reported. Readings come from three random waves set up
 * from the device's generator at construction. trim_ turns the raw reading and the pulsation into
 * the reported, original and background figures. Switching on returns to kind 2 with no modifiers
 * and a forgotten trimming state.
 */
#include "tools/devsim/lib/KySimDeviceRM5K.h"

#include "core/families/TrovikFamilies.h"
#include "tools/devsim/lib/KySimText.h"

using namespace KyRpcProtocol;
using namespace TrovikFamilies;

KySimDeviceRM5K::KySimDeviceRM5K(uint32_t serial, uint64_t seed, std::shared_ptr<KySimClock> clock,
                                 uint32_t devType)
    : KySimDevice(devType, serial, seed, std::move(clock)), trim_(rng_) {
    // Base levels are drawn uniformly: illuminance from [200, 800), luminance from [60, 250) and
    // pulsation from [2, 15). The draws consume rng_, so reordering these lines changes what a
    // given seed produces.
    std::uniform_real_distribution<double> u(0, 1);
    illuminance_ = KySimWave(rng_, 200 + 600 * u(rng_), 0.08, 0.004, 90000);
    luminance_ = KySimWave(rng_, 60 + 190 * u(rng_), 0.06, 0.004, 75000);
    pulsation_ = KySimWave(rng_, 2 + 13 * u(rng_), 0.15, 0.02, 40000);
    // Sets the starting state the same way switching on does.
    onPowerOn();
}

void KySimDeviceRM5K::onPowerOn() {
    kind_ = 2;
    modifier_ = 0;
    trim_.forget();
}

std::vector<uint32_t> KySimDeviceRM5K::numberedListGet() const {
    return {kReqRm5kModeSet, kReqRm5kModeGet, kReqRm5kLiveGet};
}

void KySimDeviceRM5K::stateUpdate() {
    // Only the trimming bit is cleared when trim_.finish reports the run over; the autonomous bit
    // stays as it was.
    if (trim_.finish(msecGet())) modifier_ &= ~kTrimming;
}

uint32_t KySimDeviceRM5K::opmodeGet() {
    stateUpdate();
    // For example, kind 3 with trimming reads as 0x13.
    return kind_ | modifier_;
}

KySimAnswer KySimDeviceRM5K::onNumbered(uint32_t number, const KyVariant& params) {
    switch (number) {
        case kReqRm5kModeGet:
            return KySimAnswer::ok(opmodeGet());
        case kReqRm5kLiveGet:
            return KySimAnswer::ok(liveRecordMake());
        case kReqRm5kModeSet: {
            uint32_t mode = 0;
            if (!paramUnsigned(params, mode)) return KySimAnswer::failed("Working mode expected");
            return opmodeSet(mode);
        }
        default:
            return KySimAnswer::unknown();
    }
}

KySimAnswer KySimDeviceRM5K::opmodeSet(uint32_t mode) {
    const uint32_t kind = mode & 0x0F;
    const uint32_t modifier = mode & ~0x0Fu;
    // One modifier bit or none is accepted, so 0x33 (kind 3 with both bits) fails, and so does
    // kind 1; a rejected mode leaves the state untouched.
    if ((kind != 2 && kind != 3) ||
        (modifier != 0 && modifier != kTrimming && modifier != kAutonomous))
        return KySimAnswer::failed(KyString::format("Invalid working mode 0x%X", mode));
    // Lets a run whose time is up end first, so the trimming checks below see the current state.
    stateUpdate();
    // The background belongs to one quantity.
    if (kind != kind_) trim_.forget();
    if (modifier & kTrimming) {
        // Asking for trimming again during a run keeps that run going rather than restarting it.
        if (!trim_.isRunning()) trim_.start(msecGet());
    } else {
        trim_.abort();
    }
    kind_ = kind;
    modifier_ = modifier;
    return KySimAnswer::ok();
}

KyVariant KySimDeviceRM5K::liveRecordMake() {
    stateUpdate();
    // Kind 3 samples the luminance wave in cd/m²; any other kind samples the illuminance wave in
    // lx. Either wave is sampled at the same time t as the pulsation.
    const bool lum = kind_ == 3;
    const KyString unit = lum ? QStringLiteral("cd/m²") : QStringLiteral("lx");
    const int64_t t = msecGet();
    const double org = (lum ? luminance_ : illuminance_).valueAt(t, rng_);
    const KySimTrimmed r = trim_.apply(org, pulsation_.valueAt(t, rng_), t);
    return liveRecord("RM5K_Data", {{"opmode", kind_},
                                    {"opmodeModifier", modifier_},
                                    {"valStrMulti", KySimText::withMultiplier(r.val, unit)},
                                    {"kpiStrMulti", KySimText::valueUnit(r.kp, "%")},
                                    {"valOrgStrMulti", KySimText::withMultiplier(r.org, unit)},
                                    {"kpiOrgStrMulti", KySimText::valueUnit(r.kpOrg, "%")},
                                    {"valBgndStrMulti", KySimText::withMultiplier(r.bgnd, unit)},
                                    {"bgndEta", trim_.etaGet(t)},
                                    {"val", r.val},
                                    {"kpi", r.kp},
                                    {"valOrg", r.org},
                                    {"kpiOrg", r.kpOrg},
                                    {"valBgnd", r.bgnd}});
}
