// The RM-05-K module with readings the real core script made of the
// simulator's records: a module found on a branch collects one reading per
// working mode (switched through the module itself); a fresh module is then
// fed those readings as device answers, so every case starts from mode 0.
#include <QAction>
#include <QLabel>
#include <QToolButton>
#include <map>

#include "core/events/TrovikEvents.h"
#include "core/workspace/KyNodeDataFactory.h"
#include "coregui/meter/TFmeNodeDataViewMeterMicro.h"
#include "coregui/views/TFmeLabelledValueView.h"
#include "coregui/views/TFmePowerMeter.h"
#include "db/TFDMemTable.h"
#include "kycore/KyI18nManager.h"
#include "kycore/KyReflectedClassContainerDataSource.h"
#include "kycore_gui/KyAction.h"
#include "kycore_gui/KyActionList.h"
#include "kycore_gui/KyImageList.h"
#include "plugins/rm5k_plg/views/TDmNodeDataRM5K.h"
#include "plugins/rm5k_plg/views/TFmeNodeDataViewRM5K.h"
#include "plugins/rm5k_plg/views/TFmeRM5KdataViewNoBgnd.h"
#include "tests/common/GuiUtil.h"
#include "tests/plugins/MeterModuleFixture.h"

using namespace coretest;
using namespace TrovikEvents;

namespace {

using Obj = KyIntfPtr<KyReflectedClassIntf>;

// Combines the two properties with a bitwise OR, so a reading whose opmode is 0x02 and whose
// modifier is 0x10 counts as mode 0x12; every mode compared in this file is this combined value.
uint32_t modeOf(const Obj& o) {
    return o->propertyGet("opmode").asUInt32() | o->propertyGet("opmodeModifier").asUInt32();
}

// Collects real readings once per case in SetUp, then replays them into a separate fresh module,
// so each case drives the module only through answers and requests it chooses.
class Rm5kModuleTest : public pluginstest::MeterModuleTest<TDmNodeDataRM5K> {
protected:
    // Runs once for the suite: nodes of type 10, the type freshMake passes, are built by the
    // plug-in's create function rather than as a plain module.
    static void SetUpTestSuite() {
        KyNodeDataFactory::registerDmNodeData(KyVariant::collection({10u}),
                                              &TDmNodeDataRM5K::create);
    }
    // The base fixture's own SetUp is called, and the branch then finds the simulated meter
    // through the core script; the found module must have a live reading before any mode switch is
    // tried.
    void SetUp() override {
        CoreSimTest::SetUp();
        sim.plugAll();
        core->branchAdd("Meter", "", masterOn("meter"), true, true);
        ASSERT_TRUE(testutil::pumpDrain(*core));
        ASSERT_TRUE(testutil::waitFor([&] { return foundLive() != nullptr; }, kFindMs));
        // The three readings are taken in this order, each switching the instrument only if
        // needed; a timeout makes the ASSERT abort setup and print the mode that failed.
        for (uint32_t mode : {0x02u, 0x12u, 0x03u}) ASSERT_TRUE(readingTake(mode)) << mode;
        // After this the branch is stopped, so the readings map is fixed and the cases feed
        // modules by hand.
        branchStop();
    }
    // Switches the instrument through the found module and keeps its next reading.
    bool readingTake(uint32_t mode) {
        // The switch is posted only when the current reading has another mode, so a meter already
        // in the wanted mode gets no request.
        if (modeOf(foundLive()) != mode) found()->opmodeRpcPost(mode);
        // Waits until the found module holds a reading whose combined mode equals the wanted one;
        // false on timeout, with the map left untouched.
        if (!testutil::waitFor([&] { return foundLive() && modeOf(foundLive()) == mode; }, kFindMs))
            return false;
        // Keeps the reading object itself under its mode; a later call for the same mode replaces
        // the earlier one.
        readings[mode] = foundLive();
        return true;
    }
    // A module of its own on the found node, online, in mode 0.
    TDmNodeDataRM5K* freshMake() { return MeterModuleTest::freshMake("rm5k-fresh", 10); }
    // Replays the stored reading as a successful answer to the live-reading request; a mode never
    // taken would insert and send an empty pointer, since operator[] adds missing keys.
    void reading(uint32_t mode) {
        answer(TDmNodeDataRM5K::rpcLiveGet, FromDevice::response(true, KyVariant(readings[mode])));
    }
    // The response-1 payloads since the last call.
    std::vector<uint32_t> opmodeResponses() {
        // Pumping first makes sure opmode events still queued in the core reach the recorder
        // before it is read.
        testutil::pumpDrain(*core);
        std::vector<uint32_t> r;
        for (const auto& e : rec.entries)
            if (e.category == FromDmNodeData::category &&
                e.id == FromDmNodeData::fromDmNodeDataOpmode)
                r.push_back(e.payload.item(1).asUInt32());
        // All recorded entries are dropped, not only the opmode ones, so calling this also resets
        // the recorder for the next step.
        rec.entries.clear();
        return r;
    }
    // Readings keyed by combined mode: 0x02, 0x12 and 0x03 after SetUp.
    std::map<uint32_t, Obj> readings;
};

}  // namespace

