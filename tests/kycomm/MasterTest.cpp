// The I/O master against scripted devices on pseudo-terminals: states, thread
// hand-over, exchanges, and the checks every answer frame must pass.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <chrono>
#include <thread>

#include "PtyLine.h"
#include "kycomm/KyChannelIoFactory.h"
#include "kycomm/KyChannelIoPalink.h"
#include "kycomm/KyChannelIoUart.h"
#include "kycomm/KyRpcMaster.h"
#include "kycomm/KyRpcProtocol.h"
#include "kycomm/KyRpcRecord.h"
#include "kycore/KyClassInfo.h"
#include "kycore/KyMetaclass.h"
#include "kycore/KyStreamXml.h"

using namespace KyRpcProtocol;

namespace {

// Firmware-id record for the fake device. Its devType of 10 is the one FakeDevice demands before
// accepting an address.
KyVariant fwIdMake(uint32_t serial) {
    return KyRpcRecord::make(kClassFirmwareId, {{"devType", 10u},
                                                {"serial", serial},
                                                {"descrShort", "RM-05-K"},
                                                {"descr", "Light meter"},
                                                {"version", "2.04"}});
}

// A device with serial 4711 at `addr` (255 until it is given another).
struct FakeDevice {
    // Atomic because address assignment writes it on the line's reader thread, where the responder
    // also reads it, while the test reads it on its own thread.
    std::atomic<int> addr;
    explicit FakeDevice(int a) : addr(a) {}

    // Builds the answer to a decoded request by its kind. An unknown number gets an unknown answer
    // whose text holds the number, e.g. "Unknown request 2082".
    KyRpcAnswer answer(const KyRpcRequest& r) {
        switch (r.kind) {
            case KindPing:
                return KyRpcAnswer::ok(r.kind);
            case KindIdentify:
                return KyRpcAnswer::ok(r.kind, fwIdMake(4711));
            case KindCaps:
                return KyRpcAnswer::ok(
                    r.kind, KyRpcRecord::make(kClassDeviceCaps,
                                              {{"fwId", fwIdMake(4711)},
                                               {"requestsNumbered", KyVariant::collection({2000u})},
                                               {"requestsNamed", KyStringArray{}}}));
            case KindAddressAssign:
                // Only serial 4711 with devType 10 may move the device; any other request gets a
                // default answer and the address stays as it was.
                if (r.serial != 4711 || r.devType != 10) return {};
                addr = r.newAddr;
                return KyRpcAnswer::ok(r.kind, uint32_t(r.newAddr));
            case KindNumbered:
                if (r.number == kReqPowerStatus)
                    return KyRpcAnswer::ok(r.kind,
                                           KyRpcRecord::make(kClassPowerStatus, {{"level", 87u}}));
                return KyRpcAnswer::unknown(r.kind,
                                            KyString::format("Unknown request %u", r.number));
            default:
                return KyRpcAnswer::unknown(r.kind, "Unknown request");
        }
    }
    // Wraps answer() for the line. A frame for another address, or an address assignment naming
    // another serial, gets no reply, so the master sees silence. The answer frame echoes the
    // request's address and sequence number.
    PtyLine::Responder responder() {
        return [this](const KyRpcFrame& req) -> KyBinBuffer {
            if (req.addr != addr) return {};
            KyRpcRequest r = KyRpcRequest::decode(req.payload);
            if (r.kind == KindAddressAssign && r.serial != 4711) return {};
            return PtyLine::answerFrame(req, answer(r)).encode();
        };
    }
};

// Builds an unopened master on a UART channel made by class name, with its port set through the
// channel's reflected property.
KyIntfPtr<KyRpcMaster> masterOn(const QString& port, int timeoutMs = 1000) {
    auto m = KyRpcMaster::create();
    auto ch = KyChannelIoFactory::channelCreate(KyChannelIoUart::classNameGetStatic());
    KyVariant(ch).propertySet("port", port);
    m->channelSet(ch);
    m->replyTimeoutSet(timeoutMs);
    return m;
}

}  // namespace

