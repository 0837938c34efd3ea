// The requests to end the program from outside: each of the three signals
// and the session manager's request reach the handler once, by name, on the
// GUI thread and only after the signal handler returned; the signals' own
// actions are back once the requests' object goes.
#include <gtest/gtest.h>
#include <signal.h>

#include <QGuiApplication>
#include <QThread>

#include "app/KyAppQuitRequests.h"
#include "tests/common/TestUtil.h"

namespace {

struct Taken {
    QStringList sources;
    bool onGuiThread = true;
    KyAppQuitRequests::Handler handler() {
        return [this](const QString& source) {
            sources << source;
            onGuiThread = onGuiThread && QThread::currentThread() == qApp->thread();
        };
    }
};

// The handler a signal had before (the test's own, so that a signal that
// slipped through is seen instead of ending the test program).
volatile sig_atomic_t g_fallbackSignal = 0;
extern "C" void fallbackHandle(int sig) {
    g_fallbackSignal = sig;
}

}  // namespace

TEST(QuitRequestsTest, EachSignalReachesTheHandlerByNameOnTheGuiThreadAfterItsHandlerReturned) {
    const struct {
        int sig;
        const char* name;
    } cases[] = {{SIGTERM, "SIGTERM"}, {SIGINT, "SIGINT"}, {SIGHUP, "SIGHUP"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        struct sigaction fallback = {}, before = {};
        fallback.sa_handler = fallbackHandle;
        sigemptyset(&fallback.sa_mask);
        ASSERT_EQ(sigaction(c.sig, &fallback, &before), 0);
        g_fallbackSignal = 0;
        {
            Taken taken;
            KyAppQuitRequests quit(taken.handler());
            ::raise(c.sig);
            EXPECT_TRUE(taken.sources.isEmpty()) << "handled inside the signal handler";
            ASSERT_TRUE(testutil::waitFor([&] { return !taken.sources.isEmpty(); }));
            QCoreApplication::processEvents();
            EXPECT_EQ(taken.sources, QStringList{c.name});
            EXPECT_TRUE(taken.onGuiThread);
            EXPECT_EQ(g_fallbackSignal, 0);
        }
        // Given back: the signal reaches the handler it had before.
        ::raise(c.sig);
        EXPECT_EQ(g_fallbackSignal, c.sig);
        sigaction(c.sig, &before, nullptr);
    }
}

TEST(QuitRequestsTest, TheSessionManagersRequestReachesTheHandler) {
    Taken taken;
    KyAppQuitRequests quit(taken.handler());
    quit.sessionCommitData();
    EXPECT_EQ(taken.sources, QStringList{"session manager"});
}
