#pragma once
// Helpers for tests: wait for a condition with a deadline while Qt events run.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <functional>
#include <thread>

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

// How a program that commandRun ran ended, and what it printed.
struct CommandResult {
    bool finished = false;  // it ended before the deadline
    int exitCode = -1;      // -1 unless it ended normally
    QByteArray out;         // its standard output (and its errors, merged)
    QByteArray err;         // its standard error unless merged
};

// Runs the program to its end or the deadline. Qt starts a child with vfork
// semantics, in the memory of the thread that starts it, and the thread
// checker's record of that thread comes out of it without what the thread did
// before: nothing of it is ever handed over again. So the child is started
// from a thread of its own that, before the start, reads only its own copies
// of the arguments; a test's own thread that started one would have every
// later hand-off of its reported as a race.
inline CommandResult commandRun(const QString& program, const QStringList& args,
                                int timeoutMs = 30000, const QProcessEnvironment* env = nullptr,
                                bool merged = false) {
    CommandResult r;
    std::thread([&r, program, args, timeoutMs, merged, hasEnv = env != nullptr,
                 environment = env ? *env : QProcessEnvironment()] {
        QProcess p;
        if (hasEnv) p.setProcessEnvironment(environment);
        if (merged) p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(program, args);
        r.finished = p.waitForFinished(timeoutMs);
        if (!r.finished) {
            p.kill();
            p.waitForFinished();
        } else if (p.exitStatus() == QProcess::NormalExit) {
            r.exitCode = p.exitCode();
        }
        r.out = p.readAllStandardOutput();
        r.err = p.readAllStandardError();
    }).join();
    return r;
}

// What the sqlite3 command-line client prints for the statement on the file
// (trimmed): the database as another program sees it.
inline QString sqliteClientRun(const QString& file, const QString& sql) {
    const CommandResult r = commandRun(QStandardPaths::findExecutable("sqlite3"), {file, sql});
    if (!r.finished) return "sqlite3 did not finish";
    return QString::fromUtf8(r.out).trimmed();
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
    const CommandResult r = commandRun(
        QCoreApplication::applicationFilePath(),
        {"--gtest_also_run_disabled_tests", "--gtest_color=no", "--gtest_filter=" + testName},
        timeoutMs, &env, true);
    if (!r.finished) return -1;
    QString text = QString::fromUtf8(r.out);
    int code = r.exitCode;
    if (code == 0 && !ranOnly(text, testName)) {
        text += "\nThe child did not run exactly the case " + testName + "\n";
        code = -1;
    }
    if (output) *output = text;
    return code;
}

}  // namespace testutil
