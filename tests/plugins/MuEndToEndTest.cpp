// End to end: the GUI core loads the shipped modules folder; a simulated
// MU-01 found on a branch by the real core script becomes the plug-in's
// module with its views; "Full mode" switches the instrument and the tile;
// a reading saved with the prompts is read back with the sqlite3 client.
#include <gtest/gtest.h>

#include <QLabel>
#include <QStandardPaths>
#include <cmath>

#include "core/events/TrovikEvents.h"
#include "coregui/sessions/TDlgNodeDataSave.h"
#include "coregui/shell/KyNodeDataViewFactory.h"
#include "coregui/shell/TDmCoreGui.h"
#include "coregui/views/TFmeLabelledValueView.h"
#include "coregui/views/TFmeNodeDataViewMicro.h"
#include "kycore/KyPath.h"
#include "kycore/KyReflectedClassDataSource.h"
#include "kycore_gui/KyActionList.h"
#include "plugins/mu01_plg/views/TDmNodeDataMu.h"
#include "plugins/mu01_plg/views/TFmeMuDataView.h"
#include "plugins/mu01_plg/views/TFmeNodeDataViewMu.h"
#include "tests/common/DlgResponder.h"
#include "tests/common/GuiUtil.h"
#include "tests/common/TestUtil.h"
#include "tests/core/CoreSimFixture.h"
#include "tools/devsim/lib/KySimDeviceMU01.h"

using namespace TrovikEvents;
using testutil::sqliteClientRun;

namespace {

// Used as the limit for each waitFor in this file.
constexpr int kFindMs = 15000;  // the worker's look at a new line and the instrument's answers

// SetUp sets the modules path before the core exists and adds the MU-01 on its own line. TearDown
// undoes the steps in reverse: branches, core, GUI core, then the path override.
class MuEndToEndTest : public coretest::CoreSimTest {
protected:
    void SetUp() override {
        TDmCoreGui::modulesPathOverride(KyPath::stdAppPathGet() + "modules");
        CoreSimTest::SetUp();
        gui = std::make_unique<TDmCoreGui>();
        sim.deviceAdd("micro", "mu01", 4004);
        sim.plugAll();
    }
    void TearDown() override {
        core->branchesDeactivateAll();
        testutil::waitFor([&] { return !core->hasActiveBranches(); }, kFindMs);
        CoreSimTest::TearDown();
        gui.reset();
        TDmCoreGui::modulesPathOverride({});
    }
    // Adds the branch and waits for the module; it returns null if none appears within kFindMs.
    TDmNodeData* meterWait() {
        core->branchAdd("Micro", "", masterOn("micro"), true, true);
        EXPECT_TRUE(testutil::pumpDrain(*core));
        testutil::waitFor([&] { return moduleGet() != nullptr; }, kFindMs);
        return moduleGet();
    }
    // Gives the first registered module with the MU-01 device type, or null.
    TDmNodeData* moduleGet() {
        for (const auto& [id, m] : core->nodeDataRegistryGet())
            if (m->devTypeGet() == TDmNodeDataMu::devType) return m;
        return nullptr;
    }

    testutil::DlgResponder responder;
    std::unique_ptr<TDmCoreGui> gui;
    TComponent owner;
    // Records the core's poll requests so that the test can tell regular polls from rare ones.
    coretest::EventRecorder polls{WorkspaceNodeRequest::category};
};

}  // namespace

