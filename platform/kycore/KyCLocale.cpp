/*
 * Builds the C locale once per process; Scope switches the calling thread to it and restores the
 * previous locale afterwards.
 */
#include "kycore/KyCLocale.h"

locale_t KyCLocale::get() {
    static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(0));
    return c;
}

KyCLocale::Scope::Scope() : previous_(get() ? uselocale(get()) : locale_t(0)) {}

KyCLocale::Scope::~Scope() {
    if (previous_) uselocale(previous_);
}
