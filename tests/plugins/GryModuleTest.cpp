// The GRY-01 module, tile and micro view with readings the real core script
// made of the simulator's records: a normal reading, a trimming reading and a
// reading of another family's class (the simulator's "liveclass").
#include <QLabel>
#include <QScrollArea>
#include <map>

#include "core/events/TrovikEvents.h"
#include "core/workspace/KyNodeDataFactory.h"
#include "coregui/meter/TFmeNodeDataViewMeterMicro.h"
#include "coregui/views/TFmeLabelledValueView.h"
#include "coregui/views/TFmePowerMeter.h"
#include "kycore/KyClassInfo.h"
#include "kycore/KyI18nManager.h"
#include "kycore/KyLog.h"
#include "kycore/KyReflectedClassContainerDataSource.h"
#include "kycore/TTimer.h"
#include "kycore_gui/KyAction.h"
#include "kycore_gui/KyActionList.h"
#include "kycore_gui/KyControl.h"
#include "kycore_gui/KyImageList.h"
#include "plugins/gry01_plg/views/TDmNodeDataGry.h"
#include "plugins/gry01_plg/views/TFmeGryDataViewNoBgnd.h"
#include "plugins/gry01_plg/views/TFmeGryDataViewStd.h"
#include "plugins/gry01_plg/views/TFmeNodeDataViewGry.h"
#include "tests/common/GuiUtil.h"
#include "tests/plugins/MeterModuleFixture.h"

using namespace coretest;
using namespace TrovikEvents;

