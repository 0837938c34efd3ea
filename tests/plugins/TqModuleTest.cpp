// The field meters' modules and tiles with readings the real core script made
// of the simulator's records: the bus is found once per case, a reading of
// each meter kept, the branch stopped; fresh modules on the found nodes are
// then fed those readings and working modes as device answers.
#include <QAction>
#include <QLabel>
#include <QPainter>
#include <QPointer>

#include "coregui/views/TFmeLabelledValueView.h"
#include "coregui/views/TFmeLabelledValueViewSimple.h"
#include "coregui/views/TFmePowerMeter.h"
#include "db/TFDConnection.h"
#include "db/TFDMemTable.h"
#include "kycore_gui/KyActionList.h"
#include "plugins/tq470f_plg/views/TFmeNodeDataViewTQ470F.h"
#include "plugins/tq472z_plg/views/TFmeNodeDataViewTQ472Z.h"
#include "plugins/tq472z_plg/views/TFmeQ472Z_View50Hz.h"
#include "plugins/tq472z_plg/views/TFmeQ472Z_ViewConst.h"
#include "tests/common/DlgResponder.h"
#include "tests/plugins/TqSimFixture.h"

using namespace tqtest;
using namespace TrovikEvents;

namespace {

// The module classes are registered once for the whole suite. Each case then finds the bus afresh
// in SetUp.
class TqModuleTest : public TqSimTest {
protected:
    static void SetUpTestSuite() { registerModules(); }
    void SetUp() override {
        TqSimTest::SetUp();
        // A reading and the node of each meter are kept while the core script runs. Its branches
        // are then stopped, so nothing else feeds the fresh modules that the tests drive by hand.
        ASSERT_TRUE(busFind());
        reading470 = live(meter<TDmNodeDataTQ470F>());
        reading472 = live(meter<TDmNodeDataTQ472Z>());
        node470 = meter<TDmNodeDataTQ470F>()->nodeGet();
        node472 = meter<TDmNodeDataTQ472Z>()->nodeGet();
        branchesStop();
        session = core->sessionCreate("s", "", nullptr, false, "");
        testutil::pumpDrain(*core);
    }
    void TearDown() override {
        // The fresh modules are destroyed before the base tear-down, while the core they post to
        // still exists.
        fresh470.reset();
        fresh472.reset();
        TqSimTest::TearDown();
    }
    // Modules of their own on the found nodes, online, in working mode 0.
    template <class M>
    M* freshMake(std::unique_ptr<M>& slot, const char* id, uint32_t type,
                 const KyIntfPtr<KyReflectedClassIntf>& node) {
        // Each module is built without an owner, online, on the node that was found. It gets its
        // initial state and local tags, and is drained. The recorder is then cleared, so tests see
        // only events that came after the module was created.
        slot.reset(new M(nullptr, id, type, TDmNodeData::stateOnline, node));
        slot->initialStateApply();
        slot->localTagsPrepare();
        testutil::pumpDrain(*core);
        rec.entries.clear();
        return slot.get();
    }
    TDmNodeDataTQ470F* fresh470Make() {
        return freshMake(fresh470, "tq470f-fresh", TDmNodeDataTQ470F::devType, node470);
    }
    TDmNodeDataTQ472Z* fresh472Make() {
        return freshMake(fresh472, "tq472z-fresh", TDmNodeDataTQ472Z::devTypeA, node472);
    }
    static void answer(TDmNodeData* m, const KyVariant& request, const KyVariant& response,
                       bool custom = false) {
        // custom is true for answers to named requests, whose first request item is a string
        // rather than a number.
        m->tryInterpretDataResponse(request, response, custom);
    }
    static void numbered(TDmNodeData* m, uint32_t number, const KyVariant& response) {
        // The request is given as a numbered call: a collection of the RPC number and a null
        // argument.
        answer(m, KyVariant::collection({number, KyVariant::null}), response);
    }
    static void modeAnswer(TDmNodeData* m, uint32_t mode) {
        // Both meter families are fed through the TQ-470F's RPC numbers, for the working mode and
        // for the live reading alike.
        numbered(m, TDmNodeDataTQ470F::rpcOpmodeGet, FromDevice::response(true, mode));
    }
    static void readingAnswer(TDmNodeData* m, const Obj& o) {
        numbered(m, TDmNodeDataTQ470F::rpcLiveGet, FromDevice::response(true, KyVariant(o)));
    }
    void request(TDmNodeData* m, uint32_t id, const KyVariant& data = {}) {
        // The request is posted from a local copy and drained, so the module has handled it before
        // the test looks at the recorder.
        KyVariant p = data;
        m->dmRequestPost(id, p);
        testutil::pumpDrain(*core);
    }
    void stateSet(TDmNodeData* m, unsigned long state) {
        m->onStateSet(state);
        testutil::pumpDrain(*core);
    }
    // The payloads (item 1) of the module responses of that id since the last take.
    std::vector<uint32_t> responses(uint32_t id) {
        // This does not clear the recorder. Tests that count announcements clear rec.entries
        // themselves beforehand, or earlier announcements would be counted again.
        testutil::pumpDrain(*core);
        std::vector<uint32_t> r;
        for (const auto& e : rec.entries)
            if (e.category == FromDmNodeData::category && e.id == id)
                r.push_back(e.payload.item(1).asUInt32());
        return r;
    }
    // Returns the ids of the requests to the module, then clears every recorded entry, including
    // those of the other categories.
    std::vector<uint32_t> requestsTake() {
        testutil::pumpDrain(*core);
        std::vector<uint32_t> r;
        for (const auto& e : rec.entries)
            if (e.category == ToDmNodeData::category) r.push_back(e.id);
        rec.entries.clear();
        return r;
    }
    std::vector<std::string> customTake() {
        testutil::pumpDrain(*core);
        // Each named request comes back as a string such as "tq470f-fresh:measurementsReset:null":
        // the module id, the request name and its argument.
        auto r = customRequestsOf(rec);
        rec.entries.clear();
        return r;
    }
    static std::string enabled(KyActionList* acts, const std::vector<QAction*>& actions) {
        // Enabled states are refreshed first. The result has one digit per action in the given
        // order; for example, "010011" means only the 2nd, 5th and 6th actions are enabled.
        acts->update();
        std::string r;
        for (QAction* a : actions) r += a->isEnabled() ? '1' : '0';
        return r;
    }

