#pragma once
// The C library's "C" locale, for numbers in machine-read text, whatever the process's
// locale is: Qt sets that from the environment, and under a Russian one printf writes 0.5 as
// "0,5" and strtod stops at the point. `get` gives it to the C library's *_l functions; a
// Scope puts the calling thread in it while the scope lives, for libraries that print with
// plain printf (libxlsxwriter).
#include <clocale>

class KyCLocale {
public:
    // Made once and kept for the process's life; null only if the C library had no memory.
    static locale_t get();

    class Scope {
    public:
        Scope();
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        locale_t previous_;  // the thread's own, or the process's; null: nothing was changed
    };
};
