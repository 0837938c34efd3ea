// The workspace modules view over the test modules: tiles made and freed with
// the modules, fitting through the pump, modes, the linking and text filters,
// clicks, renames and the "Tiles" layout value.
#include <gtest/gtest.h>

#include <QDragEnterEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "coregui/shell/KyHyperModuleViewFactory.h"
#include "coregui/shell/KyNodeDataViewFactory.h"
#include "coregui/views/TFmeHyperModuleView.h"
#include "coregui/views/TFmeNodeDataView.h"
#include "coregui/views/TFmeWorkspaceModulesView.h"
#include "coregui/views/TFmeWorkspaceView.h"
#include "kycore/KyLocale.h"
#include "kycore/KyStreamXml.h"
#include "kycore_gui/KyAction.h"
#include "kycore_gui/KyActionList.h"
#include "tests/core/CoreFakeNode.h"
#include "tests/coregui/GuiCoreFixture.h"
#include "tests/coregui/ModuleViewTestUtil.h"
#include "widgets/KyTileList.h"

using namespace coreguitest;
using namespace TrovikEvents;
using Mode = TFmeModuleViewPane::Mode;

namespace mvtest {

// Nodes of this type get NodeModule data and a NodeTile view, so they show as tiles that "T"
// takes.
constexpr unsigned long kTileDevType = 91520;    // has views
// NodeModule data but no registered view, so no tile appears for these nodes.
constexpr unsigned long kNoTileDevType = 91521;  // has a module, no views
// Has a tile, but its module class is TstNodeDataGui, which neither hyper module type lists.
constexpr unsigned long kLonelyDevType = 91522;  // has views; no hyper module takes it

// Node tiles that span two columns, or the full width, when asked.
class NodeTile : public TFmeNodeDataView {
public:
    using TFmeNodeDataView::TFmeNodeDataView;
    static TFrame* create(TComponent* owner) { return new NodeTile(owner); }
    // Spans 2 and -1 are accepted here; any other width goes to the base check with doThrow passed
    // through.
    bool isSpanWsupported(long span, bool doThrow) const override {
        return span == 2 || span == -1 || TFmeNodeDataView::isSpanWsupported(span, doThrow);
    }
    // Only a height span of 2 is added to what the base allows.
    bool isSpanHsupported(long span, bool doThrow) const override {
        return span == 2 || TFmeNodeDataView::isSpanHsupported(span, doThrow);
    }
};
// One plain view class serves both hyper module types "T" and "V".
class HmTile : public TFmeHyperModuleView {
public:
    using TFmeHyperModuleView::TFmeHyperModuleView;
    static TFrame* create(TComponent* owner) { return new HmTile(owner); }
};
// A class of its own so that "T" can name it in its supported classes and tell it apart from the
// TstNodeDataGui of the lonely type.
class NodeModule : public TstNodeDataGui {
public:
    using TstNodeDataGui::TstNodeDataGui;
    static TDmNodeData* create(TComponent* owner, const KyString& id, unsigned long devType,
                               unsigned long state, const KyIntfPtr<KyReflectedClassIntf>& node) {
        return new NodeModule(owner, id, devType, state, node);
    }
};
// "T" takes the tile modules; "V" takes nothing.
class TakingHm : public TstHyperModuleGui {
public:
    // Only "T" lists "mvtest::NodeModule"; "V" lists a name no module class here has, so linking
    // never offers "V" as a target.
    TakingHm(const KyString& type, const KyString& name) : TstHyperModuleGui(type, name) {
        supportedClasses_ = {type == "T" ? "mvtest::NodeModule" : "Nothing"};
    }
};

// Registers on top of what GuiCoreTest::SetUp left in place, so it must run after that and before
// the view is made.
void typesRegister() {
    KyNodeDataFactory::registerDmNodeData(kTileDevType, &NodeModule::create);
    KyNodeDataFactory::registerDmNodeData(kNoTileDevType, &NodeModule::create);
    KyNodeDataFactory::registerDmNodeData(kLonelyDevType, &TstNodeDataGui::create);
    for (unsigned long t : {kTileDevType, kLonelyDevType})
        KyNodeDataViewFactory::instanceGet()->registerView(t, &NodeTile::create, nullptr, nullptr);
    for (const char* t : {"T", "V"})
        KyHyperModuleViewFactory::instanceGet()->viewRegister(t, &HmTile::create);
}

}  // namespace mvtest