    Obj reading470, reading472;
    KyIntfPtr<KyReflectedClassIntf> node470, node472;
    std::unique_ptr<TDmNodeDataTQ470F> fresh470;
    std::unique_ptr<TDmNodeDataTQ472Z> fresh472;
    int64_t session = -1;
    // Records only these three categories, and nothing else.
    coretest::EventRecorder rec{"fromDmNodeData,toDmNodeData,toDevice"};
};

}  // namespace

TEST_F(TqModuleTest, Tq470fWorkingModeAnswersEnableTheResetAndAreAnnouncedOnChange) {
    TDmNodeDataTQ470F* m = fresh470Make();
    TFmeNodeDataViewTQ470F tile;
    tile.nodeDataSet(m);
    // Binding the tile makes it ask the module for its working mode, and it asks nothing else.
    EXPECT_EQ(requestsTake(), std::vector<uint32_t>{ToDmNodeData::toDmNodeDataOpmodeQuery});
    auto resetEnabled = [&] { return enabled(tile.acts_, {tile.actActionReset_}) == "1"; };
    EXPECT_FALSE(resetEnabled());  // mode 0 before any report

    // Mode 1 is announced, but it does not enable the reset; only mode 2 does, as the next step
    // shows.
    modeAnswer(m, 1);
    EXPECT_EQ(responses(FromDmNodeData::fromDmNodeDataOpmode), std::vector<uint32_t>{1});
    EXPECT_FALSE(resetEnabled());
    readingAnswer(m, reading470);
    EXPECT_EQ(live(m), reading470);

    rec.entries.clear();
    modeAnswer(m, 2);  // a new mode empties the source and is announced
    EXPECT_EQ(responses(FromDmNodeData::fromDmNodeDataOpmode), std::vector<uint32_t>{2});
    EXPECT_FALSE(m->liveDataSourceGet()->validGet());
    EXPECT_TRUE(resetEnabled());
    // The reading is fed again after mode 2 emptied the source, so the repeated mode below can be
    // seen to keep it.
    readingAnswer(m, reading470);

    rec.entries.clear();
    modeAnswer(m, 2);  // the same mode again changes nothing
    EXPECT_TRUE(responses(FromDmNodeData::fromDmNodeDataOpmode).empty());
    EXPECT_EQ(live(m), reading470);

    // Answers to named requests and failed answers change nothing.
    answer(m,
           KyVariant::collection(
               {KyString(TDmNodeDataFieldMeter::reqMeasurementsReset), KyVariant::null}),
           FromDevice::response(true, 7u), true);
    numbered(m, TDmNodeDataTQ470F::rpcOpmodeGet, FromDevice::response(false, 5u));
    numbered(m, TDmNodeDataTQ470F::rpcLiveGet, FromDevice::response(false, KyVariant::null));
    EXPECT_EQ(m->opmodeGet(), 2u);
    EXPECT_EQ(live(m), reading470);
    EXPECT_TRUE(responses(FromDmNodeData::fromDmNodeDataOpmode).empty());

    // The mode query is answered; setting the mode and the online state query
    // are not this module's.
    request(m, ToDmNodeData::toDmNodeDataOpmodeSet, KyVariant::collection({5u}));
    request(m, ToDmNodeData::toDmNodeDataOnlineStateQuery);
    EXPECT_TRUE(responses(FromDmNodeData::fromDmNodeDataOpmode).empty());
    EXPECT_EQ(rec.countOf(FromDmNodeData::category, FromDmNodeData::fromDmNodeDataOnlineState), 0);
    EXPECT_EQ(rec.countOf(ToDevice::category, ToDevice::toDeviceRpcRequest), 0);
    request(m, ToDmNodeData::toDmNodeDataOpmodeQuery);
    EXPECT_EQ(responses(FromDmNodeData::fromDmNodeDataOpmode), std::vector<uint32_t>{2});

    // Reset goes to the device; offline and stalled modules offer none.
    rec.entries.clear();
    // The reset action sends the named measurementsReset request, with a null argument.
    tile.actActionReset_->trigger();
    EXPECT_EQ(customTake(), std::vector<std::string>{"tq470f-fresh:measurementsReset:null"});
    stateSet(m, TDmNodeData::stateStalled);
    EXPECT_FALSE(resetEnabled());
    stateSet(m, TDmNodeData::stateOffline);
    EXPECT_FALSE(resetEnabled());
    EXPECT_FALSE(tile.pwr_->onlineGet());
}

