// End to end: the GUI core loads the shipped modules folder; a simulated bus
// of a TQ-470F and two TQ-472Z (types 32002 and 32003) found by the real core
// script gives the field plug-ins' modules and views; the tiles follow the
// live readings and the outdoor background; saved readings are read back
// with the sqlite3 client, and the device's duration shows whether the reset
// after the save reached it.
#include <gtest/gtest.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QStandardPaths>
#include <algorithm>

#include "coregui/sessions/TDlgNodeDataSave.h"
#include "coregui/shell/KyNodeDataViewFactory.h"
#include "coregui/shell/TDmCoreGui.h"
#include "coregui/views/TFmeLabelledValueView.h"
#include "coregui/views/TFmeLabelledValueViewSimple.h"
#include "coregui/views/TFmeNodeDataView.h"
#include "coregui/views/TFmeNodeDataViewMicro.h"
#include "kycore/KyPath.h"
#include "kycore_gui/KyActionList.h"
#include "plugins/tq470f_plg/views/TFmeNodeDataViewTQ470F.h"
#include "plugins/tq472z_plg/views/TFmeNodeDataViewTQ472Z.h"
#include "plugins/tq472z_plg/views/TFmeQ472Z_ViewConst.h"
#include "tests/common/DlgResponder.h"
#include "tests/plugins/TqSimFixture.h"

using namespace tqtest;

namespace {

class TqEndToEndTest : public TqSimTest {
protected:
    void SetUp() override {
        // The modules folder is redirected to the shipped one next to the application before the
        // base set-up and the GUI core are made. TearDown clears it again last, so the redirection
        // does not carry over into other tests.
        TDmCoreGui::modulesPathOverride(KyPath::stdAppPathGet() + "modules");
        TqSimTest::SetUp();
        gui = std::make_unique<TDmCoreGui>();
        // A third meter joins the fixture's bus: a TQ-472Z reporting the second type. The first
        // test waits for this module before it checks its three cases.
        sim.deviceAdd("field", "tq472z", 4703, TDmNodeDataTQ472Z::devTypeB);
    }
    void TearDown() override {
        // The order matters. The views go first, while the modules they were made for still exist.
        // The branches are stopped before the base tear-down. The GUI core is released only after
        // that.
        views.clear();
        branchesStop();
        TqSimTest::TearDown();
        gui.reset();
        TDmCoreGui::modulesPathOverride({});
    }
    template <class V>
    V* viewOf(TDmNodeData* m, KyNodeDataViewFlavour flavour) {
        // Each view is kept in views, so it lives until TearDown. The cast gives null when the
        // factory built some other class, which the callers check with ASSERT_NE.
        views.emplace_back(
            KyNodeDataViewFactory::instanceGet()->create(&owner, m->idGet(), flavour));
        return dynamic_cast<V*>(views.back().get());
    }
    // Waits for a reading whose duration is at least seconds.
    bool durationReach(TDmNodeData* m, unsigned seconds) {
        // live(m) is read again on every poll, and a null reading never counts. For seconds = 3
        // the wait allows 3000 ms plus kFindMs, which is time for the device's counter to climb
        // plus the usual finding margin.
        return testutil::waitFor([&] { return live(m) && durationOf(live(m)) >= seconds; },
                                 seconds * 1000 + kFindMs);
    }
    // Waits for a reading with a duration below seconds: the device was reset.
    bool durationBelow(TDmNodeData* m, unsigned seconds) {
        // Only kFindMs is allowed here. After a save with duration d, a reading below d can only
        // come from a counter that restarted, and that should show soon.
        return testutil::waitFor([&] { return live(m) && durationOf(live(m)) < seconds; }, kFindMs);
    }
    // Saves through the prompts; the snapshot the prompt saved.
    KyVariant saveWithPrompt(TDmNodeData* m) {
        // Stays a null variant when the save dialog never appears. Callers check this with
        // isObject before reading properties.
        KyVariant saved;
        // The session dialog is answered OK first, then the save dialog. The callback keeps the
        // snapshot that the save dialog was about to store.
        responder.answerSet("TDlgSessionEdit", TDlgBase::mrOk);
        responder.answerSet("TDlgNodeDataSave", TDlgBase::mrOk, [&](TDlgBase& d) {
            saved = dynamic_cast<TDlgNodeDataSave&>(d).snapshotGet();
        });
        dynamic_cast<TDmNodeDataGui*>(m)->saveWithPrompt();
        // Drains until the prompts and the save have run, so the database and the recorded resets
        // are settled when this returns.
        testutil::guiDrain(*core);
        return saved;
    }
    QString sql(const QString& query) {
        return testutil::sqliteClientRun(dir.filePath("trovik.dat"), query);
    }

