#pragma once
// Background trimming as the light meters do it: a countdown while the
// background light is measured, a short hold at 0 with compensated readings,
// then the meter leaves trimming and keeps compensating.
#include <cstdint>
#include <random>

struct KySimTrimmed {
    double val;    // the reading shown: compensated once the background is known
    double org;    // uncompensated
    double bgnd;   // background part (0 while unknown)
    double kp;     // pulsation coefficient of the shown reading
    double kpOrg;  // uncompensated pulsation coefficient
};

class KySimTrimming {
public:
    static constexpr unsigned kSeconds = 10;
    static constexpr unsigned kHoldSeconds = 3;

    // The share of the light that is background, drawn from rng.
    explicit KySimTrimming(std::mt19937_64& rng);
    KySimTrimming() = default;

    void start(int64_t nowMs);
    // Stops without learning the background (another mode was chosen).
    void abort() { running_ = false; }
    // Forgets the background (another quantity, or switched off).
    void forget() { running_ = compensating_ = false; }
    bool isRunning() const { return running_; }
    // True once when a run's time is up; the background is then known.
    bool finish(int64_t nowMs);
    unsigned etaGet(int64_t nowMs) const;
    KySimTrimmed apply(double org, double kpOrg, int64_t nowMs) const;

private:
    double share_ = 0.05;
    bool running_ = false;
    bool compensating_ = false;
    int64_t startMs_ = 0;
};
