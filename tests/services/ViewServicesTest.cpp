// What the main program, the plug-ins and the browsers rely on of the GUI
// core and the view factories, one row per service line, called as they call it.
#include <QApplication>
#include <QLabel>
#include <QTemporaryDir>

#include "ServicesFixture.h"
#include "core/events/TrovikEvents.h"
#include "core/workspace/KyHyperModuleFactory.h"
#include "core/workspace/KyNodeDataFactory.h"
#include "core/workspace/TDmHyperModule.h"
#include "coregui/views/KyHyperModuleViewFactory.h"
#include "coregui/views/KyNodeDataViewFactory.h"
#include "coregui/views/TDmCoreGui.h"
#include "coregui/views/TDmNodeDataGui.h"
#include "coregui/views/TFmeHyperModuleConfigPane.h"
#include "coregui/views/TFmeHyperModuleView.h"
#include "coregui/views/TFmeLabelledValueView.h"
#include "coregui/views/TFmeLabelledValueViewSimple.h"
#include "coregui/views/TFmeNodeDataView.h"
#include "coregui/views/TFmeNodeDataViewMicro.h"
#include "coregui/views/TFmePowerMeter.h"
#include "coregui/views/TFmeWorkspaceModulesView.h"
#include "coregui/views/TFmeWorkspaceView.h"
#include "kycore/KyPath.h"
#include "kycore/KyStreamXml.h"
#include "kycore_gui/KyControl.h"
#include "kycore_gui/KyImageList.h"
#include "kycore_gui/KyMenuItem.h"
#include "kycore_gui/KyPopupMenu.h"
#include "kycore_gui/KyUtilities.h"
#include "tests/common/DlgResponder.h"
#include "tests/common/GuiUtil.h"
#include "tests/core/CoreFakeNode.h"
#include "widgets/KyTileList.h"

using namespace servicestest;
using namespace TrovikEvents;

namespace {

class SvcFullView : public TFmeNodeDataView {
public:
    using TFmeNodeDataView::TFmeNodeDataView;
    static TFrame* create(TComponent* owner) { return new SvcFullView(owner); }
};
class SvcMicroView : public TFmeNodeDataViewMicro {
public:
    using TFmeNodeDataViewMicro::TFmeNodeDataViewMicro;
    static TFrame* create(TComponent* owner) { return new SvcMicroView(owner); }
};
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
class SvcPane : public TFmeHyperModuleConfigPane {
public:
    using TFmeHyperModuleConfigPane::TFmeHyperModuleConfigPane;
    static TFrame* create(TComponent* owner) { return new SvcPane(owner); }
    void controlsToModule(TDmHyperModule*) override {}
    void moduleToControls(TDmHyperModule*) override {}
};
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
    void SetUp() override {
        ServicesTest::SetUp();
        TDmCoreGui::modulesPathOverride(noModules.path());
    }
    void TearDown() override {
        delete DmCoreGui;
        TDmCoreGui::modulesPathOverride({});
        ServicesTest::TearDown();
    }
    TDmCoreGui* guiGet() { return DmCoreGui ? DmCoreGui : new TDmCoreGui(core.get()); }

    QTemporaryDir noModules;
};

}  // namespace