TEST_F(Rm5kModuleTest, ReadingsSetTheWorkingModeTheTableAndTheTags) {
    // A fresh module starts in mode 0, which maps to the illuminance table.
    TDmNodeDataRM5K* m = freshMake();
    EXPECT_EQ(m->dtableNameGet(), "illuminance");
    // Discards whatever the module announced while being created.
    opmodeResponses();

    reading(0x02);
    EXPECT_EQ(opmodeResponses(), std::vector<uint32_t>{0x02});
    // The live source holds the very object replayed, not a copy of its values.
    EXPECT_EQ(m->liveDataSourceGet()->objectGet(), readings[0x02]);
    EXPECT_TRUE(m->canSave());
    // A mark in the tags shows whether they are rebuilt.
    TDmCore::localTagValueSet(m->tblTags_, "hub_id", "mark", true, true);

    reading(0x12);  // only the modifier changes
    EXPECT_EQ(opmodeResponses(), std::vector<uint32_t>{0x12});
    // With only the modifier changed the kind stays, so the table stays illuminance and the marked
    // hub_id survives.
    EXPECT_EQ(m->opmodeGet(), 0x12u);
    EXPECT_EQ(m->dtableNameGet(), "illuminance");
    EXPECT_EQ(tag("hub_id"), "mark");

    reading(0x03);  // another kind: another table, tags rebuilt
    EXPECT_EQ(opmodeResponses(), std::vector<uint32_t>{0x03});
    EXPECT_EQ(m->dtableNameGet(), "luminance");
    EXPECT_EQ(tag("hub_id"), "trovik");
    // The rebuilt tags carry the module's essential id as its appliance id.
    EXPECT_EQ(tag("appliance_id"), m->idEssentialGet());

    reading(0x03);  // the same mode again is just placed
    EXPECT_TRUE(opmodeResponses().empty());
    EXPECT_EQ(m->liveDataSourceGet()->objectGet(), readings[0x03]);
}

// Each answer here is either failed or not one of the module's requests, so mode 0x02 and its
// reading must survive all of them.
TEST_F(Rm5kModuleTest, FailedAndForeignAnswersChangeNothing) {
    TDmNodeDataRM5K* m = freshMake();
    // A known starting point: mode 0x02 with its reading, and an empty recorder.
    reading(0x02);
    opmodeResponses();
    struct Case {
        const char* what;
        uint32_t number;
        KyVariant response;
    };
    const std::vector<Case> cases = {
        {"failed reading", TDmNodeDataRM5K::rpcLiveGet,
         FromDevice::response(false, KyVariant(readings[0x03]))},
        {"failed mode", TDmNodeDataRM5K::rpcOpmodeGet, FromDevice::response(false, 0x13u)},
        {"other number", 2056, FromDevice::response(true, 0x13u)},
        {"find me", TDmNodeDataRM5K::rpcFindMe, FromDevice::response(true, KyVariant::null)},
    };
    // The checks run after every single case, so a case that did change something is reported by
    // its name.
    for (const auto& c : cases) {
        answer(c.number, c.response);
        EXPECT_EQ(m->opmodeGet(), 0x02u) << c.what;
        EXPECT_EQ(m->liveDataSourceGet()->objectGet(), readings[0x02]) << c.what;
        EXPECT_TRUE(opmodeResponses().empty()) << c.what;
    }
    // A mode answer is taken like a reading's mode, and empties the source.
    answer(TDmNodeDataRM5K::rpcOpmodeGet, FromDevice::response(true, 0x13u));
    EXPECT_EQ(opmodeResponses(), std::vector<uint32_t>{0x13});
    // The source stays but holds no valid object until the next reading arrives.
    EXPECT_FALSE(m->liveDataSourceGet()->validGet());
}

