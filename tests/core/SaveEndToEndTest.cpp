// End to end: a simulated RM-05-K on a pseudo-terminal, polled through our
// master by the core script's node as the branch worker polls it, and its
// live reading saved into a session; the database file read back with the
// sqlite3 client.
#include <QProcess>
#include <QStandardPaths>

#include "CoreDbFixture.h"
#include "core/events/TrovikEvents.h"
#include "kycomm/KyChannelIoFactory.h"
#include "kycomm/KyChannelIoUart.h"
#include "kycomm/KyRpcMaster.h"
#include "tools/devsim/lib/KySimulator.h"

using namespace coretest;
using namespace TrovikEvents;

namespace {

// The suite only renames CoreDbTest, so `core`, `dir` and the database file `dir/trovik.dat` all
// come from that fixture as they are.
class SaveEndToEndTest : public CoreDbTest {};

}  // namespace

TEST_F(SaveEndToEndTest, SimulatedRm5kReadingIsSavedWithItsApplianceTag) {
    // The results are read back by a separate sqlite3 process, not by the core's own connection,
    // so the test is skipped rather than failed when that client is missing.
    if (QStandardPaths::findExecutable("sqlite3").isEmpty()) GTEST_SKIP() << "no sqlite3 client";
    // One simulated device, "sim0" of kind rm5k, is added and plugged. Its server's link path then
    // becomes the port of the UART channel the master talks through.
    KySimulator sim(5, 115200, KySimPtyServer::folderDefaultGet());
    sim.deviceAdd("sim0", "rm5k", 4711);
    sim.plugAll();
    auto channel = KyChannelIoFactory::channelCreate(KyChannelIoUart::classNameGetStatic());
    KyVariant(channel).propertySet("port", sim.serverGet("sim0")->linkPathGet());
    KyIntfPtr<KyRpcMaster> master = KyRpcMaster::create();
    master->channelSet(channel);
    master->open();
    // The same address is stored below as the device's ioAddr, so the node reaches the instrument
    // through this very master and address.
    master->addressSelect(KyRpcProtocol::kAddrNew);

    // The script's device and node for the instrument at the peer-to-peer address.
    auto script = core->ws().script();
    const KyVariant masterVar(KyIntfPtr<KyBaseIntf>(master.get()));
    const KyVariant caps = master->capabilitiesRead();
    // The script builds the device from what the instrument reports: the capabilities read through
    // the master go through deviceKnownCapsFwIdRead, and that result goes to devicesDeviceCreate.
    const KyVariant device = script->call("devicesDeviceCreate",
                                          script->call("deviceKnownCapsFwIdRead", masterVar, caps));
    device.propertySet("ioMaster", masterVar);
    device.propertySet("ioAddr", uint32_t(KyRpcProtocol::kAddrNew));
    const KyVariant node = script->call("workspaceNodeCreate", KyVariant(), device, 0u);
    const KyString nodeId = node.propertyGet("id").asString();

    // The recorder exists before the request is handled, so it holds every FromDevice answer
    // posted while the queue is drained.
    EventRecorder answers(FromDevice::category);
    node.call("evtHandle", uint32_t(WorkspaceNodeRequest::workspaceNodeRequestRegular), nodeId);
    testutil::pumpDrain(*core);
    KyVariant live;
    // Only an answer whose request starts with item 2082 counts as the live reading. If several
    // match, the last one wins.
    for (const auto& e : answers.entries)
        if (FromDevice::requestOf(e.payload).item(0).asUInt32() == 2082)
            live = FromDevice::valueOf(FromDevice::responseOf(e.payload));
    // `live` stays empty when nothing matched or the value is another kind, so this one assertion
    // covers both failures.
    const auto reading = live.asIntf<KyReflectedClassIntf>();
    ASSERT_TRUE(reading) << "no live reading";
    ASSERT_EQ(reading->typeNameGet(), "RM5K_Data");

    // As a meter module saves: its tags, in a transaction, the script choosing the table.
    const int64_t session = core->sessionCreate("field", "", nullptr, false, "");
    const KyString appliance = node.propertyGet("idEssential").asString();
    auto tags =
        localTagsMake({{"appliance_id", appliance.toStdString().c_str()}, {"hub_id", "trovik"}});
    // The save runs in a committed transaction because the external sqlite3 process can only see
    // committed rows.
    core->conn_->StartTransaction();
    // The empty table name leaves the choice to the script; the queries below expect it to pick
    // illuminance.
    const int64_t id = core->dataObjectSave(session, reading, tags.get(), "");
    core->conn_->Commit();
    ASSERT_NE(id, -1);
    master->close();

    const QString file = dir.filePath("trovik.dat");
    const QStringList row =
        testutil::sqliteClientRun(
            file, QString("SELECT session_id, ts, e FROM illuminance WHERE id=%1").arg(id))
            .split('|');
    // The client separates columns with '|', so three fields mean the row exists with all three
    // selected columns.
    ASSERT_EQ(row.size(), 3);
    EXPECT_EQ(row[0].toLongLong(), session);
    EXPECT_EQ(row[1], reading->propertyGet("ts").asDateTime().textGet().qt());
    EXPECT_DOUBLE_EQ(row[2].toDouble(), reading->propertyGet("val").asDouble());
    EXPECT_EQ(testutil::sqliteClientRun(
                  file, QString("SELECT x.tag_value FROM tags2illuminance AS x JOIN "
                                "tags AS t ON t.id=x.tag_id WHERE x.owner_id=%1 AND "
                                "t.name='appliance_id'")
                            .arg(id)),
              appliance.qt());
    // Exactly one link ties the illuminance table to a session after this single save.
    EXPECT_EQ(
        testutil::sqliteClientRun(file,
                                  "SELECT count(*) FROM dtables2session AS l JOIN dtables AS d "
                                  "ON d.id=l.dtable_id WHERE d.name='illuminance'"),
        "1");
}
