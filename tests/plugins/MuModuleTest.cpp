// The MU-01 module and tile with readings the real core script made of the
// simulator's records: a module found on a branch collects one reading per
// working mode; a fresh module is then fed device answers, so every case
// starts from mode 0.
#include <QAction>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <functional>
#include <map>

#include "core/events/TrovikEvents.h"
#include "core/workspace/KyNodeDataFactory.h"
#include "coregui/views/KyMoveListBox.h"
#include "coregui/views/TDlgLabelledValueViewConfig.h"
#include "coregui/views/TFmeLabelledValueView.h"
#include "coregui/views/TFmeLabelledValueViewConfig.h"
#include "kycore/KyReflectedClassContainerDataSource.h"
#include "kycore/KyStreamXml.h"
#include "kycore/TTimer.h"
#include "kycore_gui/KyActionList.h"
#include "kycore_gui/KyImageList.h"
#include "plugins/mu01_plg/views/TDmNodeDataMu.h"
#include "plugins/mu01_plg/views/TFmeMuDataViewBasic.h"
#include "plugins/mu01_plg/views/TFmeMuDataViewFull.h"
#include "plugins/mu01_plg/views/TFmeNodeDataViewMu.h"
#include "tests/common/DlgResponder.h"
#include "tests/common/GuiUtil.h"
#include "tests/core/CoreSimFixture.h"

using namespace coretest;
using namespace TrovikEvents;

