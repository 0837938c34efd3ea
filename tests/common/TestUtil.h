#pragma once
// Helpers for tests: wait for a condition with a deadline while Qt events run.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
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

// Runs one disabled case of this test program in a new process with the
// given environment; its exit code is 0 when the case passed.
inline int childRun(const QString& testName, const QProcessEnvironment& env,
                    QString* output = nullptr) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QCoreApplication::applicationFilePath(),
            {"--gtest_also_run_disabled_tests", "--gtest_filter=" + testName});
    if (!p.waitForFinished(60000)) return -1;
    if (output) *output = QString::fromUtf8(p.readAll());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

}  // namespace testutil