namespace {
using namespace mvtest;

class WorkspaceModulesViewTest : public GuiCoreTest {
protected:
    // The window is shown before viewMake so the view is laid out in a visible window from the
    // start.
    void SetUp() override {
        GuiCoreTest::SetUp();
        typesRegister();
        window.resize(1000, 800);
        window.show();
        viewMake();
    }
    // Shown in a window of 1000 by 800: three columns, three rows.
    void viewMake() {
        // The old view is destroyed before the new one exists, so two modules views never share
        // the window.
        view.reset();
        view = std::make_unique<TFmeWorkspaceModulesView>(nullptr, &window);
        view->setGeometry(0, 0, 1000, 800);
        view->show();
        // Lets the new view handle queued events before a test looks at its tiles.
        drain();
    }
    // The view goes before the base fixture tears down, while the core it listens to still exists.
    void TearDown() override {
        view.reset();
        GuiCoreTest::TearDown();
    }
    // Drains after adding so the tile made for the new node is in the model on return; gives null
    // if the core made no module data.
    TDmNodeData* node(const KyString& id, unsigned long type = kTileDevType,
                      unsigned long state = TDmNodeData::stateOnline) {
        core->onDeviceAdded(id, coretest::nodeMake(id, type, state));
        drain();
        return core->nodeDataGet(id);
    }
    // The core takes the module; the raw pointer returned is only good until the module is
    // removed.
    TDmHyperModule* hm(const KyString& type, const KyString& name) {
        auto* m = new TakingHm(type, name);
        core->hmAdd(m);
        drain();
        return m;
    }
    KyTileListModel* model() { return view->tileList_->modelGet(); }
    // The data strings of the shown tiles, in tile order.
    std::string shown() {
        std::string s;
        for (int i = 0; i < model()->countGet(); ++i)
            if (model()->tileGet(i).shown) s += model()->tileGet(i).dataString.toStdString() + " ";
        return s;
    }
    // Like shown() but counts hidden tiles too, so the test can check tile order regardless of
    // filters.
    std::string all() {
        std::string s;
        for (int i = 0; i < model()->countGet(); ++i)
            s += model()->tileGet(i).dataString.toStdString() + " ";
        return s;
    }
    // An empty target is used to set the mode of the modules view as a whole; draining makes the
    // change visible on return.
    void modePost(const KyString& target, uint32_t mode) {
        KyEventDispatcher::eventPost(ModuleView::category, ModuleView::moduleViewModeSet,
                                     ModuleView::payload(target, mode));
        drain();
    }
    // A data string that names no tile goes through tileFindByDataString unchecked.
    TFmeModuleViewPane* tileView(const KyString& dataString) {
        return view->tileViewGet(view->tileFindByDataString(dataString));
    }

    QWidget window;
    std::unique_ptr<TFmeWorkspaceModulesView> view;
};

}  // namespace

// Spaces become underscores in data strings: node "N 1" gives "N_1" and hyper module id "T-a b"
// gives "T_a_b". "quiet" has no view type, so it adds no tile. The QPointers go null when a
// removed module's view is freed, and the live view count returns to its starting value.
TEST_F(WorkspaceModulesViewTest, TilesComeAndGoWithTheModules) {
    const int before = TFmeModuleViewBase::countGet();
    node("N 1");
    node("quiet", kNoTileDevType);
    hm("T", "a b");
    EXPECT_EQ(all(), "N_1 T_a_b ");
    QPointer<TFmeModuleViewPane> nodeView = tileView("N_1");
    QPointer<TFmeModuleViewPane> hmView = tileView("T_a_b");
    ASSERT_TRUE(nodeView && hmView);
    EXPECT_EQ(nodeView->parentWidget(), view->tileList_->hostGet(0));
    EXPECT_TRUE(nodeView->isVisibleTo(view.get()));
    EXPECT_EQ(TFmeModuleViewBase::countGet(), before + 2);

    core->onDeviceRemoved("N 1");
    drain();
    EXPECT_EQ(all(), "T_a_b ");
    EXPECT_TRUE(nodeView.isNull());
    core->hmRemove(core->hyperModuleGet("T-a b"));
    drain();
    EXPECT_EQ(all(), "");
    EXPECT_TRUE(hmView.isNull());
    EXPECT_EQ(TFmeModuleViewBase::countGet(), before);
}

