// The program itself, started as a process offscreen with a home of its own:
// a start that fails on a damaged settings or workspace file ends with status
// 1, says why on stderr and leaves the files as they were; a SIGTERM closes
// it in order, also when its stderr's reader is gone, and a second one
// during that close ends it at once.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "tests/common/TestUtil.h"
#include "tools/devsim/lib/KySimulator.h"

namespace {

constexpr int kRunMs = 60000;

struct Outcome {
    int status = -1;
    QString err;
};

class ProgramTest : public ::testing::Test {
protected:
    QString settingsFolder() const { return home.filePath("VARNEL/trovik"); }
    void fileWrite(const QString& name, const QByteArray& bytes) {
        QDir().mkpath(settingsFolder());
        QFile f(settingsFolder() + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // Every file and folder of the program's own under the home folder, with
    // the files' bytes.
    std::map<QString, QByteArray> filesGet() const {
        std::map<QString, QByteArray> files;
        QDirIterator it(home.filePath("VARNEL"),
                        QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile f(path);
            files[path] = it.fileInfo().isDir()         ? QByteArray("folder")
                          : f.open(QIODevice::ReadOnly) ? f.readAll()
                                                        : QByteArray("unreadable");
        }
        return files;
    }
    QProcessEnvironment envGet() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", home.path());
        env.insert("QT_QPA_PLATFORM", "offscreen");
        return env;
    }
    void start(QProcess& p, const QString& program, const QStringList& args = {}) {
        p.setProcessEnvironment(envGet());
        p.start(QCoreApplication::applicationDirPath() + "/" + program, args);
    }
    // The workspace the demo tool writes for one meter's port, on disk.
    void workspaceWrite() {
        const QString set = home.filePath("set.conf");
        QFile f(set);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("m1 p2p rm5k:4711 Meter one\n");
        f.close();
        QProcess p;
        start(p, "trovik-demo-workspace", {set});
        ASSERT_TRUE(p.waitForFinished(kRunMs));
        ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        ASSERT_TRUE(QFile::exists(settingsFolder() + "/workspace.tvws"));
    }
    // Waits until the program's stderr holds text; all of it so far in err.
    static bool stderrWait(QProcess& p, const QString& text, QString& err) {
        QDeadlineTimer deadline(kRunMs);
        while (!err.contains(text)) {
            if (p.state() == QProcess::NotRunning || deadline.hasExpired()) return false;
            p.waitForReadyRead(100);
            err += QString::fromUtf8(p.readAllStandardError());
        }
        return true;
    }
    // Sends sig to the child, and only to it.
    static void signalSend(QProcess& p, int sig) {
        const pid_t pid = pid_t(p.processId());
        ASSERT_GT(pid, 0);
        ASSERT_EQ(::kill(pid, sig), 0);
    }
    // The child's end within ms; its status, or -1 when a signal ended it.
    static Outcome endWait(QProcess& p, int ms, QString err) {
        Outcome r;
        if (!p.waitForFinished(ms)) {
            p.kill();
            p.waitForFinished();
            r.err = "did not end";
            return r;
        }
        r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.err = err + QString::fromUtf8(p.readAllStandardError());
        return r;
    }
    // Starts the program with its stderr on the write end of a pipe whose
    // read end is readFd (the caller's), and SIGPIPE at its default action as
    // a shell gives it. Started from a thread of its own (see commandRun).
    pid_t spawnOnPipe(int& readFd) {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) return -1;
        std::vector<std::string> env;
        for (const QString& e : envGet().toStringList()) env.push_back(e.toStdString());
        const std::string program =
            (QCoreApplication::applicationDirPath() + "/trovik").toStdString();
        pid_t pid = -1;
        std::thread([&] {
            std::vector<char*> envp;
            for (std::string& e : env) envp.push_back(e.data());
            envp.push_back(nullptr);
            char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
            posix_spawn_file_actions_t actions;
            posix_spawn_file_actions_init(&actions);
            posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
            posix_spawnattr_t attr;
            posix_spawnattr_init(&attr);
            sigset_t defaults;
            sigemptyset(&defaults);
            sigaddset(&defaults, SIGPIPE);
            posix_spawnattr_setsigdefault(&attr, &defaults);
            posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF);
            if (posix_spawn(&pid, program.c_str(), &actions, &attr, argv, envp.data()) != 0)
                pid = -1;
            posix_spawnattr_destroy(&attr);
            posix_spawn_file_actions_destroy(&actions);
        }).join();
        ::close(fds[1]);
        readFd = fds[0];
        return pid;
    }
    // Reads fd until its text holds text or the deadline passes; all of it so far in out.
    static bool pipeWait(int fd, const QByteArray& text, QByteArray& out) {
        QDeadlineTimer deadline(kRunMs);
        while (!out.contains(text) && !deadline.hasExpired()) {
            pollfd p = {fd, POLLIN, 0};
            if (::poll(&p, 1, 100) <= 0) continue;
            char buf[4096];
            const ssize_t n = ::read(fd, buf, sizeof buf);
            if (n <= 0) break;
            out.append(buf, n);
        }
        return out.contains(text);
    }
    // The child's wait status once it ended within ms; -1 when it did not (then killed).
    static int pidEndWait(pid_t pid, int ms) {
        int status = 0;
        if (testutil::waitFor([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }, ms))
            return status;
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        return -1;
    }
    Outcome run() {
        QProcess p;
        start(p, "trovik");
        return endWait(p, kRunMs, {});
    }

