// End to end: two simulated instruments of a test type on one bus and a hyper
// module "T" get their tiles in the modules view; their order and spans
// survive a workspace save and load that rebuilds every module, and removing
// the branch removes the two node tiles.
#include <gtest/gtest.h>

#include "core/workspace/KyHyperModuleFactory.h"
#include "coregui/shell/KyHyperModuleViewFactory.h"
#include "coregui/shell/KyNodeDataViewFactory.h"
#include "coregui/views/TFmeHyperModuleView.h"
#include "coregui/views/TFmeNodeDataView.h"
#include "coregui/views/TFmeWorkspaceModulesView.h"
#include "kycore/KyStreamXml.h"
#include "tests/common/GuiUtil.h"
#include "tests/coregui/GuiSimFixture.h"
#include "widgets/KyTileList.h"

using namespace coreguitest;
using namespace TrovikEvents;

namespace {

// A type the core script knows and no plug-in here claims: both become test modules.
constexpr uint32_t kBusType = 5;

// Node tile that also accepts a column span of 2 and leaves every other span to the base rule; the
// test widens a node tile to 2 columns, so the override is what lets that span through.
class BusTile : public TFmeNodeDataView {
public:
    using TFmeNodeDataView::TFmeNodeDataView;
    static TFrame* create(TComponent* owner) { return new BusTile(owner); }
    bool isSpanWsupported(long span, bool doThrow) const override {
        return span == 2 || TFmeNodeDataView::isSpanWsupported(span, doThrow);
    }
};
// Tile registered for hyper modules of type "T"; it adds only the factory function the view
// factory needs.
class BusHmTile : public TFmeHyperModuleView {
public:
    using TFmeHyperModuleView::TFmeHyperModuleView;
    static TFrame* create(TComponent* owner) { return new BusHmTile(owner); }
};

class ModulesViewEndToEndTest : public GuiSimTest {
protected:
    // The module and view factories are registered before the two devices are added and plugged,
    // so they are already in place when the bus modules appear.
    void SetUp() override {
        GuiSimTest::SetUp();
        KyNodeDataFactory::registerDmNodeData(kBusType, &TstNodeDataGui::create);
        KyNodeDataViewFactory::instanceGet()->registerView(kBusType, &BusTile::create, nullptr,
                                                           nullptr);
        KyHyperModuleViewFactory::instanceGet()->viewRegister("T", &BusHmTile::create);
        sim.deviceAdd("bus", "generic", 5101, kBusType);
        sim.deviceAdd("bus", "generic", 5102, kBusType);
        sim.plugAll();
        window.resize(1000, 800);
        window.show();
        // The modules view is made after the window is sized and shown, and is held in a
        // unique_ptr so TearDown can release it before the base fixture tears down.
        view = std::make_unique<TFmeWorkspaceModulesView>(nullptr, &window);
        view->setGeometry(0, 0, 1000, 800);
        view->show();
    }
    // Branches are deactivated and awaited for up to kFindMs before the view is released, then the
    // base fixture runs.
    void TearDown() override {
        core->branchesDeactivateAll();
        testutil::waitFor([&] { return !core->hasActiveBranches(); }, kFindMs);
        view.reset();
        GuiSimTest::TearDown();
    }
    // Both helpers reach into the view's tile list; tiles() is the count that the polling
    // predicates below compare against.
    KyTileListModel* model() { return view->tileList_->modelGet(); }
    int tiles() { return model()->countGet(); }

    QWidget window;
    std::unique_ptr<TFmeWorkspaceModulesView> view;
};

}  // namespace

TEST_F(ModulesViewEndToEndTest, TilesSurviveAWorkspaceReloadInTheirOrderAndSpans) {
    // The failure message prints tiles, modules and branch activity, which separates a module that
    // never came from a tile that never came.
    core->branchAdd("Bus", "", masterOn("bus"), false, true);
    ASSERT_TRUE(until([&] { return tiles() == 2; }))
        << tiles() << " tiles, " << core->nodeDataRegistryGet().size() << " modules, active "
        << core->hasActiveBranches();
    core->hmAdd(KyHyperModuleFactory::create("T", ""));
    ASSERT_TRUE(until([&] { return tiles() == 3; }));

    // The hyper module first, the second node two columns wide.
    model()->tileMove(2, 0);
    const KyString wide = model()->tileGet(2).dataString;
    // The span is set on the tile's view and then copied into the model; the model is what
    // settingsSave writes.
    view->tileViewGet(2)->spanWset(2);
    view->tileSpanUpdateFromView(2);
    std::vector<KyString> order;
    for (int i = 0; i < tiles(); ++i) order.push_back(model()->tileGet(i).dataString);
    ASSERT_EQ(order[0], "T");
    QTemporaryDir dir;
    const KyString layout = dir.filePath("viewsLayout.xml");
    {
        // The layout goes to its own XML file; the scope releases the stream right after commit.
        auto s = KyStreamXml::create(layout, KyStreamIntf::ModeWrite);
        view->settingsSave(s);
        s->commit();
    }
    core->workspaceSave("");

    // The recorder exists before the load, so the workspaceLoaded event cannot be missed.
    coretest::EventRecorder loaded(Workspace::category);
    core->workspaceLoad("");
    // The reload rebuilds every module, so the wait needs both the event and three tiles again.
    ASSERT_TRUE(until([&] {
        return loaded.countOf(Workspace::category, Workspace::workspaceLoaded) > 0 && tiles() == 3;
    })) << tiles();
    // The saved layout is applied only after the rebuild; the order and span are then matched by
    // data string, not by tile index.
    view->settingsLoad(KyStreamXml::create(layout, KyStreamIntf::ModeRead));
    for (int i = 0; i < tiles(); ++i) EXPECT_EQ(model()->tileGet(i).dataString, order[size_t(i)]);
    EXPECT_EQ(model()->tileGet(view->tileFindByDataString(wide)).columnSpan, 2);

    // The branch is inactive before it is removed; afterwards only the "T" tile remains.
    core->branchesDeactivateAll();
    ASSERT_TRUE(until([&] { return !core->hasActiveBranches(); }));
    core->branchRemove("Bus");
    ASSERT_TRUE(until([&] { return tiles() == 1; })) << tiles();
    EXPECT_EQ(model()->tileGet(0).dataString, "T");
}
