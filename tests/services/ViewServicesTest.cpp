// What the main program, the plug-ins and the browsers rely on of the GUI
// core and the view factories, one row per service line, called as they call it.
#include <QApplication>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QTemporaryDir>
#include <QToolButton>

#include "ServicesFixture.h"
#include "core/events/TrovikEvents.h"
#include "core/workspace/KyHyperModuleFactory.h"
#include "core/workspace/KyNodeDataFactory.h"
#include "core/workspace/TDmHyperModule.h"
#include "coregui/sessions/TDlgNodeDataSave.h"
#include "coregui/sessions/TFmeTagsEditor.h"
#include "coregui/shell/KyHyperModuleViewFactory.h"
#include "coregui/shell/KyNodeDataViewFactory.h"
#include "coregui/shell/TDlgHyperModuleEdit.h"
#include "coregui/shell/TDmCoreGui.h"
#include "coregui/shell/TFmeHyperModuleConfigPane.h"
#include "coregui/views/TDmNodeDataGui.h"
#include "coregui/views/TFmeHyperModuleView.h"
#include "coregui/views/TFmeLabelledValueView.h"
#include "coregui/views/TFmeLabelledValueViewSimple.h"
#include "coregui/views/TFmeNodeDataView.h"
#include "coregui/views/TFmeNodeDataViewMicro.h"
#include "coregui/views/TFmePowerMeter.h"
#include "coregui/views/TFmeWorkspaceModulesView.h"
#include "coregui/views/TFmeWorkspaceView.h"
#include "kycore/KyI18nManager.h"
#include "kycore/KyLocale.h"
#include "kycore/KyPath.h"
#include "kycore/KyStreamXml.h"
#include "kycore_gui/KyAction.h"
#include "kycore_gui/KyActionList.h"
#include "kycore_gui/KyControl.h"
#include "kycore_gui/KyGlyph.h"
#include "kycore_gui/KyImageList.h"
#include "kycore_gui/KyMenuItem.h"
#include "kycore_gui/KyPopupMenu.h"
#include "kycore_gui/KyUtilities.h"
#include "tests/common/DlgResponder.h"
#include "tests/common/GuiUtil.h"
#include "tests/common/TestDataObject.h"
#include "tests/core/CoreFakeNode.h"
#include "tests/coregui/TstModulesGui.h"
#include "widgets/KyTileList.h"

using namespace servicestest;
using namespace TrovikEvents;