TEST_F(Rm5kModuleTest, ViewRequestsSendTheModeOrAnswerIt) {
    TDmNodeDataRM5K* m = freshMake();
    opmodeResponses();
    // The data is copied into a local variant before posting it as the request payload.
    auto request = [&](uint32_t id, const KyVariant& data) {
        KyVariant p = data;
        m->dmRequestPost(id, p);
        testutil::pumpDrain(*core);
    };
    request(ToDmNodeData::toDmNodeDataOpmodeQuery, {});
    // A query before the device ever reported a mode is answered with 0, the fresh module's mode.
    EXPECT_EQ(opmodeResponses(), std::vector<uint32_t>{0});  // before any report

    // A set request becomes exactly one request to the device named rm5k-fresh, with key 2080 and
    // the wanted mode 0x13 as first parameter.
    request(ToDmNodeData::toDmNodeDataOpmodeSet, KyVariant::collection({0x13u}));
    int sent = 0;
    for (const auto& e : rec.entries) {
        if (e.category != ToDevice::category) continue;
        ++sent;
        EXPECT_EQ(e.id, ToDevice::toDeviceRpcRequest);
        EXPECT_EQ(ToDevice::targetOf(e.payload), "rm5k-fresh");
        EXPECT_EQ(ToDevice::requestKeyOf(e.payload).asUInt32(), 2080u);
        EXPECT_EQ(ToDevice::requestParamsOf(e.payload).item(0).asUInt32(), 0x13u);
    }
    EXPECT_EQ(sent, 1);
    EXPECT_EQ(m->opmodeGet(), 0u);  // nothing changes until the device reports it
    EXPECT_TRUE(opmodeResponses().empty());

    // This module answers an online-state query with neither an opmode nor an online-state event.
    request(ToDmNodeData::toDmNodeDataOnlineStateQuery, {});
    EXPECT_TRUE(opmodeResponses().empty());
    EXPECT_EQ(rec.countOf(FromDmNodeData::category, FromDmNodeData::fromDmNodeDataOnlineState), 0);
}

TEST_F(Rm5kModuleTest, TheStandardFrameShowsTheReadingsItems) {
    TDmNodeDataRM5K* m = freshMake();
    reading(0x02);
    // Built for mode 0x02 with no source yet, the value label shows "--".
    TFmeRM5KdataViewStd frame(nullptr, 0x02);
    EXPECT_EQ(frame.viewVal_->val_->text(), "--");
    frame.sourceSet(m->liveDataSourceGet());
    // The frame reads the value from item 1 and the unit from item 3 of valStrMulti, and the kpi
    // from item 0 of kpiStrMulti, so at least four items are required.
    const KyStringArray val = readings[0x02]->propertyGet("valStrMulti").asStringArray();
    const KyStringArray kp = readings[0x02]->propertyGet("kpiStrMulti").asStringArray();
    ASSERT_GE(val.size(), 4u);
    EXPECT_EQ(frame.viewVal_->lbl_->text(), "E:");
    EXPECT_EQ(frame.viewVal_->val_->text(), val[1].qt());
    EXPECT_EQ(frame.viewVal_->unit_->text(), val[3].qt());
    EXPECT_EQ(frame.viewVal_->unit_->text(), "lx");
    EXPECT_EQ(frame.viewP_->val_->text(), kp[0].qt());
    const QImage img = testutil::screenshotSave(&frame, "devices", "rm5k_frame_std");
    EXPECT_GT(testutil::pixelsUnlikeCorner(img), 100);
    // The source is detached before the frame leaves scope.
    frame.sourceSet(nullptr);
}

