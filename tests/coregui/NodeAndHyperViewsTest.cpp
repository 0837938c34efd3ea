// The node-data views (full and micro) and the hyper-module view over the
// test modules: states, links, actions, release with their modules, and the
// link drag driven by hand-made drag events (the offscreen platform's drag
// returns at once).
#include <gtest/gtest.h>

#include <QDragEnterEvent>
#include <QLabel>
#include <QMimeData>
#include <QScrollArea>
#include <QTest>

#include "coregui/views/TFmeHyperModuleView.h"
#include "coregui/views/TFmeNodeDataView.h"
#include "coregui/views/TFmeNodeDataViewMicro.h"
#include "kycore/TTimer.h"
#include "kycore_gui/KyAction.h"
#include "kycore_gui/KyActionList.h"
#include "kycore_gui/KyControl.h"
#include "kycore_gui/KyGlyph.h"
#include "kycore_gui/KyImageList.h"
#include "kycore_gui/KyPopupMenu.h"
#include "kycore_gui/KyUtilities.h"
#include "kycore_gui/TDlgUserPrompt.h"
#include "tests/core/CoreFakeNode.h"
#include "tests/coregui/GuiCoreFixture.h"
#include "tests/coregui/ModuleViewTestUtil.h"

using namespace coreguitest;
using namespace TrovikEvents;
using Mode = TFmeModuleViewPane::Mode;

