// The simulator on real pseudo-terminals: ports published as links, a raw
// client exchanging frames at the line rate, unplugging and plugging in
// again, the command language, and the program's front end.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>

#include "core/families/TrovikFamilies.h"
#include "tests/common/TestUtil.h"
#include "tests/devsim/SimWire.h"
#include "tools/devsim/lib/KySimDeviceVUN01.h"
#include "tools/devsim/lib/KySimulator.h"

using namespace KyRpcProtocol;
using namespace TrovikFamilies;

namespace {

// Runs the simulator on real pseudo-terminals and as a separate program. It checks published
// links, line-rate pacing, unplugging and plugging in again, a client that leaves in the middle of
// an answer, the command language, scripts, signals and the help text. Client opens a link raw and
// non-blocking, sends frames with its own rising sequence number, and reads with poll until a
// ReplyReader holds a whole reply or the deadline passes. Sim puts its links in the default folder
// and maps port names to link paths. Program starts trovik-devsim from the test binary's folder
// and keeps all the standard output it has read.
bool isLink(const KyString& path) {
    struct stat st;
    // lstat inspects the link itself, so the result is false as soon as the link file is removed,
    // whatever its target.
    return lstat(path.qt().toLocal8Bit().constData(), &st) == 0 && S_ISLNK(st.st_mode);
}

// A client as raw as trovik's channel: open the link, write frames, read
// with a deadline.
class Client {
public:
    // A failed open leaves fd_ at -1 and skips the terminal setup. cfmakeraw turns off echo and
    // line editing so that frame bytes pass through unchanged.
    explicit Client(const KyString& path) {
        fd_ = open(path.qt().toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (fd_ < 0) return;
        termios t;
        tcgetattr(fd_, &t);
        cfmakeraw(&t);
        tcsetattr(fd_, TCSANOW, &t);
    }
    ~Client() {
        if (fd_ >= 0) close(fd_);
    }
    bool isOpen() const { return fd_ >= 0; }

    bool send(const KyRpcRequest& req, uint8_t addr = kAddrNew) {
        // The sequence number is pre-incremented, so the first frame carries 1. Being uint16_t, it
        // wraps after 65535.
        return bytesSend(simwire::requestBytes(addr, ++seq_, req));
    }
    bool bytesSend(const KyBinBuffer& bytes) {
        // A short write counts as failure. No retry is made on the non-blocking descriptor.
        return write(fd_, bytes.constData(), size_t(bytes.size())) == bytes.size();
    }
    // One request and its answer; an incomplete reply when the deadline passes.
    simwire::Reply exchange(const KyRpcRequest& req, int deadlineMs = 3000,
                            uint8_t addr = kAddrNew) {
        // If sending fails, a default-constructed Reply is returned at once.
        if (!send(req, addr)) return {};
        simwire::ReplyReader reader;
        QDeadlineTimer deadline(deadlineMs);
        while (!deadline.hasExpired()) {
            pollfd p{fd_, POLLIN, 0};
            // poll waits at most the time left. A timeout or an error ends the loop with whatever
            // the reader has gathered so far.
            if (poll(&p, 1, int(deadline.remainingTime())) <= 0) break;
            char buf[4096];
            ssize_t n = read(fd_, buf, sizeof buf);
            if (n <= 0) break;
            // feed returns true once a reply is whole, so any later bytes stay unread for the next
            // exchange.
            if (reader.feed(KyBinBuffer(buf, n))) break;
        }
        return reader.replyGet();
    }
    // Whether the line reports itself gone (hang-up or error) within the deadline.
    bool waitGone(int deadlineMs) {
        QDeadlineTimer deadline(deadlineMs);
        while (!deadline.hasExpired()) {
            pollfd p{fd_, POLLIN, 0};
            // A poll timeout just re-checks the deadline. Readable data is read and discarded one
            // byte at a time until a hang-up, an error, or a read failure other than EAGAIN shows
            // up.
            if (poll(&p, 1, int(deadline.remainingTime())) <= 0) continue;
            if (p.revents & (POLLHUP | POLLERR)) return true;
            char c;
            ssize_t n = read(fd_, &c, 1);
            if (n < 0 && errno != EAGAIN) return true;
        }
        return false;
    }

private:
    int fd_ = -1;
    uint16_t seq_ = 0;
};

struct Sim : KySimulator {
    // The default link folder is used, which the first test checks is .trovik-devsim under the
    // home directory.
    Sim() : KySimulator(1, 115200, KySimPtyServer::folderDefaultGet()) {}
    KyString link(const char* port) { return serverGet(port)->linkPathGet(); }
};

}  // namespace

TEST(Pty, ClientExchangesFramesPacedAtTheLineRate) {
    Sim sim;
    sim.deviceAdd("sim0", "rm5k", 1234);
    sim.deviceAdd("sim1", "mu01", 99);
    sim.plugAll();
    const KyString link = sim.link("sim0");
    // Each link is named after its port inside the default folder, and it points at the
    // pseudo-terminal's pts path.
    EXPECT_EQ(link.qt(), QDir::home().filePath(".trovik-devsim/sim0"));
    ASSERT_TRUE(isLink(link));
    EXPECT_EQ(QFileInfo(link.qt()).symLinkTarget(), sim.serverGet("sim0")->ptsPathGet().qt());

    Client c(link);
    ASSERT_TRUE(c.isOpen());
    const KyRpcRequest req = KyRpcRequest::numbered(kReqRm5kLiveGet);
    QElapsedTimer t;
    t.start();
    simwire::Reply r = c.exchange(req);
    // This measures the whole exchange in microseconds, from the request write to the complete
    // reply.
    const int64_t elapsedUs = t.nsecsElapsed() / 1000;
    ASSERT_TRUE(r.complete);
    ASSERT_TRUE(r.answer.isOk());
    EXPECT_EQ(r.answer.value.asIntf<KyRpcRecord>()->classNameGet(), KyString("RM5K_Data"));
    // The request and the answer each took their line time.
    const size_t bytes =
        size_t(simwire::requestBytes(kAddrNew, 1, req).size()) +
        KyRpcFrame::split(kAddrNew, true, 1, r.answer.encode()).size() * kFrameOverhead +
        size_t(r.answer.encode().size());
    // The exchange must take at least nine tenths of the time those bytes need at 115200 baud.
    // That proves the simulator paces its output rather than writing it all at once.
    EXPECT_GE(elapsedUs, KyRpcFrame::lineTimeUsGet(bytes, 115200) * 9 / 10);

    // The other port serves its own instrument.
    Client m(sim.link("sim1"));
    simwire::Reply id = m.exchange(KyRpcRequest::identify());
    ASSERT_TRUE(id.complete);
    // The second port answers identify with device type 4, the mu01 added to it.
    EXPECT_EQ(id.answer.value.asIntf<KyRpcRecord>()->fieldGet("devType").asUInt32(), 4u);
}

TEST(Pty, UnpluggedPortVanishesAndComesBack) {
    Sim sim;
    sim.deviceAdd("sim0", "gry01", 5);
    sim.plugAll();
    const KyString link = sim.link("sim0");
    Client before(link);
    ASSERT_TRUE(before.exchange(KyRpcRequest::ping()).complete);

    // After unplug the link disappears, the open descriptor sees a hang-up or an error, and a
    // fresh open fails.
    EXPECT_EQ(sim.commandRun("unplug sim0"), KyString("ok"));
    EXPECT_FALSE(isLink(link));
    EXPECT_TRUE(before.waitGone(3000)) << "the open line reports the loss";
    EXPECT_FALSE(Client(link).isOpen());

    // replug restores the link at the same path, and a new client on it is served.
    EXPECT_EQ(sim.commandRun("replug sim0"), KyString("ok"));
    ASSERT_TRUE(isLink(link));
    Client after(link);
    ASSERT_TRUE(after.isOpen());
    EXPECT_TRUE(after.exchange(KyRpcRequest::ping()).complete);
}

TEST(Pty, ClientThatStopsListeningDoesNotBlockTheNext) {
    Sim sim;
    sim.deviceAdd("hub", "vun01", 3);
    sim.plugAll();
    // The biggest recording: its answer is far more than the terminal buffers.
    KyString path;
    unsigned size = 0;
    // deviceWith runs the lambda on a device of the hub port. The device is cast to the VUN-01
    // type to reach its file system, and the loop keeps the largest size and its path.
    sim.serverGet("hub")->portGet()->deviceWith(0, [&](KySimDevice& d) {
        for (const auto& f : dynamic_cast<KySimDeviceVUN01&>(d).fileSysGet().filesGet())
            if (f.size > size) size = f.size, path = f.path;
    });
    {
        // Ask for it and go away without reading.
        Client gone(sim.link("hub"));
        // The send result is ignored, and the client is destroyed at the end of this block,
        // closing its descriptor while the answer is still being paced out.
        gone.send(KyRpcRequest::named(kReqDataFileDownload, KyVariant::collection({path})));
    }
    Client next(sim.link("hub"));
    // The answer already paced onto the line drains first: about 2 s on a quiet
    // machine, longer on a loaded one.
    EXPECT_TRUE(next.exchange(KyRpcRequest::ping(), 20000).complete);
}

TEST(Pty, FrameCutShortCostsTheNextRequestLessThanAReplyTimeout) {
    Sim sim;
    sim.deviceAdd("sim0", "gry01", 5);
    sim.plugAll();
    Client c(sim.link("sim0"));
    ASSERT_TRUE(c.isOpen());
    // The request right after the cut frame is taken for more of it, until the
    // line has been silent for the gap.
    ASSERT_TRUE(c.bytesSend(simwire::frameCut(4096, 100)));
    QElapsedTimer t;
    t.start();
    // The ping is first taken as more of the cut frame. It succeeds only after kFrameGapMs of
    // silence makes the port drop that frame, so the elapsed time is at least the gap but still
    // within the default reply timeout.
    EXPECT_TRUE(c.exchange(KyRpcRequest::ping(), kReplyTimeoutDefaultMs).complete);
    EXPECT_GE(t.elapsed(), KySimPtyServer::kFrameGapMs) << "the request waited for the silence";
    // The dropped cut frame is counted, and a second ping right after it needs no such wait.
    EXPECT_GE(sim.serverGet("sim0")->portGet()->frameErrorsGet(), 1u);
    EXPECT_TRUE(c.exchange(KyRpcRequest::ping(), kReplyTimeoutDefaultMs).complete);
}

TEST(Pty, CommandsActOnTheSelectedInstruments) {
    Sim sim;
    sim.deviceAdd("sim0", "rm5k", 1234);
    sim.deviceAdd("sim0", "tq470f", 1235);
    sim.deviceAdd("hub", "vun01", 7);
    KySimPort& port = *sim.serverGet("sim0")->portGet();
    // dev records a fatal failure if sim0 holds no device with the serial. The ASSERT returns only
    // from the lambda.
    auto dev = [&](uint32_t serial, const std::function<void(KySimDevice&)>& fn) {
        ASSERT_TRUE(port.deviceWith(serial, fn));
    };
    // Giving serial 1234 address 4 beforehand makes the power cycle's effect visible as a return
    // to the new-device address.
    dev(1234, [](KySimDevice& d) { d.addressSet(4); });

    struct Case {
        const char* command;
        const char* reply;  // the start of it
    } cases[] = {
        {"powercycle sim0/1234", "ok"},
        {"silence sim0 on", "ok"},
        {"corrupt sim0/1235 2", "ok"},
        {"drop sim0/1234 on", "ok"},
        {"fwid sim0/1235 version 9.90", "ok"},
        {"liveclass sim0/1234 RM5K_Other", "ok"},
        {"battery sim0/1235 37", "ok"},
        {"battery sim0/1234 101", "error:"},
        {"battery sim0/1234 low", "error:"},
        {"vunbad hub badname", "ok /rec/"},
        {"vuncut hub 2 1 silent", "ok"},
        {"vuncut hub 0 1 silent", "error:"},
        {"vuncut hub 1 1 loud", "error:"},
        {"vuncut sim0 1 1 unplug", "error: No recording hub"},
        {"list", "ok\nhub "},
        {"# a comment", "ok"},
        {"", "ok"},
        {"bogus", "error: Unknown command 'bogus'"},
        {"unplug nope", "error: Unknown port 'nope'"},
        {"silence sim0 maybe", "error:"},
        {"powercycle sim0/999", "error: No device matches"},
        {"fwid sim0 version 1", "error:"},
        {"vunbad sim0 fails", "error:"},
        {"vunbad hub sometimes", "error:"},
        {"corrupt", "error:"},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(sim.commandRun(c.command).startsWith(c.reply))
            << c.command << " -> " << sim.commandRun(c.command).toStdString();

    // The commands combined on 1234: it was power cycled, silenced with the whole port, set to
    // drop with "on" (stored as -1), and given another live class name.
    dev(1234, [](KySimDevice& d) {
        EXPECT_EQ(d.addressGet(), kAddrNew);
        EXPECT_TRUE(d.faultsGet().silent);
        EXPECT_EQ(d.faultsGet().dropNext, -1);
        EXPECT_EQ(d.liveRecordMake().asIntf<KyRpcRecord>()->classNameGet(), KyString("RM5K_Other"));
    });
    // 1235 was silenced through the port-wide command and got version 9.90 and battery level 37.
    // The refused values 101 and "low" were aimed at 1234.
    dev(1235, [](KySimDevice& d) {
        EXPECT_TRUE(d.faultsGet().silent);
        EXPECT_EQ(d.versionGet(), KyString("9.90"));
        EXPECT_EQ(d.powerLevelGet(), 37u);
    });
    KySimPort& hubPort = *sim.serverGet("hub")->portGet();
    // "vuncut hub 2 1 silent" set the cut fields to 2 and 1 with no unplug. The refused vuncut
    // variants left those values in place.
    ASSERT_TRUE(hubPort.deviceWith(7, [](KySimDevice& d) {
        EXPECT_EQ(d.faultsGet().downloadCutIn, 2);
        EXPECT_EQ(d.faultsGet().downloadCutFrames, 1);
        EXPECT_FALSE(d.faultsGet().downloadCutUnplug);
    }));
    // The port-wide "silence … off" clears silence on the instruments of sim0.
    EXPECT_EQ(sim.commandRun("silence sim0 off"), KyString("ok"));
    dev(1234, [](KySimDevice& d) { EXPECT_FALSE(d.faultsGet().silent); });
}

// The program run as a child, its standard output gathered as it comes.
struct Program {
    QProcess proc;
    QByteArray out;

    explicit Program(const QStringList& args) {
        // The program is started from the folder that holds the test executable.
        proc.start(QCoreApplication::applicationDirPath() + "/trovik-devsim", args);
    }
    // Whether the output shows the text before the deadline.
    bool saw(const char* text) {
        // Each poll appends whatever output is available to out, so text seen by one saw call
        // stays there for later contains checks.
        return testutil::waitFor([&] {
            out += proc.readAllStandardOutput();
            return out.contains(text);
        });
    }
};

TEST(Pty, ProgramPublishesPortsAndTakesCommands) {
    QTemporaryDir folder;
    // Each --device gives port:family:serial, so both instruments share the port named bus. The
    // test waits for "ready" before touching the link.
    Program sim({"--folder", folder.path(), "--device", "bus:rm5k:11", "--device", "bus:gry01:12",
                 "--seed", "3"});
    ASSERT_TRUE(sim.saw("ready\n")) << sim.out.toStdString();
    const QString link = folder.path() + "/bus";
    EXPECT_TRUE(isLink(link));
    EXPECT_TRUE(sim.out.contains(("port bus " + link).toUtf8()));

    Client c(link);
    simwire::Reply id = c.exchange(KyRpcRequest::identify());
    ASSERT_TRUE(id.complete);
    EXPECT_EQ(id.answer.value.asIntf<KyRpcRecord>()->fieldGet("serial").asUInt32(), 11u);

    sim.proc.write("powercycle bus/12\nlist\n");
    // The list shows each instrument as short name:serial@address. Both are at 255 because neither
    // was ever given an address.
    ASSERT_TRUE(sim.saw("RM-05-K:11@255 GRY-01:12@255")) << sim.out.toStdString();
    sim.proc.write("quit\n");
    // quit ends the program with exit code 0, and its link is gone afterwards.
    ASSERT_TRUE(sim.proc.waitForFinished(5000));
    EXPECT_EQ(sim.proc.exitCode(), 0);
    EXPECT_FALSE(isLink(link));
}

TEST(Pty, ProgramRunsScriptsAndObeysSignals) {
    QTemporaryDir folder;
    const QString script = folder.filePath("faults.txt");
    QFile f(script);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The script begins with a comment line, which the command language accepts as doing nothing.
    f.write("# unplug, then plug in again\nunplug solo\nlist\nreplug solo\n");
    f.close();
    Program sim({"--folder", folder.path(), "--port", "solo", "--script", script});
    const QString link = folder.path() + "/solo";
    // The word "unplugged" appears in the output once the script has reached its unplug and list.
    // The link then returns through replug.
    ASSERT_TRUE(sim.saw("unplugged")) << sim.out.toStdString();
    ASSERT_TRUE(testutil::waitFor([&] { return isLink(link); })) << "replugged by the script";

    const pid_t pid = pid_t(sim.proc.processId());
    // SIGUSR1 unplugs the port and SIGUSR2 plugs it back in. Each is observed through the link
    // appearing or vanishing.
    kill(pid, SIGUSR1);
    EXPECT_TRUE(testutil::waitFor([&] { return !isLink(link); })) << "SIGUSR1 unplugs";
    kill(pid, SIGUSR2);
    EXPECT_TRUE(testutil::waitFor([&] { return isLink(link); })) << "SIGUSR2 plugs in";
    // QProcess::terminate sends SIGTERM, and the simulator still removes its links on the way out.
    sim.proc.terminate();
    ASSERT_TRUE(sim.proc.waitForFinished(5000));
    EXPECT_FALSE(isLink(link)) << "the links go with the simulator";
}

TEST(Pty, ProgramHelpNamesTheOptions) {
    Program sim({"--help"});
    // --help exits on its own and prints both the option names and the command names.
    ASSERT_TRUE(sim.proc.waitForFinished(5000));
    QByteArray help = sim.proc.readAllStandardOutput();
    for (const char* word : {"--device", "--port", "--baud", "--seed", "--folder", "--script",
                             "unplug", "powercycle", "corrupt", "vunbad", "SIGUSR1"})
        EXPECT_TRUE(help.contains(word)) << word;
}
