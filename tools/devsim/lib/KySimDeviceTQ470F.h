#pragma once
// The TQ-470F electrostatic field meter: field strength E with its minimum,
// maximum and the measurement duration.
#include "tools/devsim/lib/KySimDeviceTQ.h"

class KySimDeviceTQ470F : public KySimDeviceTQ {
public:
    KySimDeviceTQ470F(uint32_t serial, uint64_t seed, std::shared_ptr<KySimClock> clock,
                      uint32_t devType = TrovikFamilies::tq470f().devTypes.front());

    KyString familyGet() const override { return TrovikFamilies::tq470f().name; }
    KyString descrGet() const override { return "TQ-470F electrostatic field meter"; }
    KyVariant liveRecordMake() override;

protected:
    void onMeasurementsReset() override { e_.reset(); }

private:
    KySimWave field_;  // kV/m
    KySimExtremes e_;
};
