// The core script's firmware-id, device, node and data objects and the
// engine functions that make them, against a fake I/O master.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <atomic>
#include <map>
#include <thread>

#include "core/events/TrovikEvents.h"
#include "core/workspace/KyWorkspace.h"
#include "kycomm/KyCommException.h"
#include "kycomm/KyRpcMasterIntf.h"
#include "kycomm/KyRpcRecord.h"
#include "kycore/KyDateTime.h"
#include "kycore/KyEventDispatcher.h"
#include "kycore/KyEventSubscriber.h"
#include "kycore/KyMetaclass.h"
#include "kycore/KyReflectedObject.h"
#include "kycore/KyStreamXml.h"
#include "tests/workspace/WorkspaceTestUtil.h"

using namespace TrovikEvents;
using wstest::Recorder;
using wstest::scriptPath;

namespace {

// Builds a raw firmware-id record as the fake master returns it; tests pass it through the
// script's caps reader to get the script's own firmware-id object.
KyVariant fwIdRecord(uint32_t devType, uint32_t serial, const char* descrShort,
                     const char* version = "2.04") {
    return KyRpcRecord::make("KyFirmwareId", {{"devType", devType},
                                              {"serial", serial},
                                              {"descrShort", KyString(descrShort)},
                                              {"descr", KyString("a meter")},
                                              {"version", KyString(version)}});
}

// Wraps a firmware id in the capabilities record shape that deviceKnownCapsFwIdRead expects.
KyVariant capsRecord(const KyVariant& fwId) {
    return KyRpcRecord::make("KyDeviceCaps", {{"fwId", fwId}});
}

// A bus of simulated RM-05-K meters by address. A device marked silent
// times out; `gone` makes every exchange fail as an unplugged port does.
class FakeMaster : public KyRpcMasterIntf {
public:
    // One bus slot; mode starts at 2 and is changed only by request 2080.
    struct Device {
        KyVariant fwId;
        uint32_t mode = 2;
        bool silent = false;
    };

    void open() override {}
    void close() override {}
    bool isReady() const override { return true; }
    bool isActive() const override { return true; }
    void channelSet(const KyIntfPtr<KyChannelIoIntf>&) override {}
    KyIntfPtr<KyChannelIoIntf> channel() const override { return {}; }
    void replyTimeoutSet(int) override {}
    int replyTimeoutGet() const override { return 1000; }
    void addressSelect(uint8_t addr) override { addr_ = addr; }
    uint8_t addressGet() const override { return addr_; }
    // probe uses deviceAt rather than reached, so it answers false for an absent or silent device
    // and does not throw even when gone is set.
    bool probe() override { return deviceAt() != nullptr; }
    bool check() override { return probe(); }
    // Reads through firmwareIdRead, so an unreachable device throws here too instead of giving an
    // empty record.
    KyVariant capabilitiesRead() override { return capsRecord(firmwareIdRead()); }
    KyVariant firmwareIdRead() override { return reached().fwId; }
    bool addressAssign(uint8_t) override { return false; }
    // reached runs before the log entry, so failed exchanges (gone or silent) are never logged;
    // every logged number got an answer, even a failing one.
    KyVariant rpcNumbered(uint32_t number, const KyVariant& params) override {
        Device& d = reached();
        log.push_back({addr_, number});
        switch (number) {
            case 2080:
                // Stores the first parameter as the mode; 2082 then splits it, e.g. 0x13 gives
                // opmode 0x13 & 0x0f = 3 and opmodeModifier 0x13 & 0xf0 = 0x10.
                d.mode = params.item(0).asUInt32();
                return KyVariant::collection({true, KyVariant()});
            case 2081:
                return KyVariant::collection({true, d.mode});
            case 2082:
                // A fresh record with the current time on every call, so each live read carries a
                // DateTime ts.
                return KyVariant::collection(
                    {true, KyRpcRecord::make("RM5K_Data", {{"opmode", d.mode & 0x0f},
                                                           {"opmodeModifier", d.mode & 0xf0},
                                                           {"val", 123.5},
                                                           {"ts", KyDateTime::now()}})});
            case 2000:
                return KyVariant::collection(
                    {true, KyRpcRecord::make("KyPowerStatus", {{"level", 87u}})});
            default:
                // Numbers not handled above, such as 2057 and 2058, are logged and answered with a
                // false status, not an exception.
                return KyVariant::collection({false, KyString("unknown request")});
        }
    }
    KyVariant rpcNamed(const KyString& name, const KyVariant&) override {
        reached();
        // Every named request fails once the device is reached; the name is echoed in the error
        // text.
        return KyVariant::collection({false, KyString("unknown request " + name.qt())});
    }
    KyRpcAnswer exchange(uint8_t, const KyRpcRequest&) override { return {}; }
    uint64_t frameErrorCountGet() const override { return 0; }

