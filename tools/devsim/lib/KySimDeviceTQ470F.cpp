/*
 * Simulates the electrostatic field meter on one random wave whose base is drawn from [0.5, 12)
 * kV/m. Each live record samples the wave, folds the sample into the extremes and reports the
 * value, the minimum, the maximum and the duration kept by the shared base.
 */
#include "tools/devsim/lib/KySimDeviceTQ470F.h"

#include "tools/devsim/lib/KySimText.h"

KySimDeviceTQ470F::KySimDeviceTQ470F(uint32_t serial, uint64_t seed,
                                     std::shared_ptr<KySimClock> clock, uint32_t devType)
    : KySimDeviceTQ(devType, serial, seed, std::move(clock)) {
    double base = std::uniform_real_distribution<double>(0.5, 12)(rng_);
    field_ = KySimWave(rng_, base, 0.35, 0.03, 45000);
    onPowerOn();
}

KyVariant KySimDeviceTQ470F::liveRecordMake() {
    const double e = field_.valueAt(msecGet(), rng_);
    // Adding before reading means the first record after a reset shows a minimum and maximum equal
    // to the value.
    e_.add(e);
    const KyString unit = "kV/m";
    return liveRecord("Q4_70F_Data", {{"eStrMulti", KySimText::withUnit(e, unit)},
                                      {"eMinStrMulti", KySimText::withUnit(e_.min, unit)},
                                      {"eMaxStrMulti", KySimText::withUnit(e_.max, unit)},
                                      {"e", e},
                                      {"eMin", e_.min},
                                      {"eMax", e_.max},
                                      {"duration", durationGet()}});
}