namespace {

using Obj = KyIntfPtr<KyReflectedClassIntf>;
using M = TDmNodeDataGry;
// SetUp takes a reading of this class through the simulator's liveclass command; two tests then
// feed it to check that the module takes it and that the tile logs it and shows no frame.
const KyString kThirdClass = "RM5K_Data";  // a class the core script knows, of another family

// A null object gives a default KyString instead of being dereferenced, so readingTake can compare
// classes before the found module has any reading.
KyString classOf(const Obj& o) {
    return o ? o->classInfoGet().nameGet() : KyString();
}

// SetUp takes three readings of different classes from the module the branch found, then stops the
// branch; each test then builds a module of its own with freshMake and drives it through reading,
// answer, request and respond.
class GryModuleTest : public pluginstest::MeterModuleTest<TDmNodeDataGry> {
protected:
    // Runs once per suite, before any SetUp. It registers TDmNodeDataGry::create under the key {1,
    // 40001}. found() later uses dynamic_cast to this type and gives null for any other module
    // type.
    static void SetUpTestSuite() {
        KyNodeDataFactory::registerDmNodeData(KyVariant::collection({1u, 40001u}),
                                              &TDmNodeDataGry::create);
    }
    // The order matters: each readingTake waits for the reading that the step before it causes.
    // The branch is stopped last, so branchStop can still keep the node from the one found module.
    void SetUp() override {
        CoreSimTest::SetUp();
        sim.deviceAdd("gry", "gry01", 4712);
        sim.plugAll();
        core->branchAdd("Gry", "", masterOn("gry"), true, true);
        ASSERT_TRUE(testutil::pumpDrain(*core));
        ASSERT_TRUE(readingTake(M::liveClassName));
        // Switching the found module into trimming makes its next reading come in the
        // liveClassNameWoBgnd class.
        found()->opmodeRpcPost(M::opmodeBgndTrim);
        ASSERT_TRUE(readingTake(M::liveClassNameWoBgnd));
        // The simulator must reply "ok"; otherwise the next wait could never see the third class.
        ASSERT_EQ(sim.commandRun("liveclass gry " + kThirdClass), "ok");
        ASSERT_TRUE(readingTake(kThirdClass));
        branchStop();
    }
    // Waits for the found module's next reading of that class and keeps it.
    bool readingTake(const KyString& cls) {
        // waitFor polls the predicate until it holds or kFindMs runs out. Readings of other
        // classes are skipped, and the first matching one replaces any earlier entry for that
        // class.
        return testutil::waitFor(
            [&] {
                const Obj o = foundLive();
                if (classOf(o) != cls) return false;
                readings[cls] = o;
                return true;
            },
            kFindMs);
    }
    // A module of its own on the found node, online, just constructed.
    TDmNodeDataGry* freshMake() { return MeterModuleTest::freshMake("gry-fresh", 1); }
    // The reading is handed over as a successful rpcLiveGet answer. readings[cls] inserts a null
    // object for a class SetUp did not take, so only those three classes are passed here.
    void reading(const KyString& cls) {
        answer(M::rpcLiveGet, FromDevice::response(true, KyVariant(readings[cls])));
    }
    void request(uint32_t id, const KyVariant& data = {}) {
        // A mutable copy is passed because dmRequestPost takes the variant as a non-const
        // reference; the drain lets the module's responses reach rec.
        KyVariant p = data;
        fresh->dmRequestPost(id, p);
        testutil::pumpDrain(*core);
    }
    // The module's responses since the last call, as "id:item" (no item: "id").
    std::vector<std::string> responses() {
        // The drain comes first so that queued events are recorded before they are read.
        testutil::pumpDrain(*core);
        std::vector<std::string> r;
        for (const auto& e : rec.entries) {
            // Device requests and online-state announcements are skipped. An opmode response
            // carrying 2 becomes "1:2", and a class change with no item becomes "11".
            if (e.category != FromDmNodeData::category ||
                e.id == FromDmNodeData::fromDmNodeDataOnlineState)
                continue;
            const std::vector<KyVariant> items = e.payload.items();
            r.push_back(std::to_string(e.id) +
                        (items.size() < 2 ? "" : ":" + std::to_string(items[1].asUInt32())));
        }
        // Clearing drops every recorded entry, device requests included, so a call to responses()
        // also empties what sent() would report, and the reverse.
        rec.entries.clear();
        return r;
    }
    // The device requests sent since the last call, as "number:parameter".
    std::vector<std::string> sent() {
        testutil::pumpDrain(*core);
        std::vector<std::string> r;
        for (const auto& e : rec.entries) {
            // Only device requests are kept. The opmode set with 3 becomes "2056:3", and a request
            // without parameters, such as find-me, becomes "20:null".
            if (e.category != ToDevice::category) continue;
            const KyVariant params = ToDevice::requestParamsOf(e.payload);
            r.push_back(std::to_string(ToDevice::requestKeyOf(e.payload).asUInt32()) + ":" +
                        (params.isNull() ? std::string("null")
                                         : std::to_string(params.item(0).asUInt32())));
        }
        rec.entries.clear();
        return r;
    }
    KyString liveClass() { return fresh->liveDataSourceGet()->classNameGet(); }
    Obj liveObject() { return fresh->liveDataSourceGet()->objectGet(); }
    // onStateSet is called directly, as the branch would; the drain delivers whatever the module
    // announces about it.
    void stateSet(unsigned long state) {
        fresh->onStateSet(state);
        testutil::pumpDrain(*core);
    }
    // Posts a response as if the fresh module had sent it, so that views bound to it react without
    // a device answer.
    void respond(uint32_t id, const KyVariant& items = KyVariant::collection()) {
        KyVariant p = items;
        fresh->dmResponsePost(id, p);
        testutil::pumpDrain(*core);
    }

    // Keyed by class name, filled once in SetUp and shared by reading() and the expectations.
    std::map<KyString, Obj> readings;
};

using V = std::vector<std::string>;

}  // namespace