TEST_F(ViewServicesTest, EveryLineOfTheViewServices) {
    const std::vector<Row> rows = {
        {"DmCoreGui: the image lists hold the names the pages look up",
         [&] {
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
             EXPECT_GE(KyUtilities::imageIndexFindByName(gui->imgsBig_, "question"), 0);
             EXPECT_GT(gui->imgsMed_->countGet(), 0);
         }},
        {"TDmCoreGui(owner): sets DmCoreGui; ~TDmCoreGui clears it",
         [&] {
             TDmCoreGui* gui = guiGet();
             EXPECT_EQ(gui->ownerGet(), core.get());
             EXPECT_EQ(DmCoreGui, gui);
             delete gui;
             EXPECT_EQ(DmCoreGui, nullptr);
         }},
        {"TDmCoreGui(owner): loads the modules folder's plug-ins; ~TDmCoreGui unloads them",
         [&] {
             TDmCoreGui::modulesPathOverride(KyPath::stdAppPathGet() + "testdata/app/modules");
             TDmCoreGui* gui = guiGet();
             const KyStringArray loaded = gui->modulesManagerGet().modulesGet();
             ASSERT_EQ(loaded.size(), 1u);
             EXPECT_TRUE(loaded[0].endsWith("/appfix_plg.so"));
             const auto& types = KyHyperModuleFactory::knownTypesGet();
             EXPECT_NE(std::find(types.begin(), types.end(), "AppFix"), types.end());
             KyStringArray closed;
             KyCoreGuiModulesManager::closeHookSet([&](const KyString& p) { closed.push_back(p); });
             delete gui;
             KyCoreGuiModulesManager::closeHookSet({});
             EXPECT_EQ(closed, loaded);
             TDmCoreGui::modulesPathOverride(noModules.path());
         }},
        {"platformStyleLoad: the style of that name, usable before TDmCoreGui exists",
         [&] {
             ASSERT_EQ(DmCoreGui, nullptr);
             TDmCoreGui::platformStyleLoad("winTabletBlue");
             EXPECT_EQ(TDmCoreGui::platformStyleBaseName(), "winTabletBlue");
             EXPECT_FALSE(qApp->styleSheet().isEmpty());
             TDmCoreGui::platformStyleReset();
         }},
        {"sessionDelete: the prompt with the session's text; OK deletes, posts 1002",
         [&] {
             const int64_t older =
                 DmCore->sessionCreate("older", "", nullptr, false, "2026-01-02 03:04:05");
             DmCore->sessionCreate("recent", "", nullptr, false, "2026-02-03 04:05:06");
             EventRecorder rec(Workspace::category);
             testutil::DlgResponder responder(TDlgBase::mrOk);
             guiGet()->sessionDelete(older);
             ASSERT_TRUE(testutil::guiDrain(*core));
             ASSERT_EQ(responder.entries.size(), 1u);
             EXPECT_EQ(responder.entries[0].caption, "Delete session");
             EXPECT_EQ(responder.entries[0].message,
                       "Do you want to delete session '2026-01-02 03:04:05: older'? All session "
                       "data will be unrecoverably deleted as well.");
             EXPECT_EQ(rec.countOf(Workspace::category, Workspace::workspaceSessionDeleted), 1);
         }},
        {"KyNodeDataViewFactory: register or replace per type; create binds the view",
         [&] {
             auto* f = KyNodeDataViewFactory::instanceGet();
             f->registerView(KyVariant::collection({901u, 902u}), &SvcFullView::create, nullptr,
                             nullptr);
             f->registerView(901ul, &SvcFullView::create, &SvcMicroView::create, nullptr);
             KyEventDispatcher::eventPost(
                 WorkspaceNode::category, WorkspaceNode::workspaceNodeAdded,
                 WorkspaceNode::payload("ws", "B", "v1", coretest::nodeMake("v1", 901, 2)));
             drain();
             TComponent owner;
             TFrame* full = f->create(&owner, "v1", KyNodeDataViewFlavour::flavourFull);
             ASSERT_NE(dynamic_cast<SvcFullView*>(full), nullptr);
             EXPECT_EQ(static_cast<SvcFullView*>(full)->nodeDataGet(), DmCore->nodeDataGet("v1"));
             EXPECT_NE(dynamic_cast<SvcMicroView*>(
                           f->create(&owner, "v1", KyNodeDataViewFlavour::flavourMicro)),
                       nullptr);
             EXPECT_EQ(f->create(&owner, "v1", KyNodeDataViewFlavour::flavourReserved), nullptr);
             EXPECT_EQ(f->nodeGet(902)->creatorGet(KyNodeDataViewFlavour::flavourMicro), nullptr);
         }},
        {"KyHyperModuleViewFactory: view and pane register or replace per type",
         [&] {
             KyHyperModuleFactory::moduleRegister("SvcViewed", &SvcViewHyperModule::create);
             auto* f = KyHyperModuleViewFactory::instanceGet();
             f->viewRegister("SvcViewed", &SvcHmView::create);
             f->viewRegister("SvcViewed", &SvcHmView2::create);
             f->configRegister("SvcViewed", &SvcPane::create);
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
             v->nameSet("FmeSvcView");
             KyControl::tagStringSet(v->val_, "level");
             v->linksAutoCreate();
             KyReflectedClassPropertyLink* first = v->linkFind("level");
             ASSERT_NE(first, nullptr);
             KyControl::tagStringSet(v->lbl_, "level");
             v->checkCreateRttiLink(v->lbl_, "text");
             EXPECT_EQ(v->linksGet().size(), 1u);
             EXPECT_NE(v->linkFind("level"), first);  // replaced
             EXPECT_EQ(v->layoutPathGet(), TDmCore::settingsFolderGet() + "FmeSvcView.xml");
         }},
        {"TFmeLabelledValueView::linksAutoCreate: parts bound by their binding text "
         "(TagString), the style name binds nothing",
         [&] {
             TFmeLabelledValueView bound;
             KyControl::tagStringSet(bound.val_, "level");
             KyControl::tagStringSet(bound.unit_, "tAstrMulti[1]");
             bound.linksAutoCreate();
             EXPECT_NE(bound.linkFind("level"), nullptr);
             EXPECT_NE(bound.linkFind("tAstrMulti"), nullptr);
             EXPECT_FALSE(bound.extra_->isHidden());
             TFmeLabelledValueViewSimple styled;
             KyControl::styleNameSet(styled.val_, "level");
             styled.linksAutoCreate();
             EXPECT_TRUE(styled.linksGet().empty());
         }},
        {"TFmePowerMeter: the data class \"KyPowerStatus\" as its binding text; onlineSet",
         [&] {
             TFmePowerMeter meter;
             EXPECT_EQ(KyControl::tagStringGet(&meter), "KyPowerStatus");
             meter.onlineSet(true);
             EXPECT_TRUE(meter.onlineGet());
             meter.onlineSet(false);
             EXPECT_FALSE(meter.onlineGet());
             EXPECT_EQ(meter.levelTextGet(), "--");
         }},
        {"TDmNodeDataGui(owner, id, type, state, node): the \"menu\" and \"layout\" images "
         "in the module's small list",
         [&] {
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
        {"TFmeModuleViewBase::countGet: constructors count up, destructors down",
         [&] {
             const int before = TFmeModuleViewBase::countGet();
             {
                 TComponent owner;
                 new SvcFullView(&owner);
                 new SvcHmView(&owner);
                 EXPECT_EQ(TFmeModuleViewBase::countGet(), before + 2);
             }
             EXPECT_EQ(TFmeModuleViewBase::countGet(), before);
         }},
        {"TFmeNodeDataView::noDataPromptShow: \"No data available\" in place of the content",
         [&] {
             SvcFullView v;
             v.noDataPromptShow(true);
             EXPECT_EQ(v.txtNoDataPrompt_->text(), "No data available");
             EXPECT_FALSE(v.txtNoDataPrompt_->isHidden());
             EXPECT_TRUE(v.layContents_->isHidden());
             v.noDataPromptShow(false);
             EXPECT_TRUE(v.txtNoDataPrompt_->isHidden());
             EXPECT_FALSE(v.layContents_->isHidden());
         }},
        {"TFmeHyperModuleView: \"No modules linked\" while nothing is linked",
         [&] {
             KyHyperModuleFactory::moduleRegister("SvcViewed", &SvcViewHyperModule::create);
             KyHyperModuleViewFactory::instanceGet()->viewRegister("SvcViewed", &SvcHmView::create);
             if (!DmCore->hyperModuleGet("SvcViewed"))
                 DmCore->hmAdd(KyHyperModuleFactory::create("SvcViewed", ""));
             drain();
             TComponent owner;
             auto* v = dynamic_cast<SvcHmView*>(
                 KyHyperModuleViewFactory::instanceGet()->create(&owner, "SvcViewed"));
             ASSERT_NE(v, nullptr);
             drain();
             EXPECT_EQ(v->txtNoLinkedPrompt_->text(), "No modules linked");
             EXPECT_FALSE(v->txtNoLinkedPrompt_->isHidden());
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
             EXPECT_EQ(top, (QStringList{"mnuEdit_", "mnuActions_", "mnuView_"}));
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
             for (const char* name : {"p", "q"})
                 DmCore->hmAdd(KyHyperModuleFactory::create("SvcViewed", name));
             drain();
             TFmeWorkspaceModulesView* mods = v->modView_;
             KyTileListModel* model = mods->tileList_->modelGet();
             const int p = mods->tileFindByDataString("SvcViewed_p");
             const int q = mods->tileFindByDataString("SvcViewed_q");
             ASSERT_TRUE(p >= 0 && q >= 0);
             model->tileMove(q, 0);
             QTemporaryDir dir;
             const KyString path = dir.filePath("viewsLayout.xml");
             auto out = KyStreamXml::create(path, KyStreamIntf::ModeWrite);
             mods->settingsSave(out);
             out->commit();
             auto in = KyStreamXml::create(path, KyStreamIntf::ModeRead);
             const KyVariant tiles = in->valueRead("Tiles");
             ASSERT_EQ(tiles.count(), size_t(model->countGet()));
             EXPECT_EQ(tiles.item(0).item(0).asString(), "SvcViewed_q");
             EXPECT_EQ(tiles.item(0).item(1).asUInt32(), 1u);
             EXPECT_EQ(tiles.item(0).item(2).asUInt32(), 1u);
             model->tileMove(0, model->countGet() - 1);
             mods->settingsLoad(in);
             EXPECT_EQ(model->tileGet(0).dataString, "SvcViewed_q");
         }},
    };
    rowsRun(rows);
}
