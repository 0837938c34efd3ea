#pragma once
// The RM-05-K light meter: illuminance or luminance, background trimming with
// a countdown, autonomous measurements. Its working mode packs the kind
// (2 illuminance, 3 luminance) and the modifier bits 0x10 (trimming) and 0x20
// (autonomous). Trimming counts "bgndEta" down, shows compensated readings at
// 0 for a moment, then ends by itself; readings stay compensated until the
// kind changes or the meter is switched off.
#include "tools/devsim/lib/KySimDevice.h"
#include "tools/devsim/lib/KySimTrimming.h"
#include "tools/devsim/lib/KySimWave.h"

class KySimDeviceRM5K : public KySimDevice {
public:
    static constexpr uint32_t kTrimming = 0x10;
    static constexpr uint32_t kAutonomous = 0x20;

    KySimDeviceRM5K(uint32_t serial, uint64_t seed, std::shared_ptr<KySimClock> clock,
                    uint32_t devType = TrovikFamilies::rm5k().devTypes.front());

    KyString familyGet() const override { return TrovikFamilies::rm5k().name; }
    KyString descrGet() const override { return "RM-05-K illuminance and luminance meter"; }
    uint32_t opmodeGet();
    KyVariant liveRecordMake() override;

protected:
    KySimAnswer onNumbered(uint32_t number, const KyVariant& params) override;
    void onPowerOn() override;
    std::vector<uint32_t> numberedListGet() const override;
    bool hasFindMe() const override { return true; }

private:
    KySimAnswer opmodeSet(uint32_t mode);
    // Ends a trimming run whose time is up.
    void stateUpdate();

    uint32_t kind_ = 2;
    uint32_t modifier_ = 0;
    KySimTrimming trim_;
    KySimWave illuminance_;  // lx
    KySimWave luminance_;    // cd/m²
    KySimWave pulsation_;    // %
};