TEST_F(Rm5kModuleTest, TheTrimmingFrameCoversItsReadingsUntilTheCountdownEnds) {
    TDmNodeDataRM5K* m = freshMake();
    // The stored 0x12 reading must still be counting down, otherwise the countdown checks below
    // would test nothing.
    const unsigned eta = readings[0x12]->propertyGet("bgndEta").asUInt32();
    ASSERT_GT(eta, 0u) << "the reading was taken after the trimming";
    EXPECT_EQ(TFmeRM5KdataViewNoBgnd::countdownTextGet(5),
              "Preparing background trimming, please, wait, <b>5 (sec)</b> left...");

    // Built for 0x13 without a source, the frame already labels luminance and hides its data
    // behind the bare prompt.
    TFmeRM5KdataViewNoBgnd lum(nullptr, 0x13);
    EXPECT_EQ(lum.viewVal_->lbl_->text(), "L:");
    EXPECT_EQ(lum.viewOrgVal_->lbl_->text(), "L<sub>org</sub>:");
    EXPECT_EQ(lum.viewBgndVal_->lbl_->text(), "L<sub>bgnd</sub>:");
    EXPECT_EQ(lum.txtPrompt_->text(), "Preparing background trimming...");
    EXPECT_TRUE(lum.layData_->isHidden());

    TFmeRM5KdataViewNoBgnd frame(nullptr, 0x12);
    reading(0x12);
    // Given a reading that is still counting down, the frame keeps the data hidden and shows the
    // countdown with that reading's eta.
    frame.sourceSet(m->liveDataSourceGet());
    EXPECT_TRUE(frame.layData_->isHidden());
    EXPECT_FALSE(frame.txtPrompt_->isHidden());
    EXPECT_EQ(frame.txtPrompt_->text(), TFmeRM5KdataViewNoBgnd::countdownTextGet(eta).qt());
    testutil::screenshotSave(&frame, "devices", "rm5k_frame_trimming_countdown");

    reading(0x02);  // a reading with no countdown left
    reading(0x12);
    // The source ends up holding the 0x12 reading, then its object is swapped directly for the
    // 0x02 reading; the frame follows the swap without a new sourceSet.
    m->liveDataSourceGet()->objectSet(readings[0x02]);
    EXPECT_FALSE(frame.layData_->isHidden());
    EXPECT_TRUE(frame.txtPrompt_->isHidden());
    // The frame, built for 0x12, labels its original value with the illuminance letter.
    EXPECT_EQ(frame.viewOrgVal_->lbl_->text(), "E<sub>org</sub>:");
    testutil::screenshotSave(&frame, "devices", "rm5k_frame_trimming_done");
    frame.sourceSet(nullptr);
}