namespace {

// Upper bound in milliseconds for each waitFor here. If a wait runs out, SetUp's assertions fail
// or readingTake returns false.
constexpr int kFindMs = 15000;  // the worker's look at a new line and the instrument's answers
using Obj = KyIntfPtr<KyReflectedClassIntf>;
using M = TDmNodeDataMu;

// Basic view labels in display order. The hidden-cell test copies this list and erases index 6
// (WBGTs), so the order matters.
const std::vector<QString> kBasicLabels = {
    "T<sub>A</sub>:", "RH:",   "T<sub>D</sub>:", "T<sub>W</sub>:",
    "T<sub>G</sub>:", "WBGT:", "WBGTs:",         "P:"};
// Full view labels, compared to shownLabels as they are, so the order and the subscript markup
// must match the label text exactly.
const std::vector<QString> kFullLabels = {"T<sub>A</sub>:",
                                          "RH:",
                                          "T<sub>D</sub>:",
                                          "T<sub>W</sub>:",
                                          "T<sub>R</sub>:",
                                          "T<sub>0</sub>:",
                                          "W:",
                                          "V:",
                                          "P:"};

// The labels of the cells a data view shows, top to bottom.
std::vector<QString> shownLabels(TFmeMuDataView* v) {
    std::vector<QString> r;
    // A null view gives an empty list, so a missing frame fails the comparison instead of
    // crashing.
    if (!v) return r;
    // Hidden cells are skipped. A cell moved to the hidden list drops out and the rest keep their
    // order.
    for (TFmeLabelledValueView* c : v->cellsGet())
        if (!c->isHidden()) r.push_back(c->lbl_->text());
    return r;
}

// SetUp puts the simulated MU-01 on a real branch to keep one live reading per mode, then
// deactivates every branch. Tests then build a separate module on the found node and feed it
// device answers by hand.
class MuModuleTest : public CoreSimTest {
protected:
    // Registers the factory entry once per suite, so the core can create an M when a branch finds
    // that device type.
    static void SetUpTestSuite() { KyNodeDataFactory::registerDmNodeData(M::devType, &M::create); }
    void SetUp() override {
        CoreSimTest::SetUp();
        // One simulated mu01 device on port "micro"; masterOn("micro") below gives the branch a
        // master on it.
        sim.deviceAdd("micro", "mu01", 4004);
        sim.plugAll();
        core->branchAdd("Micro", "", masterOn("micro"), true, true);
        // The branch's addition is processed before the wait for a module starts.
        ASSERT_TRUE(testutil::pumpDrain(*core));
        // Waits until an M is registered and has a live object.
        ASSERT_TRUE(testutil::waitFor([&] { return live() != nullptr; }, kFindMs));
        // Basic first, then full. readingTake switches only when needed, so readings ends with one
        // entry per mode.
        for (uint32_t mode : {M::opmodeBasic, M::opmodeFull}) ASSERT_TRUE(readingTake(mode));
        // Kept so freshMake can attach new modules to this node after the branch is deactivated.
        node = found()->nodeGet();
        core->branchesDeactivateAll();
        // Tests start only after no branch is active.
        ASSERT_TRUE(testutil::waitFor([&] { return !core->hasActiveBranches(); }, kFindMs));
        testutil::pumpDrain(*core);
    }
    void TearDown() override {
        // Frees the hand-made module before the base fixture's teardown runs.
        fresh.reset();
        CoreSimTest::TearDown();
    }
    // First registered module that is an M; null while none is registered. Other module types in
    // the registry are skipped.
    M* found() {
        for (const auto& [id, m] : core->nodeDataRegistryGet())
            if (auto* mu = dynamic_cast<M*>(m)) return mu;
        return nullptr;
    }
    Obj live() {
        M* m = found();
        // Null when no M exists. Otherwise the module's current source object, which may itself be
        // null.
        return m ? m->liveDataSourceGet()->objectGet() : Obj();
    }
    // Switches the instrument through the found module and keeps a reading of that mode.
    bool readingTake(uint32_t mode) {
        // The request goes out only when the mode differs. The mode changes only after the device
        // reports it, so the wait below polls for it.
        if (found()->opmodeGet() != mode) found()->opmodeRpcPost(mode);
        // Needs both the reported mode and a live object. On timeout this returns false, so
        // SetUp's ASSERT fails.
        if (!testutil::waitFor([&] { return found()->opmodeGet() == mode && live(); }, kFindMs))
            return false;
        // The device's own reading for this mode. reading() later feeds it to fresh modules as the
        // live-data answer.
        readings[mode] = live();
        return true;
    }
    // A module of its own on the found node, online, in mode 0.
    M* freshMake() {
        // The name "mu-fresh" lets sent() check that each request targets this module.
        fresh.reset(new M(nullptr, "mu-fresh", M::devType, TDmNodeData::stateOnline, node));
        fresh->initialStateApply();
        fresh->localTagsPrepare();
        testutil::pumpDrain(*core);
        // Clears events from construction after the drain, so each test's recorder starts empty.
        rec.entries.clear();
        return fresh.get();
    }
    void answer(uint32_t number, const KyVariant& response) {
        // Keys the response by the RPC number with null parameters, as if the device answered that
        // request. Draining then delivers the resulting events to rec.
        fresh->tryInterpretDataResponse(KyVariant::collection({number, KyVariant::null}), response,
                                        false);
        testutil::pumpDrain(*core);
    }
    // A successful device report of that operating mode.
    void modeAnswer(uint32_t mode) { answer(M::rpcOpmodeGet, FromDevice::response(true, mode)); }
    void reading(uint32_t mode) {
        // Answers the live-data request with the reading SetUp kept for that mode. For a mode
        // never kept, readings[mode] inserts and returns a null object.
        answer(M::rpcLiveGet, FromDevice::response(true, KyVariant(readings[mode])));
    }
    void stateSet(unsigned long state) {
        fresh->onStateSet(state);
        testutil::pumpDrain(*core);
    }
    // The response-1 payloads since the last call.
    std::vector<uint32_t> opmodeResponses() {
        // Drains first so queued announcements reach rec before they are counted.
        testutil::pumpDrain(*core);
        std::vector<uint32_t> r;
        // Only opmode events from modules count. Item 1 of each payload is taken as the mode.
        for (const auto& e : rec.entries)
            if (e.category == FromDmNodeData::category &&
                e.id == FromDmNodeData::fromDmNodeDataOpmode)
                r.push_back(e.payload.item(1).asUInt32());
        // Clearing makes each call report only what happened since the last one, so an empty
        // result means no announcement.
        rec.entries.clear();
        return r;
    }
    // The device requests since the last call, as "number:first parameter".
    std::vector<std::string> sent() {
        testutil::pumpDrain(*core);
        std::vector<std::string> r;
        // Each device request becomes "number:first parameter", or "number:null" without
        // parameters. For example, setting mode 3 shows as "2056:3".
        for (const auto& e : rec.entries) {
            if (e.category != ToDevice::category) continue;
            const KyVariant params = ToDevice::requestParamsOf(e.payload);
            r.push_back(std::to_string(ToDevice::requestKeyOf(e.payload).asUInt32()) + ":" +
                        (params.isNull() ? std::string("null")
                                         : std::to_string(params.item(0).asUInt32())));
            // Every recorded device event must be an RPC request addressed to the fresh module.
            EXPECT_EQ(e.id, ToDevice::toDeviceRpcRequest);
            EXPECT_EQ(ToDevice::targetOf(e.payload), "mu-fresh");
        }
        rec.entries.clear();
        return r;
    }
    // Posts the module's opmode announcement with mode as payload. This drives tiles to any mode
    // value, including ones the device never reports.
    void announce(TDmNodeData* m, uint32_t mode) {
        KyVariant p = KyVariant::collection({mode});
        m->dmResponsePost(FromDmNodeData::fromDmNodeDataOpmode, p);
        testutil::pumpDrain(*core);
    }

