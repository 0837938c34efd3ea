// trovik's own I/O master and serial channel against the simulator: what
// discovery, the health check and the device modules rely on.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QElapsedTimer>

#include "core/families/TrovikFamilies.h"
#include "kycomm/KyChannelIoFactory.h"
#include "kycomm/KyChannelIoUart.h"
#include "kycomm/KyRpcMaster.h"
#include "kycomm/KyRpcRecord.h"
#include "tests/common/TestUtil.h"
#include "tests/devsim/SimWire.h"
#include "tools/devsim/lib/KySimulator.h"

using namespace KyRpcProtocol;
using namespace TrovikFamilies;

namespace {

// Drives the real master and UART channel against a simulator whose ports appear as serial links,
// checking port enumeration, probing, address assignment, fault reporting and recovery after a
// half-written request. Bench owns one simulator and one master. Its open() must come after the
// devices are added, because it plugs every port, builds a UART channel aimed at the named port's
// link, and only then opens the master with the given reply timeout. Each test selects an address
// before its requests, and those requests go to that address.
struct Bench {
    KySimulator sim{5, 115200, KySimPtyServer::folderDefaultGet()};
    KyIntfPtr<KyRpcMaster> master = KyRpcMaster::create();

    // plugAll runs first so that the named server exists and has a link path. The channel gets its
    // "port" property before channelSet, and the timeout is set before open so that the first
    // request already uses it.
    void open(const char* port, int timeoutMs = 1000) {
        sim.plugAll();
        auto ch = KyChannelIoFactory::channelCreate(KyChannelIoUart::classNameGetStatic());
        KyVariant(ch).propertySet("port", sim.serverGet(port)->linkPathGet());
        master->channelSet(ch);
        master->replyTimeoutSet(timeoutMs);
        master->open();
    }
};

}  // namespace

TEST(Master, EnumerationListsTheSimulatorsPorts) {
    Bench b;
    b.sim.deviceAdd("simA", "rm5k");
    b.sim.deviceAdd("simB", "mu01");
    b.sim.plugAll();
    KyStringArray ports;
    const KyVariant list = KyChannelIoUart::enumerate(false, true);
    // Item 0 of each enumerated entry is taken as the port path. The expected list follows the
    // order in which the ports were added.
    for (const KyVariant& e : list.items()) ports.push_back(e.item(0).asString());
    EXPECT_EQ(ports, (KyStringArray{b.sim.serverGet("simA")->linkPathGet(),
                                    b.sim.serverGet("simB")->linkPathGet()}));
    // Unplugging one port removes its link, so enumeration drops from two entries to one.
    b.sim.commandRun("unplug simA");
    EXPECT_EQ(KyChannelIoUart::enumerate(false, true).count(), 1u);
}

TEST(Master, PeerToPeerInstrumentAnswersEverything) {
    Bench b;
    b.sim.deviceAdd("p2p", "rm5k", 4711);
    b.open("p2p", 300);
    // The instrument was never given an address, so it answers at the new-device address. Probe,
    // check and the capability read all succeed there, and the capabilities carry serial 4711 from
    // deviceAdd.
    b.master->addressSelect(kAddrNew);
    EXPECT_TRUE(b.master->probe());
    EXPECT_TRUE(b.master->check());
    auto caps = b.master->capabilitiesRead().asIntf<KyRpcRecord>();
    ASSERT_TRUE(caps);
    EXPECT_EQ(caps->fieldGet("fwId").asIntf<KyRpcRecord>()->fieldGet("serial").asUInt32(), 4711u);

    // The answer is a pair: item 0 is the success flag and item 1 the value. Here the value is the
    // rm5k's starting mode, 0x02.
    KyVariant mode = b.master->rpcNumbered(kReqRm5kModeGet);
    EXPECT_TRUE(mode.item(0).asBool());
    EXPECT_EQ(mode.item(1).asUInt32(), 0x02u);
    KyVariant live = b.master->rpcNumbered(kReqRm5kLiveGet);
    ASSERT_TRUE(live.item(0).asBool());
    EXPECT_EQ(live.item(1).asIntf<KyRpcRecord>()->classNameGet(), KyString("RM5K_Data"));
    // An rm5k does not serve the named outdoors request, so the master returns a false success
    // flag rather than throwing.
    KyVariant refused = b.master->rpcNamed(kReqOutdoorsSave);
    EXPECT_FALSE(refused.item(0).asBool());

    // No device sits at address 9, so probe reports false instead of throwing.
    b.master->addressSelect(9);
    EXPECT_FALSE(b.master->probe()) << "nobody at 9";
}