TEST_F(Rm5kModuleTest, TheTileBuildsItsFrameFromEachAnnouncedMode) {
    TDmNodeDataRM5K* m = freshMake();
    TFmeNodeDataViewRM5K tile;
    tile.nodeDataSet(m);
    EXPECT_TRUE(tile.pwr_->onlineGet());
    // Bound to an online module, the tile hides the prompt as every node tile does.
    EXPECT_TRUE(tile.txtNoDataPrompt_->isHidden());
    // Posts an opmode announcement as if the module had sent it, bypassing any device answer.
    auto announce = [&](uint32_t mode) {
        KyVariant p = KyVariant::collection({mode});
        m->dmResponsePost(FromDmNodeData::fromDmNodeDataOpmode, p);
        testutil::pumpDrain(*core);
    };
    // Mode 0x01 has no frame of its own: the tile shows no frame and the no-data prompt instead.
    announce(0x01);
    EXPECT_EQ(tile.dataFrameGet(), nullptr);
    EXPECT_FALSE(tile.txtNoDataPrompt_->isHidden());
    EXPECT_EQ(tile.txtNoDataPrompt_->text(), "No data available");
    testutil::screenshotSave(&tile, "devices", "rm5k_tile_no_data");

    reading(0x02);  // the module announces 0x02 itself
    testutil::pumpDrain(*core);
    ASSERT_NE(tile.dataFrameGet(), nullptr);
    EXPECT_EQ(tile.dataFrameGet()->metaObject()->className(), std::string("TFmeRM5KdataViewStd"));
    EXPECT_TRUE(tile.txtNoDataPrompt_->isHidden());
    EXPECT_EQ(tile.dataFrameGet()->viewVal_->lbl_->text(), "E:");
    const KyStringArray val = readings[0x02]->propertyGet("valStrMulti").asStringArray();
    EXPECT_EQ(tile.dataFrameGet()->viewVal_->val_->text(), val[1].qt());
    const QImage img = testutil::screenshotSave(&tile, "devices", "rm5k_tile_illuminance");
    EXPECT_GT(testutil::pixelsUnlikeCorner(img), 100);

    // A trimming mode replaces the standard frame with the background-trimming one.
    announce(0x13);
    auto* trim = dynamic_cast<TFmeRM5KdataViewNoBgnd*>(tile.dataFrameGet());
    ASSERT_NE(trim, nullptr);
    EXPECT_EQ(trim->viewBgndVal_->lbl_->text(), "L<sub>bgnd</sub>:");

    // Offline, then unbound: the battery shows offline, the frame has no source.
    KyVariant off = KyVariant::collection({uint32_t(TDmNodeData::stateOffline)});
    // Offline turns the tile's power indicator off, stalled turns it back on, and unbinding turns
    // it off again.
    m->dmResponsePost(FromDmNodeData::fromDmNodeDataOnlineState, off);
    testutil::pumpDrain(*core);
    EXPECT_FALSE(tile.pwr_->onlineGet());
    KyVariant stalled = KyVariant::collection({uint32_t(TDmNodeData::stateStalled)});
    m->dmResponsePost(FromDmNodeData::fromDmNodeDataOnlineState, stalled);
    testutil::pumpDrain(*core);
    EXPECT_TRUE(tile.pwr_->onlineGet());
    tile.nodeDataSet(nullptr);
    EXPECT_FALSE(tile.pwr_->onlineGet());
    // Unbinding also detached every link of the trimming frame from its source.
    for (auto* link : trim->linksGet()) EXPECT_EQ(link->sourceGet(), nullptr);
}