    std::map<uint8_t, Device> devices;
    bool gone = false;
    std::vector<std::pair<uint8_t, uint32_t>> log;  // address, request number

private:
    // Absent and silent addresses both give null, which reached turns into a timeout.
    Device* deviceAt() {
        auto it = devices.find(addr_);
        return it == devices.end() || it->second.silent ? nullptr : &it->second;
    }
    Device& reached() {
        // Checked before the address, so a gone port wins over a silent or missing device.
        if (gone) throw KyCommException(KyCommException::Gone, "The port has gone");
        Device* d = deviceAt();
        if (!d) throw KyCommException(KyCommException::Timeout, "No answer");
        return *d;
    }
    // Starts at 255, where no device is placed, so any call before addressSelect times out.
    uint8_t addr_ = 255;
};

// Stands in for a branch: the node reads its name and workspace id.
class OwnerBranch : public KyReflectedObject {
public:
    // Registers exactly the two properties the node reads from its owner; the test must call
    // doRegister before use and unregister after.
    static const KyClassInfo& classInfoGetStatic() {
        static const KyClassInfo info("TstOwnerBranch", "", nullptr, [](KyClassInfo& c) {
            c.propertyAdd("name", &OwnerBranch::get_name);
            c.propertyAdd("workspaceId", &OwnerBranch::get_workspaceId);
        });
        return info;
    }
    const KyClassInfo& classInfoGet() const override { return classInfoGetStatic(); }
    KyString get_name() const { return "COM7"; }
    KyString get_workspaceId() const { return "ws-7"; }
};

class DeviceScriptTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Drains events left queued by earlier tests so they do not reach this test's recorders.
        while (KyEventDispatcher::process()) {
        }
        // Address 3 is a meter with devType 10 and serial 1234; address 4 is devType 4, serial 77,
        // used where a device type has no automatic data objects.
        master_->devices[3] = {fwIdRecord(10, 1234, "RM-05-K")};
        master_->devices[4] = {fwIdRecord(4, 77, "MU-01")};
    }
    KyVariant call(const char* fn, const KyVariantArray& args) {
        return ws_.script()->functionCall(fn, args);
    }
    // Goes through the script's caps reader so the result is the script's firmware-id object, not
    // the raw record.
    KyVariant fwIdOf(uint8_t addr) {
        return call("deviceKnownCapsFwIdRead",
                    {masterVar(), capsRecord(master_->devices[addr].fwId)});
    }
    KyVariant masterVar() { return KyVariant(KyIntfPtr<KyBaseIntf>(master_)); }
    // A device object on the fake master at addr, and its node owned by owner.
    std::pair<KyVariant, KyVariant> nodeMake(uint8_t addr, const KyVariant& owner) {
        // The device gets its master and address before the node is made from it.
        KyVariant dev = call("devicesDeviceCreate", {fwIdOf(addr)});
        dev.propertySet("ioMaster", masterVar());
        dev.propertySet("ioAddr", uint32_t(addr));
        return {dev, call("workspaceNodeCreate", {owner, dev, 0u})};
    }
    // Reads enum values from the script so tests never hard-code bit values.
    uint32_t flags(const char* item) { return call("enumEval", {KyString(item)}).asUInt32(); }
    uint32_t nodeIdFlags() {
        return flags("KyFirmwareIdFmtFlag$$DescrShort") | flags("KyFirmwareIdFmtFlag$$Serial") |
               flags("KyFirmwareIdFmtFlag$$Version");
    }

    KyWorkspace ws_{scriptPath()};
    KyIntfPtr<FakeMaster> master_ = kyMake<FakeMaster>();
    QTemporaryDir dir_;
};

}  // namespace