    // Through the tile's Configure, the user moves the cell of that property to the hidden list
    // and presses OK; `seen` looks at the dialog's lists after the move.
    void cellHide(TFmeNodeDataViewMu& tile, testutil::DlgResponder& responder,
                  const KyString& property,
                  const std::function<void(TFmeLabelledValueViewConfig*)>& seen = {}) {
        // The next TDlgLabelledValueViewConfig dialog gets OK after this callback runs. Triggering
        // the layout action below opens it.
        responder.answerSet("TDlgLabelledValueViewConfig", TDlgBase::mrOk, [&](TDlgBase& d) {
            auto* cfg = static_cast<TDlgLabelledValueViewConfig&>(d).cfg_;
            // Selects each visible item linked to the property. The other items stay unselected,
            // so only that cell moves.
            for (int i = 0; i < cfg->lbxVisible_->count(); ++i) {
                auto* item =
                    static_cast<TFmeLabelledValueViewConfig::LinkItem*>(cfg->lbxVisible_->item(i));
                if (item->link->propertyNameGet() != property) continue;
                if (property == "wBgtsStrMulti")
                    EXPECT_EQ(item->text(), "WBGT index, sun");  // the reading's caption
                item->setSelected(true);
            }
            // The move happens before seen inspects the lists.
            cfg->actToHidden_->trigger();
            if (seen) seen(cfg);
        });
        // Refreshes the action states so the layout action is enabled before it is triggered.
        tile.acts_->update();
        tile.actConfigLayout_->trigger();
        // Lets the dialog run and close; fails the test if draining fails.
        ASSERT_TRUE(testutil::guiDrain(*core));
    }

    // The live reading of each mode, kept by SetUp and reused as device answers.
    std::map<uint32_t, Obj> readings;
    // The node of the branch's module. Each fresh module is built on it.
    KyIntfPtr<KyReflectedClassIntf> node;
    // The current test's hand-made module, freed in TearDown.
    std::unique_ptr<M> fresh;
    // Records only fromDmNodeData and toDevice events. The helpers clear it after each look.
    EventRecorder rec{"fromDmNodeData,toDevice"};
};

}  // namespace

