#pragma once
// Helpers for tests: wait for a condition with a deadline while Qt events run.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <functional>

#include "kycore/KyException.h"

namespace testutil {

// Runs the Qt event loop until cond() holds or the deadline passes; returns cond().
inline bool waitFor(const std::function<bool()>& cond, int timeoutMs = 5000) {
    QDeadlineTimer deadline(timeoutMs);
    while (!cond()) {
        if (deadline.hasExpired()) return cond();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::yieldCurrentThread();
    }
    return true;
}

// The message of the KyException that f throws; "no error" when it throws none.
inline KyString messageOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const KyException& e) {
        return e.messageGet();
    }
    return "no error";
}

}  // namespace testutil