TEST_F(TqModuleTest, ASaveResetsTheDeviceOnlyOnceItsOutermostTransactionCommitted) {
    TDmNodeDataTQ470F* m = fresh470Make();
    readingAnswer(m, reading470);
    ASSERT_TRUE(m->canSave());
    // Rows in the table when each reset is delivered: the reset follows the row.
    std::vector<long long> rowsAtReset;
    // The callback runs for every recorded event. It counts the table's rows whenever something is
    // sent to the device, so each reset is paired with the rows present at that moment.
    rec.thrower = [&](const coretest::EventRecorder::Entry& e) {
        if (e.category == ToDevice::category) rowsAtReset.push_back(count("electrostatic"));
    };
    enum Outer { none, commit, rollback };
    struct Case {
        const char* what;
        Outer outer;
        bool refused;
        long long rows;
        int resets;
    };
    // Each case gives the rows expected after the save and the number of resets. A reset is
    // expected only when the row exists after the outermost transaction has ended.
    const std::vector<Case> cases = {
        {"its own transaction", none, false, 1, 1},
        {"the insert refused", none, true, 0, 0},
        {"inside a committed transaction", commit, false, 1, 1},
        {"inside a rolled back transaction", rollback, false, 0, 0},
        {"refused inside a committed transaction", commit, true, 0, 0},
    };
    TFDConnection* conn = core->conn_;
    for (const Case& c : cases) {
        // Each case starts from an empty table.
        conn->ExecSQL("DELETE FROM [electrostatic]");
        // A TEMP trigger aborts the insert. It is dropped at the end of each refusing case, so the
        // next case saves normally.
        if (c.refused)
            conn->ExecSQL(
                "CREATE TEMP TRIGGER [refuse] BEFORE INSERT ON [electrostatic] BEGIN "
                "SELECT RAISE(ABORT, 'refused'); END");
        rec.entries.clear();
        rowsAtReset.clear();
        // The outer transaction is opened on the core's connection before the save, so the save
        // runs inside it.
        if (c.outer != none) conn->StartTransaction();
        if (c.refused)
            EXPECT_ANY_THROW(m->save(session, nullptr)) << c.what;
        else
            m->save(session, nullptr);
        if (c.outer != none) {
            testutil::pumpDrain(*core);
            // While the outer transaction is still open, no reset may have been sent, even when
            // the save itself succeeded.
            EXPECT_TRUE(customRequestsOf(rec).empty()) << c.what << ": before the outer end";
            c.outer == commit ? conn->Commit() : conn->Rollback();
        }
        const std::vector<std::string> resets = customTake();
        EXPECT_EQ(count("electrostatic"), c.rows) << c.what;
        ASSERT_EQ(int(resets.size()), c.resets) << c.what;
        if (c.resets) {
            EXPECT_EQ(resets[0], "tq470f-fresh:measurementsReset:null") << c.what;
            // Exactly one reset, and one row in the table when it was sent: the reset came after
            // the row was committed.
            EXPECT_EQ(rowsAtReset, std::vector<long long>{1}) << c.what;
        }
        if (c.refused) conn->ExecSQL("DROP TRIGGER [temp].[refuse]");
    }
    // Offline nothing is saved and nothing reset.
    stateSet(m, TDmNodeData::stateOffline);
    conn->ExecSQL("DELETE FROM [electrostatic]");
    rec.entries.clear();
    m->save(session, nullptr);
    EXPECT_EQ(count("electrostatic"), 0);
    EXPECT_TRUE(customTake().empty());
}

