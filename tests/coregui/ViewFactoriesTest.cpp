/*
 * Checks the two view factories: how node-data view creators are registered and replaced, what a
 * created view comes with, when creation gives null, and how a view that fails to translate is
 * freed. The counting views record each construction, destruction and translation in the global
 * counts, which SetUp resets. SetUp then registers creators for two types and adds one fake node
 * for each of the three types. The owner component lets a test check that nothing was left
 * attached to it.
 */
#include <gtest/gtest.h>

#include "coregui/shell/KyHyperModuleViewFactory.h"
#include "coregui/shell/KyNodeDataViewFactory.h"
#include "coregui/shell/TFmeHyperModuleConfigPane.h"
#include "coregui/views/TFmeNodeDataView.h"
#include "tests/core/CoreDbFixture.h"
#include "tests/core/CoreFakeNode.h"

namespace {

// Views that count what happens to them.
struct Counts {
    // Views constructed; FailingView counts here too through its base constructor.
    int made = 0;
    // Views destroyed, so a test can tell whether a made view was freed.
    int freed = 0;
    // Only translations that reach the base i18nInit; FailingView throws before counting.
    int translated = 0;
};
// Shared by every test in this file, so SetUp must reset it before any view is made.
Counts counts;

class CountingView : public TFmeNodeDataView {
public:
    explicit CountingView(TComponent* owner) : TFmeNodeDataView(owner) { ++counts.made; }
    ~CountingView() override { ++counts.freed; }
    void i18nInit() override {
        ++counts.translated;
        TFmeNodeDataView::i18nInit();
    }
    static TFrame* create(TComponent* owner) { return new CountingView(owner); }
};

// Counts construction and destruction like its base, but throws from i18nInit, so the factory's
// error path can be watched.
class FailingView : public CountingView {
public:
    using CountingView::CountingView;
    void i18nInit() override { throw KyException("no texts"); }
    static TFrame* create(TComponent* owner) { return new FailingView(owner); }
};

// A creator that returns null; its address is also compared against a node's stored creators.
TFrame* nullCreate(TComponent*) {
    return nullptr;
}
// Makes a plain TFrame, which is not a node-data view and not counted.
TFrame* otherCreate(TComponent* owner) {
    return new TFrame(owner);
}

KyNodeDataViewFactory* views() {
    return KyNodeDataViewFactory::instanceGet();
}

constexpr unsigned long typeFull = 9100;     // a full view only
constexpr unsigned long typeFailing = 9101;  // its view fails to translate
constexpr unsigned long typeNoViews = 9102;  // registered by nobody

class ViewFactoriesTest : public coretest::CoreDbTest {
protected:
    void SetUp() override {
        CoreDbTest::SetUp();
        counts = {};
        // Full and reserved creators only; the micro creator, the second argument, is left null.
        views()->registerView(typeFull, &CountingView::create, nullptr, &CountingView::create);
        views()->registerView(typeFailing, &FailingView::create, nullptr, nullptr);
        // Each node gets module data in the core, including "n-none", whose type has no registered
        // views.
        for (auto [id, type] :
             {std::pair{"n-full", typeFull}, {"n-failing", typeFailing}, {"n-none", typeNoViews}})
            core->onDeviceAdded(id, coretest::nodeMake(id, type, 0));
    }
    TComponent owner;
};

}  // namespace

// 9203 sits outside the collection, so it must stay unregistered.
TEST(KyNodeDataViewFactory, ALaterRegistrationReplacesAllThreeCreators) {
    views()->registerView(9200ul, &otherCreate, &otherCreate, &otherCreate);
    views()->registerView(9200ul, &nullCreate, nullptr, nullptr);
    const auto* node = views()->nodeGet(9200);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->creatorGet(KyNodeDataViewFlavour::flavourFull), &nullCreate);
    EXPECT_EQ(node->creatorGet(KyNodeDataViewFlavour::flavourMicro), nullptr);
    EXPECT_EQ(node->creatorGet(KyNodeDataViewFlavour::flavourReserved), nullptr);
    // A flavour past the three named ones gives no creator.
    EXPECT_EQ(node->creatorGet(KyNodeDataViewFlavour(3)), nullptr);

    // A collection of types registers the same three creators under each one.
    views()->registerView(KyVariant::collection({9201u, 9202u}), &otherCreate, &nullCreate,
                          nullptr);
    for (unsigned long type : {9201ul, 9202ul}) {
        ASSERT_NE(views()->nodeGet(type), nullptr) << type;
        EXPECT_EQ(views()->nodeGet(type)->creatorGet(KyNodeDataViewFlavour::flavourMicro),
                  &nullCreate);
    }
    EXPECT_EQ(views()->nodeGet(9203), nullptr);
}

