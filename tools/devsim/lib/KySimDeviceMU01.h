#pragma once
// The MU-01 microclimate meter: air temperature, humidity, globe temperature,
// air speed and pressure, and what follows from them (dew point, wet bulb,
// WBGT, radiant and operative temperature, absolute humidity). Working modes
// 2 basic and 3 full; every reading carries all twelve values, among them
// "w" the absolute humidity (g/m³) and "u" the air speed (m/s). Mains
// powered: no battery.
#include "tools/devsim/lib/KySimDevice.h"
#include "tools/devsim/lib/KySimWave.h"

class KySimDeviceMU01 : public KySimDevice {
public:
    enum Mode : uint32_t { Basic = 2, Full = 3 };

    KySimDeviceMU01(uint32_t serial, uint64_t seed, std::shared_ptr<KySimClock> clock,
                    uint32_t devType = TrovikFamilies::mu01().devTypes.front());

    KyString familyGet() const override { return TrovikFamilies::mu01().name; }
    KyString descrGet() const override { return "MU-01 microclimate meter"; }
    uint32_t opmodeGet() const { return mode_; }
    KyVariant liveRecordMake() override;
    // Water vapour in the air, g/m³, at that temperature (°C) and relative humidity (%).
    static double absoluteHumidity(double tA, double rH);

protected:
    KySimAnswer onNumbered(uint32_t number, const KyVariant& params) override;
    void onPowerOn() override { mode_ = Basic; }
    std::vector<uint32_t> numberedListGet() const override;
    bool hasBattery() const override { return false; }

private:
    uint32_t mode_ = Basic;
    KySimWave tA_;    // °C
    KySimWave rH_;    // %
    KySimWave heat_;  // globe above air, °C
    KySimWave u_;     // air speed, m/s
    KySimWave p_;     // kPa
};
