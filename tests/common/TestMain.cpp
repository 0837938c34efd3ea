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

int main(int argc, char** argv) {
    QTemporaryDir home;
    if (!home.isValid()) return 2;
    setenv("HOME", home.path().toLocal8Bit().constData(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    TestApp app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
