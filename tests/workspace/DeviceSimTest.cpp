// The core script's node and device objects against a simulated RM-05-K
// over trovik's own master and serial channel.
#include <gtest/gtest.h>

#include "core/events/TrovikEvents.h"
#include "core/families/TrovikFamilies.h"
#include "core/workspace/KyWorkspace.h"
#include "kycomm/KyChannelIoFactory.h"
#include "kycomm/KyChannelIoUart.h"
#include "kycomm/KyRpcMaster.h"
#include "kycore/KyReflectedClassIntf.h"
#include "tests/workspace/WorkspaceTestUtil.h"
#include "tools/devsim/lib/KySimulator.h"

using namespace TrovikEvents;
using namespace KyRpcProtocol;
using namespace TrovikFamilies;
using wstest::Recorder;

namespace {

// A simulated peer-to-peer RM-05-K and the device and node the script makes for it.
struct SimNode {
    // Declared before master and ws, so the simulator is running before the channel is opened on
    // its link.
    KySimulator sim{7, 115200, KySimPtyServer::folderDefaultGet()};
    KyIntfPtr<KyRpcMaster> master = KyRpcMaster::create();
    KyWorkspace ws{wstest::scriptPath()};
    KyVariant device;
    KyVariant node;

    SimNode() {
        // A single RM-05-K with serial 4711, plugged in before the channel opens.
        sim.deviceAdd("p2p", "rm5k", 4711);
        sim.plugAll();
        auto ch = KyChannelIoFactory::channelCreate(KyChannelIoUart::classNameGetStatic());
        // The UART channel is pointed at the simulator's link path for the "p2p" server.
        KyVariant(ch).propertySet("port", sim.serverGet("p2p")->linkPathGet());
        master->channelSet(ch);
        master->replyTimeoutSet(500);
        master->open();
        const KyVariant m = KyIntfPtr<KyBaseIntf>(master);
        // The capabilities are read at kAddrNew, the same address the device object is given
        // below.
        master->addressSelect(kAddrNew);
        const KyVariant fwId =
            ws.script()->call("deviceKnownCapsFwIdRead", m, master->capabilitiesRead());
        device = ws.script()->call("devicesDeviceCreate", fwId);
        device.propertySet("ioMaster", m);
        device.propertySet("ioAddr", uint32_t(kAddrNew));
        node = ws.script()->call("workspaceNodeCreate", KyVariant(), device, 0u);
    }
    // Closes the master before the members, the simulator among them, are destroyed.
    ~SimNode() { master->close(); }
    KyString idGet() const { return node.propertyGet("id").asString(); }
};

std::vector<uint32_t> numbersOf(const std::vector<Recorder::Event>& events) {
    std::vector<uint32_t> out;
    // The first item of each recorded request is its request number.
    for (const auto& e : events) out.push_back(FromDevice::requestOf(e.payload).item(0).asUInt32());
    return out;
}

}  // namespace

TEST(DeviceSim, RegularPollPostsTheModeBeforeTheLiveDataRarePollThePower) {
    // Drains events left from earlier tests so the recorder sees only this test's.
    while (KyEventDispatcher::process()) {
    }
    SimNode s;
    ASSERT_FALSE(s.node.isEmpty());
    uint32_t idFlags = 0;
    for (const char* part : {"DescrShort", "Serial", "Version"})
        idFlags |=
            s.ws.script()->call("enumEval", "KyFirmwareIdFmtFlag$$" + KyString(part)).asUInt32();
    EXPECT_EQ(s.idGet(), s.device.propertyGet("fwId").call("asString", idFlags).asString());
    // The version is taken from the device's firmware id, so only the name and serial 4711 are
    // fixed.
    EXPECT_EQ(s.idGet(), KyString("RM-05-K #4711 v") +
                             s.device.propertyGet("fwId").propertyGet("version").asString());
    Recorder rec(FromDevice::category);
    s.node.call("evtHandle", uint32_t(WorkspaceNodeRequest::workspaceNodeRequestRegular),
                s.idGet());
    s.node.call("evtHandle", uint32_t(WorkspaceNodeRequest::workspaceNodeRequestRare), s.idGet());
    auto& ev = rec.drain();
    // The regular poll posts mode then live data, and the rare poll posts power, in that order.
    EXPECT_EQ(numbersOf(ev),
              (std::vector<uint32_t>{kReqRm5kModeGet, kReqRm5kLiveGet, kReqPowerStatus}));
    ASSERT_EQ(ev.size(), 3u);
    for (const auto& e : ev) {
        EXPECT_EQ(FromDevice::nodeIdOf(e.payload), s.idGet());
        EXPECT_TRUE(FromDevice::isOk(FromDevice::responseOf(e.payload)));
    }
    const KyVariant live = FromDevice::valueOf(FromDevice::responseOf(ev[1].payload));
    EXPECT_EQ(live.asIntf<KyReflectedClassIntf>()->typeNameGet(), "RM5K_Data");
    EXPECT_EQ(live.propertyGet("ts").kind(), KyVariant::Kind::DateTime);
    const KyVariant power = FromDevice::valueOf(FromDevice::responseOf(ev[2].payload));
    EXPECT_EQ(power.asIntf<KyReflectedClassIntf>()->typeNameGet(), "KyPowerStatus");
    EXPECT_LE(power.propertyGet("level").asUInt32(), 100u);
    // No exchange failed, so the error count stays 0.
    EXPECT_EQ(s.device.propertyGet("ioErrorCount").asUInt32(), 0u);
}

TEST(DeviceSim, ToDeviceModeChangeShowsInTheNextLiveRecord) {
    while (KyEventDispatcher::process()) {
    }
    SimNode s;
    Recorder rec(FromDevice::category);
    // Sets mode 0x03 through a ToDevice request before the regular poll.
    s.device.call("evtHandle", uint32_t(ToDevice::toDeviceRpcRequest),
                  ToDevice::rpcPayload(s.idGet(), kReqRm5kModeSet, KyVariant::collection({0x03u})));
    s.node.call("evtHandle", uint32_t(WorkspaceNodeRequest::workspaceNodeRequestRegular),
                s.idGet());
    auto& ev = rec.drain();
    // One response for the mode set, then the mode read and the live record from the regular poll.
    ASSERT_EQ(ev.size(), 3u);
    EXPECT_TRUE(FromDevice::isOk(FromDevice::responseOf(ev[0].payload)));
    // The low nibble of the mode read back is 3, matching the opmode in the live record.
    EXPECT_EQ(FromDevice::valueOf(FromDevice::responseOf(ev[1].payload)).asUInt32() & 0x0f, 3u);
    const KyVariant live = FromDevice::valueOf(FromDevice::responseOf(ev[2].payload));
    EXPECT_EQ(live.propertyGet("opmode").asUInt32(), 3u);
}