    testutil::DlgResponder responder;
    std::unique_ptr<TDmCoreGui> gui;
    TComponent owner;
    QWidget window;  // the tiles' visual parent while shown; they leave it before it goes
    std::vector<std::unique_ptr<TFrame>> views;
};

}  // namespace

TEST_F(TqEndToEndTest, EachTypeGetsItsPluginsModuleWithAFullAndAMicroView) {
    ASSERT_TRUE(busFind());
    // The module of the device added in SetUp is waited for explicitly, since finding the bus does
    // not mean every module already exists.
    ASSERT_TRUE(testutil::waitFor(
        [&] { return moduleOfType(TDmNodeDataTQ472Z::devTypeB) != nullptr; }, kFindMs));
    struct Case {
        uint32_t type;
        const char* module;
        const char* full;
        const char* micro;
    };
    // Both TQ-472Z types resolve to the same module class and the same pair of views. Only the
    // TQ-470F has classes of its own.
    const std::vector<Case> cases = {
        {32001, "TDmNodeDataTQ470F", "TFmeNodeDataViewTQ470F", "TFmeNodeDataViewTQ470F_Micro"},
        {32002, "TDmNodeDataTQ472Z", "TFmeNodeDataViewTQ472Z", "TFmeNodeDataViewTQ472Z_Micro"},
        {32003, "TDmNodeDataTQ472Z", "TFmeNodeDataViewTQ472Z", "TFmeNodeDataViewTQ472Z_Micro"},
    };
    for (const Case& c : cases) {
        TDmNodeData* m = moduleOfType(c.type);
        ASSERT_NE(m, nullptr) << c.type;
        EXPECT_EQ(m->ClassName().toStdString(), c.module);
        // A full and a micro view are made for each module, and each must be bound to that module.
        auto* full = viewOf<TFmeNodeDataView>(m, KyNodeDataViewFlavour::flavourFull);
        auto* micro = viewOf<TFmeNodeDataViewMicro>(m, KyNodeDataViewFlavour::flavourMicro);
        ASSERT_NE(full, nullptr) << c.type;
        ASSERT_NE(micro, nullptr) << c.type;
        EXPECT_EQ(full->ClassName().toStdString(), c.full);
        EXPECT_EQ(micro->ClassName().toStdString(), c.micro);
        EXPECT_EQ(full->nodeDataGet(), m);
        EXPECT_EQ(micro->nodeDataGet(), m);
    }
}