TEST(RpcMaster, StateTable) {
    PtyLine line("simState");
    auto m = KyRpcMaster::create();
    auto ch = KyChannelIoFactory::channelCreate(KyChannelIoUart::classNameGetStatic());
    struct Step {
        const char* what;
        std::function<void()> act;
        bool ready, active;
    };
    // Each step acts, then both flags are checked. Readiness needs a channel with a port, and
    // activity needs an open. A repeated open or close changes nothing, and removing the channel
    // clears both.
    const std::vector<Step> steps = {
        {"created", [] {}, false, false},
        {"channel without port", [&] { m->channelSet(ch); }, false, false},
        {"port set", [&] { KyVariant(ch).propertySet("port", line.portGet()); }, true, false},
        {"opened", [&] { m->open(); }, true, true},
        {"opened again", [&] { m->open(); }, true, true},
        {"closed", [&] { m->close(); }, true, false},
        {"closed again", [&] { m->close(); }, true, false},
        {"reopened", [&] { m->open(); }, true, true},
        {"channel removed", [&] { m->channelSet({}); }, false, false},
    };
    for (const auto& s : steps) {
        s.act();
        EXPECT_EQ(m->isReady(), s.ready) << s.what;
        EXPECT_EQ(m->isActive(), s.active) << s.what;
    }
    EXPECT_EQ(m->replyTimeoutGet(), kReplyTimeoutDefaultMs);
    EXPECT_EQ(m->addressGet(), kAddrNew);
    ch->close();
}

TEST(RpcMaster, OpenThrowsWithoutAUsablePort) {
    auto none = KyRpcMaster::create();
    EXPECT_THROW(none->open(), KyCommException);
    EXPECT_THROW(none->probe(), KyCommException);

    // A port that does not exist still counts as ready. The failure comes only at open, with kind
    // NotOpen and the path in the message.
    auto missing = masterOn("/dev/ttyMissing42");
    EXPECT_TRUE(missing->isReady());
    try {
        missing->open();
        FAIL() << "open of a missing port returned";
    } catch (const KyCommException& e) {
        EXPECT_EQ(e.kindGet(), KyCommException::NotOpen);
        EXPECT_TRUE(e.messageGet().contains("/dev/ttyMissing42"));
    }
    EXPECT_FALSE(missing->isActive());
    // A closed master is not probed into silence: it says so.
    EXPECT_THROW(missing->probe(), KyCommException);

    // A port another user holds is busy, not missing.
    PtyLine line("simHeld");
    auto holder = masterOn(line.portGet());
    holder->open();
    auto second = masterOn(line.portGet());
    try {
        second->open();
        FAIL() << "open of a held port returned";
    } catch (const KyCommException& e) {
        EXPECT_EQ(e.kindGet(), KyCommException::Busy);
        EXPECT_TRUE(e.messageGet().contains("is in use"));
    }
    holder->close();
    second->open();
    EXPECT_TRUE(second->isActive());
}

TEST(RpcMaster, OpenedOnOneThreadWorksOnAnother) {
    PtyLine line("simThreads");
    // The device starts at kAddrNew, the master's default address, so check() reaches it without a
    // selection.
    FakeDevice dev(kAddrNew);
    line.responderSet(dev.responder());
    auto m = masterOn(line.portGet());
    bool firstOk = false, secondOk = false;
    KyVariant power;
    // Open, exchange and close run on thread a; a second open and exchange run on thread b; the
    // final close runs on the main thread. So the master must not be tied to the thread that
    // opened it.
    std::thread a([&] {
        m->open();
        firstOk = m->check();
        m->close();
    });
    a.join();
    EXPECT_FALSE(m->isActive());
    std::thread b([&] {
        m->open();
        secondOk = m->check();
        power = m->rpcNumbered(kReqPowerStatus);
    });
    b.join();
    m->close();
    EXPECT_TRUE(firstOk);
    EXPECT_TRUE(secondOk);
    // rpcNumbered gives a two-item collection: an ok flag, then the device's result, here the
    // power record with level 87.
    ASSERT_EQ(power.count(), 2u);
    EXPECT_TRUE(power.item(0).asBool());
    EXPECT_EQ(power.item(1).asIntf<KyRpcRecord>()->fieldGet("level").asUInt32(), 87u);
}