// Action states depend on both the mode and the module's state; triggered actions send the mode
// computed from the current one.
TEST_F(Rm5kModuleTest, TheTileEnablesItsActionsByModeAndStateAndSendsTheirModes) {
    TDmNodeDataRM5K* m = freshMake();
    TFmeNodeDataViewRM5K tile;
    tile.nodeDataSet(m);
    const std::vector<QAction*> acts = {tile.actOpmodeIlluminanceSet_, tile.actOpmodeLuminanceSet_,
                                        tile.actOpmodeNormalSet_,      tile.actOpmodeBgndTrimSet_,
                                        tile.actOpmodeAutonomous_,     tile.actNodeFindme_};
    // Refreshes the actions, then gives one character per action in the order of acts, '1' for
    // enabled.
    auto enabled = [&] {
        tile.acts_->update();
        std::string r;
        for (QAction* a : acts) r += a->isEnabled() ? '1' : '0';
        return r;
    };
    auto modeAnswer = [&](uint32_t mode) {
        answer(TDmNodeDataRM5K::rpcOpmodeGet, FromDevice::response(true, mode));
        testutil::pumpDrain(*core);
    };
    auto stateSet = [&](unsigned long state) {
        m->onStateSet(state);
        testutil::pumpDrain(*core);
    };
    // Illuminance, Luminance, Normal, Trim, Autonomous, Find device.
    struct Case {
        uint32_t mode;
        const char* online;
    };
    // For example 0x12 gives "011011": Illuminance off as the current kind, Luminance and Normal
    // on, Trim off as it is already on, Autonomous and Find on; mode 0 leaves only Find.
    const std::vector<Case> cases = {{0x00, "000001"}, {0x02, "010111"}, {0x03, "100111"},
                                     {0x12, "011011"}, {0x13, "101011"}, {0x22, "011101"}};
    // Each case goes online before the mode answer, and stalled and offline must switch all six
    // off whatever the mode.
    for (const auto& c : cases) {
        stateSet(TDmNodeData::stateOnline);
        modeAnswer(c.mode);
        EXPECT_EQ(enabled(), c.online) << std::hex << c.mode << " online";
        stateSet(TDmNodeData::stateStalled);
        EXPECT_EQ(enabled(), "000000") << std::hex << c.mode << " stalled";
        stateSet(TDmNodeData::stateOffline);
        EXPECT_EQ(enabled(), "000000") << std::hex << c.mode << " offline";
    }

    stateSet(TDmNodeData::stateOnline);
    // Triggers the action and lists each device request as key:first parameter, or key:null when
    // the request has no parameters.
    auto sent = [&](QAction* a) {
        rec.entries.clear();
        tile.acts_->update();
        a->trigger();
        testutil::pumpDrain(*core);
        std::vector<std::string> r;
        for (const auto& e : rec.entries)
            if (e.category == ToDevice::category)
                r.push_back(std::to_string(ToDevice::requestKeyOf(e.payload).asUInt32()) + ":" +
                            (ToDevice::requestParamsOf(e.payload).isNull()
                                 ? std::string("null")
                                 : std::to_string(
                                       ToDevice::requestParamsOf(e.payload).item(0).asUInt32())));
        return r;
    };
    modeAnswer(0x22);
    // From 0x22, Normal sends 2, that is 0x02.
    EXPECT_EQ(sent(tile.actOpmodeNormalSet_), std::vector<std::string>{"2080:2"});
    modeAnswer(0x12);
    // From 0x12, Autonomous sends 34 (0x22) and Luminance sends 19 (0x13), so the trimming
    // modifier 0x10 is kept.
    EXPECT_EQ(sent(tile.actOpmodeAutonomous_), std::vector<std::string>{"2080:34"});
    EXPECT_EQ(sent(tile.actOpmodeLuminanceSet_), std::vector<std::string>{"2080:19"});
    // Find device sends key 20 with no parameters.
    EXPECT_EQ(sent(tile.actNodeFindme_), std::vector<std::string>{"20:null"});
    tile.acts_->update();
    EXPECT_FALSE(tile.actDataSave_->isEnabled());  // no reading yet
}

TEST_F(Rm5kModuleTest, TheCommandBarIsBuiltOnceAndTheModuleHoldsTheTilesPictures) {
    TDmNodeDataRM5K* m = freshMake();
    TFmeNodeDataViewRM5K tile;
    tile.nodeDataSet(m);
    // Binding, unbinding and binding again must not add buttons a second time.
    tile.nodeDataSet(nullptr);
    tile.nodeDataSet(m);
    ASSERT_NE(tile.cmdBarGet(), nullptr);
    std::vector<std::string> buttons;
    for (auto* b : tile.cmdBarGet()->findChildren<QToolButton*>())
        buttons.push_back(b->defaultAction() ? b->defaultAction()->text().toStdString() : "?");
    // Exactly three buttons in this order, so a duplicate or missing command fails the comparison.
    EXPECT_EQ(buttons, (std::vector<std::string>{"Save", "Illuminance", "Luminance"}));

    const std::vector<const char*> small = {"stateNotConnected",      "stateConnectionStalled",
                                            "stateConnected",         "linked",
                                            "actDataLink_",           "actDataUnlink_",
                                            "actDataView_",           "actModuleRemove_",
                                            "actModuleConfigure_",    "actDataSave_",
                                            "actModuleLayout_",       "actOpmodeIlluminanceSet_",
                                            "actOpmodeLuminanceSet_", "actOpmodeNormalSet_",
                                            "actOpmodeBgndTrimSet_",  "actOpmodeAutonomous_",
                                            "actNodeFindme_"};
    // Each listed name must be in the small list at 16x16 with a loaded picture.
    for (const char* name : small) {
        const int i = m->imgsSmall_->indexOf(name);
        ASSERT_GE(i, 0) << name;
        EXPECT_EQ(m->imgsSmall_->sizeGet(i), QSize(16, 16)) << name;
        EXPECT_FALSE(m->imgsSmall_->pixmapGet(i).isNull()) << name;
    }
    // Every action of the tile shows its picture.
    for (KyAction* a : tile.acts_->actionsGet())
        EXPECT_FALSE(a->icon().isNull()) << a->nameGet().toStdString();
    // The big list holds the module's icon at 50x50, both as stored and as drawn.
    const int icon = m->imgsBig_->indexOf("icon");
    ASSERT_GE(icon, 0);
    EXPECT_EQ(m->imgsBig_->sizeGet(icon), QSize(50, 50));
    EXPECT_EQ(m->imgsBig_->pixmapGet(icon).size(), QSize(50, 50));
}