TEST_F(TqEndToEndTest, TheTilesShowTheReadingsAndTheOutdoorCellsGrowTheTile) {
    ASSERT_TRUE(busFind());
    auto* m470 = meter<TDmNodeDataTQ470F>();
    auto* m472 = dynamic_cast<TDmNodeDataTQ472Z*>(moduleOfType(TDmNodeDataTQ472Z::devTypeA));
    ASSERT_NE(m472, nullptr);
    // Working mode 2 or higher is needed because the background-save action is enabled only in
    // that mode. The later ASSERT on actActionBgndSave_ depends on it.
    ASSERT_TRUE(testutil::waitFor([&] { return m472->opmodeGet() >= 2 && live(m472); }, kFindMs));
    auto* tile470 = viewOf<TFmeNodeDataViewTQ470F>(m470, KyNodeDataViewFlavour::flavourFull);
    auto* tile472 = viewOf<TFmeNodeDataViewTQ472Z>(m472, KyNodeDataViewFlavour::flavourFull);
    ASSERT_NE(tile470, nullptr);
    ASSERT_NE(tile472, nullptr);
    // Shown side by side in a window, as the workspace lays its tiles out.
    auto* lay = new QHBoxLayout(&window);
    for (TFrame* tile : std::vector<TFrame*>{tile470, tile472}) {
        // The tiles are put under the window and given one fixed size. The later comparisons of
        // ink and height then depend only on the rows shown.
        tile->parentSet(&window);
        tile->setFixedSize(320, 300);
        lay->addWidget(tile);
    }
    window.show();
    // The TQ-472Z tile builds its data frame only after the module's view-mode answer. The frame
    // must be waited for, and with view mode 0 it is the constant-field frame.
    ASSERT_TRUE(testutil::waitFor([&] { return tile472->dataFrameGet() != nullptr; }, kFindMs));
    auto* frame = dynamic_cast<TFmeQ472Z_ViewConst*>(tile472->dataFrameGet());
    ASSERT_NE(frame, nullptr);

    // Between two pump ticks the tiles show exactly the readings the modules hold.
    nextLive(m470);
    nextLive(m472);
    testutil::guiDrain();
    const Obj r470 = live(m470);
    const Obj r472 = live(m472);
    EXPECT_EQ(tile470->viewE_->val_->text(), textItem(r470, "eStrMulti", 1).qt());
    EXPECT_EQ(tile470->viewE_->unit_->text(), textItem(r470, "eStrMulti", 2).qt());
    EXPECT_EQ(frame->viewB_->val_->text(), textItem(r472, "b0StrMulti", 1).qt());
    EXPECT_EQ(frame->viewB_->unit_->text(), textItem(r472, "b0StrMulti", 2).qt());
    EXPECT_EQ(frame->viewB_->lbl_->text(), "B:");
    testutil::screenshotSave(tile470, "devices", "tq470f_tile_live");

    // The rows follow one another inside the view, none squeezed or cut off.
    auto rowsFit = [&] {
        testutil::guiDrain();
        const QRect b = frame->viewB_->geometry(), d = frame->layDetails_->geometry(),
                    t = frame->viewDuration_->geometry();
        return b.bottom() < d.top() && d.bottom() < t.top() && t.bottom() < frame->height() &&
               t.height() == frame->viewDuration_->minimumHeight();
    };
    EXPECT_TRUE(rowsFit());
    EXPECT_TRUE(frame->viewBaux_->isHidden());
    const QImage before = testutil::screenshotSave(tile472, "devices", "tq472z_tile_no_outdoors");
    // More than 100 pixels unlike the corner pixel shows that the tile actually drew something.
    EXPECT_GT(testutil::pixelsUnlikeCorner(before), 100);
    const int heightBefore = frame->height();
    const int detailsBefore = frame->layDetails_->height();

    // Refreshes the actions' enabled states from the module before the action is checked and
    // triggered.
    tile472->acts_->update();
    ASSERT_TRUE(tile472->actActionBgndSave_->isEnabled());
    // The outdoor rows appear only once the device reports the stored background in a later
    // reading, so the test waits instead of checking at once.
    tile472->actActionBgndSave_->trigger();
    ASSERT_TRUE(testutil::waitFor([&] { return !frame->viewBaux_->isHidden(); }, kFindMs));
    testutil::guiDrain();
    EXPECT_FALSE(frame->viewAtt_->isHidden());
    EXPECT_FALSE(frame->viewAttMax_->isHidden());
    EXPECT_EQ(frame->viewBaux_->lbl_->text(), "B<sub>aux</sub>:");
    EXPECT_EQ(frame->viewAtt_->lbl_->text(), "Att.:");
    EXPECT_EQ(frame->viewAttMax_->lbl_->text(), "Att<sub>max</sub>:");
    // Showing the background, attenuation and maximum-attenuation rows must enlarge both the
    // details block and the frame, not squeeze the other rows.
    EXPECT_GT(frame->layDetails_->height(), detailsBefore);
    EXPECT_GT(frame->height(), heightBefore);
    EXPECT_TRUE(rowsFit());
    EXPECT_LT(frame->viewAttMax_->geometry().bottom(), frame->layRightCol_->height());
    EXPECT_FALSE(frame->viewAtt_->val_->text().isEmpty());
    const QImage after = testutil::screenshotSave(tile472, "devices", "tq472z_tile_outdoors");
    // More readings drawn: more ink (the tile's size is the same).
    EXPECT_GT(testutil::paperAndInkCount(after).ink, testutil::paperAndInkCount(before).ink);

    tile472->acts_->update();
    // The reset undoes the background. The three rows hide again and the frame returns exactly to
    // its height before the save.
    tile472->actActionBgndReset_->trigger();
    ASSERT_TRUE(testutil::waitFor([&] { return frame->viewBaux_->isHidden(); }, kFindMs));
    EXPECT_TRUE(frame->viewAtt_->isHidden());
    EXPECT_TRUE(frame->viewAttMax_->isHidden());
    EXPECT_EQ(frame->height(), heightBefore);
    EXPECT_TRUE(rowsFit());
}