TEST_F(TqModuleTest, ASaveThatStoresNothingSaysSoAndResetsNothing) {
    // OK in the save dialog (and in the error box) with no reading to store:
    // none at all, or one without a time stamp.
    TDmNodeDataTQ470F* m = fresh470Make();
    testutil::DlgResponder responder;
    struct Case {
        const char* what;
        std::function<void()> prepare;
    };
    // The first case relies on the fresh module having received no reading yet.
    const Case cases[] = {
        {"no reading", [] {}},
        {"a reading without a time stamp",
         [&] {
             // A default date-time replaces the reading's time stamp, and that reading is fed to
             // the module.
             reading470->propertySet("ts", KyDateTime());
             readingAnswer(m, reading470);
             ASSERT_EQ(live(m), reading470);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        responder.entries.clear();
        c.prepare();
        m->savePrompt(session);
        testutil::pumpDrain(*core);
        ASSERT_TRUE(testutil::guiDrain());
        // Two dialogs are answered, the save dialog and then the error box. The second entry is
        // the error box.
        ASSERT_EQ(responder.entries.size(), 2u);
        EXPECT_EQ(responder.entries[1].caption.qt(), "Error");
        EXPECT_EQ(responder.entries[1].message.qt(),
                  "Data of module '" + m->idEssentialGet().qt() +
                      "' was not saved: there is no reading to save");
        EXPECT_EQ(count("electrostatic"), 0);
        EXPECT_TRUE(customTake().empty()) << "the device keeps what it measured";
    }
}

TEST_F(TqModuleTest, Tq472zViewModeChoosesTheTableAndPreparesTheTagsEveryTime) {
    TDmNodeDataTQ472Z* m = fresh472Make();
    // View mode 0 stores into magnetic_const. View mode 1, set next, stores into magnetic_alt and
    // is announced with payload 1.
    EXPECT_EQ(m->dtableNameGet(), "magnetic_const");
    request(m, ToDmNodeData::toDmNodeDataViewModeSet, KyVariant::collection({1u}));
    EXPECT_EQ(m->dtableNameGet(), "magnetic_alt");
    EXPECT_EQ(responses(FromDmNodeData::fromDmNodeDataViewMode), std::vector<uint32_t>{1});

    // The same mode again still prepares the tags (a value typed before is gone) and answers.
    TDmCore::localTagValueSet(m->tblTags_, "hub_id", "typed", true, false);
    rec.entries.clear();
    request(m, ToDmNodeData::toDmNodeDataViewModeSet, KyVariant::collection({1u}));
    EXPECT_EQ(TDmCore::localTagValueGet(m->tblTags_, "hub_id", true), "trovik");
    EXPECT_EQ(TDmCore::localTagValueGet(m->tblTags_, "appliance_id", true), m->idEssentialGet());
    EXPECT_EQ(responses(FromDmNodeData::fromDmNodeDataViewMode), std::vector<uint32_t>{1});

    // The view-mode query answers and changes nothing; setting the working
    // mode is not this module's.
    TDmCore::localTagValueSet(m->tblTags_, "hub_id", "typed", true, false);
    rec.entries.clear();
    // The query answers with the current view mode without preparing the tags again, so the typed
    // value stays. The working-mode request sends nothing to the device.
    request(m, ToDmNodeData::toDmNodeDataViewModeQuery);
    request(m, ToDmNodeData::toDmNodeDataOpmodeSet, KyVariant::collection({2u}));
    EXPECT_EQ(responses(FromDmNodeData::fromDmNodeDataViewMode), std::vector<uint32_t>{1});
    EXPECT_EQ(TDmCore::localTagValueGet(m->tblTags_, "hub_id", true), "typed");
    EXPECT_EQ(m->dtableNameGet(), "magnetic_alt");
    EXPECT_EQ(rec.countOf(ToDevice::category, ToDevice::toDeviceRpcRequest), 0);

    // Saved in view mode 0 without an outdoor background: the outdoor columns stay empty.
    ASSERT_FALSE(reading472->propertyGet("hasOutdoors").asBool());
    // Back in view mode 0, a reading without an outdoor background is saved into magnetic_const.
    // The three outdoor columns stay null, and the save is followed by a reset.
    m->viewModeSet(TDmNodeDataTQ472Z::viewModeConst);
    readingAnswer(m, reading472);
    rec.entries.clear();
    m->save(session, nullptr);
    EXPECT_EQ(count("magnetic_alt"), 0);
    EXPECT_EQ(count("magnetic_const", "b_aux IS NULL AND att IS NULL AND att_max IS NULL"), 1);
    EXPECT_EQ(customTake(), std::vector<std::string>{"tq472z-fresh:measurementsReset:null"});
}

TEST_F(TqModuleTest, Tq472zTileBuildsItsDataViewFromViewModeAnnouncements) {
    TDmNodeDataTQ472Z* m = fresh472Make();
    TFmeNodeDataViewTQ472Z tile;
    tile.nodeDataSet(m);
    // Binding the TQ-472Z tile asks for the working mode and then the view mode, in that order.
    EXPECT_EQ(requestsTake(), (std::vector<uint32_t>{ToDmNodeData::toDmNodeDataOpmodeQuery,
                                                     ToDmNodeData::toDmNodeDataViewModeQuery}));
    ASSERT_NE(dynamic_cast<TFmeQ472Z_ViewConst*>(tile.dataFrameGet()), nullptr);
    EXPECT_TRUE(tile.layExtra_->isHidden());  // the battery is bound but not shown
    EXPECT_TRUE(tile.pwr_->onlineGet());

    auto announce = [&](uint32_t mode) {
        KyVariant p = KyVariant::collection({mode});
        // The view-mode announcement is posted straight from the module, as if it had answered a
        // query.
        m->dmResponsePost(FromDmNodeData::fromDmNodeDataViewMode, p);
        testutil::pumpDrain(*core);
    };
    // QPointer becomes null when the frame is deleted, which shows whether an announcement rebuilt
    // it.
    QPointer<QWidget> first = tile.dataFrameGet();
    announce(0);
    EXPECT_EQ(tile.dataFrameGet(), first.data()) << "the same mode builds no new view";

    // Going offline keeps the frame. After coming back online, an announcement of the same mode 0
    // deletes the old frame and builds a new one.
    stateSet(m, TDmNodeData::stateOffline);
    EXPECT_EQ(tile.dataFrameGet(), first.data()) << "kept until the next announcement";
    stateSet(m, TDmNodeData::stateOnline);
    announce(0);
    EXPECT_TRUE(first.isNull()) << "after an offline period the same mode builds anew";
    ASSERT_NE(dynamic_cast<TFmeQ472Z_ViewConst*>(tile.dataFrameGet()), nullptr);

    // The mode actions switch through the module's announcement.
    tile.acts_->update();
    // The 50 Hz action changes the module's view mode. The tile then swaps in the 50 Hz frame in
    // response to the module's announcement.
    tile.actMode50Hz_->trigger();
    testutil::pumpDrain(*core);
    EXPECT_EQ(m->viewModeGet(), 1u);
    ASSERT_NE(dynamic_cast<TFmeQ472Z_View50Hz*>(tile.dataFrameGet()), nullptr);
    readingAnswer(m, reading472);
    testutil::pumpDrain(*core);
    auto* v50 = dynamic_cast<TFmeQ472Z_View50Hz*>(tile.dataFrameGet());
    EXPECT_EQ(v50->viewB_->lbl_->text(), "B<sub>50Hz</sub>:");
    EXPECT_EQ(v50->viewB_->val_->text(), textItem(reading472, "b50StrMulti", 1).qt());
    EXPECT_EQ(v50->viewB_->unit_->text(), textItem(reading472, "b50StrMulti", 2).qt());
    const QImage img = testutil::screenshotSave(&tile, "devices", "tq472z_tile_50hz");
    EXPECT_GT(testutil::pixelsUnlikeCorner(img), 100);
}

TEST_F(TqModuleTest, Tq472zTileEnablesItsActionsByWorkingModeViewModeAndState) {
    TDmNodeDataTQ472Z* m = fresh472Make();
    TFmeNodeDataViewTQ472Z tile;
    tile.nodeDataSet(m);
    testutil::pumpDrain(*core);
    // The action order matches the digits of each case's expected string.
    const std::vector<QAction*> acts = {tile.actModeConstGeo_, tile.actMode50Hz_,
                                        tile.actActionReset_,  tile.actActionBgndSave_,
                                        tile.actDataSave_,     tile.actActionBgndReset_};
    // Const./Geo., 50 Hz, Reset, Bgnd. save, Save, Bgnd. reset.
    struct Case {
        uint32_t opmode;
        uint32_t viewMode;
        const char* online;
    };
    // For example, {2, 0, "011111"}: in working mode 2 with view mode 0, everything except
    // Const./Geo. is enabled. In working mode 1 the Reset and Bgnd. save actions stay off.
    const std::vector<Case> cases = {
        {1, 0, "010011"}, {1, 1, "100010"}, {2, 0, "011111"}, {2, 1, "101010"}};
    for (const Case& c : cases) {
        stateSet(m, TDmNodeData::stateOnline);
        m->viewModeSet(c.viewMode);
        modeAnswer(m, c.opmode);
        readingAnswer(m, reading472);
        testutil::pumpDrain(*core);
        EXPECT_EQ(enabled(tile.acts_, acts), c.online) << c.opmode << "/" << c.viewMode;
        // Offline, all six actions are disabled, whatever the modes.
        stateSet(m, TDmNodeData::stateOffline);
        EXPECT_EQ(enabled(tile.acts_, acts), "000000") << c.opmode << "/" << c.viewMode;
    }

    // Every action of the family shows its picture from the module's list.
    QImage strip(24 * 5, 24, QImage::Format_ARGB32);
    strip.fill(Qt::white);
    QPainter painter(&strip);
    int x = 0;
    for (QAction* a : acts) {
        if (a == tile.actDataSave_) continue;
        EXPECT_FALSE(a->icon().isNull()) << a->objectName().toStdString();
        painter.drawPixmap(x, 0, a->icon().pixmap(24, 24));
        x += 24;
    }
    painter.end();
    strip.save(testutil::screenshotFolder("devices") + "/tq472z_action_images.png");
    // More differing pixels than one icon's area means that more than one picture was drawn.
    EXPECT_GT(testutil::pixelsUnlikeCorner(strip), 24 * 24);

    stateSet(m, TDmNodeData::stateOnline);
    m->viewModeSet(TDmNodeDataTQ472Z::viewModeConst);
    modeAnswer(m, 2);
    tile.acts_->update();
    rec.entries.clear();
    // Each action sends its own named request to the device, with a null argument.
    tile.actActionBgndSave_->trigger();
    EXPECT_EQ(customTake(), std::vector<std::string>{"tq472z-fresh:outdoorsSave:null"});
    tile.actActionBgndReset_->trigger();
    EXPECT_EQ(customTake(), std::vector<std::string>{"tq472z-fresh:outdoorsReset:null"});
    tile.actActionReset_->trigger();
    EXPECT_EQ(customTake(), std::vector<std::string>{"tq472z-fresh:measurementsReset:null"});
}

TEST_F(TqModuleTest, DurationsAreShownInTheLargestUnitsTheyNeed) {
    TFmeNodeDataViewTQ470F tile470;
    TFmeQ472Z_ViewConst viewConst;
    TFmeQ472Z_View50Hz view50;
    struct Case {
        unsigned seconds;
        const char* text;
    };
    // Every unit below the largest needed one is shown even when it is zero; 3600 gives 0 minutes
    // and 0 seconds. 90000 seconds is 25 hours, so 1 day and 1 hour.
    const std::vector<Case> cases = {{59, "59 seconds"},
                                     {75, "1 minutes, 15 seconds"},
                                     {3600, "1 hours, 0 minutes, 0 seconds"},
                                     {90000, "1 days, 1 hours, 0 minutes, 0 seconds"}};
    for (const Case& c : cases) {
        tile470.durationShow(KyVariant(c.seconds));
        viewConst.durationShow(KyVariant(c.seconds));
        view50.durationShow(KyVariant(c.seconds));
        EXPECT_EQ(tile470.viewDuration_->val_->text(), c.text);
        EXPECT_EQ(viewConst.viewDuration_->val_->text(), c.text);
        EXPECT_EQ(view50.viewDuration_->val_->text(), c.text);
    }
    EXPECT_EQ(tile470.viewDuration_->lbl_->text(), "t:");
}

TEST_F(TqModuleTest, TheTq470fTileShowsTheReadingAndLetsGoOfItWhenUnbound) {
    TDmNodeDataTQ470F* m = fresh470Make();
    TFmeNodeDataViewTQ470F tile;
    tile.nodeDataSet(m);
    readingAnswer(m, reading470);
    testutil::pumpDrain(*core);
    // The no-data prompt hides once the reading arrives. The E row shows the reading's value, and
    // its unit is kV/m.
    EXPECT_TRUE(tile.txtNoDataPrompt_->isHidden());
    EXPECT_EQ(tile.viewE_->lbl_->text(), "E:");
    EXPECT_EQ(tile.viewE_->val_->text(), textItem(reading470, "eStrMulti", 1).qt());
    EXPECT_EQ(tile.viewE_->unit_->text(), "kV/m");
    EXPECT_EQ(tile.viewEmin_->val_->text(), textItem(reading470, "eMinStrMulti", 1).qt());
    EXPECT_EQ(tile.viewEmax_->val_->text(), textItem(reading470, "eMaxStrMulti", 1).qt());
    EXPECT_EQ(tile.viewDuration_->val_->text(),
              TDmCore::secondsSpanFmt(durationOf(reading470)).qt());
    const QImage img = testutil::screenshotSave(&tile, "devices", "tq470f_tile");
    EXPECT_GT(testutil::pixelsUnlikeCorner(img), 100);

    // Unbinding the tile shows it offline, and every link of the four reading views lets go of its
    // source.
    tile.nodeDataSet(nullptr);
    EXPECT_FALSE(tile.pwr_->onlineGet());
    for (TFmeDataSourceView* v : std::vector<TFmeDataSourceView*>{
             tile.viewE_, tile.viewEmin_, tile.viewEmax_, tile.viewDuration_})
        for (auto* link : v->linksGet()) EXPECT_EQ(link->sourceGet(), nullptr);
}
