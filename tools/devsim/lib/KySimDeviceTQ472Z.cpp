/*
 * Simulates the magnetic field meter with two random waves, the alternating field and the constant
 * field, each tracked by its own extremes. Saving outdoors copies the last sampled constant field
 * as the reference. Every later record then reports the attenuation as the current constant field
 * over that reference, with its maximum since the reference was set or the measurements were
 * reset. Switching on clears the reference and refills b0Last_ from the wave's base.
 */
#include "tools/devsim/lib/KySimDeviceTQ472Z.h"

#include "core/families/TrovikFamilies.h"
#include "tools/devsim/lib/KySimText.h"

using namespace KyRpcProtocol;
using namespace TrovikFamilies;

KySimDeviceTQ472Z::KySimDeviceTQ472Z(uint32_t serial, uint64_t seed,
                                     std::shared_ptr<KySimClock> clock, uint32_t devType)
    : KySimDeviceTQ(devType, serial, seed, std::move(clock)) {
    std::uniform_real_distribution<double> u(0, 1);
    // Bases are drawn from [0.05, 1.55) µT for the alternating field and, below, from [30, 45) µT
    // for the constant one.
    b50_ = KySimWave(rng_, 0.05 + 1.5 * u(rng_), 0.3, 0.03, 30000);
    // Indoors the geomagnetic field (about 50 µT outside) is weakened by the building.
    b0_ = KySimWave(rng_, 30 + 15 * u(rng_), 0.05, 0.003, 180000);
    onPowerOn();
}

void KySimDeviceTQ472Z::onPowerOn() {
    // The base restamps the duration and, through the virtual call, clears this class's three
    // extremes.
    KySimDeviceTQ::onPowerOn();
    bOutdoors_ = 0;
    hasOutdoors_ = false;
    // Gives outdoorsSave a value even before any record has sampled the wave.
    b0Last_ = b0_.baseGet();
}

KyStringArray KySimDeviceTQ472Z::namedListGet() const {
    return {kReqMeasurementsReset, kReqOutdoorsSave, kReqOutdoorsReset};
}

void KySimDeviceTQ472Z::onMeasurementsReset() {
    b50x_.reset();
    b0x_.reset();
    attX_.reset();
}

KySimAnswer KySimDeviceTQ472Z::onNamed(const KyString& name, const KyVariant& params) {
    if (name == kReqOutdoorsSave) {
        // The reference is the last sampled value, not a fresh sample. The attenuation maximum
        // restarts because older ratios belonged to another reference.
        bOutdoors_ = b0Last_;
        hasOutdoors_ = true;
        attX_.reset();
        return KySimAnswer::ok();
    }
    if (name == kReqOutdoorsReset) {
        bOutdoors_ = 0;
        hasOutdoors_ = false;
        attX_.reset();
        return KySimAnswer::ok();
    }
    return KySimDeviceTQ::onNamed(name, params);
}

KyVariant KySimDeviceTQ472Z::liveRecordMake() {
    const int64_t t = msecGet();
    const double b50 = b50_.valueAt(t, rng_);
    const double b0 = b0_.valueAt(t, rng_);
    b0Last_ = b0;
    b50x_.add(b50);
    b0x_.add(b0);
    double att = 0;
    if (hasOutdoors_) {
        // For example, 36 µT indoors against a saved 45 µT gives 0.8.
        att = b0 / bOutdoors_;
        attX_.add(att);
    }
    const KyString unit = QStringLiteral("µT");
    // Without a reference the text form keeps its shape, with empty fields and only the unit, and
    // both attenuation texts are empty.
    const KyStringArray outdoors =
        hasOutdoors_ ? KySimText::withUnit(bOutdoors_, unit) : KyStringArray{"", "", unit};
    return liveRecord("Q4_72_1_2_Data",
                      {{"b50StrMulti", KySimText::withUnit(b50, unit)},
                       {"b50MinStrMulti", KySimText::withUnit(b50x_.min, unit)},
                       {"b50MaxStrMulti", KySimText::withUnit(b50x_.max, unit)},
                       {"b0StrMulti", KySimText::withUnit(b0, unit)},
                       {"b0MinStrMulti", KySimText::withUnit(b0x_.min, unit)},
                       {"b0MaxStrMulti", KySimText::withUnit(b0x_.max, unit)},
                       {"bOutdoorsStrMulti", outdoors},
                       {"attStr", hasOutdoors_ ? KySimText::number(att) : KyString()},
                       {"attMaxStr", hasOutdoors_ ? KySimText::number(attX_.max) : KyString()},
                       {"b50", b50},
                       {"b50Min", b50x_.min},
                       {"b50Max", b50x_.max},
                       {"b0", b0},
                       {"b0Min", b0x_.min},
                       {"b0Max", b0x_.max},
                       {"bOutdoors", bOutdoors_},
                       {"att", att},
                       {"attMax", hasOutdoors_ ? attX_.max : 0.0},
                       {"duration", durationGet()},
                       {"hasOutdoors", hasOutdoors_}});
}
