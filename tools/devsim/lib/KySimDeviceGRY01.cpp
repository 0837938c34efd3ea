/*
 * Simulates the GRY-01 light meter: seeded waves give illuminance and pulsation, and a trimming
 * helper keeps the background countdown and splits each reading into its measured, original and
 * background parts. No timer changes the mode. Instead, stateUpdate runs before each mode read,
 * mode change and reading, and sets the mode back to Normal once the trim has finished.
 */
#include "tools/devsim/lib/KySimDeviceGRY01.h"

#include <numbers>

#include "core/families/TrovikFamilies.h"
#include "tools/devsim/lib/KySimText.h"

using namespace KyRpcProtocol;
using namespace TrovikFamilies;

KySimDeviceGRY01::KySimDeviceGRY01(uint32_t serial, uint64_t seed,
                                   std::shared_ptr<KySimClock> clock, uint32_t devType)
    : KySimDevice(devType, serial, seed, std::move(clock)), trim_(rng_) {
    // The seeded generator is drawn in this order, so reordering the draws changes every reading a
    // given seed produces. Illuminance starts between 150 and 1000 lx, pulsation between 1 and 10
    // percent, and reflectance between 0.3 and 0.8.
    std::uniform_real_distribution<double> u(0, 1);
    illuminance_ = KySimWave(rng_, 150 + 850 * u(rng_), 0.1, 0.005, 120000);
    pulsation_ = KySimWave(rng_, 1 + 9 * u(rng_), 0.2, 0.02, 50000);
    reflectance_ = 0.3 + 0.5 * u(rng_);
    onPowerOn();
}

void KySimDeviceGRY01::onPowerOn() {
    mode_ = Normal;
    trim_.forget();
}

std::vector<uint32_t> KySimDeviceGRY01::numberedListGet() const {
    return {kReqGryMuModeSet, kReqGryMuModeGet, kReqGryMuLiveGet};
}

void KySimDeviceGRY01::stateUpdate() {
    if (trim_.finish(msecGet())) mode_ = Normal;
}

uint32_t KySimDeviceGRY01::opmodeGet() {
    stateUpdate();
    return mode_;
}

KySimAnswer KySimDeviceGRY01::onNumbered(uint32_t number, const KyVariant& params) {
    switch (number) {
        case kReqGryMuModeGet:
            return KySimAnswer::ok(opmodeGet());
        case kReqGryMuLiveGet:
            return KySimAnswer::ok(liveRecordMake());
        case kReqGryMuModeSet: {
            uint32_t mode = 0;
            if (!paramUnsigned(params, mode)) return KySimAnswer::failed("Working mode expected");
            // Checked before any state changes, so a refused request leaves the mode and the trim
            // as they were.
            if (mode != Normal && mode != Autonomous && mode != Trimming)
                return KySimAnswer::failed(KyString::format("Invalid working mode %u", mode));
            stateUpdate();
            // A second Trimming request keeps the running countdown instead of restarting it; any
            // other mode aborts the trim.
            if (mode == Trimming) {
                if (!trim_.isRunning()) trim_.start(msecGet());
            } else {
                trim_.abort();
            }
            mode_ = mode;
            return KySimAnswer::ok();
        }
        default:
            return KySimAnswer::unknown();
    }
}

KyVariant KySimDeviceGRY01::liveRecordMake() {
    stateUpdate();
    const int64_t t = msecGet();
    // Both waves are sampled once per reading and passed through the trim together with the time.
    const KySimTrimmed r =
        trim_.apply(illuminance_.valueAt(t, rng_), pulsation_.valueAt(t, rng_), t);
    if (mode_ != Trimming) {
        // Luminance of a diffuse surface of the seeded reflectance under that light.
        const double cdm = r.val * reflectance_ / std::numbers::pi;
        return liveRecord("GRY01_Data",
                          {{"luxStrMulti", KySimText::withMultiplier(r.val, "lx")},
                           {"cdmStrMulti", KySimText::withMultiplier(cdm, QStringLiteral("cd/m²"))},
                           {"kpStrMulti", KySimText::valueUnit(r.kp, "%")},
                           {"lux", r.val},
                           {"cdm", cdm},
                           {"kp", r.kp}});
    }
    return liveRecord("GRY01_DataWoBgnd",
                      {{"luxStrMulti", KySimText::withMultiplier(r.val, "lx")},
                       {"kpStrMulti", KySimText::valueUnit(r.kp, "%")},
                       {"luxOrgStrMulti", KySimText::withMultiplier(r.org, "lx")},
                       {"kpOrgStrMulti", KySimText::valueUnit(r.kpOrg, "%")},
                       {"luxBgndStrMulti", KySimText::withMultiplier(r.bgnd, "lx")},
                       {"eta", trim_.etaGet(t)},
                       {"lux", r.val},
                       {"kp", r.kp},
                       {"luxOrg", r.org},
                       {"kpOrg", r.kpOrg},
                       {"luxBgnd", r.bgnd}});
}