TEST_F(GryModuleTest, TheModuleFollowsItsStateTable) {
    TDmNodeDataGry* m = freshMake();
    // A just-built module has opmode 0, view mode 0, an empty source of the normal class and the
    // illuminance table, and it announces nothing.
    EXPECT_EQ(m->opmodeGet(), 0u);
    EXPECT_EQ(m->viewModeGet(), 0u);
    EXPECT_EQ(liveClass(), M::liveClassName);
    EXPECT_FALSE(m->liveDataSourceGet()->validGet());
    EXPECT_EQ(m->dtableNameGet(), "illuminance");
    EXPECT_TRUE(responses().empty());

    // Only a change of working mode is announced: the same mode reported again yields no response.
    answer(M::rpcOpmodeGet, FromDevice::response(true, 2u));  // a new working mode
    EXPECT_EQ(responses(), V{"1:2"});
    EXPECT_EQ(m->opmodeGet(), 2u);
    answer(M::rpcOpmodeGet, FromDevice::response(true, 2u));
    EXPECT_TRUE(responses().empty());

    reading(M::liveClassName);  // the same class: only placed
    EXPECT_TRUE(responses().empty());
    EXPECT_EQ(liveObject(), readings[M::liveClassName]);
    KyReflectedClassDataSource* normalSource = m->liveDataSourceGet();
    // A new working mode empties the reading but keeps the same source object, as the pointer
    // compare below checks.
    answer(M::rpcOpmodeGet, FromDevice::response(true, 3u));  // emptied, class kept
    EXPECT_EQ(responses(), V{"1:3"});
    EXPECT_EQ(m->liveDataSourceGet(), normalSource);
    EXPECT_EQ(liveClass(), M::liveClassName);
    EXPECT_FALSE(m->liveDataSourceGet()->validGet());

    // View mode 1 switches the table to luminance and is answered with response 3 carrying 1.
    request(ToDmNodeData::toDmNodeDataViewModeSet, KyVariant::collection({1u}));
    EXPECT_EQ(responses(), V{"3:1"});
    EXPECT_EQ(m->dtableNameGet(), "luminance");
    // The first trimming reading: a new source, illuminance first, then the class.
    reading(M::liveClassNameWoBgnd);
    EXPECT_EQ(responses(), (V{"3:0", "11"}));
    EXPECT_EQ(liveClass(), M::liveClassNameWoBgnd);
    EXPECT_EQ(liveObject(), readings[M::liveClassNameWoBgnd]);
    // The trimming class resets the view mode to 0 and the table with it, but leaves the working
    // mode at 3.
    EXPECT_EQ(m->viewModeGet(), 0u);
    EXPECT_EQ(m->dtableNameGet(), "illuminance");
    EXPECT_EQ(m->opmodeGet(), 3u);
    reading(M::liveClassNameWoBgnd);
    EXPECT_TRUE(responses().empty());

    // Back from trimming: the class alone; the view mode stays.
    reading(M::liveClassName);
    EXPECT_EQ(responses(), V{"11"});
    EXPECT_EQ(liveClass(), M::liveClassName);
    reading(M::liveClassName);
    EXPECT_TRUE(responses().empty());
    EXPECT_EQ(m->viewModeGet(), 0u);

    // toDmNodeDataViewModeSet with 1: another table, the tags rebuilt, one response.
    TDmCore::localTagValueSet(m->tblTags_, "hub_id", "mark", true, true);
    request(ToDmNodeData::toDmNodeDataViewModeSet, KyVariant::collection({1u}));
    EXPECT_EQ(responses(), V{"3:1"});
    EXPECT_EQ(m->dtableNameGet(), "luminance");
    EXPECT_EQ(tag("hub_id"), "trovik");
    EXPECT_EQ(tag("appliance_id"), m->idEssentialGet());

    // A class of another family is taken like any other; the tile refuses it.
    reading(kThirdClass);
    EXPECT_EQ(responses(), V{"11"});
    EXPECT_EQ(liveClass(), kThirdClass);
    // Unlike the trimming class, this class leaves the view mode at 1.
    EXPECT_EQ(m->viewModeGet(), 1u);
}

