// trovik-devsim: publishes simulated instruments on pseudo-terminals for
// trovik to find, and takes fault commands on standard input, from a script
// and by signal. Everything it does lives in trovik_devsim_core.
#include <poll.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <csignal>
#include <cstdio>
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

// Runs commands one after the other; "quit" (or the end of input) ends.
bool commandsRun(KySimulator& sim, const KyString& line) {
    if (line.trimmed() == "quit") return false;
    say(sim.commandRun(line));
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("trovik-devsim");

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

    // Signals are taken through a descriptor, so they reach the command loop.
    sigset_t mask;
    sigemptyset(&mask);
    for (int s : {SIGUSR1, SIGUSR2, SIGHUP, SIGINT, SIGTERM}) sigaddset(&mask, s);
    pthread_sigmask(SIG_BLOCK, &mask, nullptr);
    int sigFd = signalfd(-1, &mask, SFD_CLOEXEC);

    KyString folder =
        p.isSet(folderOpt) ? KyString(p.value(folderOpt)) : KySimPtyServer::folderDefaultGet();
    KySimulator sim(p.value(seedOpt).toULongLong(), p.value(baudOpt).toUInt(), folder);
    try {
        for (const QString& name : p.values(portOpt)) sim.portAdd(name);
        for (const QString& spec : p.values(deviceOpt)) sim.deviceAddSpec(spec);
        if (!p.isSet(deviceOpt) && !p.isSet(portOpt))
            for (const KyString& family : KySimDeviceFactory::familiesGet())
                sim.deviceAdd(family, family);
        sim.plugAll();
    } catch (const KyException& e) {
        std::cerr << "trovik-devsim: " << e.what() << std::endl;
        return 1;
    }
    for (const KyString& name : sim.portNamesGet()) {
        auto server = sim.serverGet(name);
        say(KyString::format("port %s %s %s", name, server->linkPathGet(), server->ptsPathGet()));
    }
    say("ready");

    std::thread script;
    if (p.isSet(scriptOpt)) {
        QFile f(p.value(scriptOpt));
        if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
            std::cerr << "trovik-devsim: cannot read " << f.fileName().toStdString() << std::endl;
            return 1;
        }
        QStringList lines = QString::fromUtf8(f.readAll()).split('\n');
        script = std::thread([&sim, lines] {
            for (const QString& l : lines)
                if (!commandsRun(sim, l)) break;
        });
    }

    std::string pending;
    bool running = true;
    bool stdinOpen = true;
    while (running) {
        pollfd fds[2] = {{sigFd, POLLIN, 0}, {stdinOpen ? 0 : -1, POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) continue;
        if (fds[0].revents & POLLIN) {
            signalfd_siginfo si;
            if (read(sigFd, &si, sizeof si) != sizeof si) continue;
            switch (si.ssi_signo) {
                case SIGUSR1:
                    sim.unplugAll();
                    break;
                case SIGUSR2:
                    sim.plugAll();
                    break;
                case SIGHUP:
                    for (const KyString& name : sim.portNamesGet())
                        sim.commandRun("powercycle " + name);
                    break;
                default:
                    running = false;
            }
        }
        if (fds[1].revents & (POLLIN | POLLHUP)) {
            char buf[512];
            ssize_t n = read(0, buf, sizeof buf);
            // End of input leaves the simulator running until a signal ends it.
            if (n <= 0) {
                stdinOpen = false;
                continue;
            }
            pending.append(buf, size_t(n));
            size_t eol;
            while (running && (eol = pending.find('\n')) != std::string::npos) {
                running = commandsRun(sim, KyString(pending.substr(0, eol)));
                pending.erase(0, eol + 1);
            }
        }
    }
    sim.stop();
    if (script.joinable()) script.join();
    sim.unplugAll();
    return 0;
}