namespace {

// Modules of this type get no image list, and LinkHm refuses to link them.
constexpr unsigned long kPlainDevType = 91501;  // no plug-in: a plain, non-GUI module

// The hyper-module type "T" that takes the test's GUI node modules only.
class LinkHm : public TstHyperModuleGui {
public:
    // Limits the supported classes to the GUI test node class, so a module of kPlainDevType is
    // refused in the drag tests.
    explicit LinkHm(const KyString& name) : TstHyperModuleGui("T", name) {
        supportedClasses_ = {"coreguitest::TstNodeDataGui"};
    }
};

// Counts onNodeDataSet calls in sets, so the tests can see whether a bind or an unbind actually
// ran.
class NodeView : public TFmeNodeDataView {
public:
    using TFmeNodeDataView::TFmeNodeDataView;
    void onNodeDataSet() override { ++sets; }
    int sets = 0;
};

class HmView : public TFmeHyperModuleView {
public:
    using TFmeHyperModuleView::TFmeHyperModuleView;
};

// The name of the image a glyph shows; empty for none.
KyString imageOf(const KyGlyph* g) {
    // Returns an empty string when the glyph has no image list or a negative index, so "" stands
    // for no image.
    const int i = g->imageIndexGet();
    return g->imagesGet() && i >= 0 ? g->imagesGet()->nameGet(i) : KyString();
}

class NodeAndHyperViewsTest : public GuiCoreTest {
protected:
    // Announces the device through the core, drains events, then returns the module the core holds
    // under that id.
    TDmNodeData* node(const KyString& id, unsigned long state,
                      unsigned long devType = kTstDevType) {
        core->onDeviceAdded(id, coretest::nodeMake(id, devType, state));
        drain();
        return core->nodeDataGet(id);
    }
    // Returns the same pointer it passed to hmAdd, so tests can link, rename and activate the
    // module directly.
    LinkHm* hm(const KyString& name) {
        auto* m = new LinkHm(name);
        core->hmAdd(m);
        drain();
        return m;
    }
    // Each view is parented to the fixture's owner component; the module is bound before i18nInit
    // runs.
    NodeView* nodeView(TDmNodeData* nd) {
        auto* v = new NodeView(&owner);
        v->nodeDataSet(nd);
        v->i18nInit();
        return v;
    }
    HmView* hmView(TDmHyperModule* m) {
        auto* v = new HmView(&owner);
        v->hyperModuleSet(m);
        v->i18nInit();
        return v;
    }
    // Posts the online state the way the module reports it and drains, so the view has reacted
    // before the next assertion.
    void statePost(const KyString& id, uint32_t state) {
        KyEventDispatcher::eventPost(FromDmNodeData::category,
                                     FromDmNodeData::fromDmNodeDataOnlineState,
                                     FromDmNodeData::payload(id, state));
        drain();
    }
    // An empty target is what the tests use to send every view back to normal mode.
    void modePost(const KyString& target, uint32_t mode) {
        KyEventDispatcher::eventPost(ModuleView::category, ModuleView::moduleViewModeSet,
                                     ModuleView::payload(target, mode));
        drain();
    }
    // Runs the action list's update pass before reading isEnabled, so the answer reflects the
    // current module state.
    static bool enabled(KyAction* a) {
        KyUtilities::actionListUpdate(a->listGet());
        return a->isEnabled();
    }
    // A drag of the link glyph that carries nodeId (none: no payload of ours).
    static std::unique_ptr<QMimeData> linkData(const KyString& nodeId) {
        // An empty id leaves the link MIME format out, standing in for a drag that carries none of
        // our data.
        auto d = std::make_unique<QMimeData>();
        if (!nodeId.isEmpty()) d->setData(TFmeNodeDataView::linkMimeType, nodeId.qt().toUtf8());
        return d;
    }
    // Sends the drag enter straight to the widget; it counts as accepted only if the widget also
    // chose LinkAction.
    static bool dragEnter(QWidget* target, const QMimeData* data) {
        QDragEnterEvent enter(QPoint(100, 100), Qt::LinkAction, data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(target, &enter);
        return enter.isAccepted() && enter.dropAction() == Qt::LinkAction;
    }
    static void dragLeave(QWidget* target) {
        QDragLeaveEvent leave;
        QCoreApplication::sendEvent(target, &leave);
    }
    static void drop(QWidget* target, const QMimeData* data) {
        QDropEvent ev(QPointF(100, 100), Qt::LinkAction, data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(target, &ev);
    }

    // Parent of every view the helpers create; views not deleted earlier go with it.
    TComponent owner;
};

}  // namespace

TEST_F(NodeAndHyperViewsTest, TheStateMovesTheBadgeAndThePrompt) {
    TDmNodeData* nd = node("n1", TDmNodeData::stateOffline);
    node("n2", TDmNodeData::stateOffline);
    NodeView* v = nodeView(nd);
    // The object name is the module's safe id, while the caption shows its own text, "ess-n1".
    EXPECT_EQ(v->objectName(), nd->idSafeGet().qt());
    EXPECT_EQ(v->txtId_->text(), "ess-n1");
    // State 0 shows the no-data prompt and hides the contents; 2 and 1 do the reverse, each with
    // its own badge. The last case returns to 0 to check that the prompt comes back.
    struct Case {
        uint32_t state;
        bool prompt;
        const char* badge;
    } cases[] = {{0, true, "stateNotConnected"},
                 {2, false, "stateConnected"},
                 {1, false, "stateConnectionStalled"},
                 {0, true, "stateNotConnected"}};
    for (const Case& c : cases) {
        statePost("n1", c.state);
        EXPECT_EQ(!v->txtNoDataPrompt_->isHidden(), c.prompt) << c.state;
        EXPECT_EQ(v->layContents_->isHidden(), c.prompt) << c.state;
        EXPECT_EQ(imageOf(v->imgOnlineState_), c.badge) << c.state;
    }
    // An unknown state and another node's report change nothing.
    statePost("n1", 7);
    statePost("n2", 2);
    EXPECT_FALSE(v->txtNoDataPrompt_->isHidden());
    EXPECT_EQ(imageOf(v->imgOnlineState_), "stateNotConnected");
}

TEST_F(NodeAndHyperViewsTest, AModuleThatIsNoGuiBaseGivesNoImages) {
    // A module of the plain type has no image list, so the badge index stays at -1; the prompt is
    // hidden because that node is online.
    NodeView* v = nodeView(node("plain", TDmNodeData::stateOnline, kPlainDevType));
    EXPECT_EQ(v->imagesSmallGet(), nullptr);
    EXPECT_EQ(v->imgOnlineState_->imageIndexGet(), -1);
    EXPECT_TRUE(v->txtNoDataPrompt_->isHidden());
}

TEST_F(NodeAndHyperViewsTest, ActionsAndLinkDisplayFollowTheStateAndTheLink) {
    TDmNodeData* nd = node("n1", TDmNodeData::stateOnline);
    LinkHm* h = hm("H");
    NodeView* v = nodeView(nd);
    // Remove is disabled while the node is online and enabled once it is stalled or offline.
    EXPECT_FALSE(enabled(v->actModuleRemove_));
    // The node's own announcements, as the core script's node object posts them.
    for (uint32_t state : {TDmNodeData::stateStalled, TDmNodeData::stateOffline}) {
        // idOfState picks the event id for the new state; the payload carries workspace, branch,
        // node id and the new node data.
        KyEventDispatcher::eventPost(
            WorkspaceNode::category, WorkspaceNode::idOfState(state),
            WorkspaceNode::payload("ws", "Branch 1", "n1",
                                   coretest::nodeMake("n1", kTstDevType, state)));
        drain();
        EXPECT_EQ(nd->stateGet(), state);
        EXPECT_TRUE(enabled(v->actModuleRemove_)) << state;
    }

    // Unlinked: the link choice shows the Link image and the handle has none. Linking through the
    // hyper module swaps both, and hyperLinkReset on the node side swaps them back.
    EXPECT_TRUE(enabled(v->actDataLink_));
    EXPECT_FALSE(enabled(v->actDataUnlink_));
    EXPECT_EQ(imageOf(v->handle_), "");
    EXPECT_EQ(imageOf(v->imenu_->choiceGet(1)), "actDataLink_");
    h->nodeDataLink(nd);
    drain();
    EXPECT_FALSE(enabled(v->actDataLink_));
    EXPECT_TRUE(enabled(v->actDataUnlink_));
    EXPECT_EQ(imageOf(v->handle_), "linked");
    EXPECT_EQ(imageOf(v->imenu_->choiceGet(1)), "actDataUnlink_");
    nd->hyperLinkReset();
    drain();
    EXPECT_TRUE(enabled(v->actDataLink_));
    EXPECT_FALSE(enabled(v->actDataUnlink_));
    EXPECT_EQ(imageOf(v->handle_), "");
    EXPECT_EQ(imageOf(v->imenu_->choiceGet(1)), "actDataLink_");
}

TEST_F(NodeAndHyperViewsTest, LinkAndLongClicksPostTheirRequests) {
    TDmNodeData* nd = node("n1", TDmNodeData::stateOnline);
    LinkHm* h = hm("H");
    NodeView* v = nodeView(nd);
    ModuleViewRecorder rec;
    // Drains, collects (target id, mode) pairs of mode-set events, then clears the recorder, so
    // each step sees only its own requests.
    auto takeModeSets = [&] {
        drain();
        std::vector<std::pair<KyString, uint32_t>> out;
        for (const auto& e : rec.of(ModuleView::moduleViewModeSet))
            out.emplace_back(ModuleView::viewIdOf(e.payload), ModuleView::valueOf(e.payload));
        rec.entries.clear();
        return out;
    };
    using Sets = std::vector<std::pair<KyString, uint32_t>>;

    // Link asks linking mode for its own node; the layout hot spot asks layout mode for all views
    // (empty target). After each step the view returns to normal and the recorder is cleared, so
    // the normal post is not counted.
    v->actDataLink_->execute();
    EXPECT_EQ(takeModeSets(), (Sets{{"n1", ModuleView::modeLinking}}));
    modePost({}, ModuleView::modeNormal);
    rec.entries.clear();
    EXPECT_TRUE(v->menuLongClickHandle(KyInteractiveMenuGeometry::hotLayout));
    EXPECT_EQ(takeModeSets(), (Sets{{"", ModuleView::modeLayout}}));
    modePost({}, ModuleView::modeNormal);
    rec.entries.clear();
    EXPECT_TRUE(v->menuLongClickHandle(KyInteractiveMenuGeometry::hotLink));
    EXPECT_EQ(takeModeSets(), (Sets{{"n1", ModuleView::modeLinking}}));
    modePost({}, ModuleView::modeNormal);

    // Linked: the link choice asks before unlinking.
    h->nodeDataLink(nd);
    drain();
    rec.entries.clear();
    // The prompt is answered with Cancel, so exactly one prompt appears, no mode is requested and
    // the link stays.
    responder.answerSet("TDlgUserPrompt", TDlgBase::mrCancel);
    EXPECT_TRUE(v->menuLongClickHandle(KyInteractiveMenuGeometry::hotLink));
    drain();
    ASSERT_EQ(responder.entries.size(), 1u);
    EXPECT_TRUE(takeModeSets().empty());
    EXPECT_TRUE(nd->isHyperLinked());

    // The menu choice pops the menu: "Module" (Remove, Layout), "Data" (Link, Unlink, View).
    EXPECT_TRUE(v->menuLongClickHandle(KyInteractiveMenuGeometry::hotMenu));
    std::vector<std::string> items;
    // Each top-level entry is flattened to "Title:" followed by its submenu's item texts.
    for (QAction* top : v->menu_->actions()) {
        std::string line = top->text().toStdString() + ":";
        if (top->menu())
            for (QAction* a : top->menu()->actions()) line += " " + a->text().toStdString();
        items.push_back(line);
    }
    v->menu_->close();
    EXPECT_EQ(items, (std::vector<std::string>{"Module: Remove Layout", "Data: Link Unlink View"}));
}

TEST_F(NodeAndHyperViewsTest, ALongPressOffersTheLinkOnNodeTilesOnly) {
    // Shortens the interactive menu's durations so the long press takes effect within the wait;
    // they are reset at the end.
    TFmeInteractiveMenu::durationsOverride(30, 300);
    NodeView* nv = nodeView(node("n1", TDmNodeData::stateOnline));
    HmView* hv = hmView(hm("H"));
    // A shown window gives the tiles real geometry for the mouse events; the hyper tile is moved
    // to x=340 so the two do not overlap.
    QWidget window;
    window.resize(700, 300);
    nv->setParent(&window);
    hv->setParent(&window);
    hv->move(340, 0);
    window.show();
    // Presses, waits for the choice layer, counts which of the first three choices are visible,
    // then releases: 3 on the node tile and 2 on the hyper tile, which lacks the link choice.
    auto shownChoices = [&](TFmeModuleViewBase* v) {
        QTest::mousePress(v->imenu_, Qt::LeftButton, {}, {20, 20});
        testutil::waitFor([&] { return v->imenu_->isLayerShown(); });
        int n = 0;
        for (int i = 0; i < 3; ++i) n += !v->imenu_->choiceGet(i)->isHidden();
        QTest::mouseRelease(v->imenu_, Qt::LeftButton, {}, {20, 20});
        return n;
    };
    EXPECT_EQ(shownChoices(nv), 3);
    EXPECT_EQ(shownChoices(hv), 2);
    TFmeInteractiveMenu::durationsOverride(0, 0);
}

TEST_F(NodeAndHyperViewsTest, TheMicroViewOpensItsMenuAtOnce) {
    TFmeInteractiveMenu::durationsOverride(30, 300);
    // The micro view shows the same badge and caption as the full view and follows state posts in
    // the same way.
    TDmNodeData* nd = node("n1", TDmNodeData::stateStalled);
    auto* v = new TFmeNodeDataViewMicro(&owner);
    v->nodeDataSet(nd);
    EXPECT_EQ(imageOf(v->imgOnlineState_), "stateConnectionStalled");
    EXPECT_EQ(v->txtId_->text(), "ess-n1");
    statePost("n1", 2);
    EXPECT_EQ(imageOf(v->imgOnlineState_), "stateConnected");
    EXPECT_TRUE(enabled(v->actDataView_));
    EXPECT_FALSE(enabled(v->actDataUnlink_));
    v->show();
    // A press held 100 ms raises no ring, and the release opens the popup menu at once instead of
    // the choice layer.
    QTest::mousePress(v->imenu_, Qt::LeftButton, {}, {20, 20});
    QTest::qWait(100);  // longer than the shortened wait for the ring
    EXPECT_FALSE(v->imenu_->isRingShown());
    QTest::mouseRelease(v->imenu_, Qt::LeftButton, {}, {20, 20});
    EXPECT_TRUE(v->menu_->isVisible());
    EXPECT_FALSE(v->imenu_->isLayerShown());
    v->menu_->close();
    TFmeInteractiveMenu::durationsOverride(0, 0);
}

TEST_F(NodeAndHyperViewsTest, BindingTwiceActsOnceAndUnbindingKeepsTheId) {
    TDmNodeData* nd = node("n1", TDmNodeData::stateOnline);
    NodeView* v = nodeView(nd);
    // The first bind happened in nodeView; binding the same module again does not call
    // onNodeDataSet, while unbinding does, keeping the id and dropping the images.
    EXPECT_EQ(v->sets, 1);
    v->nodeDataSet(nd);
    EXPECT_EQ(v->sets, 1);
    v->nodeDataSet(nullptr);
    EXPECT_EQ(v->sets, 2);
    EXPECT_EQ(v->idGet(), "n1");
    EXPECT_EQ(v->imagesSmallGet(), nullptr);
}

TEST_F(NodeAndHyperViewsTest, ViewsGoWithTheirModulesAlsoWhenTheOwnerDeletesThemToo) {
    // Runs twice: once the views go only with their modules, once a subscriber also deletes them
    // on the destroyed events. The live view count must return to the baseline in both rounds.
    const int before = TFmeModuleViewBase::countGet();
    for (bool ownerDeletes : {false, true}) {
        SCOPED_TRACE(ownerDeletes);
        TDmNodeData* nd = node("n1", TDmNodeData::stateOnline);
        LinkHm* h = hm("H");
        QPointer<TFmeNodeDataView> full = nodeView(nd);
        QPointer<TFmeHyperModuleView> hv = hmView(h);
        auto* micro = new TFmeNodeDataViewMicro(&owner);
        micro->nodeDataSet(nd);
        QPointer<TFmeNodeDataViewMicro> microPtr = micro;
        // What the modules view does: it deletes the same views on the same events.
        struct Deleter : KyEventSubscriber {
            // Subscribes to both categories and deletes on either destroyed event; a view that is
            // already freed reads as a null QPointer, and deleting null does nothing.
            Deleter() : KyEventSubscriber("fromDmNodeData,fromDmHyperModule", 0) {}
            void notify(KyEventIntf& evt) override {
                if (evt.idGet() == FromDmNodeData::fromDmNodeDataDestroyed ||
                    evt.idGet() == FromDmHyperModule::fromDmHyperModuleDestroyed)
                    for (auto& v : views) delete v.data();
            }
            std::vector<QPointer<QWidget>> views;
        };
        std::unique_ptr<Deleter> deleter;
        if (ownerDeletes) {
            deleter = std::make_unique<Deleter>();
            deleter->views = {full.data(), hv.data(), micro};
        }
        EXPECT_EQ(TFmeModuleViewBase::countGet(), before + 3);
        // Removing the device and the hyper module destroys both modules, and the QPointers show
        // that all three views went with them.
        core->onDeviceRemoved("n1");
        core->hmRemove(h);
        drain();
        EXPECT_TRUE(full.isNull());
        EXPECT_TRUE(hv.isNull());
        EXPECT_TRUE(microPtr.isNull());
        EXPECT_EQ(TFmeModuleViewBase::countGet(), before);
    }
}

TEST_F(NodeAndHyperViewsTest, InLinkingModeTheHintGlyphCarriesTheNodeId) {
    NodeView* v = nodeView(node("n1", TDmNodeData::stateOnline));
    // In linking mode the hint glyph shows the source image, takes hits, is visible and carries
    // the node id as its tag; normal mode clears both tag and hit test.
    KyGlyph* hint = v->hintGlyphGet();
    modePost("n1", ModuleView::modeLinking);
    ASSERT_EQ(v->viewModeGet(), Mode::modeLinking);
    EXPECT_EQ(imageOf(hint), "hintTileLinkSource");
    EXPECT_TRUE(KyControl::hitTestGet(hint));
    EXPECT_FALSE(hint->isHidden());
    EXPECT_EQ(KyControl::tagStringGet(hint), "n1");
    modePost({}, ModuleView::modeNormal);
    EXPECT_EQ(KyControl::tagStringGet(hint), "");
    EXPECT_FALSE(KyControl::hitTestGet(hint));
}

TEST_F(NodeAndHyperViewsTest, TheActiveBadgeBlinksAndTheActionsFollowTheActiveState) {
    LinkHm* h = hm("H");
    HmView* v = hmView(h);
    // The hyper view's caption joins type and name with a hyphen, as "T-H" here and "T-Renamed"
    // below.
    EXPECT_EQ(v->txtId_->text(), "T-H");
    EXPECT_EQ(imageOf(v->imgActiveState_), "stateInactive");
    EXPECT_TRUE(enabled(v->actModuleActivate_));
    EXPECT_FALSE(enabled(v->actModuleDeactivate_));

    v->actModuleActivate_->execute();
    drain();
    EXPECT_FALSE(enabled(v->actModuleActivate_));
    EXPECT_TRUE(enabled(v->actModuleDeactivate_));
    // seen starts with the current image, and each changed signal appends one; the wait lasts up
    // to 5000 ms for four entries. The expected blink is stateActive, "", stateActive, "": odd
    // indices are empty.
    std::vector<KyString> seen{imageOf(v->imgActiveState_)};
    auto changes = QObject::connect(v->imgActiveState_, &KyGlyph::changed,
                                    [&](KyGlyph* g) { seen.push_back(imageOf(g)); });
    ASSERT_TRUE(testutil::waitFor([&] { return seen.size() >= 4; }, 5000));
    QObject::disconnect(changes);
    EXPECT_EQ(seen[0], "stateActive");
    for (size_t i = 1; i < 4; ++i) EXPECT_EQ(seen[i], i % 2 ? "" : "stateActive") << i;

    // Deactivating stops the blink timer and leaves the inactive badge in place, not a blank blink
    // frame.
    v->actModuleDeactivate_->execute();
    drain();
    EXPECT_EQ(imageOf(v->imgActiveState_), "stateInactive");
    EXPECT_FALSE(v->tmrActivity_->isEnabled());
    EXPECT_TRUE(enabled(v->actModuleActivate_));
}

TEST_F(NodeAndHyperViewsTest, ThePromptFollowsTheLinksAndARenameMovesTheId) {
    TDmNodeData* a = node("a", TDmNodeData::stateOnline);
    TDmNodeData* b = node("b", TDmNodeData::stateOnline);
    LinkHm* h = hm("H");
    HmView* v = hmView(h);
    ModuleViewRecorder rec;
    // The no-links prompt is shown with no links, stays hidden while either a or b is linked, and
    // returns only after the last unlink.
    EXPECT_FALSE(v->txtNoLinkedPrompt_->isHidden());
    h->nodeDataLink(a);
    h->nodeDataLink(b);
    drain();
    EXPECT_TRUE(v->txtNoLinkedPrompt_->isHidden());
    rec.entries.clear();
    h->nodeDataUnlink(a);
    drain();
    EXPECT_TRUE(v->txtNoLinkedPrompt_->isHidden());
    h->nodeDataUnlink(b);
    drain();
    EXPECT_FALSE(v->txtNoLinkedPrompt_->isHidden());
    // An unlink changes no mode.
    EXPECT_TRUE(rec.of(ModuleView::moduleViewModeSet).empty());

    // After the rename the id, caption and object name follow the new name, and activeSet shows
    // that the view still answers its module; the module is deactivated at the end.
    h->nameSet("Renamed");
    drain();
    EXPECT_EQ(v->idGet(), "T-Renamed");
    EXPECT_EQ(v->txtId_->text(), "T-Renamed");
    EXPECT_EQ(v->objectName(), h->idSafeGet().qt());
    // The view answers its module under the new id.
    h->activeSet(true);
    drain();
    EXPECT_EQ(imageOf(v->imgActiveState_), "stateActive");
    h->activeSet(false);
}

TEST_F(NodeAndHyperViewsTest, ADragOverAHyperTileAcceptsSupportedNodesAndTheDropLinks) {
    TDmNodeData* nd = node("n1", TDmNodeData::stateOnline);
    node("plain", TDmNodeData::stateOnline, kPlainDevType);
    LinkHm* h = hm("H");
    HmView* v = hmView(h);
    NodeView* src = nodeView(nd);
    KyGlyph* hint = v->hintGlyphGet();

    // Outside linking mode the tile takes no drag.
    EXPECT_FALSE(dragEnter(v, linkData("n1").get()));
    // Both source and target enter linking mode; the target then accepts drops and shows the
    // target hint.
    modePost("n1", ModuleView::modeLinking);
    modePost(v->idGet(), ModuleView::modeLinking);
    ASSERT_EQ(v->viewModeGet(), Mode::modeLinking);
    EXPECT_TRUE(v->acceptDrops());
    EXPECT_EQ(imageOf(hint), "hintTileLinkTarget");
    struct Case {
        const char* node;
        bool accepted;
    } cases[] = {{"plain", false}, {"", false}, {"nobody", false}, {"n1", true}};
    for (const Case& c : cases) {
        EXPECT_EQ(dragEnter(v, linkData(c.node).get()), c.accepted) << c.node;
        EXPECT_EQ(imageOf(hint), c.accepted ? "hintTileLinkTargetReady" : "hintTileLinkTarget")
            << c.node;
    }
    dragLeave(v);
    EXPECT_EQ(imageOf(hint), "hintTileLinkTarget");

    ModuleViewRecorder rec;
    coretest::EventRecorder hmEvents(FromDmHyperModule::category);
    // The drop follows an enter as in a real drag. It links the node, posts NodeDataLinked first,
    // sends a single normal-mode request to all views, turns drops off, marks the source handle
    // linked and raises no prompt.
    dragEnter(v, linkData("n1").get());
    drop(v, linkData("n1").get());
    drain();
    EXPECT_EQ(nd->hyperLinkGet(), h);
    ASSERT_FALSE(hmEvents.entries.empty());
    EXPECT_EQ(hmEvents.entries[0].id, FromDmHyperModule::fromDmHyperModuleNodeDataLinked);
    const auto sets = rec.of(ModuleView::moduleViewModeSet);
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(ModuleView::viewIdOf(sets[0].payload), "");
    EXPECT_EQ(ModuleView::valueOf(sets[0].payload), ModuleView::modeNormal);
    EXPECT_EQ(v->viewModeGet(), Mode::modeNormal);
    EXPECT_EQ(src->viewModeGet(), Mode::modeNormal);
    EXPECT_FALSE(v->acceptDrops());
    EXPECT_EQ(imageOf(src->handle_), "linked");
    EXPECT_TRUE(responder.entries.empty());
}

TEST_F(NodeAndHyperViewsTest, ARefusedDropShowsItsErrorAndChangesNothing) {
    TDmNodeData* nd = node("n1", TDmNodeData::stateOnline);
    LinkHm* other = hm("Other");
    LinkHm* h = hm("H");
    other->nodeDataLink(nd);
    drain();
    HmView* v = hmView(h);
    modePost(v->idGet(), ModuleView::modeLinking);
    // n1 is already linked to Other. The prompt is answered with OK; the drag is accepted because
    // it checks only the node's type, and the link itself is refused at the drop.
    responder.answerSet("TDlgUserPrompt", TDlgBase::mrOk);
    ASSERT_EQ(v->viewModeGet(), Mode::modeLinking);
    ASSERT_TRUE(nd->isHyperLinked());
    // The drag asks only whether the module takes such a node; the link refuses.
    EXPECT_TRUE(dragEnter(v, linkData("n1").get()));
    drop(v, linkData("n1").get());
    // The error box: the framework's question box with an OK button.
    KyString shown;
    // The message is read while the prompt widget exists, before the drain.
    for (QWidget* w : QApplication::allWidgets())
        if (auto* box = dynamic_cast<TDlgUserPrompt*>(w)) shown = box->messageGet();
    drain();
    EXPECT_EQ(shown, "NodeData module 'n1' is already linked to HyperModule");
    EXPECT_EQ(nd->hyperLinkGet(), other);
    EXPECT_FALSE(h->haveLinkedData());
    // The refused drop leaves the target in linking mode and the node with its first module.
    EXPECT_EQ(v->viewModeGet(), Mode::modeLinking);
}

// A tile with a command bar keeps its caption above the buttons, inside the
// status strip, whichever kind of tile it is.
TEST_F(NodeAndHyperViewsTest, TheCaptionAndTheCommandBarShareTheStripWithoutOverlapping) {
    // A Save action plus cmdShortCutsInit gives each tile a command bar. With an overlong caption,
    // the caption and the 24 px bar must not overlap, the caption is at least one font line tall,
    // both lie inside layInfo_, and layInfo_ ends within layStatus_.
    TDmNodeData* on = node("RM-05-K #2", TDmNodeData::stateOnline);
    TFmeModuleViewPane* views[] = {nodeView(on), hmView(hm("Active"))};
    for (TFmeModuleViewPane* v : views) {
        SCOPED_TRACE(v->metaObject()->className());
        auto* save = new KyAction(v->acts_, "actSave_");
        save->setText("Save");
        v->cmdShortCutsInit("actSave_");
        v->txtId_->setText("A caption far longer than the tile is wide, RM-05-K #4711");
        QWidget window;
        v->setParent(&window);
        v->setGeometry(0, 0, 320, 240);
        window.show();
        testutil::guiDrain();
        testutil::screenshotSave(&window, "coregui", QString("cmdbar_") + v->metaObject()->className());
        ASSERT_NE(v->cmdBarGet(), nullptr);
        const QRect caption = v->txtId_->geometry();
        const QRect bar = v->cmdBarGet()->geometry();
        EXPECT_FALSE(caption.intersects(bar)) << caption.bottom() << " " << bar.top();
        EXPECT_GE(caption.height(), v->txtId_->fontMetrics().height());
        EXPECT_EQ(bar.height(), 24);
        for (const QRect& r : {caption, bar})
            EXPECT_TRUE(v->layInfo_->rect().contains(r)) << r.top() << " " << r.bottom();
        EXPECT_LE(v->layInfo_->geometry().right(), v->layStatus_->width());
        v->setParent(nullptr);  // the window goes first; the owner frees the tile
    }
}

// Five tiles are captured. More than 200 pixels unlike the corner shows that something was drawn,
// and the tiles expected to show a prompt also have their label text checked.
TEST_F(NodeAndHyperViewsTest, Screens) {
    TDmNodeData* off = node("RM-05-K #1", TDmNodeData::stateOffline);
    TDmNodeData* on = node("RM-05-K #2", TDmNodeData::stateOnline);
    TDmNodeData* linked = node("RM-05-K #3", TDmNodeData::stateOnline);
    LinkHm* active = hm("Active");
    LinkHm* idle = hm("Idle");
    active->nodeDataLink(linked);
    active->activeSet(true);
    drain();
    struct Shot {
        TFmeModuleViewPane* view;
        const char* name;
        const char* text;
    } shots[] = {{nodeView(off), "node_offline", "No data available"},
                 {nodeView(on), "node_online", nullptr},
                 {nodeView(linked), "node_linked", nullptr},
                 {hmView(active), "hyper_active", nullptr},
                 {hmView(idle), "hyper_inactive", "No modules linked"}};
    for (const Shot& s : shots) {
        s.view->resize(320, 240);
        const QImage img = testutil::screenshotSave(s.view, "coregui", s.name);
        EXPECT_GT(testutil::pixelsUnlikeCorner(img), 200) << s.name;
        if (s.text) {
            // Names starting with 'n' are node tiles, which hold txtNoDataPrompt_; the hyper tiles
            // hold txtNoLinkedPrompt_.
            auto* label = s.view->findChild<QLabel*>(s.name[0] == 'n' ? "txtNoDataPrompt_"
                                                                      : "txtNoLinkedPrompt_");
            ASSERT_NE(label, nullptr);
            EXPECT_FALSE(label->isHidden()) << s.name;
            EXPECT_EQ(label->text(), s.text);
        }
    }
    // The node tile over the hyper tile it is dragged onto, in linking mode.
    QWidget window;
    window.resize(660, 240);
    auto* source = nodeView(on);
    auto* target = hmView(idle);
    source->setParent(&window);
    target->setParent(&window);
    source->setGeometry(0, 0, 320, 240);
    target->setGeometry(340, 0, 320, 240);
    window.show();
    modePost(source->idGet(), ModuleView::modeLinking);
    modePost(target->idGet(), ModuleView::modeLinking);
    dragEnter(target, linkData(source->idGet()).get());
    EXPECT_EQ(imageOf(target->hintGlyphGet()), "hintTileLinkTargetReady");
    const QImage img = testutil::screenshotSave(&window, "coregui", "node_dragged_onto_hyper");
    EXPECT_GT(testutil::pixelsUnlikeCorner(img), 500);
    modePost({}, ModuleView::modeNormal);
    // The active module is deactivated again at the end, as in the rename test.
    active->activeSet(false);
}
