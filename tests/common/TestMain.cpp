// Test main shared by every test program: HOME points at a fresh temporary
// folder (the settings folder lives under it) and Qt runs offscreen.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cstdlib>

#ifdef TROVIK_TEST_GUI
#include <QApplication>
using TestApp = QApplication;
#else
#include <QCoreApplication>
using TestApp = QCoreApplication;
#endif

// ThreadSanitizer does not see glibc's internal lock around the time-zone
// state, so local-time conversions on two threads (the simulator's port thread
// encoding time stamps, the master decoding them) look like a race inside
// tzset. Only that glibc function is suppressed.
extern "C" const char* __tsan_default_suppressions() {
    return "race:tzset_internal\n";
}

int main(int argc, char** argv) {
    QTemporaryDir home;
    if (!home.isValid()) return 2;
    setenv("HOME", home.path().toLocal8Bit().constData(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    TestApp app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
