#pragma once
// Time as the simulated instruments see it: a monotonic millisecond count for
// countdowns and a wall clock for the time stamps of readings. A manual clock
// moves only when told, so tests drive countdowns without waiting.
#include <QElapsedTimer>
#include <atomic>
#include <cstdint>

#include "kycore/KyDateTime.h"

class KySimClock {
public:
    // A manual clock starts at 0 ms and at `wallStart` (now when invalid).
    explicit KySimClock(bool manual = false, const KyDateTime& wallStart = {});

    int64_t msecGet() const;
    KyDateTime wallGet() const;
    // Moves a manual clock forward; ignored by a running clock.
    void advance(int64_t ms);
    bool isManual() const { return manual_; }

private:
    const bool manual_;
    const KyDateTime wallStart_;
    QElapsedTimer elapsed_;  // read-only after construction
    std::atomic<int64_t> manualMs_{0};
};