TEST_F(GryModuleTest, RequestsAnswersAndFailuresChangeOnlyWhatTheySay) {
    TDmNodeDataGry* m = freshMake();
    // Sets up opmode 4 and a normal reading; the responses this causes are discarded.
    answer(M::rpcOpmodeGet, FromDevice::response(true, 4u));
    reading(M::liveClassName);
    responses();
    answer(M::rpcOpmodeGet, FromDevice::response(true, 4u));  // the mode it has
    EXPECT_TRUE(responses().empty());

    // Each query is answered with the current value, in request order, and changes nothing.
    request(ToDmNodeData::toDmNodeDataViewModeQuery);
    request(ToDmNodeData::toDmNodeDataOpmodeQuery);
    EXPECT_EQ(responses(), (V{"3:0", "1:4"}));
    EXPECT_EQ(m->viewModeGet(), 0u);
    EXPECT_EQ(liveObject(), readings[M::liveClassName]);

    // Empties the recorder so that only the opmode set's request is counted.
    sent();
    request(ToDmNodeData::toDmNodeDataOpmodeSet, KyVariant::collection({3u}));
    EXPECT_EQ(sent(), V{"2056:3"});
    EXPECT_EQ(m->opmodeGet(), 4u);  // until the device reports it
    EXPECT_TRUE(responses().empty());
    // The online-state query is answered only by an online-state announcement, which responses()
    // filters out.
    request(ToDmNodeData::toDmNodeDataOnlineStateQuery);
    EXPECT_TRUE(responses().empty());

    struct Case {
        const char* what;
        uint32_t number;
        KyVariant response;
    };
    // Each case must leave opmode 4, the normal reading and an empty response list: a failed
    // reading of the trimming class, a failed mode answer and a successful answer to an unrelated
    // number.
    const std::vector<Case> cases = {
        {"failed reading", M::rpcLiveGet,
         FromDevice::response(false, KyVariant(readings[M::liveClassNameWoBgnd]))},
        {"failed mode", M::rpcOpmodeGet, FromDevice::response(false, 2u)},
        {"other number", 2081, FromDevice::response(true, 2u)},
    };
    for (const auto& c : cases) {
        answer(c.number, c.response);
        EXPECT_EQ(m->opmodeGet(), 4u) << c.what;
        EXPECT_EQ(liveObject(), readings[M::liveClassName]) << c.what;
        EXPECT_TRUE(responses().empty()) << c.what;
    }
}

