/*
 * Simulates a meter's background trimming. start begins a countdown, etaGet reports what is left
 * of it, and finish ends the run once countdown and hold have passed. apply splits a raw reading
 * into shown, raw and background parts according to whether a run is going or compensation is on.
 */
#include "tools/devsim/lib/KySimTrimming.h"

KySimTrimming::KySimTrimming(std::mt19937_64& rng)
    : share_(std::uniform_real_distribution<double>(0.03, 0.12)(rng)) {}

void KySimTrimming::start(int64_t nowMs) {
    running_ = true;
    compensating_ = false;
    startMs_ = nowMs;
}

bool KySimTrimming::finish(int64_t nowMs) {
    // finish returns true only from 13000 ms after start (10 s countdown plus 3 s hold), and only
    // once, because it clears running_.
    if (!running_ || nowMs - startMs_ < int64_t(kSeconds + kHoldSeconds) * 1000) return false;
    running_ = false;
    compensating_ = true;
    return true;
}

unsigned KySimTrimming::etaGet(int64_t nowMs) const {
    if (!running_) return 0;
    int64_t left = int64_t(kSeconds) * 1000 - (nowMs - startMs_);
    return left > 0 ? unsigned((left + 999) / 1000) : 0;
}

KySimTrimmed KySimTrimming::apply(double org, double kpOrg, int64_t nowMs) const {
    if (!running_ && !compensating_) return {org, org, 0, kpOrg, kpOrg};
    const unsigned eta = etaGet(nowMs);
    // While the countdown runs the background estimate settles; the readings
    // are compensated once it is done.
    const double settled = running_ ? double(kSeconds - eta) / kSeconds : 1.0;
    const double bgnd = org * share_ * settled;
    // During the hold (still running, eta 0) this falls through, so the readings are already
    // compensated with the full background.
    if (running_ && eta > 0) return {org, org, bgnd, kpOrg, kpOrg};
    const double val = org - bgnd;
    return {val, org, bgnd, kpOrg * org / val, kpOrg};
}