TEST_F(TqEndToEndTest, SavedReadingsAreStoredAndTheResetAfterwardsReachesTheDevice) {
    // The stored rows are read back through the external sqlite3 program, so the test is skipped
    // where it is not installed.
    if (QStandardPaths::findExecutable("sqlite3").isEmpty()) GTEST_SKIP() << "no sqlite3 client";
    ASSERT_TRUE(busFind());
    auto* m470 = meter<TDmNodeDataTQ470F>();
    auto* m472 = dynamic_cast<TDmNodeDataTQ472Z*>(moduleOfType(TDmNodeDataTQ472Z::devTypeA));
    ASSERT_NE(m472, nullptr);
    ASSERT_TRUE(testutil::waitFor([&] { return m472->opmodeGet() >= 2 && live(m472); }, kFindMs));

    // The duration must reach at least 3 seconds before saving. A later reading below the saved
    // duration can then only mean the device was reset.
    ASSERT_TRUE(durationReach(m470, 3));
    const KyVariant saved470 = saveWithPrompt(m470);
    ASSERT_TRUE(saved470.isObject());
    const unsigned d470 = saved470.propertyGet("duration").asUInt32();
    // The table starts empty in this case, so exactly one row means the save inserted once.
    EXPECT_EQ(sql("SELECT count(*) FROM electrostatic"), "1");
    EXPECT_NEAR(sql("SELECT e FROM electrostatic").toDouble(), saved470.propertyGet("e").asDouble(),
                1e-9);
    EXPECT_EQ(sql("SELECT duration FROM electrostatic").toUInt(), d470);
    EXPECT_TRUE(durationBelow(m470, d470)) << "the reset did not reach the TQ-470F";

    // In the 50 Hz view mode the reading is stored in magnetic_alt, with b taken from b50.
    // magnetic_const must stay empty.
    m472->viewModeSet(TDmNodeDataTQ472Z::viewMode50Hz);
    ASSERT_TRUE(durationReach(m472, 3));
    const KyVariant saved472 = saveWithPrompt(m472);
    ASSERT_TRUE(saved472.isObject());
    const unsigned d472 = saved472.propertyGet("duration").asUInt32();
    EXPECT_EQ(sql("SELECT count(*) FROM magnetic_const"), "0");
    EXPECT_EQ(sql("SELECT count(*) FROM magnetic_alt"), "1");
    EXPECT_NEAR(sql("SELECT b FROM magnetic_alt").toDouble(),
                saved472.propertyGet("b50").asDouble(), 1e-9);
    EXPECT_TRUE(durationBelow(m472, d472)) << "the reset did not reach the TQ-472Z";
}

TEST_F(TqEndToEndTest, ARefusedInsertSendsNoResetAndTheDurationKeepsGrowing) {
    ASSERT_TRUE(busFind());
    auto* m470 = meter<TDmNodeDataTQ470F>();
    // A permanent trigger on the core's own connection aborts every insert into the table, so the
    // save below must fail.
    core->conn_->ExecSQL(
        "CREATE TRIGGER [refuse] BEFORE INSERT ON [electrostatic] BEGIN "
        "SELECT RAISE(ABORT, 'refused'); END");
    // The session is made directly, without the prompts, so save can be called on its own.
    const int64_t session = core->sessionCreate("s", "", nullptr, false, "");
    ASSERT_TRUE(durationReach(m470, 2));
    const unsigned d0 = durationOf(live(m470));
    EXPECT_ANY_THROW(m470->save(session, nullptr));
    EXPECT_EQ(sql("SELECT count(*) FROM electrostatic"), "0");
    // lowest starts at d0 and keeps the smallest duration seen while polling, until the duration
    // is at least 3 seconds past d0. Any reset in that span would leave lowest below d0.
    unsigned lowest = d0;
    ASSERT_TRUE(testutil::waitFor(
        [&] {
            if (!live(m470)) return false;
            lowest = std::min(lowest, durationOf(live(m470)));
            return durationOf(live(m470)) >= d0 + 3;
        },
        3000 + kFindMs));
    EXPECT_EQ(lowest, d0) << "the device was reset";
}