TEST_F(GryModuleTest, TheTileShowsTheViewModeOnTheStandardFrameOnly) {
    TDmNodeDataGry* m = freshMake();
    TFmeNodeDataViewGry tile;
    // The standard frame is there before the tile has a module.
    TFmeGryDataViewStd* first = tile.stdFrameGet();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->illuminanceShown);
    // Binding the module makes the tile query both modes, seen as "1:0" and "3:0".
    tile.nodeDataSet(m);
    EXPECT_EQ(responses(), (V{"1:0", "3:0"}));  // asked for both modes
    answer(M::rpcOpmodeGet, FromDevice::response(true, 2u));
    reading(M::liveClassName);
    responses();

    // The string holds one character per action, illuminance then luminance; "01" means the
    // illuminance action is off and the luminance action is on.
    auto illumLum = [&] {
        tile.acts_->update();
        return std::string(tile.actVopmodeIllum_->isEnabled() ? "1" : "0") +
               (tile.actVopmodeLum_->isEnabled() ? "1" : "0");
    };
    const Obj r = readings[M::liveClassName];
    const KyStringArray lux = r->propertyGet("luxStrMulti").asStringArray();
    // The value sits at index 1 and the unit at index 3 of luxStrMulti; the power value is taken
    // from index 0 of kpStrMulti.
    EXPECT_EQ(first->viewLux_->val_->text(), lux[1].qt());
    EXPECT_EQ(first->viewLux_->unit_->text(), lux[3].qt());
    EXPECT_EQ(first->viewP_->val_->text(), r->propertyGet("kpStrMulti").asStringArray()[0].qt());
    EXPECT_EQ(illumLum(), "01");

    // A view-mode response alone hides the illuminance row, shows the luminance row and swaps
    // which action is enabled.
    respond(FromDmNodeData::fromDmNodeDataViewMode, KyVariant::collection({1u}));
    EXPECT_TRUE(first->viewLux_->isHidden());
    EXPECT_FALSE(first->viewCdm_->isHidden());
    EXPECT_EQ(first->viewCdm_->val_->text(), r->propertyGet("cdmStrMulti").asStringArray()[1].qt());
    EXPECT_EQ(illumLum(), "10");
    QImage img = testutil::screenshotSave(&tile, "devices", "gry_tile_luminance");
    // More than 100 pixels differing from the corner shows the tile was not drawn blank.
    EXPECT_GT(testutil::pixelsUnlikeCorner(img), 100);

    // Trimming: the module's fromDmNodeDataLiveClassChanged brings the trimming frame.
    reading(M::liveClassNameWoBgnd);
    responses();
    // The trimming reading replaces the data frame. The standard frame is gone, and both view-mode
    // actions are disabled.
    auto* trim = dynamic_cast<TFmeGryDataViewNoBgnd*>(tile.dataFrameGet());
    ASSERT_NE(trim, nullptr);
    EXPECT_EQ(tile.stdFrameGet(), nullptr);
    EXPECT_EQ(illumLum(), "00");
    // Every child's visibility is recorded before and after a view-mode response; the trimming
    // frame must stay the same object and look the same.
    std::vector<bool> shown;
    for (QWidget* w : trim->findChildren<QWidget*>()) shown.push_back(w->isVisibleTo(trim));
    respond(FromDmNodeData::fromDmNodeDataViewMode, KyVariant::collection({1u}));
    std::vector<bool> after;
    for (QWidget* w : trim->findChildren<QWidget*>()) after.push_back(w->isVisibleTo(trim));
    EXPECT_EQ(after, shown) << "response 3 changed the trimming frame";
    EXPECT_EQ(tile.dataFrameGet(), trim);

    reading(M::liveClassName);  // trimming over: the standard frame, illuminance
    responses();
    ASSERT_NE(tile.stdFrameGet(), nullptr);
    EXPECT_TRUE(tile.stdFrameGet()->illuminanceShown);
}

