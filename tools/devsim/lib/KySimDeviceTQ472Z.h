#pragma once
// The TQ-472Z magnetic field meter: the 50 Hz alternating field and the
// constant (geomagnetic) field with their extremes, and an outdoor reading of
// the constant field; the attenuation is the indoor field over the outdoor one.
#include "tools/devsim/lib/KySimDeviceTQ.h"

class KySimDeviceTQ472Z : public KySimDeviceTQ {
public:
    KySimDeviceTQ472Z(uint32_t serial, uint64_t seed, std::shared_ptr<KySimClock> clock,
                      uint32_t devType = TrovikFamilies::tq472z().devTypes.front());

    KyString familyGet() const override { return TrovikFamilies::tq472z().name; }
    KyString descrGet() const override { return "TQ-472Z magnetic field meter"; }
    bool hasOutdoors() const { return hasOutdoors_; }
    KyVariant liveRecordMake() override;

protected:
    KySimAnswer onNamed(const KyString& name, const KyVariant& params) override;
    KyStringArray namedListGet() const override;
    void onPowerOn() override;
    void onMeasurementsReset() override;

private:
    KySimWave b50_;  // µT
    KySimWave b0_;   // µT
    KySimExtremes b50x_;
    KySimExtremes b0x_;
    KySimExtremes attX_;
    double b0Last_ = 0;
    double bOutdoors_ = 0;
    bool hasOutdoors_ = false;
};