TEST_F(MuModuleTest, RequestsSendOrAnswerTheModeAndAnswersFollowTheMeterPattern) {
    M* m = freshMake();
    // This module's rows go to the microclimate table, as the save test checks.
    EXPECT_EQ(m->dtableNameGet(), "microclimate");
    auto request = [&](uint32_t id, const KyVariant& data) {
        KyVariant p = data;
        m->dmRequestPost(id, p);
        testutil::pumpDrain(*core);
    };
    // A query before any device report is answered with mode 0.
    request(ToDmNodeData::toDmNodeDataOpmodeQuery, {});
    EXPECT_EQ(opmodeResponses(), std::vector<uint32_t>{0});  // before any report

    // Setting mode 3 only sends one device request, number 2056 with parameter 3. Neither the
    // module's mode nor an announcement follows from the request alone.
    request(ToDmNodeData::toDmNodeDataOpmodeSet, KyVariant::collection({3u}));
    EXPECT_EQ(sent(), std::vector<std::string>{"2056:3"});
    EXPECT_EQ(m->opmodeGet(), 0u);  // nothing changes until the device reports it
    EXPECT_TRUE(opmodeResponses().empty());

    // The online state query and the view-mode requests belong to other modules.
    for (uint32_t id :
         {ToDmNodeData::toDmNodeDataOnlineStateQuery, ToDmNodeData::toDmNodeDataViewModeSet,
          ToDmNodeData::toDmNodeDataViewModeQuery})
        request(id, KyVariant::collection({1u}));
    // None of the three requests led to a device request or an announcement.
    EXPECT_TRUE(rec.entries.empty());

    // The first report of mode 2 announces it exactly once.
    modeAnswer(M::opmodeBasic);
    EXPECT_EQ(opmodeResponses(), std::vector<uint32_t>{2});
    reading(M::opmodeBasic);
    // The live answer becomes the source's object, and with a reading present the module can save.
    EXPECT_EQ(m->liveDataSourceGet()->objectGet(), readings[M::opmodeBasic]);
    EXPECT_TRUE(m->canSave());
    modeAnswer(M::opmodeBasic);  // the same mode again: no announcement
    EXPECT_TRUE(opmodeResponses().empty());
    // A query announces the current mode again even though it did not change.
    request(ToDmNodeData::toDmNodeDataOpmodeQuery, {});
    EXPECT_EQ(opmodeResponses(), std::vector<uint32_t>{2});

    struct Case {
        const char* what;
        uint32_t number;
        KyVariant response;
    };
    // Each case must leave mode 2, the basic reading and no announcement. Failed answers, the
    // set-mode reply and an answer numbered 2081 are taken neither as mode nor as data.
    const std::vector<Case> cases = {
        {"failed reading", M::rpcLiveGet,
         FromDevice::response(false, KyVariant(readings[M::opmodeFull]))},
        {"failed mode", M::rpcOpmodeGet, FromDevice::response(false, 3u)},
        {"set mode", M::rpcOpmodeSet, FromDevice::response(true, 3u)},
        {"another family's mode", 2081, FromDevice::response(true, 3u)},
    };
    for (const auto& c : cases) {
        answer(c.number, c.response);
        EXPECT_EQ(m->opmodeGet(), 2u) << c.what;
        EXPECT_EQ(m->liveDataSourceGet()->objectGet(), readings[M::opmodeBasic]) << c.what;
        EXPECT_TRUE(opmodeResponses().empty()) << c.what;
    }
    // A named answer is taken and changes nothing.
    EXPECT_TRUE(m->tryInterpretDataResponse(KyVariant::collection({KyString("x"), KyVariant::null}),
                                            FromDevice::response(true, 3u), true));
    EXPECT_EQ(m->opmodeGet(), 2u);

    modeAnswer(M::opmodeFull);  // a new mode empties the source
    EXPECT_EQ(opmodeResponses(), std::vector<uint32_t>{3});
    // The emptied source leaves nothing to save.
    EXPECT_FALSE(m->liveDataSourceGet()->validGet());
    EXPECT_FALSE(m->canSave());
}