TEST_F(GryModuleTest, TheTrimmingFrameCoversItsReadingsUntilTheCountdownEnds) {
    TDmNodeDataGry* m = freshMake();
    EXPECT_EQ(TFmeGryDataViewNoBgnd::countdownTextGet(12),
              "Preparing background trimming, please, wait, <b>12 (sec)</b> left...");
    TFmeGryDataViewNoBgnd frame;
    frame.resize(310, frame.sizeHint().height());  // as wide as a tile
    // Before the first countdown the readings show, the prompt is empty.
    EXPECT_FALSE(frame.layData_->isHidden());
    EXPECT_TRUE(frame.txtPrompt_->text().isEmpty());

    // The eta is set on the stored reading object itself; a nonzero eta makes the frame hide the
    // readings and show the countdown prompt.
    const Obj r = readings[M::liveClassNameWoBgnd];
    r->propertySet("eta", 12u);
    reading(M::liveClassNameWoBgnd);
    frame.sourceSet(m->liveDataSourceGet());
    EXPECT_TRUE(frame.layData_->isHidden());
    EXPECT_FALSE(frame.txtPrompt_->isHidden());
    EXPECT_EQ(frame.txtPrompt_->text(),
              "Preparing background trimming, please, wait, <b>12 (sec)</b> left...");
    testutil::screenshotSave(&frame, "devices", "gry_frame_trimming_countdown");

    // Setting the object straight into the source, with eta 0, must be enough for the bound frame
    // to show its readings again and hide the prompt.
    r->propertySet("eta", 0u);
    m->liveDataSourceGet()->objectSet(r);
    EXPECT_FALSE(frame.layData_->isHidden());
    EXPECT_TRUE(frame.txtPrompt_->isHidden());
    EXPECT_EQ(frame.viewOrgLux_->val_->text(),
              r->propertyGet("luxOrgStrMulti").asStringArray()[1].qt());
    EXPECT_EQ(frame.viewBgndLux_->lbl_->text(), "E<sub>bgnd</sub>:");
    EXPECT_EQ(frame.viewOrgP_->val_->text(),
              r->propertyGet("kpOrgStrMulti").asStringArray()[0].qt());
    const QImage img = testutil::screenshotSave(&frame, "devices", "gry_frame_trimming_done");
    EXPECT_GT(testutil::pixelsUnlikeCorner(img), 100);
    frame.sourceSet(nullptr);

    // The frame fits the content area of a one-cell tile, its four rows whole.
    QWidget cell;
    TFmeNodeDataViewGry tile;
    KyControl::parentSet(&tile, &cell);
    tile.setGeometry(0, 0, 320, 240);
    tile.noDataPromptShow(false);  // as with a reading to show
    cell.resize(320, 240);
    cell.show();
    testutil::guiDrain();
    // The frame, sized at 310 wide, must fit the viewport height, and each row's bottom edge must
    // lie inside the frame.
    EXPECT_LE(frame.height(), tile.layContents_->viewport()->height());
    for (QWidget* row : {frame.viewLux_, frame.viewP_, frame.viewOrgLux_, frame.viewBgndLux_})
        EXPECT_LE(row->mapTo(&frame, row->rect().bottomLeft()).y(), frame.height() - 1)
            << row->objectName().toStdString();
}

TEST_F(GryModuleTest, WorkingModeActionsFollowTheModeAndTheState) {
    TDmNodeDataGry* m = freshMake();
    TFmeNodeDataViewGry tile;
    tile.nodeDataSet(m);
    const std::vector<KyAction*> acts = {tile.actOpmodeNormalSet_, tile.actOpmodeBgndTrimSet_,
                                         tile.actOpmodeAutonomous_, tile.actNodeFindme_};
    auto enabled = [&] {
        tile.acts_->update();
        std::string r;
        for (KyAction* a : acts) r += a->isEnabled() ? '1' : '0';
        return r;
    };
    // Normal, Trim, Autonomous, Find device.
    const std::vector<std::pair<uint32_t, const char*>> cases = {
        {2, "0111"}, {3, "1101"}, {4, "1011"}};
    // Each pass starts online, because the stalled and offline steps of the pass before turn every
    // action off.
    for (const auto& [mode, online] : cases) {
        stateSet(TDmNodeData::stateOnline);
        answer(M::rpcOpmodeGet, FromDevice::response(true, mode));
        EXPECT_EQ(enabled(), online) << mode;
        stateSet(TDmNodeData::stateStalled);
        EXPECT_EQ(enabled(), "0000") << mode << " stalled";
        stateSet(TDmNodeData::stateOffline);
        EXPECT_EQ(enabled(), "0000") << mode << " offline";
    }
    stateSet(TDmNodeData::stateOnline);
    // Mode 2 is restored and the recorder emptied, so only the triggered actions' requests are
    // counted.
    answer(M::rpcOpmodeGet, FromDevice::response(true, 2u));
    sent();
    tile.acts_->update();
    tile.actOpmodeBgndTrimSet_->trigger();
    EXPECT_EQ(sent(), V{"2056:4"});
    tile.actNodeFindme_->trigger();
    EXPECT_EQ(sent(), V{"20:null"});
    // The luminance view action changes the module's view mode, answered with "3:1", with no
    // device request.
    tile.actVopmodeLum_->trigger();
    EXPECT_EQ(responses(), V{"3:1"});
}

