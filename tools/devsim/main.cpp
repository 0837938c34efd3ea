// trovik-devsim: publishes simulated instruments on pseudo-terminals for
// trovik to find, and takes fault commands on standard input, from a script
// and by signal. Everything it does lives in trovik_devsim_core.
#include <poll.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>

#include "kycore/KyException.h"
#include "tools/devsim/lib/KySimDeviceFactory.h"
#include "tools/devsim/lib/KySimulator.h"

namespace {

const char* kDescription =
    "Simulated trovik instruments on pseudo-terminals.\n"
    "\n"
    "Each port is published as a link in the ports folder; trovik lists it beside the real\n"
    "serial ports. A port with one device is a peer-to-peer line, with several a bus.\n"
    "Families: %1. Without --device every family gets a port of its own, named after it.\n"
    "\n"
    "Commands (standard input, one per line; --script runs a file of them first; \"quit\"\n"
    "ends; replies go to standard output):\n"
    "%2\n"
    "\n"
    "Signals: SIGUSR1 unplugs every port, SIGUSR2 plugs them in again, SIGHUP power-cycles\n"
    "every device. SIGINT and SIGTERM end the simulator (links are removed).";

std::mutex sayLock;  // one reply line at a time from the command loop and the script

void say(const KyString& text) {
    std::lock_guard<std::mutex> g(sayLock);
    std::cout << text.toStdString() << std::endl;
}

void complain(const KyString& text) {
    std::cerr << "trovik-devsim: " << text.toStdString() << std::endl;
}

// Runs one command line and says its reply; false for "quit", which ends the
// caller's loop (the end of standard input does not end the simulator).
bool lineRun(KySimulator& sim, const KyString& line) {
    if (line.trimmed() == "quit") return false;
    say(sim.commandRun(line));
    return true;
}

struct Options {
    QStringList devices;
    QStringList ports;
    uint32_t baud = 0;
    uint64_t seed = 0;
    KyString folder;
    QStringList script;  // the script's lines; empty without --script
};

// The command line; --help and bad options end the program here. False (said
// why) when the script cannot be read.
bool optionsParse(const QCoreApplication& app, Options& o) {
    QCommandLineParser p;
    p.setApplicationDescription(QString::fromUtf8(kDescription)
                                    .arg(KySimDeviceFactory::familiesGet().join(", ").qt(),
                                         KySimulator::commandsHelpGet().qt()));
    p.addHelpOption();
    QCommandLineOption deviceOpt(
        "device",
        "A device PORT:FAMILY[:SERIAL[:TYPE]] (repeat for more; devices of one port share a bus).",
        "spec");
    QCommandLineOption portOpt("port", "A port without devices (repeat for more).", "name");
    QCommandLineOption baudOpt("baud", "Line rate in baud (default 115200).", "rate", "115200");
    QCommandLineOption seedOpt("seed", "Seed of the readings (default 1).", "n", "1");
    QCommandLineOption folderOpt("folder", "Folder of the port links (default ~/.trovik-devsim).",
                                 "dir");
    QCommandLineOption scriptOpt("script", "A file of commands to run after start.", "file");
    p.addOptions({deviceOpt, portOpt, baudOpt, seedOpt, folderOpt, scriptOpt});
    p.process(app);

    o.devices = p.values(deviceOpt);
    o.ports = p.values(portOpt);
    o.baud = p.value(baudOpt).toUInt();
    o.seed = p.value(seedOpt).toULongLong();
    o.folder =
        p.isSet(folderOpt) ? KyString(p.value(folderOpt)) : KySimPtyServer::folderDefaultGet();
    if (!p.isSet(scriptOpt)) return true;
    QFile f(p.value(scriptOpt));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        complain(KyString::format("cannot read %s", KyString(f.fileName())));
        return false;
    }
    o.script = QString::fromUtf8(f.readAll()).split('\n');
    return true;
}

