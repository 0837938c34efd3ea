/*
 * Reads time from a timer started at construction, or, when manual, from a counter only advance
 * moves; wall time is the start time plus that count.
 */
#include "tools/devsim/lib/KySimClock.h"

KySimClock::KySimClock(bool manual, const KyDateTime& wallStart)
    : manual_(manual), wallStart_(wallStart.isValid() ? wallStart : KyDateTime::now()) {
    elapsed_.start();
}

int64_t KySimClock::msecGet() const {
    return manual_ ? manualMs_.load() : elapsed_.elapsed();
}

KyDateTime KySimClock::wallGet() const {
    return KyDateTime(wallStart_.qt().addMSecs(msecGet()));
}

void KySimClock::advance(int64_t ms) {
    if (manual_) manualMs_ += ms;
}
