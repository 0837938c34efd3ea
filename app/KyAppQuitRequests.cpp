/*
 * Turns the termination signals and the session manager's requests into calls on the GUI thread.
 * The constructor opens a non-blocking pipe and publishes its write end to the signal handler
 * through an atomic. It installs the handler for each signal that was not already ignored, ignores
 * SIGPIPE, and hooks the application's commitDataRequest and Quit event. The handler writes one
 * byte per signal, and onPipeReadable drains the pipe and calls the quit handler with each
 * signal's name. The destructor restores the dispositions saved in the file-level arrays, which
 * the constructor overwrites, so only one instance may exist at a time.
 */
#include "app/KyAppQuitRequests.h"

#include <fcntl.h>
#include <unistd.h>

#include <QEvent>
#include <QGuiApplication>
#include <QSessionManager>
#include <QSocketNotifier>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>

#include "kycore/KyException.h"

namespace {

// The position of a signal here is its index into g_previous and g_installed; the constructor and
// destructor both walk the arrays by this index.
constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

// Shared with the signal handler, which may run on any thread: lock-free
// atomics only, no lock.
std::atomic<int> g_writeFd{-1};
std::atomic<bool> g_taken{false};  // a signal has been taken
// The build fails here if either atomic would need a lock, which could not be taken inside a
// signal handler.
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free);

// The dispositions before ours, given back by the destructor. GUI thread only.
struct sigaction g_previous[std::size(kSignals)];
bool g_installed[std::size(kSignals)] = {};
struct sigaction g_previousPipe;

// Async-signal-safe calls only.
extern "C" void quitSignalHandle(int sig) {
    // exchange returns the old flag, so only the first signal since construction reaches the pipe.
    // A later one restores the default action and raises itself again; for these three signals
    // that default ends the process.
    if (g_taken.exchange(true)) {
        // The program is ending in order already: this one ends it now.
        signal(sig, SIG_DFL);
        raise(sig);
        return;
    }
    // write may change errno, and the code the signal interrupted may be about to read it.
    const int saved = errno;
    const unsigned char number = static_cast<unsigned char>(sig);
    const int fd = g_writeFd.load();
    // The pipe is non-blocking, so on a full pipe this write fails instead of stalling the
    // handler; the (void)! discards the result without a warning.
    if (fd >= 0) (void)!write(fd, &number, 1);
    errno = saved;
}

QString signalNameGet(int sig) {
    switch (sig) {
        case SIGTERM:
            return "SIGTERM";
        case SIGINT:
            return "SIGINT";
        case SIGHUP:
            return "SIGHUP";
        default:
            return QString("signal %1").arg(sig);
    }
}

}  // namespace

KyAppQuitRequests::KyAppQuitRequests(Handler quit, SaveHandler save, QObject* parent)
    : QObject(parent), quit_(std::move(quit)), save_(std::move(save)) {
    if (::pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0)
        throw KyException("Could not open the pipe for the signals to end: %s",
                          KyString(std::strerror(errno)));
    // Cleared so that an instance made after an earlier one starts with no signal taken.
    g_taken = false;
    g_writeFd = pipe_[1];
    notifier_ = new QSocketNotifier(pipe_[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &KyAppQuitRequests::onPipeReadable);

    struct sigaction sa = {};
    sa.sa_handler = quitSignalHandle;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (size_t i = 0; i < std::size(kSignals); ++i) {
        sigaction(kSignals[i], nullptr, &g_previous[i]);
        // A signal ignored from the start (nohup) stays ignored.
        g_installed[i] = g_previous[i].sa_handler != SIG_IGN;
        if (g_installed[i]) sigaction(kSignals[i], &sa, nullptr);
    }
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    // The SIGPIPE action in place before is kept for the destructor to give back.
    sigaction(SIGPIPE, &ignore, &g_previousPipe);
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        connect(app, &QGuiApplication::commitDataRequest, this,
                [this](QSessionManager&) { sessionCommitData(); });
    if (QCoreApplication::instance()) QCoreApplication::instance()->installEventFilter(this);
}

KyAppQuitRequests::~KyAppQuitRequests() {
    for (size_t i = 0; i < std::size(kSignals); ++i)
        if (g_installed[i]) sigaction(kSignals[i], &g_previous[i], nullptr);
    sigaction(SIGPIPE, &g_previousPipe, nullptr);
    // Cleared before the pipe is closed, so a signal arriving during teardown sees -1 and writes
    // nothing.
    g_writeFd = -1;
    delete notifier_;
    ::close(pipe_[0]);
    ::close(pipe_[1]);
}

void KyAppQuitRequests::sessionCommitData() {
    save_();
}

bool KyAppQuitRequests::eventFilter(QObject* watched, QEvent* event) {
    // Returning true swallows the Quit, so Qt's default handling never runs; any other event or
    // object passes through.
    if (event->type() != QEvent::Quit || watched != QCoreApplication::instance()) return false;
    quit_("session manager");
    return true;
}

void KyAppQuitRequests::onPipeReadable() {
    // The loop stops once read no longer returns one byte: the non-blocking end returns -1 when
    // empty, so every queued signal reaches quit_ in one wakeup.
    unsigned char number = 0;
    while (::read(pipe_[0], &number, 1) == 1) quit_(signalNameGet(number));
}
