// Test main shared by every test program: HOME points at a fresh temporary
// folder (the settings folder lives under it), Qt runs offscreen, and the
// process-wide state the keepers name is put back after each test and suite.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cstdlib>
#include <vector>

#include "tests/common/ProcessState.h"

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

namespace {

std::vector<testutil::StateKeeper>& keepers() {
    static std::vector<testutil::StateKeeper> k;
    return k;
}

// Snapshots when a suite or a test starts, given back in reverse when it ends.
class StateKeeperListener : public ::testing::EmptyTestEventListener {
public:
    void OnTestSuiteStart(const ::testing::TestSuite&) override { take(); }
    void OnTestStart(const ::testing::TestInfo&) override { take(); }
    void OnTestEnd(const ::testing::TestInfo&) override { giveBack(); }
    void OnTestSuiteEnd(const ::testing::TestSuite&) override { giveBack(); }

private:
    void take() {
        std::vector<testutil::StateRestore> level;
        for (const testutil::StateKeeper& keep : keepers()) level.push_back(keep());
        levels_.push_back(std::move(level));
    }
    void giveBack() {
        if (levels_.empty()) return;
        for (auto it = levels_.back().rbegin(); it != levels_.back().rend(); ++it) (*it)();
        levels_.pop_back();
    }
    std::vector<std::vector<testutil::StateRestore>> levels_;
};

}  // namespace

bool testutil::processStateKeep(StateKeeper keeper) {
    keepers().push_back(std::move(keeper));
    return true;
}

int main(int argc, char** argv) {
    QTemporaryDir home;
    if (!home.isValid()) return 2;
    setenv("HOME", home.path().toLocal8Bit().constData(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    TestApp app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new StateKeeperListener);
    return RUN_ALL_TESTS();
}