namespace {

using coreguitest::TstConfigPane;
using coreguitest::TstHyperModuleGui;
using coreguitest::TstNodeDataGui;

// Adds only a creator with the signature the view factory takes, so the factory can make it and
// rows can tell it apart from any other view class by dynamic_cast.
class SvcFullView : public TFmeNodeDataView {
public:
    using TFmeNodeDataView::TFmeNodeDataView;
    static TFrame* create(TComponent* owner) { return new SvcFullView(owner); }
};
// A micro view that counts each onNodeDataSet call in place of the base's handling.
class SvcMicroView : public TFmeNodeDataViewMicro {
public:
    using TFmeNodeDataViewMicro::TFmeNodeDataViewMicro;
    static TFrame* create(TComponent* owner) { return new SvcMicroView(owner); }
    // One count per binding; a view the factory has just made for a module has 1.
    void onNodeDataSet() override { ++sets; }
    int sets = 0;
};

// A meter module on the GUI base whose save-prompt close and data view are
// watched, as a plug-in overrides them.
constexpr unsigned long kSvcGuiDevType = 904;
class SvcNodeDataGui : public TstNodeDataGui {
public:
    using TstNodeDataGui::TstNodeDataGui;
    // Has the signature that registerDmNodeData takes, so once registered the core makes this
    // class for device type kSvcGuiDevType.
    static TDmNodeData* create(TComponent* owner, const KyString& id, unsigned long devType,
                               unsigned long state, const KyIntfPtr<KyReflectedClassIntf>& node) {
        return new SvcNodeDataGui(owner, id, devType, state, node);
    }
    // Records the dialog's result and the session id from the payload, then calls the base, so the
    // commit or cancel of the tag edits still takes place.
    void onDataSaveUserPromptClose(TDlgBase* dlg, int modalResult,
                                   const KyVariant& payload) override {
        closes.push_back({modalResult, payload.asInt64()});
        TstNodeDataGui::onDataSaveUserPromptClose(dlg, modalResult, payload);
    }
    // Counts calls and opens nothing, so triggering the view's View action can be checked.
    void dataView() override { ++dataViews; }
    std::vector<std::pair<int, int64_t>> closes;
    int dataViews = 0;
};

// A parameters pane that counts its translations.
class SvcI18nPane : public TstConfigPane {
public:
    using TstConfigPane::TstConfigPane;
    static TFrame* create(TComponent* owner) { return new SvcI18nPane(owner); }
    // Counts without doing the base's work; the i18n row compares counts around locale changes.
    void onI18nStringsUpdate(QObject*) override { ++updates; }
    int updates = 0;
};

// The name of the image a glyph shows; empty for none.
KyString imageOf(const KyGlyph* g) {
    const int i = g->imageIndexGet();
    // Empty when the glyph has no image list or a negative index, so a glyph with no image
    // compares equal to "".
    return g->imagesGet() && i >= 0 ? g->imagesGet()->nameGet(i) : KyString();
}

// Only val follows e; the save rows read column e of the illuminance record to tell which reading
// was stored.
KyIntfPtr<KyReflectedClassIntf> reading(double e) {
    return testutil::TestDataObject::make("RM5K_Data", {{"opmode", 2u},
                                                        {"val", e},
                                                        {"kpi", 3.5},
                                                        {"valOrg", KyVariant::null},
                                                        {"ts", KyDateTime(2026, 5, 6, 7, 8, 9)}});
}
// Two classes on the same base, so that registering a second view creator for one type can be seen
// to replace the first.
class SvcHmView : public TFmeHyperModuleView {
public:
    using TFmeHyperModuleView::TFmeHyperModuleView;
    static TFrame* create(TComponent* owner) { return new SvcHmView(owner); }
};
class SvcHmView2 : public TFmeHyperModuleView {
public:
    using TFmeHyperModuleView::TFmeHyperModuleView;
    static TFrame* create(TComponent* owner) { return new SvcHmView2(owner); }
};
// Moves nothing between module and controls; the rows check only which pane class the factory
// makes.
class SvcPane : public TFmeHyperModuleConfigPane {
public:
    using TFmeHyperModuleConfigPane::TFmeHyperModuleConfigPane;
    static TFrame* create(TComponent* owner) { return new SvcPane(owner); }
    void controlsToModule(TDmHyperModule*) override {}
    void moduleToControls(TDmHyperModule*) override {}
};
// A hyper-module of type "SvcViewed" on the data table "sessions". Its overrides do nothing and
// its activation always reports success, for rows that need only a registered module to view.
class SvcViewHyperModule : public TDmHyperModule {
public:
    explicit SvcViewHyperModule(const KyString& name) : TDmHyperModule(name) {
        type_ = "SvcViewed";
        dtable_ = "sessions";
    }
    static TDmHyperModule* create(const KyString& name) { return new SvcViewHyperModule(name); }
    void edit() override {}
    void dataView() override {}
    bool doActiveSet(bool) override { return true; }
    void onNameSet() override {}
};

class ViewServicesTest : public ServicesTest {
protected:
    // The GUI core loads plug-ins from the modules path when constructed, so the path points at an
    // empty folder before any row makes one.
    void SetUp() override {
        ServicesTest::SetUp();
        TDmCoreGui::modulesPathOverride(noModules.path());
    }
    // The GUI core is deleted first, then the path override is reset, then the base closes the
    // core that owns the GUI core.
    void TearDown() override {
        delete DmCoreGui;
        TDmCoreGui::modulesPathOverride({});
        ServicesTest::TearDown();
    }
    // Made on demand with the core as owner; its constructor sets DmCoreGui, so later calls return
    // that same object.
    TDmCoreGui* guiGet() { return DmCoreGui ? DmCoreGui : new TDmCoreGui(core.get()); }
    // Runs the pump, Qt's events and the dialogs' answers until idle.
    void guiDrain() { EXPECT_TRUE(testutil::guiDrain(*core)); }
    // A meter module with its full and micro views, made as the core makes it.
    SvcNodeDataGui* meterAdd(const KyString& id, unsigned long state) {
        // The GUI core exists before the node is posted.
        guiGet();
        // Both creators for the device type are registered before the node-added event, so the
        // core builds the module as SvcNodeDataGui and the factory builds its views.
        KyNodeDataFactory::registerDmNodeData(kSvcGuiDevType, &SvcNodeDataGui::create);
        KyNodeDataViewFactory::instanceGet()->registerView(kSvcGuiDevType, &SvcFullView::create,
                                                           &SvcMicroView::create, nullptr);
        KyEventDispatcher::eventPost(
            WorkspaceNode::category, WorkspaceNode::workspaceNodeAdded,
            WorkspaceNode::payload("ws", "B", id, coretest::nodeMake(id, kSvcGuiDevType, state)));
        // The node event reaches the core only when the pump, Qt's events and the dialogs are
        // processed.
        guiDrain();
        // Null when the core made no module for the id, or made one of another class.
        return dynamic_cast<SvcNodeDataGui*>(DmCore->nodeDataGet(id));
    }
    // An online meter showing a reading of `e`, and a session to save it into.
    struct ReadyToSave {
        SvcNodeDataGui* meter;
        int64_t session;
    };
    ReadyToSave meterReadyToSave(const KyString& id, double e) {
        SvcNodeDataGui* m = meterAdd(id, TDmNodeData::stateOnline);
        // The reading is set only when a module was made; the session has no tags and an empty
        // timestamp.
        if (m) m->live_->objectSet(reading(e));
        return {m, DmCore->sessionCreate("s-" + id, "", nullptr, false, "")};
    }
    template <class View>
    static View* viewMake(TComponent& owner, const KyString& id, KyNodeDataViewFlavour flavour) {
        return dynamic_cast<View*>(
            KyNodeDataViewFactory::instanceGet()->create(&owner, id, flavour));
    }
    // The full view of a new online meter (null when either is missing).
    SvcFullView* meterViewMake(TComponent& owner, const KyString& id) {
        if (!meterAdd(id, TDmNodeData::stateOnline)) return nullptr;
        return viewMake<SvcFullView>(owner, id, KyNodeDataViewFlavour::flavourFull);
    }
    // The module's rows as "name=value;".
    static std::string tagsOf(TDataSet* t) {
        // Walks from First to Eof and so leaves the cursor at the end. The text follows the
        // table's row order, for example "appliance_id=ess-w3;hub_id=;".
        std::string out;
        for (t->First(); !t->Eof(); t->Next())
            out += t->FieldByName("name")->AsString().toStdString() + "=" +
                   t->FieldByName("tag_value")->AsString().toStdString() + ";";
        return out;
    }
    // The row of tag `name` gets `value`.
    static void tagValueSet(TDataSet* t, const char* name, const char* value) {
        // Fails the row when no row has that name; otherwise Locate leaves the cursor on that row
        // for the edit.
        ASSERT_TRUE(t->Locate("name", name));
        t->Edit();
        t->FieldByName("tag_value")->SetAsString(value);
        t->Post();
    }
    // A column of a saved illuminance record.
    KyVariant savedGet(const char* column, int64_t id) {
        // Reads one column of one record over the fixture's connection.
        return scalar(KyString("SELECT ") + column +
                      " FROM illuminance WHERE id=" + KyString::number((long long)id));
    }
    int64_t count(const char* table) {
        return scalar(KyString("SELECT count(*) FROM ") + table).asInt64();
    }

    // An empty folder, removed with the fixture, so the GUI core finds no plug-ins.
    QTemporaryDir noModules;
};

}  // namespace

