#pragma once
// Drives the core's event pump in tests: its real tick handler, with the
// per-tick cap and the timer switched off and on again, tick after tick
// until no event is pending.
#include "core/app/TDmCore.h"
#include "kycore/KyEventDispatcher.h"

namespace testutil {

// Ticks until nothing is pending, at most maxTicks times; true when drained.
// Events that handlers post meanwhile are delivered too.
inline bool pumpDrain(TDmCore& core, int maxTicks = 1000) {
    for (int i = 0; i < maxTicks; ++i) {
        if (!KyEventDispatcher::hasPending()) return true;
        core.evtTicker_Timer(nullptr);
    }
    return !KyEventDispatcher::hasPending();
}

}  // namespace testutil