// The factory is expected to bind the view to the node's module data, name it after the safe id,
// and translate it exactly once.
TEST_F(ViewFactoriesTest, AFullViewComesBoundAndTranslatedNamedAfterItsNode) {
    TDmNodeData* nd = core->nodeDataGet("n-full");
    ASSERT_NE(nd, nullptr);
    std::unique_ptr<TFrame> frame(
        views()->create(&owner, "n-full", KyNodeDataViewFlavour::flavourFull));
    auto* view = dynamic_cast<CountingView*>(frame.get());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->nodeDataGet(), nd);
    EXPECT_EQ(view->objectName(), nd->idSafeGet().qt());
    EXPECT_EQ(view->ownerGet(), &owner);
    EXPECT_EQ(counts.translated, 1);
}

// Reserved views are returned as the creator made them: not bound to node data and not translated.
TEST_F(ViewFactoriesTest, TheReservedFlavourComesAsItsCreatorMadeIt) {
    std::unique_ptr<TFrame> frame(
        views()->create(&owner, "n-full", KyNodeDataViewFlavour::flavourReserved));
    auto* view = dynamic_cast<CountingView*>(frame.get());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->nodeDataGet(), nullptr);
    EXPECT_EQ(counts.translated, 0);
}

// A missing creator, a type with no views and an unknown id each give null before any view is
// constructed.
TEST_F(ViewFactoriesTest, NoCreatorNoModuleOrNoFrameGiveNullAndMakeNothing) {
    struct Case {
        const char* id;
        KyNodeDataViewFlavour flavour;
    } cases[] = {
        {"n-full", KyNodeDataViewFlavour::flavourMicro},  // no micro creator
        {"n-none", KyNodeDataViewFlavour::flavourFull},   // type nobody registered
        {"n-unknown", KyNodeDataViewFlavour::flavourFull},
    };
    for (const auto& c : cases)
        EXPECT_EQ(views()->create(&owner, c.id, c.flavour), nullptr) << c.id;
    EXPECT_EQ(counts.made, 0);

    // A view asked for after the module was closed (an event still queued).
    core->nodeDataClose("n-full");
    // The id is no longer in the core, so no view is made and the owner gets no child.
    EXPECT_EQ(views()->create(&owner, "n-full", KyNodeDataViewFlavour::flavourFull), nullptr);
    EXPECT_EQ(counts.made, 0);
    EXPECT_EQ(owner.ComponentCount(), 0);
}

// The factory is expected to delete the half-made view and then let the KyException pass on,
// leaving no child under the owner.
TEST_F(ViewFactoriesTest, AViewThatFailsToTranslateIsFreedBeforeTheErrorGoesOn) {
    EXPECT_THROW(views()->create(&owner, "n-failing", KyNodeDataViewFlavour::flavourFull),
                 KyException);
    EXPECT_EQ(counts.made, 1);
    EXPECT_EQ(counts.freed, 1);
    EXPECT_EQ(owner.ComponentCount(), 0);
}

// "ViewOnly" has a view creator but no config pane, and no module of that type exists in the core,
// so every call returns null.
TEST_F(ViewFactoriesTest, HyperModuleFramesNeedAKnownModuleAndARegisteredPane) {
    auto* hmViews = KyHyperModuleViewFactory::instanceGet();
    hmViews->viewRegister("ViewOnly", &otherCreate);
    EXPECT_EQ(hmViews->configPaneCreate(&owner, "ViewOnly"), nullptr);
    EXPECT_EQ(hmViews->configPaneCreate(&owner, "Unknown"), nullptr);
    EXPECT_EQ(hmViews->create(&owner, "ViewOnly"), nullptr);  // no such module in the core
    EXPECT_EQ(owner.ComponentCount(), 0);
}
