/*
 * Runs worker() on its own std::thread between the onEnterWorker and onExitWorker hooks. lock_
 * guards state, the stop flag, the error log and the thread id. control_ serializes start, stop
 * and destruction, the paths that create, join or detach thread_. State goes from Idle to Running,
 * becomes Stopping on request, and returns to Idle when run() ends.
 */
#include "kycore/KyThread.h"

#include <pthread.h>

#include <system_error>

#include "kycore/KyException.h"
#include "kycore/KyLog.h"

KyThread::KyThread(int) {}

KyThread::~KyThread() {
    bool running = stateGet() != Idle;
    if (running) KyLog::error("A thread object is destroyed while its thread runs");
    // Joins the thread; when called from the worker itself it only requests the stop.
    stopAndWait();
    // Only when the thread destroys its own object: it cannot be joined from itself.
    std::lock_guard<std::mutex> c(control_);
    if (thread_.joinable()) thread_.detach();
}

bool KyThread::start(int, int) {
    std::lock_guard<std::mutex> c(control_);
    {
        std::lock_guard<std::mutex> l(lock_);
        if (state_ != Idle) return false;
    }
    // A previous run has ended by itself; collect its thread.
    if (thread_.joinable()) thread_.join();
    {
        std::lock_guard<std::mutex> l(lock_);
        state_ = Running;
        stop_ = false;
        errorLog_.clear();
    }
    try {
        thread_ = std::thread([this] { run(); });
    } catch (const std::system_error& e) {
        std::lock_guard<std::mutex> l(lock_);
        // Resets the state so a later start can try again.
        state_ = Idle;
        throw KyException("The thread could not be started: %s", e.what());
    }
    return true;
}

void KyThread::stopAndWait() {
    {
        std::lock_guard<std::mutex> l(lock_);
        // A worker stopping itself only sets the flag. It takes no control_ and does not join.
        if (threadId_ == std::this_thread::get_id()) {
            // Waiting for ourselves would never end.
            if (state_ == Running) state_ = Stopping;
            stop_ = true;
            stopCv_.notify_all();
            return;
        }
    }
    std::lock_guard<std::mutex> c(control_);
    // onStopRequest runs only when a run was actually active.
    if (stopRequest()) onStopRequest();
    if (thread_.joinable()) thread_.join();
}

bool KyThread::stopRequest() {
    std::lock_guard<std::mutex> l(lock_);
    if (state_ == Idle) return false;
    if (state_ == Running) state_ = Stopping;
    stop_ = true;
    stopCv_.notify_all();
    return true;
}

KyThread::State KyThread::stateGet() const {
    std::lock_guard<std::mutex> l(lock_);
    return state_;
}

bool KyThread::checkForStopping(int ms) {
    std::unique_lock<std::mutex> l(lock_);
    // Waits up to ms, waking early on a stop request. With ms of 0 or less it just polls the flag.
    if (ms > 0) stopCv_.wait_for(l, std::chrono::milliseconds(ms), [this] { return stop_; });
    return stop_;
}

KyStringArray KyThread::errorLogGet() const {
    std::lock_guard<std::mutex> l(lock_);
    return errorLog_;
}

void KyThread::currentNameSet(const KyString& name) {
    // The kernel keeps 15 bytes and a terminating zero; a longer name is refused whole.
    const QByteArray shown = name.qt().toUtf8().left(15);
    pthread_setname_np(pthread_self(), shown.constData());
}

void KyThread::errorLogAdd(const KyString& text) {
    {
        std::lock_guard<std::mutex> l(lock_);
        errorLog_.push_back(text);
    }
    // Logging happens after the lock is released.
    KyLog::error("Thread worker: %s", text);
}

void KyThread::run() {
    {
        std::lock_guard<std::mutex> l(lock_);
        // Recorded first, so stopAndWait can tell when it is called from the worker.
        threadId_ = std::this_thread::get_id();
    }
    try {
        onEnterWorker();
        worker();
    } catch (...) {
        errorLogAdd(KyException::currentMessageGet());
    }
    // onExitWorker runs even when worker threw; its own failure is collected separately.
    try {
        onExitWorker();
    } catch (...) {
        errorLogAdd(KyException::currentMessageGet());
    }
    std::lock_guard<std::mutex> l(lock_);
    // Set last, after the hooks, so start and stateGet see Idle only once the run has finished.
    state_ = Idle;
    threadId_ = {};
}
