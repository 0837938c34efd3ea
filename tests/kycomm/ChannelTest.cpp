// Serial channels on pseudo-terminals published like the simulator's ports.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <atomic>
#include <cstring>
#include <thread>

#include "PtyLine.h"
#include "kycomm/KyChannelIoFactory.h"
#include "kycomm/KyChannelIoPalink.h"
#include "kycomm/KyChannelIoUart.h"
#include "kycomm/KyCommException.h"
#include "tests/common/TestUtil.h"

namespace {

KyIntfPtr<KyChannelIoIntf> uartOn(const QString& port) {
    auto ch = KyChannelIoFactory::channelCreate(KyChannelIoUart::classNameGetStatic());
    KyVariant(ch).propertySet("port", port);
    return ch;
}

bool listed(const KyVariant& entries, const QString& port) {
    for (const auto& e : entries.items())
        if (e.item(0).asString().qt() == port) return true;
    return false;
}

}  // namespace

TEST(ChannelUart, EnumerationListsPublishedPortsThatExist) {
    PtyLine a("simA");
    PtyLine b("simB");
    // A link left behind by a port that is gone.
    QString stale = QDir(KyChannelIoUart::simPortsFolderGet()).filePath("simStale");
    QFile::link("/dev/pts/nonexistent-4711", stale);

    KyVariant ports = KyChannelIoUart::enumerate(true, true);
    EXPECT_TRUE(listed(ports, a.portGet()));
    EXPECT_TRUE(listed(ports, b.portGet()));
    EXPECT_FALSE(listed(ports, stale));
    for (const auto& e : ports.items()) {
        EXPECT_EQ(e.count(), 2u);
        // Real ports are device nodes that exist.
        if (e.item(1).asString() == "serial") {
            EXPECT_TRUE(QFile::exists(e.item(0).asString()));
        }
    }
    EXPECT_FALSE(listed(KyChannelIoUart::enumerate(true, false), a.portGet()));

    b.unplug();
    EXPECT_FALSE(listed(KyChannelIoUart::enumerate(true, true), b.portGet()));
}

TEST(ChannelUart, IdOfPortNameMatchesChannelId) {
    PtyLine line("simId");
    for (const QString& name : {line.portGet(), QString("/dev/ttyUSB3"), QString("COM7")}) {
        auto ch = uartOn(name);
        EXPECT_EQ(ch->idGet(), KyChannelIoUart::idStringFormat(name));
        EXPECT_EQ(KyVariant(ch).propertyGet("port").asString().qt(), name);
    }
    EXPECT_NE(KyChannelIoUart::idStringFormat("a"), KyChannelIoUart::idStringFormat("b"));
    EXPECT_NE(KyChannelIoUart::idStringFormat("a"), KyChannelIoPalink::idStringFormat("a"));
}

TEST(ChannelUart, EveryNameOfOnePortGivesOneIdAndTheChannelKeepsItsName) {
    PtyLine line("simCanon");
    const QString terminal = QFile::symLinkTarget(line.portGet());
    ASSERT_TRUE(terminal.startsWith("/dev/"));
    // A link to the link, as /dev/serial/by-id has for a real port.
    QTemporaryDir byId;
    const QString chained = byId.filePath("usb-Maker_Meter_4711-if00");
    ASSERT_TRUE(QFile::link(line.portGet(), chained));

    const KyString id = KyChannelIoUart::idStringFormat(terminal);
    for (const QString& name : {line.portGet(), chained}) {
        EXPECT_EQ(KyChannelIoUart::idStringFormat(name), id) << name.toStdString();
        auto ch = uartOn(name);
        EXPECT_EQ(ch->idGet(), id);
        EXPECT_EQ(KyVariant(ch).propertyGet("port").asString().qt(), name);
    }

    // Unplugged, a name resolves to nothing and keeps its own text, so a
    // channel on it is still found by the name it was set to.
    line.unplug();
    for (const QString& name : {line.portGet(), chained}) {
        EXPECT_EQ(KyChannelIoUart::idStringFormat(name), "uart:" + KyString(name));
        EXPECT_EQ(uartOn(name)->idGet(), KyChannelIoUart::idStringFormat(name));
    }
}