    QTemporaryDir home;
};

const QByteArray kDamaged = "<?xml version=\"1.0\"?>\n<stream><value name=\"x\"";
const char* const kShown = "The main window is shown";
const char* const kAsked = "Asked to end (SIGTERM)";

// The file is complete XML.
bool xmlParses(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return false;
    QXmlStreamReader xml(&f);
    while (!xml.atEnd()) xml.readNext();
    return !xml.hasError();
}

}  // namespace

TEST_F(ProgramTest, ADamagedWorkspaceFileEndsTheStartWithStatusOneAndIsLeftAsItWas) {
    fileWrite("workspace.tvws", kDamaged);
    const Outcome r = run();
    EXPECT_EQ(r.status, 1) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(settingsFolder() + "/workspace.tvws")) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("appInitWorkspace")) << r.err.toStdString();
    QFile f(settingsFolder() + "/workspace.tvws");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), kDamaged);
    // The rest of the shut-down ran: the settings were saved.
    EXPECT_TRUE(QFile::exists(settingsFolder() + "/basic.xml"));
}

TEST_F(ProgramTest, ADamagedSettingsFileEndsTheStartWithStatusOneAndNothingIsWritten) {
    fileWrite("basic.xml", kDamaged);
    const auto before = filesGet();
    const Outcome r = run();
    EXPECT_EQ(r.status, 1) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(settingsFolder() + "/basic.xml")) << r.err.toStdString();
    EXPECT_EQ(filesGet(), before);
}

TEST_F(ProgramTest, ATermSignalClosesInOrderWritingEverySettingsFileAndEndsWithZero) {
    workspaceWrite();
    const QString folder = settingsFolder() + "/";
    ASSERT_FALSE(QFile::exists(folder + "main.xml"));
    ASSERT_FALSE(QFile::exists(folder + "viewsLayout.xml"));
    QProcess p;
    start(p, "trovik");
    QString err;
    ASSERT_TRUE(stderrWait(p, kShown, err)) << err.toStdString();
    signalSend(p, SIGTERM);
    const Outcome r = endWait(p, 15000, err);
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(kAsked)) << r.err.toStdString();
    for (const char* name : {"workspace.tvws", "main.xml", "viewsLayout.xml"})
        EXPECT_TRUE(xmlParses(folder + name)) << name;
}

TEST_F(ProgramTest, ASecondTermSignalDuringTheCloseEndsTheProgramAtOnce) {
    // A meter that falls silent: the close waits for its branch to give up.
    KySimulator sim{5, 115200, KyString(home.filePath(".trovik-devsim"))};
    sim.deviceAdd("m1", "rm5k", 4711);
    sim.plugAll();
    workspaceWrite();
    QProcess p;
    start(p, "trovik");
    QString err;
    ASSERT_TRUE(stderrWait(p, kShown, err)) << err.toStdString();
    ASSERT_EQ(sim.commandRun("silence m1 on"), "ok");
    signalSend(p, SIGTERM);
    ASSERT_TRUE(stderrWait(p, kAsked, err)) << err.toStdString();
    signalSend(p, SIGTERM);
    ASSERT_TRUE(p.waitForFinished(15000));
    // Ended by the signal itself, not by the close's own end.
    EXPECT_EQ(p.exitStatus(), QProcess::CrashExit);
}

TEST_F(ProgramTest, ATermSignalWithItsStderrsReaderGoneClosesInOrderWritingEverySettingsFile) {
    // Started as `trovik 2>&1 | tee run.log` in a terminal that is then
    // closed: tee is gone first, and every log line of the close goes to a
    // pipe without reader.
    workspaceWrite();
    const QString folder = settingsFolder() + "/";
    int readFd = -1;
    const pid_t pid = spawnOnPipe(readFd);
    ASSERT_GT(pid, 0);
    QByteArray err;
    const bool shown = pipeWait(readFd, kShown, err);
    ::close(readFd);
    if (!shown) pidEndWait(pid, 0);
    ASSERT_TRUE(shown) << err.toStdString();
    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    const int status = pidEndWait(pid, 15000);
    ASSERT_NE(status, -1) << "did not end";
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    for (const char* name : {"workspace.tvws", "main.xml", "viewsLayout.xml", "persistentView.xml"})
        EXPECT_TRUE(xmlParses(folder + name)) << name;
}