TEST_F(WorkspaceModulesViewTest, TheGridIsFittedWhenTheResizeComesBackThroughThePump) {
    for (const char* id : {"A", "B", "C"}) node(id);
    ASSERT_EQ(model()->columnsGet(), 3);
    // Marking C full width and pushing the span to tile 2 makes it span all three columns.
    auto* wide = static_cast<TFmeNodeDataView*>(tileView("C"));
    wide->isFullSpanWset(true);
    view->tileSpanUpdateFromView(2);
    EXPECT_EQ(model()->tileGet(2).columnSpan, 3);

    ModuleViewRecorder rec;
    // Handling the layout request directly must not refit the grid; columns change only once the
    // posted resize event has gone through the pump.
    view->resize(700, 800);
    QCoreApplication::sendPostedEvents(view.get(), QEvent::LayoutRequest);
    EXPECT_EQ(model()->columnsGet(), 3);
    KyEventDispatcher::process();  // the recorder's copy
    const auto resized = rec.of(ModuleView::moduleViewResized);
    ASSERT_FALSE(resized.empty());
    // The resize event is expected to carry a null payload.
    EXPECT_TRUE(resized[0].payload.isNull());
    drain();
    // After the pump the column count follows the tile list's fit, below three at 700 wide, and
    // the full-width tile follows it.
    EXPECT_EQ(model()->columnsGet(), view->tileList_->fitGet().width());
    EXPECT_LT(model()->columnsGet(), 3);
    // The full-width tile spans every column also after the list shrank.
    EXPECT_EQ(model()->tileGet(2).columnSpan, model()->columnsGet());

    // A resize that keeps both counts does not go back to the first page.
    view->resize(300, 300);
    drain();
    // Two resizes that give the same fit must keep page 1 rather than go back to the first page.
    model()->pageSet(1);
    view->resize(310, 310);
    drain();
    EXPECT_EQ(model()->pageGet(), 1);
}

TEST_F(WorkspaceModulesViewTest, TheLayoutIsSavedAndRestoredWithOrderAndSpans) {
    for (const char* id : {"A", "B", "C"}) node(id);
    hm("T", "a b");
    // A B C T_a_b becomes T_a_b A B C, then moving tile 2 to 1 gives T_a_b B A C.
    model()->tileMove(3, 0);
    model()->tileMove(2, 1);
    static_cast<TFmeNodeDataView*>(tileView("B"))->spanWset(2);
    view->tileSpanUpdateFromView(view->tileFindByDataString("B"));
    ASSERT_EQ(all(), "T_a_b B A C ");
    QTemporaryDir dir;
    const KyString path = dir.filePath("viewsLayout.xml");
    {
        auto s = KyStreamXml::create(path, KyStreamIntf::ModeWrite);
        view->settingsSave(s);
        s->commit();
    }
    auto read = KyStreamXml::create(path, KyStreamIntf::ModeRead);
    const KyVariant tiles = read->valueRead("Tiles");
    // One entry per tile as id, rows, columns; entry 1 is B with one row and two columns.
    ASSERT_EQ(tiles.count(), 4u);
    EXPECT_EQ(tiles.item(0).item(0).asString(), "T_a_b");
    EXPECT_EQ(tiles.item(1).item(1).asUInt32(), 1u);  // rows
    EXPECT_EQ(tiles.item(1).item(2).asUInt32(), 2u);  // columns

    // A fresh view; the same modules come again in another order, without "A".
    for (const char* id : {"A", "B", "C"}) core->onDeviceRemoved(id);
    core->hmRemove(core->hyperModuleGet("T-a b"));
    drain();
    viewMake();
    // Arrival order C D B; loading applies saved order T_a_b, B, C (A is absent) and puts D, never
    // saved, last.
    for (const char* id : {"C", "D", "B"}) node(id);
    hm("T", "a b");
    ASSERT_EQ(all(), "C D B T_a_b ");
    view->settingsLoad(read);
    EXPECT_EQ(all(), "T_a_b B C D ");
    // B's saved width reaches both the model and its view; the hyper module keeps one column.
    EXPECT_EQ(model()->tileGet(1).columnSpan, 2);
    EXPECT_EQ(tileView("B")->spanWget(), 2);
    EXPECT_EQ(model()->tileGet(0).columnSpan, 1);
}