TEST(ChannelUart, OpenFailsClearlyAndIsExclusive) {
    auto missing = uartOn("/dev/ttyDoesNotExist9");
    EXPECT_FALSE(missing->open());
    EXPECT_FALSE(missing->isOpen());
    EXPECT_TRUE(missing->lastErrorGet().contains("/dev/ttyDoesNotExist9"));
    EXPECT_FALSE(missing->lastErrorIsBusy());
    EXPECT_FALSE(uartOn("")->open());
    auto notSerial = uartOn("/dev/null");
    EXPECT_FALSE(notSerial->open());
    EXPECT_FALSE(notSerial->lastErrorIsBusy());

    // Held by another user: busy, which a later try may get past.
    PtyLine line("simExcl");
    auto first = uartOn(line.portGet());
    auto second = uartOn(line.portGet());
    ASSERT_TRUE(first->open());
    EXPECT_TRUE(first->open());  // already open
    EXPECT_FALSE(second->open());
    EXPECT_TRUE(second->lastErrorGet().contains("is in use"));
    EXPECT_TRUE(second->lastErrorIsBusy());
    first->close();
    EXPECT_TRUE(second->open());
    EXPECT_FALSE(second->lastErrorIsBusy());
}

TEST(ChannelUart, CloseOnAnotherThreadEndsAWaitingRead) {
    PtyLine line("simClose");
    auto ch = uartOn(line.portGet());
    ASSERT_TRUE(ch->open());
    std::atomic<int> outcome{0};  // 1 closed, 2 timed out or other
    std::atomic<pid_t> readerTid{0};
    std::thread reader([&] {
        readerTid = ::gettid();
        char buf[8];
        try {
            ch->read(buf, sizeof buf, 20000);
            outcome = 2;
        } catch (const KyCommException& e) {
            outcome = e.kindGet() == KyCommException::NotOpen ? 1 : 2;
        }
    });
    // Close only once the reader waits inside poll().
    EXPECT_TRUE(testutil::waitFor([&] {
        QFile wchan(QString("/proc/self/task/%1/wchan").arg(readerTid.load()));
        return readerTid && wchan.open(QIODevice::ReadOnly) && wchan.readAll().contains("poll");
    }));
    ch->close();
    reader.join();
    EXPECT_EQ(outcome.load(), 1);
    EXPECT_TRUE(ch->open());  // reopens after the interrupted read
}

namespace {
// A terminal of our own whose far end the test writes, with a channel open on it.
struct FarEnd {
    FarEnd() : fd(::posix_openpt(O_RDWR | O_NOCTTY)) {
        if (fd < 0 || ::grantpt(fd) != 0 || ::unlockpt(fd) != 0) return;
        ch = uartOn(QString::fromLocal8Bit(::ptsname(fd)));
        if (!ch->open()) ch = nullptr;
    }
    ~FarEnd() {
        if (ch) ch->close();
        if (fd >= 0) ::close(fd);
    }
    void send(const char* bytes) const {
        EXPECT_EQ(::write(fd, bytes, strlen(bytes)), ssize_t(strlen(bytes)));
    }
    // Once a reader on thread tid waits in poll() or its line wait.
    static bool waiting(pid_t tid) {
        QFile wchan(QString("/proc/self/task/%1/wchan").arg(tid));
        return tid && wchan.open(QIODevice::ReadOnly) && wchan.readAll().contains("poll");
    }
    int fd;
    KyIntfPtr<KyChannelIoIntf> ch;
};
using Arrival = KyChannelIoIntf::Arrival;
}  // namespace

