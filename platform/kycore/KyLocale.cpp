/*
 * One process-wide locale behind a mutex. locale() returns a copy taken under the lock, so no
 * reader sees a half-assigned value.
 */
#include "kycore/KyLocale.h"

#include <mutex>

namespace {
std::mutex g_lock;      // guards g_locale
QLocale g_locale;       // guarded by g_lock
}  // namespace

QLocale KyLocale::locale() {
    std::lock_guard<std::mutex> l(g_lock);
    return g_locale;
}

void KyLocale::localeSet(const QLocale& loc) {
    std::lock_guard<std::mutex> l(g_lock);
    g_locale = loc;
}
