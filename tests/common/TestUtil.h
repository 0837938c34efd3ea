#pragma once
// Helpers for tests: wait for a condition with a deadline while Qt events run.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QStandardPaths>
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

// What the sqlite3 command-line client prints for the statement on the file
// (trimmed): the database as another program sees it.
inline QString sqliteClientRun(const QString& file, const QString& sql) {
    QProcess p;
    p.start(QStandardPaths::findExecutable("sqlite3"), {file, sql});
    if (!p.waitForFinished(30000)) return "sqlite3 did not finish";
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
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

// Whether the output of a test program shows that it ran exactly the one
// case and that the case passed.
inline bool ranOnly(const QString& output, const QString& testName) {
    static const QString run = "[ RUN      ] ";
    return output.count(run) == 1 && output.contains(run + testName + "\n") &&
           output.contains("[       OK ] " + testName + " (") &&
           output.contains("[  PASSED  ] 1 test.");
}

// Runs one disabled case of this test program in a new process with the
// given environment. 0 when exactly that case ran and passed: a child whose
// filter matches no case (the case was renamed) runs nothing and exits with
// 0 all the same, which gives -1 here, the reason added to the output.
inline int childRun(const QString& testName, const QProcessEnvironment& env,
                    QString* output = nullptr, int timeoutMs = 60000) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QCoreApplication::applicationFilePath(),
            {"--gtest_also_run_disabled_tests", "--gtest_color=no", "--gtest_filter=" + testName});
    if (!p.waitForFinished(timeoutMs)) return -1;
    QString text = QString::fromUtf8(p.readAll());
    int code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    if (code == 0 && !ranOnly(text, testName)) {
        text += "\nThe child did not run exactly the case " + testName + "\n";
        code = -1;
    }
    if (output) *output = text;
    return code;
}

}  // namespace testutil