// asString with descriptive name, serial and version formats as "RM-05-K #1234 v2.04".
TEST_F(DeviceScriptTest, KnownCapabilitiesGiveAFirmwareIdOthersNothing) {
    const KyVariant id = fwIdOf(3);
    ASSERT_TRUE(id.isObject());
    EXPECT_EQ(id.call("asString", nodeIdFlags()).asString(), "RM-05-K #1234 v2.04");
    EXPECT_EQ(id.propertyGet("devType").asUInt32(), 10u);
    struct Case {
        const char* what;
        KyVariant caps;
    } cases[] = {
        {"unknown device type", capsRecord(fwIdRecord(999, 1, "ZZ-9"))},
        {"not capabilities", fwIdRecord(10, 1, "RM-05-K")},
        {"capabilities without a firmware id", KyRpcRecord::make("KyDeviceCaps")},
        {"no record", KyVariant(KyString("RM-05-K"))},
    };
    // Each malformed or unknown input must yield an empty variant, not an error.
    for (const auto& c : cases)
        EXPECT_TRUE(call("deviceKnownCapsFwIdRead", {masterVar(), c.caps}).isEmpty()) << c.what;
}

TEST_F(DeviceScriptTest, FirmwareIdsCompareByPartAndAreEqualForTheSameInstrument) {
    const uint32_t all = flags("KyFirmwareIdCmpFlag$$All");
    const KyVariant id = fwIdOf(3);
    struct Case {
        const char* what;
        KyVariant other;
        bool equal;      // the same instrument
        bool agreesAll;  // comparePartial over all parts gives 0
    } cases[] = {
        {"same parts, another object", KyMetaclass::get().objectNew("KyFirmwareId"), false, false},
        {"a firmware update",
         call("deviceKnownCapsFwIdRead",
              {masterVar(), capsRecord(fwIdRecord(10, 1234, "RM-05-K", "2.05"))}),
         true, false},
        {"the same id again", fwIdOf(3), true, true},
        {"another serial",
         call("deviceKnownCapsFwIdRead",
              {masterVar(), capsRecord(fwIdRecord(10, 1235, "RM-05-K"))}),
         false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Equality means the same instrument: a version change alone still compares equal, a
        // different serial or a fresh default object does not.
        EXPECT_EQ(id == c.other, c.equal);
        EXPECT_EQ(id.call("comparePartial", c.other, all).asUInt32() == 0, c.agreesAll);
    }
    // Only the selected parts count.
    const KyVariant updated = cases[1].other;
    // The updated id differs only in version, so comparing just the serial part gives 0.
    EXPECT_EQ(id.call("comparePartial", updated, flags("KyFirmwareIdFmtFlag$$Serial")).asUInt32(),
              0u);
    // Comparing against a non-object always reports a difference.
    EXPECT_NE(id.call("comparePartial", KyString("x"), all).asUInt32(), 0u);

    {
        // The braces end the writer after commit, before the file is opened again for reading.
        auto out = KyStreamXml::create(dir_.filePath("id.xml"), KyStreamIntf::ModeWrite);
        out->objectWrite("fwId", *id.asIntf<KyStreamableIntf>());
        out->commit();
    }
    auto in = KyStreamXml::create(dir_.filePath("id.xml"), KyStreamIntf::ModeRead);
    in->objectFactorySet(&KyMetaclass::get());
    // The object read back is built through the metaclass and must agree with the original on all
    // parts and in its formatted id.
    const KyVariant back(in->objectRead("fwId"));
    EXPECT_EQ(id.call("comparePartial", back, all).asUInt32(), 0u);
    EXPECT_EQ(back.call("asString", nodeIdFlags()).asString(), "RM-05-K #1234 v2.04");
}

TEST_F(DeviceScriptTest, ErrorCountGrowsWithSilenceAndResetsOnAGoodExchangeOrANewPath) {
    auto [dev, node] = nodeMake(3, KyVariant());
    // Each failed query while silent adds one to ioErrorCount: 1, 2, 3.
    master_->devices[3].silent = true;
    for (uint32_t n = 1; n <= 3; ++n) {
        const KyVariant reply = dev.call("fwIdQuery");
        EXPECT_FALSE(reply.item(0).asBool());
        EXPECT_EQ(dev.propertyGet("ioErrorCount").asUInt32(), n);
    }
    master_->devices[3].silent = false;
    // One good exchange resets the count to 0 and returns the same firmware id the device holds.
    const KyVariant reply = dev.call("fwIdQuery");
    EXPECT_TRUE(reply.item(0).asBool());
    EXPECT_TRUE(reply.item(1) == dev.propertyGet("fwId"));
    EXPECT_EQ(dev.propertyGet("ioErrorCount").asUInt32(), 0u);

    for (const char* prop : {"ioAddr", "ioMaster"}) {
        master_->devices[3].silent = true;
        dev.call("fwIdQuery");
        ASSERT_EQ(dev.propertyGet("ioErrorCount").asUInt32(), 1u);
        // Writing ioAddr or ioMaster, even with the same value, resets the count from 1 to 0.
        dev.propertySet(prop, dev.propertyGet(prop));
        EXPECT_EQ(dev.propertyGet("ioErrorCount").asUInt32(), 0u) << prop;
    }
    // A port that has gone is no device fault: it ends the caller's work.
    master_->gone = true;
    // The count is still 0 from the ioMaster reset, and the throw from a gone port does not raise
    // it.
    EXPECT_THROW(dev.call("fwIdQuery"), KyCommException);
    EXPECT_EQ(dev.propertyGet("ioErrorCount").asUInt32(), 0u);
}

TEST_F(DeviceScriptTest, ToDeviceIsAnsweredFromDeviceWithDataObjects) {
    Recorder rec(FromDevice::category);
    auto [dev, node] = nodeMake(3, KyVariant());
    const KyString nodeId = node.propertyGet("id").asString();
    // Mode 0x13 is set first so the following live read shows opmode 3 and modifier 0x10.
    dev.call("evtHandle", uint32_t(ToDevice::toDeviceRpcRequest),
             ToDevice::rpcPayload(nodeId, 2080, KyVariant::collection({0x13u})));
    dev.call("evtHandle", uint32_t(ToDevice::toDeviceRpcRequest),
             ToDevice::rpcPayload(nodeId, 2082, KyVariant::null));
    dev.call("evtHandle", uint32_t(ToDevice::toDeviceCustomRequest),
             ToDevice::customPayload(nodeId, "measurementsReset", KyVariant::null));
    auto& ev = rec.drain();
    // Each of the three requests is answered by exactly one FromDevice event, in request order.
    ASSERT_EQ(ev.size(), 3u);
    EXPECT_EQ(ev[0].id, uint32_t(FromDevice::fromDeviceRpcResponse));
    EXPECT_EQ(FromDevice::nodeIdOf(ev[0].payload), nodeId);
    // The response echoes the request as its number plus its parameter list.
    EXPECT_EQ(FromDevice::requestOf(ev[0].payload),
              KyVariant::collection({2080u, KyVariant::collection({0x13u})}));
    EXPECT_TRUE(FromDevice::isOk(FromDevice::responseOf(ev[0].payload)));

    const KyVariant live = FromDevice::valueOf(FromDevice::responseOf(ev[1].payload));
    ASSERT_TRUE(live.isObject());
    const auto obj = live.asIntf<KyReflectedClassIntf>();
    EXPECT_EQ(obj->typeNameGet(), "RM5K_Data");
    // The live record arrives as a reflected object of the script's RM5K_Data type, derived from
    // KyDataObject.
    EXPECT_TRUE(obj->isKindOf("KyDataObject"));
    EXPECT_EQ(live.propertyGet("opmode").asUInt32(), 3u);
    EXPECT_EQ(live.propertyGet("opmodeModifier").asUInt32(), 0x10u);
    EXPECT_DOUBLE_EQ(live.propertyGet("val").asDouble(), 123.5);
    EXPECT_EQ(live.propertyGet("ts").kind(), KyVariant::Kind::DateTime);

    EXPECT_EQ(ev[2].id, uint32_t(FromDevice::fromDeviceCustomResponse));
    // The custom request is answered with a response event, but not an ok one.
    EXPECT_FALSE(FromDevice::isOk(FromDevice::responseOf(ev[2].payload)));
}

TEST_F(DeviceScriptTest, NodeShowsItsDeviceAndPostsEachStateChangeOnce) {
    // The node reads the owner's name and workspace id through reflection, so the type must be
    // registered first.
    OwnerBranch::classInfoGetStatic().doRegister();
    Recorder rec(WorkspaceNode::category);
    KyVariant node;
    {
        auto owner = kyMake<OwnerBranch>();
        // A weak reference lets the owner die at the end of this block while the node lives on.
        node = nodeMake(3, KyVariant::weak(owner.get())).second;
        EXPECT_EQ(node.propertyGet("id").asString(), "RM-05-K #1234 v2.04");
        EXPECT_EQ(node.propertyGet("devType").asUInt32(), 10u);
        // The essential id drops the version; the full id keeps it.
        EXPECT_EQ(node.propertyGet("idEssential").asString(), "RM-05-K #1234");
        EXPECT_EQ(node.propertyGet("autoDataObjectNames"),
                  KyVariant(KyStringArray{"KyPowerStatus"}));
        EXPECT_EQ(node.propertyGet("ownerName").asString(), "COM7");
        EXPECT_EQ(node.propertyGet("onlineState").asUInt32(), 0u);
        // The repeated 2 posts nothing, so four state changes plus the explicit evtPost give five
        // events.
        for (uint32_t s : {2u, 2u, 1u, 2u, 0u}) node.propertySet("onlineState", s);
        node.call("evtPost", 0u, KyVariant::null);
        auto& ev = rec.drain();
        std::vector<uint32_t> ids;
        for (const auto& e : ev) ids.push_back(e.id);
        EXPECT_EQ(ids, (std::vector<uint32_t>{3, 1, 3, 2, 0}));
        EXPECT_EQ(WorkspaceNode::nodeIdOf(ev[0].payload), "RM-05-K #1234 v2.04");
        // A node event's payload carries the workspace id first and the owner name second.
        EXPECT_EQ(ev[0].payload.item(0).asString(), "ws-7");
        EXPECT_EQ(ev[0].payload.item(1).asString(), "COM7");
        EXPECT_TRUE(WorkspaceNode::nodeOf(ev[0].payload) == node);
    }
    // With the weak owner gone, ownerName falls back to an empty string rather than failing.
    EXPECT_EQ(node.propertyGet("ownerName").asString(), "");  // the branch is gone
    EXPECT_TRUE(
        nodeMake(4, KyVariant()).second.propertyGet("autoDataObjectNames").asStringArray().empty());
    // A node made from something that is not a device object comes back empty.
    EXPECT_TRUE(call("workspaceNodeCreate", {KyVariant(), KyString("no device"), 0u}).isEmpty());
    OwnerBranch::classInfoGetStatic().unregister();
}

TEST_F(DeviceScriptTest, PollsAskForTheModeBeforeTheLiveDataAndTheRarePollForPower) {
    Recorder rec(FromDevice::category);
    auto [dev, node] = nodeMake(3, KyVariant());
    auto [mu, muNode] = nodeMake(4, KyVariant());
    const KyString id = node.propertyGet("id").asString();
    const KyString muId = muNode.propertyGet("id").asString();
    // A node answers only requests carrying its own id: the regular poll with muId on node adds
    // nothing to the log.
    node.call("evtHandle", uint32_t(WorkspaceNodeRequest::workspaceNodeRequestRegular), id);
    node.call("evtHandle", uint32_t(WorkspaceNodeRequest::workspaceNodeRequestRare), id);
    node.call("evtHandle", uint32_t(WorkspaceNodeRequest::workspaceNodeRequestRegular), muId);
    muNode.call("evtHandle", uint32_t(WorkspaceNodeRequest::workspaceNodeRequestRare), muId);
    muNode.call("evtHandle", uint32_t(WorkspaceNodeRequest::workspaceNodeRequestRegular), muId);
    node.call("requestAll");
    // Regular polls ask for the mode (2081) before the live data (2082), rare polls for power
    // (2000); the device at address 4 has no power poll, its regular poll sends 2057 and 2058, and
    // requestAll does the rare poll before the regular one.
    EXPECT_EQ(master_->log, (std::vector<std::pair<uint8_t, uint32_t>>{{3, 2081},
                                                                       {3, 2082},
                                                                       {3, 2000},
                                                                       {4, 2057},
                                                                       {4, 2058},
                                                                       {3, 2000},
                                                                       {3, 2081},
                                                                       {3, 2082}}));
    auto& ev = rec.drain();
    // Every exchange, failed or not, posts one FromDevice event, so event and log counts match.
    ASSERT_EQ(ev.size(), master_->log.size());
    const KyVariant power = FromDevice::valueOf(FromDevice::responseOf(ev[2].payload));
    EXPECT_EQ(power.asIntf<KyReflectedClassIntf>()->typeNameGet(), "KyPowerStatus");
    EXPECT_EQ(power.propertyGet("level").asUInt32(), 87u);

    // A silent device is asked once per poll: every further request would
    // wait out another reply timeout.
    master_->devices[3].silent = true;
    rec.events.clear();
    // Regular poll then requestAll: only the first request of each poll goes out (2081, then
    // 2000), and each failure adds one error, giving 2.
    node.call("evtHandle", uint32_t(WorkspaceNodeRequest::workspaceNodeRequestRegular), id);
    node.call("requestAll");
    auto& silent = rec.drain();
    ASSERT_EQ(silent.size(), 2u);
    EXPECT_EQ(FromDevice::requestOf(silent[0].payload).item(0).asUInt32(), 2081u);
    EXPECT_EQ(FromDevice::requestOf(silent[1].payload).item(0).asUInt32(), 2000u);
    for (const auto& e : silent) EXPECT_FALSE(FromDevice::isOk(FromDevice::responseOf(e.payload)));
    EXPECT_EQ(dev.propertyGet("ioErrorCount").asUInt32(), 2u);
}

TEST_F(DeviceScriptTest, NodeStreamsWithItsDevice) {
    auto [dev, node] = nodeMake(3, KyVariant());
    {
        auto out = KyStreamXml::create(dir_.filePath("node.xml"), KyStreamIntf::ModeWrite);
        out->objectWrite("node", *node.asIntf<KyStreamableIntf>());
        out->commit();
    }
    auto in = KyStreamXml::create(dir_.filePath("node.xml"), KyStreamIntf::ModeRead);
    in->objectFactorySet(&KyMetaclass::get());
    const KyVariant back(in->objectRead("node"));
    EXPECT_EQ(back.propertyGet("id").asString(), node.propertyGet("id").asString());
    EXPECT_EQ(back.propertyGet("onlineState").asUInt32(), 0u);
    EXPECT_TRUE(back.propertyGet("device").propertyGet("fwId") == dev.propertyGet("fwId"));
}

TEST_F(DeviceScriptTest, NodeAndDeviceAreReadWhileTheWorkerPollsAndMovesThem) {
    auto [dev, node] = nodeMake(3, KyVariant());
    // The reader keeps going until the worker ends, and reads at least once even if the worker
    // finishes first.
    std::atomic<bool> done{false};
    // The init-captures give the worker its own copies of the device and node variants.
    std::thread worker([&, dev = dev, node = node] {
        // What a branch worker does: polls, health checks, state changes.
        for (int i = 0; i < 200; ++i) {
            node.call("evtHandle", uint32_t(WorkspaceNodeRequest::workspaceNodeRequestRegular),
                      node.propertyGet("id"));
            dev.call("fwIdQuery");
            node.propertySet("onlineState", uint32_t(i % 3));
            // Rewriting ioAddr resets the error count each round, and the device is never silent
            // here, so the reader must always see 0.
            dev.propertySet("ioAddr", uint32_t(3));
        }
        done = true;
    });
    int reads = 0;
    while (!done || reads == 0) {
        // The id must stay intact and onlineState within 0..2 while the worker changes state.
        EXPECT_EQ(node.propertyGet("id").asString(), "RM-05-K #1234 v2.04");
        EXPECT_LE(node.propertyGet("onlineState").asUInt32(), 2u);
        EXPECT_LE(dev.propertyGet("ioErrorCount").asUInt32(), 0u);
        node.propertyGet("autoDataObjectNames");
        node.propertyGet("ownerName");
        ++reads;
        // Draining the dispatcher each round keeps the worker's posted events from piling up.
        while (KyEventDispatcher::process()) {
        }
    }
    worker.join();
}