TEST(RpcMaster, ExchangesWithOneDevice) {
    PtyLine line("simDev");
    FakeDevice dev(kAddrNew);
    line.responderSet(dev.responder());
    auto m = masterOn(line.portGet(), 150);
    m->open();

    EXPECT_TRUE(m->probe());
    auto caps = m->capabilitiesRead().asIntf<KyRpcRecord>();
    ASSERT_TRUE(caps);
    EXPECT_EQ(caps->fieldGet("fwId").asIntf<KyRpcRecord>()->fieldGet("serial").asUInt32(), 4711u);

    // The device takes a bus address and answers only there.
    EXPECT_FALSE(m->addressAssign(0));
    // 0 and 255 are refused; 17 is accepted and the device stores it.
    EXPECT_FALSE(m->addressAssign(255));
    EXPECT_TRUE(m->addressAssign(17));
    EXPECT_EQ(dev.addr.load(), 17);
    // The master still sends to its previously selected address, where the device no longer
    // answers, so the probe fails until 17 is selected.
    EXPECT_FALSE(m->probe());
    m->addressSelect(17);
    EXPECT_TRUE(m->probe());
    EXPECT_EQ(m->firmwareIdRead().asIntf<KyRpcRecord>()->fieldGet("descrShort").asString(),
              "RM-05-K");

    // 2082 is not among the device's numbered requests, so the answer is not ok and its text names
    // the number.
    auto unknown = m->rpcNumbered(2082);
    EXPECT_FALSE(unknown.item(0).asBool());
    EXPECT_TRUE(unknown.item(1).asString().contains("2082"));
    auto named = m->rpcNamed("measurementsReset");
    EXPECT_FALSE(named.item(0).asBool());
    // Another caller's exchange at an explicit address leaves the selection alone.
    EXPECT_TRUE(m->exchange(17, KyRpcRequest::ping()).isOk());
    EXPECT_EQ(m->addressGet(), 17);
    // The silent probe above timed out, and timeouts are not frame errors, so the count stays
    // zero.
    EXPECT_EQ(m->frameErrorCountGet(), 0u);
    m->close();
}

TEST(RpcMaster, SilenceIsATimeoutWithinTheSetTime) {
    PtyLine line("simSilent");
    auto m = masterOn(line.portGet(), 200);
    m->open();
    m->addressSelect(3);
    auto t0 = std::chrono::steady_clock::now();
    try {
        m->rpcNumbered(kReqPowerStatus);
        FAIL() << "a silent device answered";
    } catch (const KyCommException& e) {
        EXPECT_EQ(e.kindGet(), KyCommException::Timeout);
    }
    auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0)
            .count();
    EXPECT_GE(ms, 200);
    EXPECT_LT(ms, 200 + 150);  // the timeout plus the drain of a quiet line
    EXPECT_FALSE(m->probe());
    EXPECT_EQ(m->frameErrorCountGet(), 0u);
    m->close();
}

