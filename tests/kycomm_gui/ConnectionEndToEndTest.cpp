// The connection dialog against the in-process simulator: its port is offered,
// the master the dialog gives reaches the instrument, and once the port is
// unplugged the same master fails to open.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>

#include "kycomm/KyCommException.h"
#include "kycomm/KyRpcRecord.h"
#include "kycomm_gui/TDlgConnectionConfig.h"
#include "kycore/KyEventDispatcher.h"
#include "kycore/TDataModule.h"
#include "kycore_gui/TFmeReflectedClassConfigPane.h"
#include "tests/common/DlgResponder.h"
#include "tests/common/TestUtil.h"
#include "tools/devsim/lib/KySimulator.h"

// The simulator serves one device, "meter", with serial 4711 alone on its line. The link path of
// its pty server is the port the dialog must offer.
TEST(ConnectionEndToEnd, TheSimulatorsPortGivesAWorkingMasterUntilUnplugged) {
    KySimulator sim(5, 115200, KySimPtyServer::folderDefaultGet());
    sim.deviceAdd("meter", "rm5k", 4711);  // alone on its line: peer to peer
    sim.plugAll();
    const KyString link = sim.serverGet("meter")->linkPathGet();

    TDataModule owner;
    auto* dlg = new TDlgConnectionConfig(&owner);
    dlg->init();
    // Drains the events posted by init, as the fixture does in the dialog tests, before the port
    // list is read.
    while (KyEventDispatcher::process()) {
    }
    auto* ports = qobject_cast<QComboBox*>(dlg->paneGet()->formGet()->editorGet("port"));
    ASSERT_NE(ports, nullptr);
    const int index = ports->findText(link.qt());
    ASSERT_GE(index, 0) << "offered: " << ports->count() << " ports, not " << link.toStdString();

    testutil::DlgResponder responder;
    // Inside the modal dialog the responder picks the simulator's port and 115200 and then answers
    // Ok. configuredMasterGet is called in the result callback, and only for a positive result.
    responder.answerSet(dlg->ClassName(), TDlgBase::mrOk, [&](TDlgBase&) {
        ports->setCurrentIndex(index);
        auto* speeds = qobject_cast<QComboBox*>(dlg->paneGet()->formGet()->editorGet("speed"));
        speeds->setCurrentIndex(speeds->findText("115200"));
    });
    KyIntfPtr<KyRpcMasterIntf> master;
    int result = -1;
    TDlgBase::showModal(dlg, &owner, [&](TDlgBase* d, int r, const KyVariant&) {
        result = r;
        if (TDlgBase::isPositive(r))
            master = static_cast<TDlgConnectionConfig*>(d)->configuredMasterGet();
    });
    ASSERT_TRUE(testutil::waitFor([&] { return result != -1; }));
    EXPECT_EQ(result, TDlgBase::mrOk);
    ASSERT_TRUE(master);

    // The master comes closed. Once opened, it probes the device and reads a firmware record whose
    // "serial" field equals the 4711 passed to deviceAdd.
    EXPECT_FALSE(master->isActive()) << "given closed";
    master->open();
    EXPECT_TRUE(master->probe());
    const auto fw = master->firmwareIdRead().asIntf<KyRpcRecord>();
    ASSERT_TRUE(fw);
    EXPECT_EQ(fw->fieldGet("serial").asUInt32(), 4711u);
    master->close();

    // After the simulator's "unplug meter" command, reopening the same master must throw
    // KyCommException and leave it inactive.
    EXPECT_TRUE(sim.commandRun("unplug meter").startsWith("ok"));
    EXPECT_THROW(master->open(), KyCommException);
    EXPECT_FALSE(master->isActive());
}