TEST_F(WorkspaceModulesViewTest, TilesThatComeAfterTheLayoutWasReadTakeTheirSavedPlace) {
    // Saved: C two columns wide, the hyper module, A, B.
    QTemporaryDir dir;
    const KyString path = dir.filePath("viewsLayout.xml");
    {
        auto s = KyStreamXml::create(path, KyStreamIntf::ModeWrite);
        KyVariant tiles = KyVariant::collection();
        for (const auto& [id, columns] :
             {std::pair<const char*, uint32_t>{"C", 2}, {"T_a_b", 1}, {"A", 1}, {"B", 1}})
            tiles.append(KyVariant::collection({KyVariant(KyString(id)), 1u, columns}));
        s->valueWrite("Tiles", tiles);
        s->commit();
    }
    // The nodes answer after the layout was read, X (never saved) first.
    hm("T", "a b");
    node("X");
    // X and the hyper module exist when the layout is read: T_a_b takes its saved place and X,
    // never saved, comes after it.
    view->settingsLoad(KyStreamXml::create(path, KyStreamIntf::ModeRead));
    ASSERT_EQ(all(), "T_a_b X ");
    // A arrives later and slots in after T_a_b and before the unsaved X.
    node("A");
    EXPECT_EQ(all(), "T_a_b A X ");
    // C's saved place is first, and its two-column width is applied when it arrives.
    node("C");
    EXPECT_EQ(all(), "C T_a_b A X ");
    EXPECT_EQ(model()->tileGet(0).columnSpan, 2);
    EXPECT_EQ(tileView("C")->spanWget(), 2);

    // B never came: the next layout keeps its place.
    const KyString out = dir.filePath("out.xml");
    {
        auto s = KyStreamXml::create(out, KyStreamIntf::ModeWrite);
        view->settingsSave(s);
        s->commit();
    }
    const KyVariant saved = KyStreamXml::create(out, KyStreamIntf::ModeRead)->valueRead("Tiles");
    std::string ids;
    for (size_t i = 0; i < saved.count(); ++i)
        ids += saved.item(i).item(0).asString().toStdString() + " ";
    // B keeps its saved place between A and X even though it never came, and C keeps its width of
    // 2.
    EXPECT_EQ(ids, "C T_a_b A B X ");
    EXPECT_EQ(saved.item(0).item(2).asUInt32(), 2u);

    // An item places its tile once: a module that goes and comes again in
    // the same run comes last, as any new tile does.
    core->onDeviceRemoved("A");
    drain();
    // A's saved entry was already used on its first arrival, so this time it comes last.
    node("A");
    EXPECT_EQ(all(), "C T_a_b X A ");
}