TEST_F(GryModuleTest, ALiveClassWithoutAFrameIsLoggedAndLeavesTheTileWithoutOne) {
    TDmNodeDataGry* m = freshMake();
    TFmeNodeDataViewGry tile;
    tile.nodeDataSet(m);
    // Clearing the log first makes sure that only entries from this reading can match.
    KyLog::entriesClear();
    reading(kThirdClass);
    testutil::pumpDrain(*core);
    EXPECT_EQ(tile.dataFrameGet(), nullptr);
    // With no frame for the class, the tile falls back to its no-data prompt.
    EXPECT_FALSE(tile.txtNoDataPrompt_->isHidden());
    bool logged = false;
    for (const KyLog::Entry& e : KyLog::entriesGet())
        logged = logged || e.text.qt().contains("Unsupported live data class 'RM5K_Data'");
    EXPECT_TRUE(logged);
    testutil::screenshotSave(&tile, "devices", "gry_tile_unsupported_class");

    reading(M::liveClassName);  // a known class again: the standard frame is back
    testutil::pumpDrain(*core);
    ASSERT_NE(tile.stdFrameGet(), nullptr);
    EXPECT_EQ(tile.stdFrameGet()->viewLux_->val_->text(),
              readings[M::liveClassName]->propertyGet("luxStrMulti").asStringArray()[1].qt());
}

TEST_F(GryModuleTest, TheMicroViewAsksForTheWorkingModeAndShowsNoneOfIt) {
    TDmNodeDataGry* m = freshMake();
    // Shown as a line of a hyper-module tile; its picture before any working
    // mode reached it (the core's pump held) is the picture after every one.
    TFmeNodeDataViewMeterMicro micro;
    micro.resize(300, 40);
    micro.show();
    // Disabling the ticker keeps the micro view's query from being answered before the first
    // picture is grabbed.
    core->evtTicker_->enabledSet(false);
    micro.nodeDataSet(m);
    testutil::guiDrain();
    const QImage unanswered = micro.grab().toImage();
    core->evtTicker_->enabledSet(true);
    EXPECT_GT(testutil::pixelsUnlikeCorner(unanswered), 50) << "the line shows its module";
    // The micro view queries only the working mode.
    EXPECT_EQ(responses(), V{"1:0"});
    for (const uint32_t mode : {0u, 4u}) {
        SCOPED_TRACE(mode);
        respond(FromDmNodeData::fromDmNodeDataOpmode, KyVariant::collection({mode}));
        testutil::guiDrain();
        EXPECT_EQ(micro.grab().toImage(), unanswered);
    }
}

TEST_F(GryModuleTest, TheModuleHoldsTheTilesPicturesAndTheTileSpeaksThePluginsLanguage) {
    TDmNodeDataGry* m = freshMake();
    // Each action and state name must have a small picture in the module's list; the big "icon"
    // must be 50 by 50.
    for (const char* name :
         {"actDataSave_", "actOpmodeBgndTrimSet_", "actOpmodeNormalSet_", "actOpmodeAutonomous_",
          "actNodeFindme_", "actVopmodeIllum_", "actVopmodeLum_", "actDataView_", "stateConnected"})
        EXPECT_GE(m->imgsSmall_->indexOf(name), 0) << name;
    EXPECT_EQ(m->imgsBig_->sizeGet(m->imgsBig_->indexOf("icon")), QSize(50, 50));

    core->i18nMgrGet()->currentLocaleSet("ru_RU");
    {
        TFmeNodeDataViewGry tile;
        EXPECT_EQ(tile.actOpmodeNormalSet_->hintGet(), "Вернуться в обычный режим работы");
        EXPECT_EQ(tile.actVopmodeLum_->text(), "Яркость");
    }
    core->i18nMgrGet()->currentLocaleSet("");
}