TEST_F(MuEndToEndTest, FullModeShowsNineCellsAndASavedReadingKeepsWAndV) {
    TDmNodeData* m = meterWait();
    ASSERT_NE(m, nullptr) << "no module for the MU-01";
    auto* mu = dynamic_cast<TDmNodeDataMu*>(m);
    ASSERT_NE(mu, nullptr) << m->ClassName().toStdString();

    // The factory builds both the full and the micro view for the same module id; the full tile of
    // this meter has no power meter.
    auto* factory = KyNodeDataViewFactory::instanceGet();
    std::unique_ptr<TFrame> frame(
        factory->create(&owner, m->idGet(), KyNodeDataViewFlavour::flavourFull));
    std::unique_ptr<TFrame> micro(
        factory->create(&owner, m->idGet(), KyNodeDataViewFlavour::flavourMicro));
    auto* tile = dynamic_cast<TFmeNodeDataViewMu*>(frame.get());
    ASSERT_NE(tile, nullptr);
    ASSERT_NE(micro, nullptr);
    EXPECT_EQ(micro->ClassName().toStdString(), "TFmeNodeDataViewMuMicro");
    EXPECT_EQ(dynamic_cast<TFmeNodeDataViewMicro*>(micro.get())->nodeDataGet(), m);
    EXPECT_EQ(tile->pwr_, nullptr);

    // The instrument starts in basic mode; "Full mode" switches it and the tile.
    auto cells = [&] { return tile->dataFrameGet() ? tile->dataFrameGet()->cellsGet().size() : 0; };
    // Basic mode shows 8 cells; after "Full mode" the tile must show 9, and the module must allow
    // saving.
    ASSERT_TRUE(testutil::waitFor([&] { return cells() == 8; }, kFindMs));
    tile->acts_->update();
    ASSERT_TRUE(tile->actOpmodeFullSet_->isEnabled());
    tile->actOpmodeFullSet_->trigger();
    ASSERT_TRUE(testutil::waitFor([&] { return cells() == 9 && mu->canSave(); }, kFindMs));
    EXPECT_EQ(mu->opmodeGet(), TDmNodeDataMu::opmodeFull);

    // The cells show the latest reading (read in one go: readings come in
    // only between events).
    TFmeMuDataView* v = tile->dataFrameGet();
    // The test waits until the value is no longer the "--" shown before any reading.
    ASSERT_TRUE(testutil::waitFor([&] { return v->w_->val_->text() != "--"; }, kFindMs));
    const KyVariant latest = KyVariant(mu->liveDataSourceGet()->objectGet());
    const KyStringArray w = latest.propertyGet("wStrMulti").asStringArray();
    const KyStringArray u = latest.propertyGet("uStrMulti").asStringArray();
    ASSERT_EQ(w.size(), 2u);
    ASSERT_EQ(u.size(), 2u);
    EXPECT_EQ(v->w_->lbl_->text(), "W:");
    EXPECT_EQ(v->w_->val_->text(), w[0].qt());
    EXPECT_EQ(v->w_->unit_->text(), QStringLiteral("g/m³"));
    EXPECT_EQ(v->u_->lbl_->text(), "V:");
    EXPECT_EQ(v->u_->val_->text(), u[0].qt());
    EXPECT_EQ(v->u_->unit_->text(), "m/s");
    tile->resize(360, 560);  // a tile two rows high shows all nine cells
    const QImage img = testutil::screenshotSave(tile, "devices", "mu01_tile_full_end_to_end");
    EXPECT_GT(testutil::pixelsUnlikeCorner(img), 100);

    // Saved with the prompts: the snapshot the prompt took is the row.
    if (QStandardPaths::findExecutable("sqlite3").isEmpty()) GTEST_SKIP() << "no sqlite3 client";
    KyVariant saved;
    // Both dialogs are accepted; the save dialog's snapshot is captured, since the stored row must
    // match it rather than the live reading.
    responder.answerSet("TDlgSessionEdit", TDlgBase::mrOk);
    responder.answerSet("TDlgNodeDataSave", TDlgBase::mrOk, [&](TDlgBase& d) {
        saved = dynamic_cast<TDlgNodeDataSave&>(d).snapshotGet();
    });
    tile->acts_->update();
    ASSERT_TRUE(tile->actDataSave_->isEnabled());
    tile->actDataSave_->trigger();
    ASSERT_TRUE(testutil::guiDrain(*core));
    ASSERT_EQ(responder.entries.size(), 2u);
    ASSERT_TRUE(saved.isObject());

    const QString file = dir.filePath("trovik.dat");
    EXPECT_EQ(sqliteClientRun(file, "SELECT count(*) FROM microclimate"), "1");
    const QStringList row =
        sqliteClientRun(file, "SELECT w, v, t_a, rh FROM microclimate").split('|');
    ASSERT_EQ(row.size(), 4);
    const char* properties[] = {"w", "u", "tA", "rH"};
    // Each column is compared with a relative tolerance, for example 1.25e-8 for a wanted 12.5,
    // and at least 1e-9.
    for (int i = 0; i < 4; ++i) {
        const double want = saved.propertyGet(properties[i]).asDouble();
        EXPECT_NEAR(row[i].toDouble(), want, 1e-9 * std::max(1.0, std::abs(want))) << properties[i];
    }
    // The stored W must agree, within 0.05, with the absolute humidity computed from the stored
    // t_a and rh.
    EXPECT_NEAR(row[0].toDouble(),
                KySimDeviceMU01::absoluteHumidity(row[2].toDouble(), row[3].toDouble()), 0.05);
    // The tags are joined in tag-id order, so the expected string lists appliance_id before
    // hub_id.
    EXPECT_EQ(sqliteClientRun(file,
                              "SELECT group_concat(n, ';') FROM (SELECT t.name || '=' || "
                              "x.tag_value AS n FROM tags2microclimate AS x "
                              "JOIN tags AS t ON t.id=x.tag_id ORDER BY t.id)")
                  .toStdString(),
              "appliance_id=" + mu->idEssentialGet().toStdString() + ";hub_id=trovik");

    // The meter was polled, but never with the rare poll.
    testutil::pumpDrain(*core);
    // Only polls of this node count; every one must be regular, and at least one must have been
    // sent.
    int regular = 0;
    for (const auto& e : polls.entries) {
        if (WorkspaceNodeRequest::nodeIdOf(e.payload) != m->idGet()) continue;
        EXPECT_NE(e.id, WorkspaceNodeRequest::workspaceNodeRequestRare);
        regular += e.id == WorkspaceNodeRequest::workspaceNodeRequestRegular;
    }
    EXPECT_GT(regular, 0);
}
