// End to end: a simulated RM-05-K on a branch becomes the test meter module;
// its full view (a test view registered for its type) follows it online,
// offline when the simulator unplugs it, and online again after a replug.
#include <gtest/gtest.h>

#include <QLabel>
#include <QScrollArea>

#include "coregui/views/KyNodeDataViewFactory.h"
#include "coregui/views/TDmCoreGui.h"
#include "coregui/views/TFmeNodeDataView.h"
#include "kycore_gui/KyGlyph.h"
#include "kycore_gui/KyImageList.h"
#include "tests/common/GuiUtil.h"
#include "tests/core/CoreSimFixture.h"
#include "tests/coregui/TstModulesGui.h"

using namespace coreguitest;

namespace {

constexpr int kFindMs = 15000;  // the worker's look at a line and the instrument's answers

class E2eView : public TFmeNodeDataView {
public:
    using TFmeNodeDataView::TFmeNodeDataView;
    static TFrame* create(TComponent* owner) {
        ++made;
        return new E2eView(owner);
    }
    static inline int made = 0;  // GUI thread only
};

class NodeViewEndToEndTest : public coretest::CoreSimTest {
protected:
    void SetUp() override {
        CoreSimTest::SetUp();
        TDmCoreGui::modulesPathOverride(noModules.path());
        gui = std::make_unique<TDmCoreGui>();
        tstTypesRegister();
        KyNodeDataViewFactory::instanceGet()->registerView(kRm5kDevType, &E2eView::create, nullptr,
                                                           nullptr);
        sim.plugAll();
    }
    void TearDown() override {
        core->branchesDeactivateAll();
        testutil::waitFor([&] { return !core->hasActiveBranches(); }, kFindMs);
        gui.reset();
        TDmCoreGui::modulesPathOverride({});
        CoreSimTest::TearDown();
    }
    static KyString badgeOf(const TFmeNodeDataView* v) {
        const KyGlyph* g = v->imgOnlineState_;
        return g->imagesGet() && g->imageIndexGet() >= 0
                   ? g->imagesGet()->nameGet(g->imageIndexGet())
                   : KyString();
    }
    bool until(const std::function<bool()>& cond) {
        return testutil::waitFor(
            [&] {
                testutil::guiDrain(*core);
                return cond();
            },
            kFindMs);
    }

    QTemporaryDir noModules;
    std::unique_ptr<TDmCoreGui> gui;
    TComponent owner;
};

}  // namespace

TEST_F(NodeViewEndToEndTest, TheViewFollowsTheSimulatedMeterOfflineAndBack) {
    core->branchAdd("Meter", "", masterOn("meter"), true, true);
    ASSERT_TRUE(until([&] { return core->nodeDataRegistryGet().size() == 1; }));
    const KyString id = core->nodeDataRegistryGet().begin()->second->idGet();
    E2eView::made = 0;
    std::unique_ptr<TFrame> frame(KyNodeDataViewFactory::instanceGet()->create(
        &owner, id, KyNodeDataViewFlavour::flavourFull));
    auto* view = dynamic_cast<E2eView*>(frame.get());
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(until([&] { return badgeOf(view) == "stateConnected"; }))
        << badgeOf(view).toStdString();
    EXPECT_FALSE(view->layContents_->isHidden());
    EXPECT_TRUE(view->txtNoDataPrompt_->isHidden());

    ASSERT_EQ(sim.commandRun("unplug meter"), "ok");
    ASSERT_TRUE(until([&] { return badgeOf(view) == "stateNotConnected"; }))
        << badgeOf(view).toStdString();
    EXPECT_FALSE(view->txtNoDataPrompt_->isHidden());
    EXPECT_EQ(view->txtNoDataPrompt_->text(), "No data available");

    ASSERT_EQ(sim.commandRun("replug meter"), "ok");
    core->branchesDeactivateAll();
    ASSERT_TRUE(until([&] { return !core->hasActiveBranches(); }));
    core->branchesActivateAll();
    ASSERT_TRUE(until([&] { return badgeOf(view) == "stateConnected"; }))
        << badgeOf(view).toStdString();
    EXPECT_TRUE(view->txtNoDataPrompt_->isHidden());
    EXPECT_EQ(view->nodeDataGet(), core->nodeDataGet(id));
    EXPECT_EQ(E2eView::made, 1);
}
