#pragma once
// The GRY-01 light meter: reports illuminance and luminance together; working
// modes 2 normal, 3 autonomous, 4 background trimming. While trimming it sends
// readings without the background and a countdown "eta"; then it returns to
// mode 2 by itself and keeps compensating.
#include "tools/devsim/lib/KySimDevice.h"
#include "tools/devsim/lib/KySimTrimming.h"
#include "tools/devsim/lib/KySimWave.h"

class KySimDeviceGRY01 : public KySimDevice {
public:
    enum Mode : uint32_t { Normal = 2, Autonomous = 3, Trimming = 4 };

    KySimDeviceGRY01(uint32_t serial, uint64_t seed, std::shared_ptr<KySimClock> clock,
                     uint32_t devType = TrovikFamilies::gry01().devTypes.front());

    KyString familyGet() const override { return TrovikFamilies::gry01().name; }
    KyString descrGet() const override { return "GRY-01 illuminance and luminance meter"; }
    uint32_t opmodeGet();
    KyVariant liveRecordMake() override;

protected:
    KySimAnswer onNumbered(uint32_t number, const KyVariant& params) override;
    void onPowerOn() override;
    std::vector<uint32_t> numberedListGet() const override;
    bool hasFindMe() const override { return true; }

private:
    void stateUpdate();

    uint32_t mode_ = Normal;
    KySimTrimming trim_;
    KySimWave illuminance_;  // lx
    KySimWave pulsation_;    // %
    double reflectance_ = 0.5;
};
