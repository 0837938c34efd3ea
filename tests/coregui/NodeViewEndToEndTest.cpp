// End to end: a simulated RM-05-K on a branch becomes the test meter module;
// its full view (a test view registered for its type) follows it online,
// offline when the simulator unplugs it, and online again after a replug.
#include <gtest/gtest.h>

#include <QLabel>
#include <QScrollArea>

#include "coregui/shell/KyNodeDataViewFactory.h"
#include "coregui/views/TFmeNodeDataView.h"
#include "kycore_gui/KyGlyph.h"
#include "kycore_gui/KyImageList.h"
#include "tests/common/GuiUtil.h"
#include "tests/coregui/GuiSimFixture.h"

using namespace coreguitest;

namespace {

// A view whose creator counts how many views it has made, so the test can check that one view is
// made and then reused across the device going offline and online again.
class E2eView : public TFmeNodeDataView {
public:
    using TFmeNodeDataView::TFmeNodeDataView;
    static TFrame* create(TComponent* owner) {
        ++made;
        return new E2eView(owner);
    }
    // Reset by the test before the view is made; touched only from the GUI thread.
    static inline int made = 0;  // GUI thread only
};

class NodeViewEndToEndTest : public GuiSimTest {
protected:
    void SetUp() override {
        GuiSimTest::SetUp();
        // The creator is registered for the RM-05-K type before any branch exists, so the view
        // factory hands out E2eView for the meter module.
        KyNodeDataViewFactory::instanceGet()->registerView(kRm5kDevType, &E2eView::create, nullptr,
                                                           nullptr);
        sim.plugAll();
    }
    // The name of the image shown in the view's state glyph, or an empty string when the glyph has
    // no list or an index below 0.
    static KyString badgeOf(const TFmeNodeDataView* v) {
        const KyGlyph* g = v->imgOnlineState_;
        return g->imagesGet() && g->imageIndexGet() >= 0
                   ? g->imagesGet()->nameGet(g->imageIndexGet())
                   : KyString();
    }

    // Owner handed to the factory for the view frame.
    TComponent owner;
};

}  // namespace

TEST_F(NodeViewEndToEndTest, TheViewFollowsTheSimulatedMeterOfflineAndBack) {
    core->branchAdd("Meter", "", masterOn("meter"), true, true);
    // Waits until the branch scan has made exactly one module, the meter.
    ASSERT_TRUE(until([&] { return core->nodeDataRegistryGet().size() == 1; }));
    const KyString id = core->nodeDataRegistryGet().begin()->second->idGet();
    E2eView::made = 0;
    // A full-flavour view for the module id, held by a unique_ptr for the rest of the test.
    std::unique_ptr<TFrame> frame(KyNodeDataViewFactory::instanceGet()->create(
        &owner, id, KyNodeDataViewFlavour::flavourFull));
    auto* view = dynamic_cast<E2eView*>(frame.get());
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(until([&] { return badgeOf(view) == "stateConnected"; }))
        << badgeOf(view).toStdString();
    // While the device is online, the contents show and the no-data prompt is hidden.
    EXPECT_FALSE(view->layContents_->isHidden());
    EXPECT_TRUE(view->txtNoDataPrompt_->isHidden());

    // Unplugging in the simulator makes the view's badge turn to stateNotConnected and its no-data
    // prompt appear.
    ASSERT_EQ(sim.commandRun("unplug meter"), "ok");
    ASSERT_TRUE(until([&] { return badgeOf(view) == "stateNotConnected"; }))
        << badgeOf(view).toStdString();
    EXPECT_FALSE(view->txtNoDataPrompt_->isHidden());
    EXPECT_EQ(view->txtNoDataPrompt_->text(), "No data available");

    ASSERT_EQ(sim.commandRun("replug meter"), "ok");
    // After the replug the branches are turned off and on again, and the test waits until none is
    // active in between, so the meter is found anew.
    core->branchesDeactivateAll();
    ASSERT_TRUE(until([&] { return !core->hasActiveBranches(); }));
    core->branchesActivateAll();
    ASSERT_TRUE(until([&] { return badgeOf(view) == "stateConnected"; }))
        << badgeOf(view).toStdString();
    EXPECT_TRUE(view->txtNoDataPrompt_->isHidden());
    // The view is still bound to the module now registered under the same id.
    EXPECT_EQ(view->nodeDataGet(), core->nodeDataGet(id));
    // Made only once: the view lived through offline and online without being replaced.
    EXPECT_EQ(E2eView::made, 1);
}
