#pragma once
// A worker thread with three steps: onEnterWorker, worker, onExitWorker. An
// exception that ends the enter step or the worker is written to the thread's
// error log (and KyLog) before the exit step, which runs in every case, also
// when the enter step threw. The thread can be started again after it ended or
// was stopped.
#include <condition_variable>
#include <mutex>
#include <thread>

#include "kycore/KyString.h"

class KyThread {
public:
    enum State {
        Idle = 0,      // never started, or the exit step has returned
        Running = 1,   // between start and the end of the exit step
        Stopping = 2,  // a stop was requested and the steps have not ended yet
    };

    // The argument is accepted for compatibility and not used.
    explicit KyThread(int flags = 0);
    KyThread(const KyThread&) = delete;
    KyThread& operator=(const KyThread&) = delete;
    // Stops and waits. A derived class must stop the thread in its own
    // destructor: its steps are gone by the time this one runs.
    virtual ~KyThread();

    // Starts the steps on a new thread and clears the error log. `priority`
    // and `state` are accepted for compatibility and not used (raising a
    // thread's priority needs privileges on Linux). Returns false, changing
    // nothing, while the thread is running.
    bool start(int priority = 0, int state = 0);
    // Requests the stop and returns after the exit step has returned; at once
    // when idle. Called from the thread's own steps it only requests the stop.
    void stopAndWait();
    State stateGet() const;
    // Waits up to ms for a stop request; true once one is pending. 0 polls.
    bool checkForStopping(int ms);
    // The error log of the current (or last) run.
    KyStringArray errorLogGet() const;
    // Names the calling thread in the system's thread lists (/proc, ps, perf);
    // only the first 15 bytes show.
    static void currentNameSet(const KyString& name);

protected:
    virtual void onEnterWorker() {}
    virtual int worker() = 0;
    virtual void onExitWorker() {}
    // Called on the thread that requests a stop, with no lock held: wakes a
    // step that waits on something else than checkForStopping.
    virtual void onStopRequest() {}
    // Adds an entry to the error log and to KyLog.
    void errorLogAdd(const KyString& text);

private:
    void run();
    // False when the thread is idle: nothing to stop.
    bool stopRequest();

    // Lock order: control_ before lock_. Neither is held while a step runs.
    std::mutex control_;              // serialises start, stopAndWait and the destructor
    std::thread thread_;              // guarded by control_
    mutable std::mutex lock_;         // guards the members below
    std::condition_variable stopCv_;  // signalled on a stop request (with lock_)
    State state_ = Idle;              // guarded by lock_
    bool stop_ = false;               // guarded by lock_
    std::thread::id threadId_;        // guarded by lock_: the running thread's id
    KyStringArray errorLog_;          // guarded by lock_
};
