/*
 * Tests KyThread through StepThread, a subclass whose enter step and worker body are swappable
 * functions and whose exit step copies the thread's error log. Each test starts the thread and
 * waits for it to reach a state with testutil::waitFor, or stops it with stopAndWait. Together
 * they check four things: a thrown KyException ends the steps and reaches both the error log and
 * KyLog; stopAndWait wakes a worker that is waiting for a stop; a new start clears the error log;
 * and two threads may stop it at once. A last test checks that KyCriticalSection excludes other
 * threads yet lets its owner lock it again.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "kycore/KyCriticalSection.h"
#include "kycore/KyException.h"
#include "kycore/KyLog.h"
#include "kycore/KyThread.h"
#include "tests/common/TestUtil.h"

namespace {

// A thread whose steps are given as functions; the exit step records the
// error log as it saw it.
class StepThread : public KyThread {
public:
    std::function<void()> enter = [] {};
    std::function<void(StepThread&)> body = [](StepThread&) {};
    std::atomic<int> runs{0};
    std::atomic<bool> exited{false};
    KyStringArray logAtExit;  // written by the thread, read after stopAndWait

    // Stops the worker before the members its functions use are destroyed, also when an ASSERT
    // leaves a test early.
    ~StepThread() override { stopAndWait(); }
    bool stopCheck(int ms) { return checkForStopping(ms); }

protected:
    void onEnterWorker() override {
        // Reset at each start, so a restarted thread reports its own exit.
        exited = false;
        enter();
    }
    int worker() override {
        ++runs;
        body(*this);
        return 0;
    }
    void onExitWorker() override {
        // Copied in the exit step because the test reads it only after the thread has ended, and
        // the next start clears the thread's log.
        logAtExit = errorLogGet();
        exited = true;
    }
};

}  // namespace

TEST(KyThread, ExitStepSeesTheExceptionThatEndedTheSteps) {
    struct Case {
        const char* name;
        bool throwInEnter;
        int workerRuns;
    } cases[] = {{"worker throws", false, 1}, {"enter step throws", true, 0}};
    for (const auto& c : cases) {
        StepThread t;
        if (c.throwInEnter)
            t.enter = [] { throw KyException("port %s is busy", "/dev/ttyUSB0"); };
        else
            t.body = [](StepThread&) { throw KyException("port %s is busy", "/dev/ttyUSB0"); };
        // Cleared so that the search below can only find the entry logged by this case.
        KyLog::entriesClear();
        ASSERT_TRUE(t.start(50, 0));
        ASSERT_TRUE(testutil::waitFor([&] { return t.stateGet() == KyThread::Idle; })) << c.name;
        t.stopAndWait();
        EXPECT_TRUE(t.exited) << c.name;
        EXPECT_EQ(t.runs, c.workerRuns) << c.name;
        ASSERT_EQ(t.logAtExit.size(), 1u) << c.name;
        EXPECT_EQ(t.logAtExit[0], "port /dev/ttyUSB0 is busy") << c.name;
        bool logged = false;
        for (const auto& e : KyLog::entriesGet())
            logged |= e.level == KyLog::Error && e.text.contains("port /dev/ttyUSB0 is busy");
        EXPECT_TRUE(logged) << c.name;
    }
}

TEST(KyThread, StopAndWaitWakesAWorkerWaitingForStopAtOnce) {
    StepThread t;
    std::atomic<bool> waiting{false};
    t.body = [&](StepThread& self) {
        waiting = true;
        // Would block up to ten seconds; the one-second bound below shows that stopAndWait wakes
        // it instead of waiting out the timeout.
        self.stopCheck(10000);
    };
    ASSERT_TRUE(t.start(30, 0));
    ASSERT_TRUE(testutil::waitFor([&] { return waiting.load(); }));
    EXPECT_EQ(t.stateGet(), KyThread::Running);
    auto begin = std::chrono::steady_clock::now();
    t.stopAndWait();
    auto took = std::chrono::steady_clock::now() - begin;
    EXPECT_LT(took, std::chrono::seconds(1));
    EXPECT_TRUE(t.exited);  // the exit step ran before stopAndWait returned
    EXPECT_EQ(t.stateGet(), KyThread::Idle);
    EXPECT_TRUE(t.errorLogGet().empty());
}

TEST(KyThread, RestartsAfterStopWithAFreshErrorLog) {
    StepThread t;
    std::atomic<bool> fail{true};
    t.body = [&](StepThread& self) {
        if (fail) throw KyException("first run fails");
        while (!self.stopCheck(5)) {
        }
    };
    t.stopAndWait();  // idle: returns at once
    ASSERT_TRUE(t.start(50, 0));
    ASSERT_TRUE(testutil::waitFor([&] { return t.stateGet() == KyThread::Idle; }));
    EXPECT_EQ(t.errorLogGet().size(), 1u);

    fail = false;
    ASSERT_TRUE(t.start(50, 0));
    // A second start while running is refused, and the successful start has already cleared the
    // error left by the failed first run.
    EXPECT_FALSE(t.start(50, 0));  // already running
    EXPECT_TRUE(t.errorLogGet().empty());
    // With no stop requested, a zero wait returns false at once.
    EXPECT_FALSE(t.stopCheck(0));
    t.stopAndWait();
    // One worker run per successful start: the failing one and the looping one.
    EXPECT_EQ(t.runs, 2);
    EXPECT_TRUE(t.logAtExit.empty());
}

TEST(KyThread, StopAndWaitFromTwoThreadsAtOnce) {
    StepThread t;
    t.body = [](StepThread& self) {
        while (!self.stopCheck(1000)) {
        }
    };
    ASSERT_TRUE(t.start(0, 0));
    // Both calls try to stop the same thread; the test needs both to return and the exit step to
    // have run.
    std::thread other([&] { t.stopAndWait(); });
    t.stopAndWait();
    other.join();
    EXPECT_TRUE(t.exited);
}

TEST(KyCriticalSection, ExcludesOtherThreadsAndLetsTheOwnerReenter) {
    KyCriticalSection cs;
    long counter = 0;  // guarded by cs
    auto add = [&] {
        for (int i = 0; i < 20000; ++i) {
            KyCriticalSectionLocker outer(cs);
            // The second locker takes the section again on the same thread, which must not block.
            KyCriticalSectionLocker inner(cs);
            ++counter;
        }
    };
    std::thread a(add), b(add);
    a.join();
    b.join();
    // Two threads with 20000 increments each; any lost update would leave fewer than 40000.
    EXPECT_EQ(counter, 40000);
}
