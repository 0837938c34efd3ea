/*
 * Evaluates a seeded sine wave with optional Gaussian noise. The constructor draws a random phase
 * from rng, and valueAt scales the base by one plus the swing times the sine plus a noise draw.
 */
#include "tools/devsim/lib/KySimWave.h"

#include <cmath>
#include <numbers>

KySimWave::KySimWave(std::mt19937_64& rng, double base, double swing, double noise,
                     int64_t periodMs)
    : base_(base), swing_(swing), noise_(noise), periodMs_(double(periodMs)) {
    phase_ = std::uniform_real_distribution<double>(0, 2 * std::numbers::pi)(rng);
}

double KySimWave::valueAt(int64_t ms, std::mt19937_64& rng) const {
    double slow = std::sin(2 * std::numbers::pi * double(ms) / periodMs_ + phase_);
    double jitter = noise_ > 0 ? std::normal_distribution<double>(0, noise_)(rng) : 0;
    return base_ * (1 + swing_ * slow + jitter);
}