// The signals the simulator obeys, taken through a descriptor so that they
// reach the event loop; blocked before any thread starts, so every thread
// inherits the mask. -1 (said why) when the descriptor cannot be made.
int signalsTake() {
    sigset_t mask;
    sigemptyset(&mask);
    for (int s : {SIGUSR1, SIGUSR2, SIGHUP, SIGINT, SIGTERM}) sigaddset(&mask, s);
    pthread_sigmask(SIG_BLOCK, &mask, nullptr);
    const int fd = signalfd(-1, &mask, SFD_CLOEXEC);
    if (fd < 0) complain(KyString::format("signalfd: %s", KyString(std::strerror(errno))));
    return fd;
}

// Adds the ports and devices of the command line (every family on a port of
// its own when none is named) and publishes them; false (said why) on failure.
bool simulatorSetUp(KySimulator& sim, const Options& o) {
    try {
        for (const QString& name : o.ports) sim.portAdd(name);
        for (const QString& spec : o.devices) sim.deviceAddSpec(spec);
        if (o.devices.isEmpty() && o.ports.isEmpty())
            for (const KyString& family : KySimDeviceFactory::familiesGet())
                sim.deviceAdd(family, family);
        sim.plugAll();
    } catch (const KyException& e) {
        complain(e.messageGet());
        return false;
    }
    for (const KyString& name : sim.portNamesGet()) {
        auto server = sim.serverGet(name);
        say(KyString::format("port %s %s %s", name, server->linkPathGet(), server->ptsPathGet()));
    }
    say("ready");
    return true;
}

// Acts on one signal from the descriptor; false when it ends the simulator.
bool signalObey(KySimulator& sim, int sigFd) {
    signalfd_siginfo si;
    if (read(sigFd, &si, sizeof si) != sizeof si) return true;
    switch (si.ssi_signo) {
        case SIGUSR1:
            sim.unplugAll();
            return true;
        case SIGUSR2:
            sim.plugAll();
            return true;
        case SIGHUP:
            for (const KyString& name : sim.portNamesGet()) sim.commandRun("powercycle " + name);
            return true;
        default:
            return false;
    }
}

// Standard input cut into command lines.
class InputLines {
public:
    // Takes what standard input holds; false at its end.
    bool read() {
        char buf[512];
        ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
        if (n < 0 && errno == EINTR) return true;
        if (n <= 0) return false;
        pending_.append(buf, size_t(n));
        return true;
    }
    // The next whole line, if there is one.
    bool next(KyString& line) {
        const size_t eol = pending_.find('\n');
        if (eol == std::string::npos) return false;
        line = KyString(pending_.substr(0, eol));
        pending_.erase(0, eol + 1);
        return true;
    }

private:
    std::string pending_;
};

// Signals and command lines until "quit", SIGINT or SIGTERM.
void eventLoopRun(KySimulator& sim, int sigFd) {
    InputLines input;
    bool stdinOpen = true;
    for (;;) {
        pollfd fds[2] = {{sigFd, POLLIN, 0}, {stdinOpen ? STDIN_FILENO : -1, POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            complain(KyString::format("poll: %s", KyString(std::strerror(errno))));
            return;
        }
        if ((fds[0].revents & POLLIN) && !signalObey(sim, sigFd)) return;
        if (!(fds[1].revents & (POLLIN | POLLHUP))) continue;
        // The end of input leaves the simulator running until a signal ends it.
        stdinOpen = input.read();
        KyString line;
        while (input.next(line))
            if (!lineRun(sim, line)) return;
    }
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("trovik-devsim");
    Options options;
    if (!optionsParse(app, options)) return 1;
    const int sigFd = signalsTake();
    if (sigFd < 0) return 1;

    KySimulator sim(options.seed, options.baud, options.folder);
    if (!simulatorSetUp(sim, options)) return 1;
    // A script's "quit" ends the script only.
    std::thread script([&sim, lines = options.script] {
        for (const QString& l : lines)
            if (!lineRun(sim, l)) break;
    });
    eventLoopRun(sim, sigFd);
    sim.stop();
    script.join();
    sim.unplugAll();
    close(sigFd);
    return 0;
}