// Every damaged or misdirected answer is rejected and counted; the next
// exchange works again.
TEST(RpcMaster, BadAnswerFramesAreRejectedAndCounted) {
    struct Case {
        const char* what;
        std::function<KyBinBuffer(const KyRpcFrame& req, KyRpcFrame answer)> damage;
        bool exchangeOk;  // a late answer is skipped and the right one taken
    };
    // Each case alters the frame the device would send: a checksum byte flipped, the address
    // moved, the length raised past what is sent, the answer flag cleared, the first payload byte
    // set to another kind, noise in front, or a stale answer ahead of the right one.
    const std::vector<Case> cases = {
        {"bad crc",
         [](const KyRpcFrame&, KyRpcFrame a) {
             KyBinBuffer b = a.encode();
             // b.size() - 2 falls in the four checksum bytes that end a frame.
             b[b.size() - 2] = char(b[b.size() - 2] ^ 0x5A);
             return b;
         },
         false},
        {"wrong address",
         [](const KyRpcFrame&, KyRpcFrame a) {
             a.addr = uint8_t(a.addr + 1);
             return a.encode();
         },
         false},
        {"truncated length",
         [](const KyRpcFrame&, KyRpcFrame a) {
             KyBinBuffer b = a.encode();
             b[7] = char(uint8_t(b[7]) + 10);  // claims 10 bytes more than come
             return b;
         },
         false},
        {"request instead of answer",
         [](const KyRpcFrame&, KyRpcFrame a) {
             a.flags = 0;
             return a.encode();
         },
         false},
        {"answer of another kind",
         [](const KyRpcFrame&, KyRpcFrame a) {
             a.payload[0] = char(KindCaps);
             return a.encode();
         },
         false},
        {"noise before the answer",
         [](const KyRpcFrame&, KyRpcFrame a) { return KyBinBuffer("\x13\x37", 2) + a.encode(); },
         false},
        {"late answer first",
         [](const KyRpcFrame&, KyRpcFrame a) {
             KyRpcFrame late = a;
             // One sequence number below the request's, as an answer to an earlier exchange would
             // carry.
             late.seq = uint16_t(a.seq - 1);
             return late.encode() + a.encode();
         },
         true},
    };
    PtyLine line("simFaults");
    FakeDevice dev(5);
    // Device and selection are both at 5, so only the damage decides each outcome.
    auto m = masterOn(line.portGet(), 150);
    m->open();
    m->addressSelect(5);
    for (const auto& c : cases) {
        auto damage = c.damage;
        line.responderSet([&dev, damage](const KyRpcFrame& req) -> KyBinBuffer {
            if (req.addr != dev.addr) return {};
            return damage(req,
                          PtyLine::answerFrame(req, dev.answer(KyRpcRequest::decode(req.payload))));
        });
        // Read before each case, so each case must add exactly one frame error.
        const uint64_t before = m->frameErrorCountGet();
        bool ok = false;
        try {
            // A rejected answer either throws, and then only with kind BadFrame, or leaves ok
            // false; only the late-answer case may succeed.
            ok = m->rpcNumbered(kReqPowerStatus).item(0).asBool();
        } catch (const KyCommException& e) {
            EXPECT_EQ(e.kindGet(), KyCommException::BadFrame) << c.what;
        }
        EXPECT_EQ(ok, c.exchangeOk) << c.what;
        EXPECT_EQ(m->frameErrorCountGet(), before + 1) << c.what;

        // With the normal responder back, a successful probe shows the master recovered from the
        // bad frame.
        line.responderSet(dev.responder());
        EXPECT_TRUE(m->probe()) << c.what;
    }
    m->close();
}

TEST(RpcMaster, UnpluggedPortThrows) {
    auto line = std::make_unique<PtyLine>("simUnplug");
    FakeDevice dev(kAddrNew);
    line->responderSet(dev.responder());
    auto m = masterOn(line->portGet(), 300);
    m->open();
    EXPECT_TRUE(m->probe());
    // unplug stops the fake device's thread, removes its port link and closes the terminal, as a
    // pulled cable would.
    line->unplug();
    try {
        m->probe();
        FAIL() << "probe of an unplugged port returned";
    } catch (const KyCommException& e) {
        EXPECT_EQ(e.kindGet(), KyCommException::Gone);
    }
    m->close();
    EXPECT_THROW(m->open(), KyCommException);
}