TEST_F(MuModuleTest, OnlyTheRegularPollRunsWhileOnline) {
    M* m = freshMake();
    // Two characters: "R" when the regular timer runs and "r" when the rare one runs, "-"
    // otherwise. For example, "R-" means only the regular poll.
    auto timers = [&] {
        return std::string(m->tmrRequestRegular_->isEnabled() ? "R" : "-") +
               (m->tmrRequestRare_->isEnabled() ? "r" : "-");
    };
    EXPECT_EQ(timers(), "R-");
    // Every state other than online stops both timers, and a return to online restarts only the
    // regular one. The last step goes from stalled to offline directly.
    const std::vector<std::pair<unsigned long, const char*>> steps = {
        {TDmNodeData::stateStalled, "--"}, {TDmNodeData::stateOnline, "R-"},
        {TDmNodeData::stateOffline, "--"}, {TDmNodeData::stateOnline, "R-"},
        {TDmNodeData::stateStalled, "--"}, {TDmNodeData::stateOffline, "--"}};
    for (const auto& [state, want] : steps) {
        stateSet(state);
        EXPECT_EQ(timers(), want) << state;
    }
}

TEST_F(MuModuleTest, ASaveWritesOneRowAndSendsNothing) {
    M* m = freshMake();
    // Full mode and its reading, so save has data to store.
    modeAnswer(M::opmodeFull);
    reading(M::opmodeFull);
    const int64_t session = core->sessionCreate("micro", "", nullptr, false, "");
    // Drops events from creating the session, so the final check sees only what save posts.
    rec.entries.clear();
    m->save(session, nullptr);
    // One save, one row.
    EXPECT_EQ(count("microclimate"), 1);
    const Obj& r = readings[M::opmodeFull];
    using Pair = std::pair<const char*, const char*>;
    // Each stored column must equal the reading's property as a double. Column v is compared with
    // property u.
    for (auto [column, property] :
         std::vector<Pair>{{"t_a", "tA"}, {"rh", "rH"}, {"w", "w"}, {"v", "u"}})
        EXPECT_DOUBLE_EQ(scalar(KyString("SELECT ") + column + " FROM microclimate").asDouble(),
                         r->propertyGet(property).asDouble())
            << column;
    // The row's tags carry the module's essential id and a fixed hub id.
    EXPECT_EQ(tagsOf("microclimate", scalar("SELECT id FROM microclimate").asInt64()),
              "appliance_id=" + m->idEssentialGet().toStdString() + ";hub_id=trovik;");
    testutil::pumpDrain(*core);
    // Saving posts no events: no device request and no announcement.
    EXPECT_TRUE(rec.entries.empty());

    stateSet(TDmNodeData::stateOffline);  // offline: nothing is stored
    m->save(session, nullptr);
    // Still one row after the offline save.
    EXPECT_EQ(count("microclimate"), 1);
}

