// What the main program, the plug-ins and the browsers rely on of the GUI
// core and the view factories, one row per service line, called as they call it.
#include <QApplication>
#include <QLabel>
#include <QTemporaryDir>

#include "ServicesFixture.h"
#include "core/events/TrovikEvents.h"
#include "core/workspace/KyHyperModuleFactory.h"
#include "core/workspace/TDmHyperModule.h"
#include "coregui/views/KyHyperModuleViewFactory.h"
#include "coregui/views/KyNodeDataViewFactory.h"
#include "coregui/views/TDmCoreGui.h"
#include "coregui/views/TFmeHyperModuleConfigPane.h"
#include "coregui/views/TFmeHyperModuleView.h"
#include "coregui/views/TFmeLabelledValueView.h"
#include "coregui/views/TFmeLabelledValueViewSimple.h"
#include "coregui/views/TFmeNodeDataView.h"
#include "coregui/views/TFmeNodeDataViewMicro.h"
#include "coregui/views/TFmePowerMeter.h"
#include "kycore/KyPath.h"
#include "kycore_gui/KyControl.h"
#include "kycore_gui/KyImageList.h"
#include "kycore_gui/KyUtilities.h"
#include "tests/common/DlgResponder.h"
#include "tests/common/GuiUtil.h"
#include "tests/core/CoreFakeNode.h"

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
    };
    rowsRun(rows);
}