// A master kept in a workspace file comes back closed, with its channel's
// class, port and speed.
TEST(RpcMaster, StreamsAsAClosedMasterWithItsChannel) {
    PtyLine line("simStream");
    auto m = masterOn(line.portGet());
    // Speed is set through the reflected property, and the streamed channel must bring it back.
    KyVariant(m->channel()).propertySet("speed", 57600u);
    m->open();
    QTemporaryDir dir;
    const QString path = dir.filePath("ws.xml");
    {
        auto out = KyStreamXml::create(path, KyStreamIntf::ModeWrite);
        out->objectWrite("ioMaster", *m);
        out->commit();
    }
    auto in = KyStreamXml::create(path, KyStreamIntf::ModeRead);
    in->objectFactorySet(&KyMetaclass::get());
    auto back = in->objectRead("ioMaster").query<KyRpcMasterIntf>();
    ASSERT_TRUE(back);
    EXPECT_TRUE(m->isActive());  // the original stays as it was
    EXPECT_FALSE(back->isActive());
    EXPECT_TRUE(back->isReady());
    auto ch = back->channel();
    ASSERT_TRUE(ch);
    EXPECT_EQ(ch->classNameGet(), KyChannelIoUart::classNameGetStatic());
    EXPECT_EQ(KyVariant(ch).propertyGet("port").asString().qt(), line.portGet());
    EXPECT_EQ(ch->speedGet(), 57600u);
    // The restored timeout must equal kReplyTimeoutDefaultMs, whatever masterOn set on the
    // original.
    EXPECT_EQ(back->replyTimeoutGet(), kReplyTimeoutDefaultMs);
    // The original still holds the port, and a held port is busy, so it closes before the copy
    // opens.
    m->close();
    back->open();  // the re-created master works
    EXPECT_TRUE(back->isActive());
    back->close();
}

// The operations the program and the script reach by name.
TEST(RpcMaster, ReflectedMembers) {
    PtyLine line("simReflect");
    FakeDevice dev(kAddrNew);
    line.responderSet(dev.responder());
    KyVariant m = KyMetaclass::get().objectNew("KyRpcMaster");
    EXPECT_FALSE(m.propertyGet("ready").asBool());
    // Setting channelClass creates a channel of that class, reached through the channel property.
    m.propertySet("channelClass", KyChannelIoUart::classNameGetStatic());
    KyVariant ch = m.propertyGet("channel");
    ch.propertySet("port", line.portGet());
    EXPECT_EQ(ch.call("idGet").asString(), KyChannelIoUart::idStringFormat(line.portGet()));
    EXPECT_TRUE(ch.call("open").asBool());
    EXPECT_TRUE(m.propertyGet("active").asBool());
    m.propertySet("replyTimeout", 500u);
    EXPECT_TRUE(m.call("check").asBool());
    // The reflected call takes the request number and a null parameter, and returns the same
    // two-item collection as rpcNumbered.
    EXPECT_EQ(m.call("rpcNumbered", kReqPowerStatus, KyVariant::null).item(0).asBool(), true);
    ch.call("flush");
    m.call("close");
    EXPECT_FALSE(ch.propertyGet("active").asBool());
    // A class name with no registered channel class is refused.
    EXPECT_THROW(m.propertySet("channelClass", "KyChannelIoNothing"), KyException);
    m.propertySet("channelClass", KyChannelIoPalink::classNameGetStatic());
    EXPECT_TRUE(m.propertyGet("channel").propertyGet("isPalink1").kind() == KyVariant::Kind::Bool);

    auto& meta = KyMetaclass::get();
    for (const char* cls : {"KyChannelIoUart", "KyChannelIoPalink", "KyRpcMaster"})
        EXPECT_TRUE(meta.hasClass(cls)) << cls;
    // A class method called by name through the class info must match the static call.
    EXPECT_EQ(
        meta.classInfoFind("KyChannelIoUart")->classMethodCall("idStringFormat", {"x"}).asString(),
        KyChannelIoUart::idStringFormat("x"));
}