TEST_F(ViewServicesTest, EveryLineOfTheViewServices) {
    const std::vector<Row> rows = {
        {"DmCoreGui: the image lists hold the names the pages look up",
         [&] {
             // Each name is looked up in the small image list; an index of 0 or more means it was
             // found.
             TDmCoreGui* gui = guiGet();
             EXPECT_EQ(DmCoreGui, gui);
             for (const char* name : {"drawerHide",        "drawerShow",           "locked",
                                      "unlocked",          "filterShow",           "filterHide",
                                      "filterScope",       "filterField",          "filterRelation",
                                      "filterTagNode",     "filterTagValue",       "sessionNode",
                                      "sessionNodeActive", "sessionNodeDedicated", "sessionTags",
                                      "sessionTag",        "sessionDtables",       "sessionDtable",
                                      "sessionAppliances", "sessionAppliance"})
                 EXPECT_GE(KyUtilities::imageIndexFindByName(gui->imgsSmall_, name), 0) << name;
             // The big list is checked only for "question", and the medium list only for being
             // non-empty.
             EXPECT_GE(KyUtilities::imageIndexFindByName(gui->imgsBig_, "question"), 0);
             EXPECT_GT(gui->imgsMed_->countGet(), 0);
         }},
        {"TDmCoreGui(owner): sets DmCoreGui; ~TDmCoreGui clears it",
         [&] {
             TDmCoreGui* gui = guiGet();
             // Owned by the fixture's core.
             EXPECT_EQ(gui->ownerGet(), core.get());
             EXPECT_EQ(DmCoreGui, gui);
             // Deleted here, so TearDown's delete of DmCoreGui then acts on null.
             delete gui;
             EXPECT_EQ(DmCoreGui, nullptr);
         }},
        {"TDmCoreGui(owner): loads the modules folder's plug-ins; ~TDmCoreGui unloads them",
         [&] {
             // Set before guiGet, since the GUI core's constructor loads the plug-ins.
             TDmCoreGui::modulesPathOverride(KyPath::stdAppPathGet() + "testdata/app/modules");
             TDmCoreGui* gui = guiGet();
             const KyStringArray loaded = gui->modulesManagerGet().modulesGet();
             ASSERT_EQ(loaded.size(), 1u);
             // The only file loaded is the test plug-in, which registers the type AppFix with the
             // hyper-module factory.
             EXPECT_TRUE(loaded[0].endsWith("/appfix_plg.so"));
             const auto& types = KyHyperModuleFactory::knownTypesGet();
             EXPECT_NE(std::find(types.begin(), types.end(), "AppFix"), types.end());
             KyStringArray closed;
             // The hook collects each path as it is unloaded, so the list can be compared with
             // what was loaded.
             KyCoreGuiModulesManager::closeHookSet([&](const KyString& p) { closed.push_back(p); });
             delete gui;
             // Cleared before the checks, so a failed assertion leaves no hook holding a reference
             // to this local list.
             KyCoreGuiModulesManager::closeHookSet({});
             // Exactly the loaded files are unloaded, in the same order.
             EXPECT_EQ(closed, loaded);
             // The plug-in's code is gone, and with it its creators.
             EXPECT_EQ(std::find(types.begin(), types.end(), "AppFix"), types.end());
             TComponent owner;
             // With the plug-in unloaded, no pane creator for AppFix remains.
             EXPECT_EQ(KyHyperModuleViewFactory::instanceGet()->configPaneCreate(&owner, "AppFix"),
                       nullptr);
             // Back to the empty folder, so the GUI cores of later rows load nothing.
             TDmCoreGui::modulesPathOverride(noModules.path());
         }},
        {"platformStyleLoad: the style of that name, usable before TDmCoreGui exists",
         [&] {
             // No GUI core exists at this point; the style is loaded through static calls alone.
             ASSERT_EQ(DmCoreGui, nullptr);
             TDmCoreGui::platformStyleLoad("winTabletBlue");
             EXPECT_EQ(TDmCoreGui::platformStyleBaseName(), "winTabletBlue");
             EXPECT_FALSE(qApp->styleSheet().isEmpty());
             // Reset so that later rows do not run under this style.
             TDmCoreGui::platformStyleReset();
         }},
        {"sessionDelete: the prompt with the session's text; OK deletes, posts 1002",
         [&] {
             // Given the earlier timestamp, older is not the active session and may be deleted;
             // recent is made after it to take that place.
             const int64_t older =
                 DmCore->sessionCreate("older", "", nullptr, false, "2026-01-02 03:04:05");
             DmCore->sessionCreate("recent", "", nullptr, false, "2026-02-03 04:05:06");
             EventRecorder rec(Workspace::category);
             // Every dialog is answered OK.
             testutil::DlgResponder responder(TDlgBase::mrOk);
             guiGet()->sessionDelete(older);
             ASSERT_TRUE(testutil::guiDrain(*core));
             ASSERT_EQ(responder.entries.size(), 1u);
             EXPECT_EQ(responder.entries[0].caption, "Delete session");
             // The session appears as sessionStringByIdGet formats it, "datetime: name".
             EXPECT_EQ(responder.entries[0].message,
                       "Do you want to delete session '2026-01-02 03:04:05: older'? All session "
                       "data will be unrecoverably deleted as well.");
             // Counts the session-deleted events among those recorded.
             EXPECT_EQ(rec.countOf(Workspace::category, Workspace::workspaceSessionDeleted), 1);
         }},
        {"KyNodeDataViewFactory: register or replace per type; create binds the view",
         [&] {
             auto* f = KyNodeDataViewFactory::instanceGet();
             // 901 and 902 are registered together, with a full creator only.
             f->registerView(KyVariant::collection({901u, 902u}), &SvcFullView::create, nullptr,
                             nullptr);
             // 901 is registered again, now with a micro creator. The later call replaces 901's
             // entry, while 902 keeps no micro creator, as the last check shows.
             f->registerView(901ul, &SvcFullView::create, &SvcMicroView::create, nullptr);
             // A node of type 901 is added so that the factory has a module to bind to the id v1.
             KyEventDispatcher::eventPost(
                 WorkspaceNode::category, WorkspaceNode::workspaceNodeAdded,
                 WorkspaceNode::payload("ws", "B", "v1", coretest::nodeMake("v1", 901, 2)));
             drain();
             TComponent owner;
             TFrame* full = f->create(&owner, "v1", KyNodeDataViewFlavour::flavourFull);
             ASSERT_NE(dynamic_cast<SvcFullView*>(full), nullptr);
             // The view is bound to the module the core holds under v1.
             EXPECT_EQ(static_cast<SvcFullView*>(full)->nodeDataGet(), DmCore->nodeDataGet("v1"));
             EXPECT_NE(dynamic_cast<SvcMicroView*>(
                           f->create(&owner, "v1", KyNodeDataViewFlavour::flavourMicro)),
                       nullptr);
             // A flavour with no creator gives null.
             EXPECT_EQ(f->create(&owner, "v1", KyNodeDataViewFlavour::flavourReserved), nullptr);
             EXPECT_EQ(f->nodeGet(902)->creatorGet(KyNodeDataViewFlavour::flavourMicro), nullptr);
         }},
        {"KyHyperModuleViewFactory: view and pane register or replace per type",
         [&] {
             KyHyperModuleFactory::moduleRegister("SvcViewed", &SvcViewHyperModule::create);
             auto* f = KyHyperModuleViewFactory::instanceGet();
             // The second view creator for the type replaces the first, so create yields
             // SvcHmView2.
             f->viewRegister("SvcViewed", &SvcHmView::create);
             f->viewRegister("SvcViewed", &SvcHmView2::create);
             f->configRegister("SvcViewed", &SvcPane::create);
             // A module of the type, with an empty name, is added before any view is made for it.
             DmCore->hmAdd(KyHyperModuleFactory::create("SvcViewed", ""));
             drain();
             TComponent owner;
             TFrame* view = f->create(&owner, "SvcViewed");
             ASSERT_NE(dynamic_cast<SvcHmView2*>(view), nullptr);
             EXPECT_EQ(static_cast<SvcHmView2*>(view)->hyperModuleGet(),
                       DmCore->hyperModuleGet("SvcViewed"));
             EXPECT_NE(dynamic_cast<SvcPane*>(f->configPaneCreate(&owner, "SvcViewed")), nullptr);
         }},
        {"TFmeDataSourceView: linkAdd keyed by property name; layout file after the name",
         [&] {
             TComponent owner;
             auto* v = new TFmeLabelledValueView(&owner);
             // The name sets the layout file name checked at the end of the row.
             v->nameSet("FmeSvcView");
             // val_'s binding text names the property level, which linksAutoCreate turns into a
             // link.
             KyControl::tagStringSet(v->val_, "level");
             v->linksAutoCreate();
             KyReflectedClassPropertyLink* first = v->linkFind("level");
             ASSERT_NE(first, nullptr);
             KyControl::tagStringSet(v->lbl_, "level");
             // lbl_ is tagged with the same property, so the new link replaces the one kept under
             // level instead of adding a second.
             v->checkCreateRttiLink(v->lbl_, "text");
             EXPECT_EQ(v->linksGet().size(), 1u);
             EXPECT_NE(v->linkFind("level"), first);  // replaced
             // The settings folder, then the view's name, then ".xml".
             EXPECT_EQ(v->layoutPathGet(), TDmCore::settingsFolderGet() + "FmeSvcView.xml");
         }},
        {"TFmeLabelledValueView::linksAutoCreate: parts bound by their binding text "
         "(TagString), the style name binds nothing",
         [&] {
             TFmeLabelledValueView bound;
             KyControl::tagStringSet(bound.val_, "level");
             // The index in the binding text is not part of the key: "tAstrMulti[1]" is found as
             // tAstrMulti.
             KyControl::tagStringSet(bound.unit_, "tAstrMulti[1]");
             bound.linksAutoCreate();
             EXPECT_NE(bound.linkFind("level"), nullptr);
             EXPECT_NE(bound.linkFind("tAstrMulti"), nullptr);
             // Binding the unit part leaves the extra part shown.
             EXPECT_FALSE(bound.extra_->isHidden());
             TFmeLabelledValueViewSimple styled;
             // Only a style name is set and no binding text, so nothing gets linked.
             KyControl::styleNameSet(styled.val_, "level");
             styled.linksAutoCreate();
             EXPECT_TRUE(styled.linksGet().empty());
         }},
        {"TFmePowerMeter: the data class \"KyPowerStatus\" as its binding text; onlineSet",
         [&] {
             TFmePowerMeter meter;
             // The binding text is set by the constructor.
             EXPECT_EQ(KyControl::tagStringGet(&meter), "KyPowerStatus");
             meter.onlineSet(true);
             EXPECT_TRUE(meter.onlineGet());
             meter.onlineSet(false);
             EXPECT_FALSE(meter.onlineGet());
             // After going offline the level reads "--".
             EXPECT_EQ(meter.levelTextGet(), "--");
         }},
        {"TDmNodeDataGui(owner, id, type, state, node): the \"menu\" and \"layout\" images "
         "in the module's small list",
         [&] {
             // An inline creator returns the plain GUI module class for type 903, so the images
             // checked come from TDmNodeDataGui itself.
             KyNodeDataFactory::registerDmNodeData(
                 903ul,
                 [](TComponent* owner, const KyString& id, unsigned long type, unsigned long state,
                    const KyIntfPtr<KyReflectedClassIntf>& node) -> TDmNodeData* {
                     return new TDmNodeDataGui(owner, id, type, state, node);
                 });
             KyEventDispatcher::eventPost(
                 WorkspaceNode::category, WorkspaceNode::workspaceNodeAdded,
                 WorkspaceNode::payload("ws", "B", "g1", coretest::nodeMake("g1", 903, 2)));
             drain();
             auto* m = dynamic_cast<TDmNodeDataGui*>(DmCore->nodeDataGet("g1"));
             ASSERT_NE(m, nullptr);
             for (const char* name : {"menu", "layout"})
                 EXPECT_GE(KyUtilities::imageIndexFindByName(m->imgsSmall_, name), 0) << name;
         }},
        {"TDmNodeDataGui::saveWithPrompt: with no recent session the new-session dialog first, "
         "then the save dialog for the session made; with one, the save dialog at once",
         [&] {
             // A fresh database: no session yet.
             delete DmCoreGui;
             // The core is closed before its data file is removed, then reopened on a new, empty
             // database.
             coreClose();
             // The removal must succeed; otherwise sessions from earlier rows would still be
             // found.
             ASSERT_TRUE(QFile::remove(coretest::settingsFolder() + "data/trovik.dat"));
             coreOpen();
             SvcNodeDataGui* m = meterAdd("w1", TDmNodeData::stateOnline);
             ASSERT_NE(m, nullptr);
             m->live_->objectSet(reading(10));
             ASSERT_EQ(DmCore->recentSessionIdGet(false), -1);
             // Counted before the prompt, so that the session made from the dialog shows as the
             // one added.
             const int64_t sessions = count("sessions");
             // Both dialogs are answered OK.
             testutil::DlgResponder responder(TDlgBase::mrOk);
             m->saveWithPrompt();
             guiDrain();
             // Two dialogs, the session dialog first, followed by the save dialog for the session
             // just made.
             ASSERT_EQ(responder.entries.size(), 2u);
             EXPECT_EQ(responder.entries[0].className, "TDlgSessionEdit");
             EXPECT_EQ(responder.entries[1].className, "TDlgNodeDataSave");
             EXPECT_EQ(count("sessions"), sessions + 1);
             const int64_t made = DmCore->recentSessionIdGet(false);
             ASSERT_NE(made, -1);
             ASSERT_EQ(m->closes.size(), 1u);
             // The close handler received the new session's id as payload.
             EXPECT_EQ(m->closes[0].second, made);
             // Now that a recent session exists, only the save dialog appears and no session is
             // added.
             m->saveWithPrompt();
             guiDrain();
             ASSERT_EQ(responder.entries.size(), 3u);
             EXPECT_EQ(responder.entries[2].className, "TDlgNodeDataSave");
             ASSERT_EQ(m->closes.size(), 2u);
             EXPECT_EQ(m->closes[1].second, made);
             EXPECT_EQ(count("sessions"), sessions + 1);
             // Each save answered OK added one id, two in all.
             EXPECT_EQ(m->savedIds.size(), 2u);
         }},
        {"TDmNodeDataGui::savePrompt: the reading shown now; the save dialog \"Data node tags:\" "
         "with the module's tags of its data table, cached updates on (pending edits cancelled), "
         "the session as payload; closing calls onDataSaveUserPromptClose",
         [&] {
             const auto [m, session] = meterReadyToSave("w2", 10);
             ASSERT_NE(m, nullptr);
             // The rows as they stand before the pending edit below.
             const std::string before = tagsOf(m->tblTags_);
             // Cached updates are switched on and an edit is posted into the cache, which
             // savePrompt must cancel before the dialog shows.
             m->tblTags_->SetCachedUpdates(true);
             tagValueSet(m->tblTags_, "hub_id", "pending");
             testutil::DlgResponder responder;
             responder.answerSet("TDlgNodeDataSave", TDlgBase::mrOk, [&](TDlgBase& d) {
                 auto& dlg = static_cast<TDlgNodeDataSave&>(d);
                 EXPECT_EQ(dlg.gbxTags_->title(), "Data node tags:");
                 EXPECT_EQ(dlg.tagsEditor_->dtableGet(), "illuminance");
                 EXPECT_EQ(tagsOf(dlg.tagsEditor_->tblTags_), before);
                 EXPECT_TRUE(m->tblTags_->CachedUpdates());
                 EXPECT_EQ(tagsOf(m->tblTags_), before);
                 EXPECT_EQ(dlg.payloadGet().asInt64(), session);
                 // Changing the reading while the dialog is open shows whether the save uses the
                 // reading taken when the prompt opened.
                 m->live_->objectSet(reading(20));  // a newer reading arrives meanwhile
             });
             m->savePrompt(session);
             guiDrain();
             ASSERT_EQ(m->closes.size(), 1u);
             // Closed once, with OK, and with the session as payload.
             EXPECT_EQ(m->closes[0], std::make_pair(int(TDlgBase::mrOk), session));
             ASSERT_EQ(m->savedIds.size(), 1u);
             // e is 10, the reading at prompt time, and not the 20 set while the dialog was open.
             EXPECT_EQ(savedGet("e", m->savedIds[0]).asDouble(), 10.0);
         }},
        {"TDmNodeDataGui::savePrompt after a change of language: the dialog made before it asks "
         "in the new language",
         [&] {
             const auto [m, session] = meterReadyToSave("w2l", 10);
             ASSERT_NE(m, nullptr);
             KyI18nManager* mgr = DmCore->i18nMgrGet();
             // The search path and locale are kept so they can be restored afterwards.
             const KyString path = mgr->translationSearchPathGet();
             const QLocale saved = KyLocale::locale();
             // Each dialog is cancelled, so nothing is saved.
             testutil::DlgResponder responder(TDlgBase::mrCancel);
             m->savePrompt(session);
             guiDrain();
             // Translations are looked for in the program's locale folder before switching to
             // ru_RU.
             mgr->translationSearchPathSet(QCoreApplication::applicationDirPath() + "/locale/");
             mgr->currentLocaleSet("ru_RU");
             m->savePrompt(session);
             guiDrain();
             // Restored before the assertions, so a failure cannot leave later rows in another
             // language.
             mgr->currentLocaleSet("");
             mgr->translationSearchPathSet(path);
             KyLocale::localeSet(saved);
             ASSERT_EQ(responder.entries.size(), 2u);
             EXPECT_EQ(responder.entries[0].caption, "Save data");
             // The second prompt, on the dialog made for the first, shows its caption in Russian.
             EXPECT_EQ(responder.entries[1].caption.qt(), QString("Сохранить данные"));
         }},
        {"TDmNodeDataGui::onDataSaveUserPromptClose: OK commits the tag edits, saves into the "
         "payload's session and clears pendingDataObject; else the edits are cancelled; cached "
         "updates off in both",
         [&] {
             const auto [m, session] = meterReadyToSave("w3", 30);
             ASSERT_NE(m, nullptr);
             const std::string before = tagsOf(m->tblTags_);
             // A meter made this way has appliance_id set and hub_id empty, in that row order.
             ASSERT_EQ(before, "appliance_id=ess-w3;hub_id=;");
             struct Case {
                 int result;
                 const char* tags;
             };
             // The dialog edits hub_id in both cases: Cancel leaves it empty, and OK commits "hub
             // 3".
             for (const Case& c : {Case{TDlgBase::mrCancel, "appliance_id=ess-w3;hub_id=;"},
                                   Case{TDlgBase::mrOk, "appliance_id=ess-w3;hub_id=hub 3;"}}) {
                 SCOPED_TRACE(c.result);
                 testutil::DlgResponder responder;
                 // The answer edits hub_id in the dialog's tags editor, then returns the case's
                 // result.
                 responder.answerSet("TDlgNodeDataSave", c.result, [](TDlgBase& d) {
                     tagValueSet(static_cast<TDlgNodeDataSave&>(d).tagsEditor_->tblTags_, "hub_id",
                                 "hub 3");
                 });
                 const size_t saves = m->savedIds.size();
                 m->savePrompt(session);
                 guiDrain();
                 const bool ok = c.result == TDlgBase::mrOk;
                 // A saved record is added only on OK.
                 ASSERT_EQ(m->savedIds.size(), saves + (ok ? 1 : 0));
                 if (ok) {
                     // The record saved on OK belongs to the payload's session.
                     EXPECT_EQ(savedGet("session_id", m->savedIds.back()).asInt64(), session);
                 }
                 EXPECT_EQ(tagsOf(m->tblTags_), c.tags);
                 // Either result leaves cached updates off and nothing waiting to be saved.
                 EXPECT_FALSE(m->tblTags_->CachedUpdates());
                 EXPECT_TRUE(m->objectToSaveGet().isEmpty());
             }
         }},
        {"TDlgNodeDataSave::create: the owner's dialog, found or made, its tags editor on that "
         "data table; a caller's caption stays",
         [&] {
             TComponent a, b;
             // The first call for owner a makes the dialog, with its editor on the illuminance
             // table.
             TDlgNodeDataSave* dlg = TDlgNodeDataSave::create(&a, "illuminance");
             ASSERT_NE(dlg, nullptr);
             EXPECT_EQ(dlg->ownerGet(), &a);
             EXPECT_EQ(dlg->tagsEditor_->dtableGet(), "illuminance");
             dlg->captionSet("Edit Tags for data record");
             // A second call for the same owner returns the same dialog, with its editor moved to
             // magnetic and the caption set above kept.
             EXPECT_EQ(TDlgNodeDataSave::create(&a, "magnetic"), dlg);
             EXPECT_EQ(dlg->tagsEditor_->dtableGet(), "magnetic");
             EXPECT_EQ(dlg->captionGet(), "Edit Tags for data record");
             // A different owner gets a dialog of its own.
             TDlgNodeDataSave* other = TDlgNodeDataSave::create(&b, "illuminance");
             EXPECT_NE(other, dlg);
             EXPECT_EQ(other->ownerGet(), &b);
         }},
        {"TDmHyperModuleGui::edit: the hyper-module dialog; its parameters page holds the type's "
         "pane, which moduleToControls fills and controlsToModule reads back on OK",
         [&] {
             guiGet();
             // A module type whose creator makes the test GUI module, with the test pane
             // registered as its configuration pane.
             KyHyperModuleFactory::moduleRegister("SvcEdited", [](const KyString& name) {
                 return static_cast<TDmHyperModule*>(new TstHyperModuleGui("SvcEdited", name));
             });
             KyHyperModuleViewFactory::instanceGet()->configRegister("SvcEdited",
                                                                     &TstConfigPane::create);
             auto* hm =
                 dynamic_cast<TstHyperModuleGui*>(KyHyperModuleFactory::create("SvcEdited", "e"));
             ASSERT_NE(hm, nullptr);
             // Added to the core and delivered before editing.
             DmCore->hmAdd(hm);
             guiDrain();
             // The value that moduleToControls is expected to show in the pane.
             hm->paneValue = "before";
             QString shown;
             bool onParamsPage = false;
             testutil::DlgResponder responder;
             // The answer records where the pane sits and what it shows, then types "after" before
             // returning OK.
             responder.answerSet("TDlgHyperModuleEdit", TDlgBase::mrOk, [&](TDlgBase& d) {
                 auto& dlg = static_cast<TDlgHyperModuleEdit&>(d);
                 auto* pane = dynamic_cast<TstConfigPane*>(dlg.paneGet());
                 ASSERT_NE(pane, nullptr);
                 // The pane must lie inside the parameters page.
                 onParamsPage = dlg.tabParams_->isAncestorOf(pane);
                 shown = pane->ed_->text();
                 pane->ed_->setText("after");
             });
             hm->edit();
             guiDrain();
             ASSERT_EQ(responder.entries.size(), 1u);
             EXPECT_EQ(responder.entries[0].className, "TDlgHyperModuleEdit");
             EXPECT_TRUE(onParamsPage);
             EXPECT_EQ(shown, "before");
             // On OK, controlsToModule wrote the pane's text back into the module.
             EXPECT_EQ(hm->paneValue, "after");
         }},
        {"TFmeHyperModuleConfigPane::i18nInit: the texts bound to the core's translations; a "
         "language change calls onI18nStringsUpdate",
         [&] {
             TComponent owner;
             auto* pane = new SvcI18nPane(&owner);
             // i18nInit may itself call the update, so the baseline count is taken after it.
             pane->i18nInit();
             const int bound = pane->updates;
             const QLocale saved = KyLocale::locale();
             KyI18nManager* mgr = DmCore->i18nMgrGet();
             // A locale change calls the update once, and so does the return to the default with
             // "".
             mgr->currentLocaleSet("de_DE");
             EXPECT_EQ(pane->updates, bound + 1);
             mgr->currentLocaleSet("");
             EXPECT_EQ(pane->updates, bound + 2);
             // The locale object is restored as well.
             KyLocale::localeSet(saved);
         }},
        {"TFmeModuleViewBase::countGet: constructors count up, destructors down",
         [&] {
             // The count is compared relative to this value, since views from earlier rows may
             // still exist.
             const int before = TFmeModuleViewBase::countGet();
             {
                 TComponent owner;
                 new SvcFullView(&owner);
                 new SvcHmView(&owner);
                 // Both kinds count: a node-data view and a hyper-module view.
                 EXPECT_EQ(TFmeModuleViewBase::countGet(), before + 2);
             }
             // owner is destroyed at the closing brace, and both views go with it.
             EXPECT_EQ(TFmeModuleViewBase::countGet(), before);
         }},
        {"TFmeModuleViewPane::cmdShortCutsInit: once, for a non-empty list: a bar styled "
         "\"modulecmdbarstyle\" with a 24 by 24 button per listed action, with its image",
         [&] {
             TComponent owner;
             SvcFullView* v = meterViewMake(owner, "w4");
             ASSERT_NE(v, nullptr);
             // The pictures of the two actions, as a plug-in's view sets them.
             for (KyAction* a : {v->actDataView_, v->actDataLink_})
                 a->imageIndexSet(
                     KyUtilities::imageIndexFindByName(v->acts_->imagesGet(), a->nameGet()));
             // An empty list makes no bar.
             v->cmdShortCutsInit("");
             EXPECT_EQ(v->cmdBarGet(), nullptr);
             // Three names, one of which is no action: the bar gets two buttons, in list order.
             v->cmdShortCutsInit("actDataView_;nosuch;actDataLink_");
             QWidget* bar = v->cmdBarGet();
             ASSERT_NE(bar, nullptr);
             EXPECT_EQ(KyControl::styleLookupGet(bar), "modulecmdbarstyle");
             const auto buttons = bar->findChildren<QToolButton*>();
             ASSERT_EQ(buttons.size(), 2);
             const QAction* actions[] = {v->actDataView_, v->actDataLink_};
             for (int i = 0; i < 2; ++i) {
                 // Each button is 24 by 24, carries its action, and has a non-null icon from the
                 // image set above.
                 EXPECT_EQ(buttons[i]->size(), QSize(24, 24));
                 EXPECT_EQ(buttons[i]->defaultAction(), actions[i]);
                 EXPECT_FALSE(buttons[i]->icon().isNull());
             }
             // A second call with a non-empty list keeps the existing bar and its two buttons.
             v->cmdShortCutsInit("actModuleRemove_");
             EXPECT_EQ(v->cmdBarGet(), bar);
             EXPECT_EQ(bar->findChildren<QToolButton*>().size(), 2);
         }},
        {"TFmeNodeDataView: null until bound; onNodeDataStateChange 0, 1, 2: the state image, "
         "the prompt at 0, gone at 2; responses 8 and 9 the link image, 10 the state, 6 "
         "release; \"View\" calls dataView()",
         [&] {
             TComponent owner;
             auto* unbound = new SvcFullView(&owner);
             // A view made directly has no module until bound, and its extra part is hidden.
             EXPECT_EQ(unbound->nodeDataGet(), nullptr);
             EXPECT_TRUE(unbound->layExtra_->isHidden());
             // The module is offline, so the view made for it starts with the no-data prompt
             // shown.
             SvcNodeDataGui* m = meterAdd("w5", TDmNodeData::stateOffline);
             ASSERT_NE(m, nullptr);
             QPointer<SvcFullView> v =
                 viewMake<SvcFullView>(owner, "w5", KyNodeDataViewFlavour::flavourFull);
             ASSERT_FALSE(v.isNull());
             EXPECT_EQ(v->nodeDataGet(), m);
             EXPECT_EQ(v->idGet(), "w5");
             EXPECT_FALSE(v->txtNoDataPrompt_->isHidden());
             struct Case {
                 bool posted;  // by the module's response, else a plug-in's override calling it
                 uint32_t state;
                 const char* image;
                 bool prompt;
             };
             // The first three cases call the handler directly, and the last two arrive as the
             // module's online-state response. Traced: 2 hides the prompt, 1 after 2 keeps it
             // hidden, 0 shows it, 1 after 0 keeps it shown, and 2 hides it again.
             const Case cases[] = {{false, 2, "stateConnected", false},
                                   {false, 1, "stateConnectionStalled", false},
                                   {false, 0, "stateNotConnected", true},
                                   {true, 1, "stateConnectionStalled", true},
                                   {true, 2, "stateConnected", false}};
             for (const Case& c : cases) {
                 SCOPED_TRACE(c.image);
                 if (c.posted) {
                     KyVariant state(c.state);
                     m->dmResponsePost(FromDmNodeData::fromDmNodeDataOnlineState, state);
                     guiDrain();
                 } else {
                     v->onNodeDataStateChange(c.state);
                 }
                 EXPECT_EQ(imageOf(v->imgOnlineState_), c.image);
                 // The content is hidden exactly while the prompt shows.
                 EXPECT_EQ(!v->txtNoDataPrompt_->isHidden(), c.prompt);
                 EXPECT_EQ(v->layContents_->isHidden(), c.prompt);
             }
             using Link = std::pair<uint32_t, const char*>;
             // Linked puts the linked image on the handle; unlinked leaves no image.
             for (auto [id, image] : {Link{FromDmNodeData::fromDmNodeDataHyperLinked, "linked"},
                                      Link{FromDmNodeData::fromDmNodeDataHyperUnlinked, ""}}) {
                 KyVariant none;
                 m->dmResponsePost(id, none);
                 guiDrain();
                 EXPECT_EQ(imageOf(v->handle_), image) << id;
             }
             // The action list is updated so that the View action is enabled before it is
             // triggered.
             KyUtilities::actionListUpdate(v->acts_);
             ASSERT_TRUE(v->actDataView_->isEnabled());
             // Triggering View calls the module's dataView override once.
             v->actDataView_->trigger();
             EXPECT_EQ(m->dataViews, 1);
             const int views = TFmeModuleViewBase::countGet();
             KyVariant none;
             // The destroyed response deletes the view, so the QPointer turns null and the count
             // drops by one.
             m->dmResponsePost(FromDmNodeData::fromDmNodeDataDestroyed, none);
             guiDrain();
             EXPECT_TRUE(v.isNull());
             EXPECT_EQ(TFmeModuleViewBase::countGet(), views - 1);
         }},
        {"TFmeNodeDataView::dmRequestPost: forwarded to the bound module (toDmNodeData, node id "
         "first); nothing unbound",
         [&] {
             TComponent owner;
             SvcFullView* v = meterViewMake(owner, "w6");
             ASSERT_NE(v, nullptr);
             EventRecorder rec(ToDmNodeData::category);
             KyVariant params = KyVariant::collection({7u});
             v->dmRequestPost(ToDmNodeData::toDmNodeDataOpmodeSet, params);
             guiDrain();
             ASSERT_EQ(rec.entries.size(), 1u);
             EXPECT_EQ(rec.entries[0].id, uint32_t(ToDmNodeData::toDmNodeDataOpmodeSet));
             // The forwarded payload has the node id in front of the parameters: "w6", then 7.
             EXPECT_EQ(rec.entries[0].payload.count(), 2u);
             EXPECT_EQ(rec.entries[0].payload.item(0).asString(), "w6");
             EXPECT_EQ(rec.entries[0].payload.item(1).asUInt32(), 7u);
             // Once unbound, the same request posts nothing, so one entry remains.
             v->nodeDataSet(nullptr);
             KyVariant again = KyVariant::collection({7u});
             v->dmRequestPost(ToDmNodeData::toDmNodeDataOpmodeSet, again);
             guiDrain();
             EXPECT_EQ(rec.entries.size(), 1u);
         }},
        {"TFmeNodeDataView::noDataPromptShow: \"No data available\" in place of the content",
         [&] {
             SvcFullView v;
             v.noDataPromptShow(true);
             // The prompt's text is set and shown while the content is hidden; passing false
             // reverses both.
             EXPECT_EQ(v.txtNoDataPrompt_->text(), "No data available");
             EXPECT_FALSE(v.txtNoDataPrompt_->isHidden());
             EXPECT_TRUE(v.layContents_->isHidden());
             v.noDataPromptShow(false);
             EXPECT_TRUE(v.txtNoDataPrompt_->isHidden());
             EXPECT_FALSE(v.layContents_->isHidden());
         }},
        {"TFmeNodeDataViewMicro: null until bound; onNodeDataSet on every change; responses 10 "
         "the state image, 6 release",
         [&] {
             TComponent owner;
             EXPECT_EQ((new SvcMicroView(&owner))->nodeDataGet(), nullptr);
             SvcNodeDataGui* m = meterAdd("w7", TDmNodeData::stateOffline);
             ASSERT_NE(m, nullptr);
             QPointer<SvcMicroView> v =
                 viewMake<SvcMicroView>(owner, "w7", KyNodeDataViewFlavour::flavourMicro);
             ASSERT_FALSE(v.isNull());
             EXPECT_EQ(v->nodeDataGet(), m);
             // Binding at creation calls onNodeDataSet once.
             EXPECT_EQ(v->sets, 1);
             // The module is offline, so the view shows the not-connected image.
             EXPECT_EQ(imageOf(v->imgOnlineState_), "stateNotConnected");
             KyVariant state(uint32_t(TDmNodeData::stateOnline));
             // An online-state response carrying stateOnline switches the view to the connected
             // image.
             m->dmResponsePost(FromDmNodeData::fromDmNodeDataOnlineState, state);
             guiDrain();
             EXPECT_EQ(imageOf(v->imgOnlineState_), "stateConnected");
             const int views = TFmeModuleViewBase::countGet();
             KyVariant none;
             // The destroyed response deletes the micro view as well.
             m->dmResponsePost(FromDmNodeData::fromDmNodeDataDestroyed, none);
             guiDrain();
             EXPECT_TRUE(v.isNull());
             EXPECT_EQ(TFmeModuleViewBase::countGet(), views - 1);
         }},
        {"TFmeHyperModuleView: \"No modules linked\" while nothing is linked",
         [&] {
             // Registered again, and the module added only when missing, since an earlier row may
             // already have done both.
             KyHyperModuleFactory::moduleRegister("SvcViewed", &SvcViewHyperModule::create);
             KyHyperModuleViewFactory::instanceGet()->viewRegister("SvcViewed", &SvcHmView::create);
             if (!DmCore->hyperModuleGet("SvcViewed"))
                 DmCore->hmAdd(KyHyperModuleFactory::create("SvcViewed", ""));
             drain();
             TComponent owner;
             auto* v = dynamic_cast<SvcHmView*>(
                 KyHyperModuleViewFactory::instanceGet()->create(&owner, "SvcViewed"));
             ASSERT_NE(v, nullptr);
             // Drained a second time after the view is made, before the prompt is checked.
             drain();
             EXPECT_EQ(v->txtNoLinkedPrompt_->text(), "No modules linked");
             EXPECT_FALSE(v->txtNoLinkedPrompt_->isHidden());
             // While nothing is linked the prompt shows and the content is hidden.
             EXPECT_TRUE(v->layContents_->isHidden());
         }},
        {"TFmeWorkspaceView: mnu_ with \"mnuEdit_\", \"mnuActions_\", \"mnuView_\", tags 1 "
         "to 3 on its leaves; modView_",
         [&] {
             guiGet();
             TComponent owner;
             auto* v = new TFmeWorkspaceView(&owner);
             QStringList top;
             for (QAction* a : v->mnu_->actions()) top << a->objectName();
             // The top-level items in this order.
             EXPECT_EQ(top, (QStringList{"mnuEdit_", "mnuActions_", "mnuView_"}));
             // The tag of each leaf item, found by object name among the menu's children.
             const std::pair<const char*, int> tags[] = {{"mnuViewBranchesToggle_", 1},
                                                         {"mnuEditHypermodulesNew_", 2},
                                                         {"mnuEditBranchesNew_", 2},
                                                         {"mnuActionsBranchesActivateAll_", 3},
                                                         {"mnuActionsBranchesDeactivateAll_", 3}};
             for (auto [name, tag] : tags) {
                 auto* item = v->mnu_->findChild<KyMenuItem*>(name);
                 ASSERT_NE(item, nullptr) << name;
                 EXPECT_EQ(item->tagGet(), tag) << name;
             }
             // The modules view is made together with the workspace view.
             EXPECT_NE(v->modView_, nullptr);
         }},
        {"TFmeWorkspaceModulesView::settingsSave/settingsLoad: \"Tiles\" [id, rows, columns] in "
         "tile order; loading restores the order",
         [&] {
             guiGet();
             KyHyperModuleFactory::moduleRegister("SvcViewed", &SvcViewHyperModule::create);
             KyHyperModuleViewFactory::instanceGet()->viewRegister("SvcViewed", &SvcHmView::create);
             TComponent owner;
             auto* v = new TFmeWorkspaceView(&owner);
             // Two modules, whose tiles carry SvcViewed_p and SvcViewed_q.
             for (const char* name : {"p", "q"})
                 DmCore->hmAdd(KyHyperModuleFactory::create("SvcViewed", name));
             drain();
             TFmeWorkspaceModulesView* mods = v->modView_;
             KyTileListModel* model = mods->tileList_->modelGet();
             // Tiles are found by their data string, the type and the module name joined by "_".
             const int p = mods->tileFindByDataString("SvcViewed_p");
             const int q = mods->tileFindByDataString("SvcViewed_q");
             ASSERT_TRUE(p >= 0 && q >= 0);
             // q is moved to the front before saving, so the saved order differs from the order in
             // which the modules were added.
             model->tileMove(q, 0);
             QTemporaryDir dir;
             const KyString path = dir.filePath("viewsLayout.xml");
             auto out = KyStreamXml::create(path, KyStreamIntf::ModeWrite);
             mods->settingsSave(out);
             out->commit();
             auto in = KyStreamXml::create(path, KyStreamIntf::ModeRead);
             // Tiles holds one entry per tile, each with the data string, rows and columns; the
             // first is q, at 1 by 1.
             const KyVariant tiles = in->valueRead("Tiles");
             ASSERT_EQ(tiles.count(), size_t(model->countGet()));
             EXPECT_EQ(tiles.item(0).item(0).asString(), "SvcViewed_q");
             EXPECT_EQ(tiles.item(0).item(1).asUInt32(), 1u);
             EXPECT_EQ(tiles.item(0).item(2).asUInt32(), 1u);
             // The first tile is moved to the end, so loading has to put q back in front.
             model->tileMove(0, model->countGet() - 1);
             mods->settingsLoad(in);
             EXPECT_EQ(model->tileGet(0).dataString, "SvcViewed_q");
         }},
        {"TFmeWorkspaceModulesView::FrameResize (no sender, as on the main form's first show): "
         "the tile grid fitted to the view once the pump delivers",
         [&] {
             guiGet();
             QWidget window;
             // A shown window of 1000 by 800 gives the view a size to fit to.
             window.resize(1000, 800);
             window.show();
             auto mods = std::make_unique<TFmeWorkspaceModulesView>(nullptr, &window);
             mods->setGeometry(0, 0, 1000, 800);
             mods->show();
             guiDrain();
             KyTileListModel* model = mods->tileList_->modelGet();
             // The fit for that size must differ from 1 by 1 for the final check to mean anything.
             const QSize fit = mods->tileList_->fitGet();
             ASSERT_NE(fit, QSize(1, 1));
             // The grid is forced to a single column.
             model->gridSet(1, 1);
             // With no sender the fit is only queued, so the grid keeps 1 column until the pump
             // runs.
             mods->FrameResize();
             EXPECT_EQ(model->columnsGet(), 1) << "fitted only through the pump";
             guiDrain();
             // After the pump the grid matches the fit in both columns and rows.
             EXPECT_EQ(model->columnsGet(), fit.width());
             EXPECT_EQ(model->rowsGet(), fit.height());
         }},
    };
    // The rows run as in the core test, each drained after it.
    rowsRun(rows);
}