TEST(Master, ThreeFreshBusDevicesEndAtThreeAddresses) {
    Bench b;
    // The serials are added out of order. The read-back below shows that the lowest serial wins at
    // the new address each round, so 1001 ends at 1, 2002 at 2 and 3003 at 3.
    for (uint32_t serial : {3003u, 1001u, 2002u}) b.sim.deviceAdd("bus", "tq470f", serial);
    b.open("bus", 300);
    // The branch's discovery: hand the next free address to whoever answers at 255.
    for (uint8_t addr = 1; addr <= 3; ++addr) {
        b.master->addressSelect(kAddrNew);
        ASSERT_TRUE(b.master->addressAssign(addr));
    }
    // After three assignments no device is left at the new address, so a fourth assignment fails.
    b.master->addressSelect(kAddrNew);
    EXPECT_FALSE(b.master->addressAssign(4)) << "no new device left";
    std::vector<uint32_t> serials;
    for (uint8_t addr = 1; addr <= 3; ++addr) {
        b.master->addressSelect(addr);
        serials.push_back(
            b.master->firmwareIdRead().asIntf<KyRpcRecord>()->fieldGet("serial").asUInt32());
    }
    EXPECT_EQ(serials, (std::vector<uint32_t>{1001, 2002, 3003}));
    // Arbitration among three devices on one line must leave no frame error on the master.
    EXPECT_EQ(b.master->frameErrorCountGet(), 0u);
}

TEST(Master, FaultsReachTheMasterAsTheirKinds) {
    Bench b;
    b.sim.deviceAdd("f", "gry01", 77);
    b.open("f", 200);
    b.master->addressSelect(kAddrNew);

    // A silent device sends nothing, so the request ends in a Timeout exception. The elapsed check
    // shows that the 200 ms reply timeout set in open() governs.
    b.sim.commandRun("silence f on");
    QElapsedTimer t;
    t.start();
    try {
        b.master->rpcNumbered(kReqGryMuModeGet);
        ADD_FAILURE() << "a silent device answered";
    } catch (const KyCommException& e) {
        EXPECT_EQ(e.kindGet(), KyCommException::Timeout);
    }
    EXPECT_LT(t.elapsed(), 1000) << "reported within the set time, not much later";
    b.sim.commandRun("silence f off");

    // "corrupt f 1" spoils one answer. The master counts at least one more frame error and throws
    // a device fault, and the next request is answered normally.
    b.sim.commandRun("corrupt f 1");
    const uint64_t errors = b.master->frameErrorCountGet();
    try {
        b.master->rpcNumbered(kReqGryMuModeGet);
        ADD_FAILURE() << "a corrupt answer was believed";
    } catch (const KyCommException& e) {
        EXPECT_TRUE(e.isDeviceFault());
    }
    EXPECT_GT(b.master->frameErrorCountGet(), errors);
    EXPECT_TRUE(b.master->rpcNumbered(kReqGryMuModeGet).item(0).asBool());

    // Once the port is unplugged, the channel reports the line as Gone rather than as a timeout.
    b.sim.commandRun("unplug f");
    try {
        b.master->rpcNumbered(kReqGryMuModeGet);
        ADD_FAILURE() << "an unplugged port answered";
    } catch (const KyCommException& e) {
        EXPECT_EQ(e.kindGet(), KyCommException::Gone);
    }
}

TEST(Master, PortReopenedAfterAHalfWrittenRequestAnswers) {
    Bench b;
    b.sim.deviceAdd("half", "rm5k", 4711);
    b.sim.plugAll();
    // The link is opened directly, bypassing the master, so that a frame is left begun but
    // unfinished on the simulator's port.
    const KyString link = b.sim.serverGet("half")->linkPathGet();
    {
        // A client killed mid-write: the header promises 4096 bytes, 100 came.
        const int fd = ::open(link.qt().toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
        ASSERT_GE(fd, 0);
        const KyBinBuffer cut = simwire::frameCut(4096, 100);
        // The write must return the whole cut, so the simulator holds every byte before the
        // descriptor closes.
        EXPECT_EQ(::write(fd, cut.constData(), size_t(cut.size())), cut.size());
        ::close(fd);
    }
    KySimPort& port = *b.sim.serverGet("half")->portGet();
    // The simulator has the bytes: still waiting for the rest, or, once the
    // line has been silent for the frame gap, already dropped as a frame
    // error. The first state lasts only that gap, so the test may see either,
    // and the reopened port must answer in both.
    ASSERT_TRUE(testutil::waitFor([&] { return port.isFrameBegun() || port.frameErrorsGet() > 0; }))
        << "the simulator has it";

    // The master reopens with the default reply timeout. If the cut frame is still pending, the
    // probe waits out the frame gap. A zero error count shows that the master itself never saw a
    // bad frame.
    b.open("half", kReplyTimeoutDefaultMs);
    b.master->addressSelect(kAddrNew);
    EXPECT_TRUE(b.master->probe());
    EXPECT_TRUE(b.master->rpcNumbered(kReqRm5kModeGet).item(0).asBool());
    EXPECT_EQ(b.master->frameErrorCountGet(), 0u);
}