// Typed text applies only after a pause, so shown() stays the same right after typing and the test
// waits up to 3000 ms. Matching ignores case: "xAbx" and "T_ab" match "ab". Layout mode (1) shows
// every tile, swaps the filter edit for the close button and starts reordering; normal mode
// applies the filter again.
TEST_F(WorkspaceModulesViewTest, TheTextFilterAppliesAfterItsPauseAndOnlyInNormalMode) {
    node("xAbx");
    node("yy");
    hm("T", "ab");
    const std::string everyone = "xAbx yy T_ab ";
    ASSERT_EQ(shown(), everyone);
    view->show();
    QTest::keyClicks(view->edTileFilter_, "ab");
    EXPECT_EQ(shown(), everyone);
    ASSERT_TRUE(testutil::waitFor([&] { return shown() != everyone; }, 3000));
    EXPECT_EQ(shown(), "xAbx T_ab ");
    EXPECT_EQ(view->filterTextGet(), "ab");

    modePost({}, ModuleView::modeLayout);
    EXPECT_EQ(view->modeGet(), 1u);
    EXPECT_EQ(shown(), everyone);
    EXPECT_TRUE(view->btnClose_->isVisible());
    EXPECT_FALSE(view->edTileFilter_->isVisible());
    EXPECT_TRUE(model()->isReordering());
    const int layouts = model()->layoutCountGet();
    // A second report of the mode in force changes nothing.
    view->onViewModeChanged("yy", 1);
    EXPECT_EQ(model()->layoutCountGet(), layouts);

    modePost({}, ModuleView::modeNormal);
    EXPECT_EQ(shown(), "xAbx T_ab ");
    EXPECT_FALSE(view->btnClose_->isVisible());
    EXPECT_TRUE(view->edTileFilter_->isVisible());
    EXPECT_FALSE(model()->isReordering());

    // The clear button empties the edit and shows all tiles at once, with no wait.
    QTest::mouseClick(view->btnTileFilterClear_, Qt::LeftButton);
    EXPECT_EQ(shown(), everyone);
    EXPECT_EQ(view->edTileFilter_->text(), "");
}

// Letters are compared upper-cased under the user's locale: in Turkish the
// capital of "i" is the dotted "İ", and the dotless "ı" goes with "I".
TEST_F(WorkspaceModulesViewTest, TheTextFilterUpperCasesUnderTheUserLocale) {
    // Every check below is an EXPECT, so the locale is always restored at the end.
    const QLocale saved = KyLocale::locale();
    KyLocale::localeSet(QLocale(QLocale::Turkish, QLocale::Turkey));
    node("İzmir");
    node("Ilgaz");
    // "i" upper-cases to "İ" in Turkish, so only "İzmir" matches; "ı" upper-cases to "I" and
    // matches "Ilgaz".
    view->filterSet("i");
    EXPECT_EQ(shown(), "İzmir ");
    view->filterSet("ı");
    EXPECT_EQ(shown(), "Ilgaz ");
    KyLocale::localeSet(saved);
}

