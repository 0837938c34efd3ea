/*
 * Simulates the MU-01 microclimate meter: five seeded waves give air temperature, humidity, globe
 * excess, air speed and pressure, and each reading derives the other seven values from them. The
 * mode is only stored and reported; it does not change what a reading contains.
 */
#include "tools/devsim/lib/KySimDeviceMU01.h"

#include <algorithm>
#include <cmath>

#include "core/families/TrovikFamilies.h"
#include "tools/devsim/lib/KySimText.h"

using namespace KyRpcProtocol;
using namespace TrovikFamilies;

KySimDeviceMU01::KySimDeviceMU01(uint32_t serial, uint64_t seed, std::shared_ptr<KySimClock> clock,
                                 uint32_t devType)
    : KySimDevice(devType, serial, seed, std::move(clock)) {
    // The draw order fixes the waves for a given seed. Air starts between 19 and 26 °C, humidity
    // between 30 and 65 percent, globe excess between 0.5 and 3 °C, air speed between 0.05 and 0.3
    // m/s, and pressure between 99 and 103 kPa.
    std::uniform_real_distribution<double> u(0, 1);
    tA_ = KySimWave(rng_, 19 + 7 * u(rng_), 0.04, 0.002, 300000);
    rH_ = KySimWave(rng_, 30 + 35 * u(rng_), 0.1, 0.005, 240000);
    heat_ = KySimWave(rng_, 0.5 + 2.5 * u(rng_), 0.3, 0.02, 200000);
    u_ = KySimWave(rng_, 0.05 + 0.25 * u(rng_), 0.4, 0.05, 20000);
    p_ = KySimWave(rng_, 99 + 4 * u(rng_), 0.002, 0.0002, 600000);
    onPowerOn();
}

std::vector<uint32_t> KySimDeviceMU01::numberedListGet() const {
    return {kReqGryMuModeSet, kReqGryMuModeGet, kReqGryMuLiveGet};
}

KySimAnswer KySimDeviceMU01::onNumbered(uint32_t number, const KyVariant& params) {
    switch (number) {
        case kReqGryMuModeGet:
            return KySimAnswer::ok(mode_);
        case kReqGryMuLiveGet:
            return KySimAnswer::ok(liveRecordMake());
        case kReqGryMuModeSet: {
            uint32_t mode = 0;
            if (!paramUnsigned(params, mode)) return KySimAnswer::failed("Working mode expected");
            // Only 2 and 3 are accepted; a refused request leaves the mode unchanged.
            if (mode != Basic && mode != Full)
                return KySimAnswer::failed(KyString::format("Invalid working mode %u", mode));
            mode_ = mode;
            return KySimAnswer::ok();
        }
        default:
            return KySimAnswer::unknown();
    }
}

double KySimDeviceMU01::absoluteHumidity(double tA, double rH) {
    // Saturation vapour pressure in hPa (Magnus, the dew point's constants);
    // 216.7 g·K/(m³·hPa) is the water vapour's molar mass over the gas constant.
    const double es = 6.112 * std::exp(17.62 * tA / (243.12 + tA));
    // Example: 20 °C and 50 percent give es ≈ 23.3 hPa and 216.7 × 23.3 × 0.5 / 293.15 ≈ 8.6 g/m³.
    return 216.7 * es * rH / 100 / (273.15 + tA);
}

KyVariant KySimDeviceMU01::liveRecordMake() {
    const int64_t t = msecGet();
    const double tA = tA_.valueAt(t, rng_);
    // Humidity is held between 5 and 99 percent so that log(rH / 100) below stays finite, and air
    // speed is held between 0.01 and 2 m/s.
    const double rH = std::clamp(rH_.valueAt(t, rng_), 5.0, 99.0);
    const double tG = tA + heat_.valueAt(t, rng_);
    const double u = std::clamp(u_.valueAt(t, rng_), 0.01, 2.0);
    const double p = p_.valueAt(t, rng_);
    // Dew point (Magnus), wet bulb (Stull), mean radiant temperature of a
    // 150 mm globe under forced convection by that air speed, and the
    // absolute humidity from the Magnus vapour pressure.
    const double g = std::log(rH / 100) + 17.62 * tA / (243.12 + tA);
    // Example: 20 °C and 50 percent give g ≈ 0.646 and a dew point of 243.12 × 0.646 / 16.97 ≈ 9.3
    // °C.
    const double tD = 243.12 * g / (17.62 - g);
    const double tW = tA * std::atan(0.151977 * std::sqrt(rH + 8.313659)) + std::atan(tA + rH) -
                      std::atan(rH - 1.676331) +
                      0.00391838 * std::pow(rH, 1.5) * std::atan(0.023101 * rH) - 4.686035;
    // A globe warmer than the air gives a radiant temperature above the globe's own; when the
    // globe and the air are equal, tR equals tG.
    const double tR =
        std::pow(std::pow(tG + 273.15, 4) + 2.5e8 * std::pow(u, 0.6) * (tG - tA), 0.25) - 273.15;
    // Operative temperature is the plain mean of air and radiant temperature.
    const double t0 = (tA + tR) / 2;
    // These are the usual WBGT weights: indoors 0.7 wet bulb and 0.3 globe; in sunlight 0.7 wet
    // bulb, 0.2 globe and 0.1 air.
    const double wbgt = 0.7 * tW + 0.3 * tG;
    const double wbgts = 0.7 * tW + 0.2 * tG + 0.1 * tA;
    const double w = absoluteHumidity(tA, rH);
    const KyString deg = QStringLiteral("°C");
    return liveRecord("MU01_Data", {{"tAstrMulti", KySimText::valueUnit(tA, deg)},
                                    {"rHstrMulti", KySimText::valueUnit(rH, "%")},
                                    {"tDstrMulti", KySimText::valueUnit(tD, deg)},
                                    {"tWstrMulti", KySimText::valueUnit(tW, deg)},
                                    {"tGstrMulti", KySimText::valueUnit(tG, deg)},
                                    {"wBgtStrMulti", KySimText::valueUnit(wbgt, deg)},
                                    {"wBgtsStrMulti", KySimText::valueUnit(wbgts, deg)},
                                    {"tRstrMulti", KySimText::valueUnit(tR, deg)},
                                    {"t0strMulti", KySimText::valueUnit(t0, deg)},
                                    {"wStrMulti", KySimText::valueUnit(w, QStringLiteral("g/m³"))},
                                    {"uStrMulti", KySimText::valueUnit(u, "m/s")},
                                    {"pStrMulti", KySimText::valueUnit(p, "kPa")},
                                    {"tA", tA},
                                    {"rH", rH},
                                    {"tD", tD},
                                    {"tW", tW},
                                    {"tG", tG},
                                    {"wBgt", wbgt},
                                    {"wBgts", wbgts},
                                    {"tR", tR},
                                    {"t0", t0},
                                    {"w", w},
                                    {"u", u},
                                    {"p", p}});
}