TEST_F(Rm5kModuleTest, TheTileSpeaksThePluginsLanguage) {
    KyI18nManager* i18n = core->i18nMgrGet();
    // The locale is set before the module and tile exist, so both pick up the translations.
    i18n->currentLocaleSet("ru_RU");
    TDmNodeDataRM5K* m = freshMake();
    {
        TFmeNodeDataViewRM5K tile;
        tile.nodeDataSet(m);
        tile.i18nInit();  // as the view factory does
        // The plug-in's own texts, and one every meter shares.
        EXPECT_EQ(tile.actOpmodeIlluminanceSet_->text(), QStringLiteral("Освещённость"));
        EXPECT_EQ(tile.actOpmodeNormalSet_->hintGet(), "Вернуться к обычным измерениям");
        EXPECT_EQ(tile.actDataSave_->text(), "Сохранить");
        // A trimming frame built now takes its prompt in the current language too.
        TFmeRM5KdataViewNoBgnd frame(nullptr, 0x12);
        EXPECT_EQ(frame.txtPrompt_->text(), "Подготовка компенсации фона...");
        EXPECT_EQ(TFmeRM5KdataViewNoBgnd::countdownTextGet(5).toStdString(),
                  "Подготовка компенсации фона, подождите, осталось <b>5 с</b>...");
        // Back to the language the texts are written in, on the tile that shows.
        i18n->currentLocaleSet("");
        EXPECT_EQ(tile.actOpmodeIlluminanceSet_->text(), "Illuminance");
    }
    // Leaves the manager in the default locale once the tile is gone.
    i18n->currentLocaleSet("");
}

TEST_F(Rm5kModuleTest, AModuleClosedUnderItsTileAndMicroViewLeavesThemUnbound) {
    TDmNodeDataRM5K* m = freshMake();
    reading(0x02);
    auto tile = std::make_unique<TFmeNodeDataViewRM5K>();
    auto micro = std::make_unique<TFmeNodeDataViewMeterMicro>();
    tile->nodeDataSet(m);
    micro->nodeDataSet(m);
    testutil::pumpDrain(*core);
    ASSERT_NE(tile->dataFrameGet(), nullptr);

    // Destroys the fresh module while both views are still bound to it.
    fresh.reset();  // the module goes while both views show it
    testutil::pumpDrain(*core);
    // Both views unbind themselves on their own; no nodeDataSet call happens before these checks.
    EXPECT_EQ(tile->nodeDataGet(), nullptr);
    EXPECT_EQ(micro->nodeDataGet(), nullptr);
    tile->acts_->update();
    // Every action that needs the module is off; Layout never needs one.
    for (KyAction* a : tile->acts_->actionsGet())
        EXPECT_EQ(a->isEnabled(), a == tile->actModuleLayout_) << a->nameGet().toStdString();
    // The frame held the module's source, which went with it.
    for (auto* link : tile->dataFrameGet()->linksGet()) EXPECT_EQ(link->sourceGet(), nullptr);
    // Unbinding again after the module is gone leaves the power indicator off.
    tile->nodeDataSet(nullptr);
    EXPECT_FALSE(tile->pwr_->onlineGet());
    // The micro view is destroyed before the tile.
    micro.reset();
    tile.reset();
}