TEST_F(WorkspaceModulesViewTest, LinkingShowsTheNodeAndItsTargetsOnly) {
    node("N");
    node("L", kLonelyDevType);
    TDmHyperModule* h1 = hm("T", "1");
    hm("V", "2");
    ModuleViewRecorder rec;
    // N's link action switches the view to linking (2) and shows only N and the hyper modules that
    // take its class: T_1, not V_2 or L.
    static_cast<TFmeNodeDataView*>(tileView("N"))->actDataLink_->execute();
    drain();
    EXPECT_EQ(view->modeGet(), 2u);
    EXPECT_EQ(shown(), "N T_1 ");
    bool h1Asked = false;
    for (const auto& e : rec.of(ModuleView::moduleViewModeSet))
        h1Asked |= ModuleView::viewIdOf(e.payload) == "T-1" &&
                   ModuleView::valueOf(e.payload) == ModuleView::modeLinking;
    EXPECT_TRUE(h1Asked);
    EXPECT_EQ(tileView("T_1")->viewModeGet(), Mode::modeLinking);
    EXPECT_EQ(tileView("V_2")->viewModeGet(), Mode::modeNormal);

    // The drop links; every tile is back in normal mode, all shown.
    auto* target = tileView("T_1");
    QMimeData data;
    // The payload is the node id, which the target uses to find which module to link.
    data.setData(TFmeNodeDataView::linkMimeType, "N");
    QDragEnterEvent enter(QPoint(10, 10), Qt::LinkAction, &data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(target, &enter);
    // The drop is only sent once the target accepted the drag enter for the link type.
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::LinkAction, &data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(target, &drop);
    drain();
    // The drop links N to h1, ends linking (mode 0), and every tile is normal and shown again.
    EXPECT_EQ(core->nodeDataGet("N")->hyperLinkGet(), h1);
    EXPECT_EQ(view->modeGet(), 0u);
    for (int i = 0; i < model()->countGet(); ++i)
        EXPECT_EQ(view->tileViewGet(i)->viewModeGet(), Mode::modeNormal) << i;
    EXPECT_EQ(shown(), "N L T_1 V_2 ");

    // A node no hyper module takes: only its own tile.
    static_cast<TFmeNodeDataView*>(tileView("L"))->actDataLink_->execute();
    drain();
    EXPECT_EQ(shown(), "L ");
    TFmeWorkspaceModulesView::layoutModeRequest(false);
    drain();
    EXPECT_EQ(shown(), "N L T_1 V_2 ");
}

TEST_F(WorkspaceModulesViewTest, AClickPostsTheTileStateItLeaves) {
    node("A");
    node("B");
    view->show();
    drain();
    ModuleViewRecorder rec;
    QWidget* canvas = view->tileList_->widget();
    // A point 200 pixels into the second tile's host, B, in canvas coordinates.
    const QPoint at = view->tileList_->hostGet(1)->geometry().topLeft() + QPoint(200, 200);
    for (int i = 0; i < 2; ++i) {
        QTest::mousePress(canvas, Qt::LeftButton, {}, at);
        QTest::mouseRelease(canvas, Qt::LeftButton, {}, at);
    }
    drain();
    const auto sets = rec.of(ModuleView::moduleViewStateSet);
    // Two clicks give exactly two state-set events for "B": value 1 after the first click, 0 after
    // the second.
    ASSERT_EQ(sets.size(), 2u);
    EXPECT_EQ(ModuleView::viewIdOf(sets[0].payload), "B");
    EXPECT_EQ(ModuleView::valueOf(sets[0].payload), 1u);
    EXPECT_EQ(ModuleView::valueOf(sets[1].payload), 0u);
}

TEST_F(WorkspaceModulesViewTest, ARenamedHyperModuleKeepsItsTile) {
    node("N");
    TDmHyperModule* h1 = hm("T", "1");
    // The rename changes the data string to "T_one" but keeps the same view, which the QPointer
    // then follows.
    h1->nameSet("one");
    drain();
    EXPECT_EQ(all(), "N T_one ");
    QPointer<TFmeModuleViewPane> v = tileView("T_one");
    ASSERT_TRUE(v);
    // Re-displayed after a filter: the tile still hosts its view.
    view->filterSet("zzz");
    // Hiding and showing again through the filter must return the view to the host of its own
    // tile.
    view->filterSet({});
    EXPECT_EQ(v->parentWidget(), view->tileList_->hostGet(view->tileFindByDataString("T_one")));
    // Still a link target.
    static_cast<TFmeNodeDataView*>(tileView("N"))->actDataLink_->execute();
    drain();
    EXPECT_EQ(shown(), "N T_one ");
    EXPECT_EQ(v->viewModeGet(), Mode::modeLinking);
    TFmeWorkspaceModulesView::layoutModeRequest(false);
    drain();
    // "Tiles" names the new id.
    QTemporaryDir dir;
    auto s = KyStreamXml::create(dir.filePath("l.xml"), KyStreamIntf::ModeWrite);
    view->settingsSave(s);
    // Entry 1 of the saved "Tiles" is the renamed hyper module, saved under its new data string.
    EXPECT_EQ(s->valueRead("Tiles").item(1).item(0).asString(), "T_one");
    core->hmRemove(h1);
    drain();
    EXPECT_EQ(all(), "N ");
    EXPECT_TRUE(v.isNull());
}

// "A.b" on add and "a-B" on rename are both expected to clash with "a b", while "c" does not. The
// failed rename keeps id "T-c", and the tiles stay the same. A module's own name in another case
// is accepted.
TEST_F(WorkspaceModulesViewTest, IdsThatShareASafeIdAreRefused) {
    hm("T", "a b");
    TDmHyperModule* other = hm("T", "c");
    auto* clash = new TakingHm("T", "A.b");
    EXPECT_THROW(core->hmAdd(clash), KyException);
    EXPECT_THROW(other->nameSet("a-B"), KyException);
    EXPECT_EQ(other->idGet(), "T-c");
    drain();
    EXPECT_EQ(all(), "T_a_b T_c ");
    // A module may take another case of its own name.
    other->nameSet("C");
    drain();
    EXPECT_EQ(all(), "T_a_b T_C ");
}

TEST_F(WorkspaceModulesViewTest, ScreensOfMixedSpansInNormalAndLayoutMode) {
    for (const char* id : {"RM-05-K #1", "RM-05-K #2", "RM-05-K #3"}) node(id);
    // An offline node still gets a tile, for five tiles in all with the hyper module.
    node("RM-05-K #4", kTileDevType, TDmNodeData::stateOffline);
    hm("T", "Logger");
    static_cast<TFmeNodeDataView*>(tileView("RM_05_K_#1"))->spanWset(2);
    static_cast<TFmeNodeDataView*>(tileView("RM_05_K_#3"))->spanHset(2);
    for (const char* id : {"RM_05_K_#1", "RM_05_K_#3"})
        view->tileSpanUpdateFromView(view->tileFindByDataString(id));
    ASSERT_EQ(model()->countGet(), 5);
    const QImage normal = testutil::screenshotSave(&window, "coregui", "modules_view_normal");
    EXPECT_GT(testutil::pixelsUnlikeCorner(normal), 2000);
    for (int i = 0; i < 5; ++i) EXPECT_NE(view->tileList_->hostGet(i), nullptr) << i;
    // Tiles measure 320 by 240 with 8 between them, so two columns give 648 wide and two rows 488
    // high.
    EXPECT_EQ(view->tileList_->hostGet(0)->width(), 2 * 320 + 8);
    EXPECT_EQ(view->tileList_->hostGet(2)->height(), 2 * 240 + 8);

    // Layout mode puts every tile into modeLayout, shows the width panel of tile 0 and changes the
    // screenshot.
    TFmeWorkspaceModulesView::layoutModeRequest(true);
    drain();
    EXPECT_TRUE(view->btnClose_->isVisible());
    EXPECT_FALSE(view->edTileFilter_->isVisible());
    for (int i = 0; i < 5; ++i) EXPECT_EQ(view->tileViewGet(i)->viewModeGet(), Mode::modeLayout);
    EXPECT_TRUE(view->tileViewGet(0)->pnlLayW_->isVisible());
    const QImage layout = testutil::screenshotSave(&window, "coregui", "modules_view_layout");
    EXPECT_NE(normal, layout);
    TFmeWorkspaceModulesView::layoutModeRequest(false);
    drain();
}

TEST_F(WorkspaceModulesViewTest, DoneOfTheWorkspaceViewBringsEveryTileBackToNormalMode) {
    // Only the workspace view's own modules view is left in the window.
    view.reset();
    auto* ws = new TFmeWorkspaceView(nullptr, &window);
    ws->setGeometry(0, 0, 1000, 800);
    ws->show();
    for (const char* id : {"A", "B"}) node(id);
    hm("T", "Logger");
    TFmeWorkspaceModulesView* mods = ws->modView_;
    ASSERT_EQ(mods->tileList_->modelGet()->countGet(), 3);
    // The close action is enabled only while tiles are in layout mode.
    const auto done = [&] {
        ws->acts_->update();
        return ws->actViewTileCtlsClose_->isEnabled();
    };
    EXPECT_FALSE(done()) << "normal mode";

    TFmeWorkspaceModulesView::layoutModeRequest(true);
    drain();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(mods->tileViewGet(i)->viewModeGet(), Mode::modeLayout);
    EXPECT_TRUE(done());
    ASSERT_TRUE(mods->btnClose_->isVisible());
    // The Done button is driven by the workspace view's close action, so clicking it returns every
    // tile and the modules view to normal mode.
    EXPECT_EQ(mods->btnClose_->defaultAction(), ws->actViewTileCtlsClose_);
    EXPECT_EQ(mods->btnClose_->text(), "Done");

    QTest::mouseClick(mods->btnClose_, Qt::LeftButton);
    drain();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(mods->tileViewGet(i)->viewModeGet(), Mode::modeNormal);
    EXPECT_EQ(mods->modeGet(), 0u);
    EXPECT_FALSE(done());
    EXPECT_FALSE(mods->btnClose_->isVisible());
    // The workspace view is deleted by the test, then drained so events left from its deletion are
    // handled.
    delete ws;
    drain();
}