TEST(ChannelUart, AReadAwaitingACountTakesTheBurstsItComesInAtOnce) {
    // Ten bytes in two bursts, the second once the reader has taken the first
    // and waits for more; an answer not begun and the rest of a frame alike.
    for (Arrival arrival : {Arrival::Awaited, Arrival::Flowing}) {
        SCOPED_TRACE(arrival == Arrival::Awaited ? "awaited" : "flowing");
        FarEnd far;
        ASSERT_TRUE(far.ch);
        std::atomic<pid_t> readerTid{0};
        std::thread sender([&] {
            far.send("01234");
            EXPECT_TRUE(testutil::waitFor([&] { return FarEnd::waiting(readerTid); }));
            far.send("56789");
        });
        readerTid = ::gettid();
        char buf[32];
        const size_t n = far.ch->readAtLeast(buf, sizeof buf, 10, 10000, arrival);
        sender.join();
        EXPECT_EQ(QByteArray(buf, int(n)), "0123456789");
        // Fewer than awaited: what came is given when the time is up.
        far.send("ab");
        EXPECT_EQ(far.ch->readAtLeast(buf, sizeof buf, 10, 100, arrival), 2u);
        // Nothing: nothing, once the time is up.
        EXPECT_EQ(far.ch->readAtLeast(buf, sizeof buf, 10, 30, arrival), 0u);
    }
}

TEST(ChannelUart, AReadWithNoTimeTakesWhatIsThere) {
    for (Arrival arrival : {Arrival::Awaited, Arrival::Flowing}) {
        SCOPED_TRACE(arrival == Arrival::Awaited ? "awaited" : "flowing");
        FarEnd far;
        ASSERT_TRUE(far.ch);
        far.send("xyz");
        char buf[8];
        // The bytes reach the channel's side of the terminal a moment after the write.
        size_t got = 0;
        EXPECT_TRUE(testutil::waitFor([&] {
            got += far.ch->readAtLeast(buf + got, sizeof buf - got, 3, 0, arrival);
            return got == 3;
        }));
        EXPECT_EQ(QByteArray(buf, int(got)), "xyz");
    }
}

TEST(ChannelUart, VanishedPortThrowsAndSilenceTimesOut) {
    PtyLine line("simGone");
    auto ch = uartOn(line.portGet());
    ASSERT_TRUE(ch->open());
    char buf[8];
    EXPECT_EQ(ch->read(buf, sizeof buf, 30), 0u);  // silence is no error
    ch->write("ping");
    line.unplug();
    try {
        ch->read(buf, sizeof buf, 2000);
        ch->read(buf, sizeof buf, 2000);
        FAIL() << "read on a vanished port returned";
    } catch (const KyCommException& e) {
        EXPECT_EQ(e.kindGet(), KyCommException::Gone);
    }
    EXPECT_THROW(ch->write("x"), KyCommException);
    ch->close();
    EXPECT_FALSE(ch->open());
}

TEST(ChannelPalink, HasNoDevicesAndKeepsItsSettings) {
    EXPECT_EQ(KyChannelIoPalink::enumerate(true).count(), 0u);
    auto ch = KyChannelIoFactory::channelCreate(KyChannelIoPalink::classNameGetStatic());
    ASSERT_TRUE(ch);
    KyVariant(ch).propertySet("device", "PL-1234");
    EXPECT_EQ(ch->idGet(), KyChannelIoPalink::idStringFormat("PL-1234"));
    EXPECT_FALSE(KyVariant(ch).propertyGet("isPalink1").asBool());
    KyVariant(ch).propertySet("useRS232", true);
    EXPECT_TRUE(KyVariant(ch).propertyGet("useRS232").asBool());
    EXPECT_FALSE(ch->open());
    EXPECT_FALSE(ch->lastErrorGet().isEmpty());
    EXPECT_FALSE(KyChannelIoFactory::channelCreate("KyChannelIoNothing"));
    EXPECT_THROW(KyVariant(ch).propertySet("port", "x"), KyException);
}
