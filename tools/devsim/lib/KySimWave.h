#pragma once
// A reading that wanders the way real ones do: a seeded base, a slow swing
// around it and a little noise. Two waves made from the same seed agree.
#include <cstdint>
#include <random>

class KySimWave {
public:
    KySimWave() = default;
    // base: the mean; swing and noise: fractions of the base; periodMs: the swing's period.
    KySimWave(std::mt19937_64& rng, double base, double swing, double noise, int64_t periodMs);

    // The value at a time; the noise draws from rng.
    double valueAt(int64_t ms, std::mt19937_64& rng) const;
    double baseGet() const { return base_; }

private:
    double base_ = 0;
    double swing_ = 0;
    double noise_ = 0;
    double periodMs_ = 1;
    double phase_ = 0;
};
