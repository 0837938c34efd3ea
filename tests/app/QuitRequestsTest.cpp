// The requests to end the program from outside: each of the three signals
// and the desktop session's end reach the quit handler once, by name, on the
// GUI thread and only after the signal handler returned; the session's save
// reaches the save handler and takes no request; SIGPIPE is ignored; the
// signals' own actions are back once the requests' object goes.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <QGuiApplication>
#include <QThread>
#include <QWidget>
#include <cerrno>

#include "app/KyAppQuitRequests.h"
#include "tests/app/SessionManagerSend.h"
#include "tests/common/TestUtil.h"

namespace {

struct Taken {
    QStringList sources;
    int saves = 0;
    bool onGuiThread = true;
    KyAppQuitRequests::Handler handler() {
        return [this](const QString& source) {
            sources << source;
            onGuiThread = onGuiThread && QThread::currentThread() == qApp->thread();
        };
    }
    KyAppQuitRequests::SaveHandler saver() {
        return [this] { ++saves; };
    }
};

// The handler a signal had before (the test's own, so that a signal that
// slipped through is seen instead of ending the test program).
volatile sig_atomic_t g_fallbackSignal = 0;
extern "C" void fallbackHandle(int sig) {
    g_fallbackSignal = sig;
}

// Puts the test's own handler on sig while it lives, then the one before.
class FallbackOn {
public:
    explicit FallbackOn(int sig) : sig_(sig) {
        struct sigaction fallback = {};
        fallback.sa_handler = fallbackHandle;
        sigemptyset(&fallback.sa_mask);
        ok = sigaction(sig, &fallback, &before_) == 0;
        g_fallbackSignal = 0;
    }
    ~FallbackOn() { sigaction(sig_, &before_, nullptr); }
    bool ok = false;

private:
    int sig_;
    struct sigaction before_ = {};
};

}  // namespace

TEST(QuitRequestsTest, EachSignalReachesTheHandlerByNameOnTheGuiThreadAfterItsHandlerReturned) {
    const struct {
        int sig;
        const char* name;
    } cases[] = {{SIGTERM, "SIGTERM"}, {SIGINT, "SIGINT"}, {SIGHUP, "SIGHUP"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FallbackOn fallback(c.sig);
        ASSERT_TRUE(fallback.ok);
        {
            Taken taken;
            KyAppQuitRequests quit(taken.handler(), taken.saver());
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
    }
}

TEST(QuitRequestsTest, TheSessionsSaveOnlySavesAndTheTermSignalAfterItIsStillTheFirst) {
    // At a logout the session manager first asks for a save, then the
    // program gets a SIGTERM: that one must close in order, not kill.
    FallbackOn fallback(SIGTERM);
    ASSERT_TRUE(fallback.ok);
    Taken taken;
    KyAppQuitRequests quit(taken.handler(), taken.saver());
    ASSERT_TRUE(apptest::sessionCommitDataSend());
    EXPECT_EQ(taken.saves, 1);
    EXPECT_TRUE(taken.sources.isEmpty());
    ::raise(SIGTERM);
    ASSERT_TRUE(testutil::waitFor([&] { return !taken.sources.isEmpty(); }));
    EXPECT_EQ(taken.sources, QStringList{"SIGTERM"});
    EXPECT_EQ(taken.saves, 1);
}

TEST(QuitRequestsTest, TheSessionsEndIsARequestToCloseInOrderAndTakesNoSignal) {
    // Qt's own handling of the Quit event would close every window and end
    // the loop before the close ran.
    FallbackOn fallback(SIGTERM);
    ASSERT_TRUE(fallback.ok);
    QWidget window;
    window.show();
    Taken taken;
    KyAppQuitRequests quit(taken.handler(), taken.saver());
    EXPECT_TRUE(apptest::sessionEndSend());
    EXPECT_EQ(taken.sources, QStringList{"session manager"});
    EXPECT_TRUE(window.isVisible());
    // A signal after it still closes in order.
    ::raise(SIGTERM);
    ASSERT_TRUE(testutil::waitFor([&] { return taken.sources.size() == 2; }));
    EXPECT_EQ(taken.sources.last(), "SIGTERM");
    EXPECT_EQ(taken.saves, 0);
}

TEST(QuitRequestsTest, AWriteToAPipeWithoutReaderFailsQuietlyWhileItLives) {
    FallbackOn fallback(SIGPIPE);
    ASSERT_TRUE(fallback.ok);
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    ::close(fds[0]);
    {
        Taken taken;
        KyAppQuitRequests quit(taken.handler(), taken.saver());
        errno = 0;
        EXPECT_EQ(::write(fds[1], "x", 1), -1);
        EXPECT_EQ(errno, EPIPE);
        EXPECT_EQ(g_fallbackSignal, 0);
    }
    // Given back.
    EXPECT_EQ(::write(fds[1], "x", 1), -1);
    EXPECT_EQ(g_fallbackSignal, SIGPIPE);
    ::close(fds[1]);
}
