// ThreadSanitizer does not see glibc's internal lock around the time-zone
// state, so local-time conversions on two threads (the simulator's port thread
// encoding time stamps, the master decoding them) look like a race inside
// tzset. Only that glibc function is suppressed.
extern "C" const char* __tsan_default_suppressions() {
    return "race:tzset_internal\n";
}