TEST_F(MuModuleTest, TheTileShowsTheDataViewOfEachAnnouncedMode) {
    M* m = freshMake();
    TFmeNodeDataViewMu tile;
    tile.nodeDataSet(m);
    EXPECT_EQ(tile.pwr_, nullptr);
    EXPECT_EQ(opmodeResponses(), std::vector<uint32_t>{0});  // the bound tile asked
    // No mode is known yet, so no view exists and the prompt shows.
    EXPECT_FALSE(tile.txtNoDataPrompt_->isHidden());
    reading(M::opmodeFull);  // the source holds a reading before the view exists
    struct Case {
        uint32_t mode;
        const char* className;
        std::vector<QString> labels;
    };
    // Modes 0 and 5 get no view, 2 gets the basic view and 3 the full one. Mode 3 appears twice to
    // check that the same mode still rebuilds.
    const std::vector<Case> cases = {{0, nullptr, {}},
                                     {2, "TFmeMuDataViewBasic", kBasicLabels},
                                     {3, "TFmeMuDataViewFull", kFullLabels},
                                     {3, "TFmeMuDataViewFull", kFullLabels},
                                     {5, nullptr, {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        // The QPointer turns null once the old view is deleted, which is how the rebuild is
        // detected.
        const QPointer<TFmeMuDataView> before = tile.dataFrameGet();
        const bool hadOne = before;
        announce(m, c.mode);
        tile.acts_->update();
        TFmeMuDataView* v = tile.dataFrameGet();
        // The layout action and the prompt follow the view: the action is enabled and the prompt
        // hidden exactly when a view exists.
        EXPECT_EQ(tile.actConfigLayout_->isEnabled(), v != nullptr);
        EXPECT_EQ(tile.txtNoDataPrompt_->isHidden(), v != nullptr);
        if (!c.className) {
            EXPECT_EQ(v, nullptr);
            EXPECT_EQ(tile.txtNoDataPrompt_->text(), "No data available");
            continue;
        }
        ASSERT_NE(v, nullptr);
        if (hadOne) {
            EXPECT_TRUE(before.isNull());  // rebuilt, also for the same mode
        }
        EXPECT_EQ(v->metaObject()->className(), std::string(c.className));
        EXPECT_EQ(shownLabels(v), c.labels);
        // The view is parented to the widget of layContents_.
        EXPECT_EQ(v->parentWidget(), tile.layContents_->widget());
    }

    // The full view's values and units are the reading's items 0 and 1.
    announce(m, M::opmodeFull);
    // The view for full mode exists before this reading arrives, so it must take up the later
    // reading.
    reading(M::opmodeFull);
    TFmeMuDataView* v = tile.dataFrameGet();
    const Obj& r = readings[M::opmodeFull];
    using Cell = std::pair<TFmeLabelledValueView*, const char*>;
    for (auto [cell, property] : std::vector<Cell>{{v->w_, "wStrMulti"},
                                                   {v->u_, "uStrMulti"},
                                                   {v->tA_, "tAstrMulti"},
                                                   {v->p_, "pStrMulti"}}) {
        const KyStringArray items = r->propertyGet(property).asStringArray();
        // Each property holds exactly two items: the value and the unit.
        ASSERT_EQ(items.size(), 2u) << property;
        EXPECT_EQ(cell->val_->text(), items[0].qt()) << property;
        EXPECT_EQ(cell->unit_->text(), items[1].qt()) << property;
    }
    // The units are also checked as fixed texts, apart from the reading.
    EXPECT_EQ(v->w_->unit_->text(), QStringLiteral("g/m³"));
    EXPECT_EQ(v->u_->unit_->text(), "m/s");
    EXPECT_EQ(v->tR_->unit_->text(), QStringLiteral("°C"));
    tile.resize(360, 560);
    const QImage img = testutil::screenshotSave(&tile, "devices", "mu01_tile_full");
    // The tile is not blank: more than 100 pixels differ from the corner colour.
    EXPECT_GT(testutil::pixelsUnlikeCorner(img), 100);

    // Offline keeps the view behind the prompt; unbound, the view has no source.
    stateSet(TDmNodeData::stateOffline);
    // Offline shows the prompt over the kept view, and online hides it again.
    EXPECT_FALSE(tile.txtNoDataPrompt_->isHidden());
    stateSet(TDmNodeData::stateOnline);
    EXPECT_TRUE(tile.txtNoDataPrompt_->isHidden());
    // Unbinding must detach every link of every cell from its source.
    tile.nodeDataSet(nullptr);
    for (TFmeLabelledValueView* c : v->cellsGet())
        for (auto* link : c->linksGet()) EXPECT_EQ(link->sourceGet(), nullptr);
}

TEST_F(MuModuleTest, TheModeActionsAreEnabledByModeAndStateAndSendTheirModes) {
    M* m = freshMake();
    TFmeNodeDataViewMu tile;
    tile.nodeDataSet(m);
    // Three digits, 1 for enabled: basic action, full action, save, with the action states
    // refreshed first.
    auto enabled = [&] {
        tile.acts_->update();
        std::string r;
        for (QAction* a : {tile.actOpmodeBasicSet_, tile.actOpmodeFullSet_, tile.actDataSave_})
            r += a->isEnabled() ? '1' : '0';
        return r;
    };
    // Basic mode, Full mode, Save.
    const std::vector<std::pair<uint32_t, const char*>> cases = {
        {0, "110"}, {2, "010"}, {3, "100"}, {5, "110"}};
    for (const auto& [mode, online] : cases) {
        stateSet(TDmNodeData::stateOnline);
        modeAnswer(mode);
        EXPECT_EQ(enabled(), std::string(online)) << mode << " online";
        stateSet(TDmNodeData::stateStalled);
        EXPECT_EQ(enabled(), "000") << mode << " stalled";
    }
    stateSet(TDmNodeData::stateOnline);
    modeAnswer(M::opmodeBasic);
    reading(M::opmodeBasic);
    // Mode 2 with its reading: basic off, full on, save on.
    EXPECT_EQ(enabled(), "011");
    // Discards earlier requests, so trigger returns only what the action sends.
    sent();
    auto trigger = [&](QAction* a) {
        tile.acts_->update();
        a->trigger();
        return sent();
    };
    // The full-mode action sends a mode-3 request, and the module's mode stays 2.
    EXPECT_EQ(trigger(tile.actOpmodeFullSet_), std::vector<std::string>{"2056:3"});
    EXPECT_EQ(m->opmodeGet(), 2u);
    // Once mode 3 is reported, the basic action is enabled and sends mode 2.
    modeAnswer(M::opmodeFull);
    EXPECT_EQ(trigger(tile.actOpmodeBasicSet_), std::vector<std::string>{"2056:2"});
    EXPECT_EQ(tile.actOpmodeFullSet_->text(), "Full mode");
    EXPECT_EQ(tile.actOpmodeBasicSet_->text(), "Basic mode");
    EXPECT_EQ(tile.actConfigLayout_->text(), "Layout");
    // Each command shows its picture from the module's list.
    for (KyAction* a : {tile.actOpmodeBasicSet_, tile.actOpmodeFullSet_, tile.actConfigLayout_}) {
        ASSERT_GE(a->imageIndexGet(), 0) << a->nameGet().toStdString();
        EXPECT_EQ(m->imgsSmall_->nameGet(a->imageIndexGet()), a->nameGet());
    }
}

TEST_F(MuModuleTest, AHiddenCellStaysHiddenInEveryBasicViewAndOnlyThere) {
    M* m = freshMake();
    // Removes the shared basic layout file, so the view starts with every cell shown.
    const QString file = TDmCore::settingsFolderGet().qt() + "FmeMuDataViewBasic.xml";
    QFile::remove(file);
    testutil::DlgResponder responder;
    auto tile = std::make_unique<TFmeNodeDataViewMu>();
    tile->nodeDataSet(m);
    testutil::pumpDrain(*core);  // the tile's question is answered first
    announce(m, M::opmodeBasic);
    TFmeMuDataView* basic = tile->dataFrameGet();
    ASSERT_NE(basic, nullptr);
    // The height with all eight cells, the reference for the 44-pixel drop below.
    const int fullHeight = basic->height();

    // The user moves "wBgtsStrMulti" to the hidden list and presses OK.
    cellHide(*tile, responder, "wBgtsStrMulti", [](TFmeLabelledValueViewConfig* cfg) {
        // After the move: seven cells visible, one hidden.
        EXPECT_EQ(cfg->lbxVisible_->count(), 7);
        EXPECT_EQ(cfg->lbxHidden_->count(), 1);
    });
    // Exactly one dialog was answered.
    ASSERT_EQ(responder.entries.size(), 1u);

    std::vector<QString> without = kBasicLabels;
    without.erase(without.begin() + 6);  // WBGTs
    EXPECT_EQ(shownLabels(basic), without);
    EXPECT_EQ(fullHeight - basic->height(), 44);  // one cell and its gap
    // Pressing OK wrote the layout file.
    ASSERT_TRUE(QFile::exists(file));
    {
        // The hidden cell's flag reads false. The default of true makes a missing key fail.
        auto s = KyStreamXml::create(file, KyStreamIntf::ModeRead);
        KyStreamContextExistingScope hidden(*s, "wBgtsStrMulti");
        ASSERT_TRUE(hidden.exists());
        EXPECT_FALSE(s->boolRead("visible", true));
    }
    {
        // A shown cell's flag reads true. The default of false makes a missing key fail.
        auto s = KyStreamXml::create(file, KyStreamIntf::ModeRead);
        KyStreamContextExistingScope shown(*s, "tGstrMulti");
        ASSERT_TRUE(shown.exists());
        EXPECT_TRUE(s->boolRead("visible", false));
    }
    // A reading for the screenshot only.
    reading(M::opmodeBasic);
    tile->resize(360, 520);
    testutil::screenshotSave(tile.get(), "devices", "mu01_tile_basic_without_wbgts");

    // The tile goes and comes again; a second tile builds its basic view too.
    tile.reset();
    tile = std::make_unique<TFmeNodeDataViewMu>();
    tile->nodeDataSet(m);
    TFmeNodeDataViewMu second;
    second.nodeDataSet(m);
    testutil::pumpDrain(*core);  // both asked for the mode: 0, no view
    // The full views show all their cells; the basic layout file does not touch them.
    announce(m, M::opmodeFull);
    for (TFmeNodeDataViewMu* t : {tile.get(), &second}) {
        ASSERT_NE(t->dataFrameGet(), nullptr);
        EXPECT_EQ(shownLabels(t->dataFrameGet()), kFullLabels);
    }
    // The basic views of both new tiles read the file, so WBGTs stays hidden and the height drops
    // the same 44 pixels.
    announce(m, M::opmodeBasic);
    for (TFmeNodeDataViewMu* t : {tile.get(), &second}) {
        ASSERT_NE(t->dataFrameGet(), nullptr);
        EXPECT_EQ(shownLabels(t->dataFrameGet()), without);
        EXPECT_EQ(t->dataFrameGet()->height(), fullHeight - 44);
    }
    // No further dialog opened; the new tiles took the layout from the file.
    EXPECT_EQ(responder.entries.size(), 1u);
}

// The layout file holds what the user last chose through Configure: tiles going (at a change of
// working mode, and at the program's end) write nothing, so neither puts back its older copy over
// another tile's choice, nor "every cell shown" over a file it could not read.
TEST_F(MuModuleTest, TilesGoingLeaveTheSharedLayoutFileAsItWas) {
    const QString file = TDmCore::settingsFolderGet().qt() + "FmeMuDataViewBasic.xml";
    // Two starting files: none, where the first tile's Configure writes the choice, and a
    // truncated XML file.
    const struct {
        const char* name;
        QByteArray stored;  // none: the first tile's Configure writes the file
    } cases[] = {{"another tile's choice", {}},
                 {"damaged", "<?xml version=\"1.0\"?>\n<root><wBgtsStrMulti visible="}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh module per case; the file is set up right after.
        M* m = freshMake();
        QFile::remove(file);
        if (!c.stored.isEmpty()) {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.stored);
        }
        testutil::DlgResponder responder;
        auto first = std::make_unique<TFmeNodeDataViewMu>();
        auto second = std::make_unique<TFmeNodeDataViewMu>();
        for (TFmeNodeDataViewMu* t : {first.get(), second.get()}) t->nodeDataSet(m);
        testutil::pumpDrain(*core);
        announce(m, M::opmodeBasic);
        ASSERT_NE(second->dataFrameGet(), nullptr);
        // The second tile shows every basic cell in both cases: without a file, and with the
        // damaged one.
        EXPECT_EQ(shownLabels(second->dataFrameGet()), kBasicLabels);
        if (c.stored.isEmpty()) cellHide(*first, responder, "wBgtsStrMulti");
        // The file's bytes as Configure or the test left them. Both checks below compare with this
        // snapshot.
        const QByteArray stored = fileBytes(file);
        ASSERT_FALSE(stored.isEmpty());

        // A change of working mode rebuilds both tiles' views.
        announce(m, M::opmodeFull);
        EXPECT_EQ(fileBytes(file), stored) << "after a change of working mode";
        // Both tiles are destroyed before the last comparison.
        first.reset();
        second.reset();
        EXPECT_EQ(fileBytes(file), stored) << "after the tiles went";
    }
}
