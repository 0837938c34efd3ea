#pragma once
// What the TQ field meters share: working mode 1 (idle) while the sensor
// zeroes after switching on, then 2 (measuring); minimum, maximum and duration
// kept since the last "measurementsReset".
#include "tools/devsim/lib/KySimDevice.h"
#include "tools/devsim/lib/KySimWave.h"

// Minimum and maximum of the readings since the last reset.
struct KySimExtremes {
    double min = 0;
    double max = 0;
    bool valid = false;

    void add(double v);
    void reset() { valid = false; }
};

class KySimDeviceTQ : public KySimDevice {
public:
    enum Mode : uint32_t { Idle = 1, Measuring = 2 };
    static constexpr int64_t kZeroingMs = 3000;

    KySimDeviceTQ(uint32_t devType, uint32_t serial, uint64_t seed,
                  std::shared_ptr<KySimClock> clock);

    uint32_t opmodeGet() const;
    // Seconds since the last reset (or switching on).
    unsigned durationGet() const;

protected:
    KySimAnswer onNumbered(uint32_t number, const KyVariant& params) override;
    KySimAnswer onNamed(const KyString& name, const KyVariant& params) override;
    void onPowerOn() override;
    std::vector<uint32_t> numberedListGet() const override;
    KyStringArray namedListGet() const override;
    // The family forgets its extremes.
    virtual void onMeasurementsReset() = 0;

private:
    int64_t resetMs_ = 0;
};
