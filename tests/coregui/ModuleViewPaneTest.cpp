/*
 * Unit tests of module-view panes and base views without a core. They cover the nine mode
 * transitions with their start and stop calls and change events, and the hint image in layout
 * mode. Further cases check span support, span checks and frames, the hit test restored on leaving
 * a mode, the live-view count, the category popup menu, short and long clicks on the interactive
 * menu, the command bar and the state glyph's placement. With no core to pump events, the fixture
 * drains the dispatcher itself through dispatchAll() and builds a GUI core over an empty modules
 * folder.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include "ModuleViewTestUtil.h"
#include "kycore/KyException.h"
#include "kycore_gui/KyAction.h"
#include "kycore_gui/KyActionList.h"
#include "kycore_gui/KyControl.h"
#include "kycore_gui/KyGlyph.h"
#include "kycore_gui/KyImageList.h"
#include "kycore_gui/KyPopupMenu.h"
#include "kycore_gui/KyRectangle.h"
#include "tests/common/GuiUtil.h"
#include "tests/common/TestUtil.h"

using namespace coreguitest;
using Mode = TFmeModuleViewPane::Mode;
using State = TFmeModuleViewPane::State;
using Events = TrovikEvents::ModuleView;

namespace {

class ModuleViewPaneTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Events left over from an earlier test are delivered before this test's recorder and GUI
        // core matter.
        dispatchAll();
        gui = guiCoreMake(noModules);
    }
    void TearDown() override {
        // Pending events are delivered while the GUI core still exists.
        dispatchAll();
        gui.reset();
        TDmCoreGui::modulesPathOverride({});
    }
    // The events posted since the last call.
    std::vector<ModuleViewRecorder::Entry> posted(uint32_t id) {
        dispatchAll();
        auto out = recorder.of(id);
        recorder.entries.clear();
        return out;
    }
    KyString hintImageName(TFmeModuleViewPane& pane) {
        // Turns the hint glyph's index in the big image list back into a name, so the checks
        // compare names.
        return gui->imgsBig_->nameGet(pane.hintGlyphGet()->imageIndexGet());
    }

    QTemporaryDir noModules;
    std::unique_ptr<TDmCoreGui> gui;
    ModuleViewRecorder recorder;
};

const char* modeName(Mode m) {
    static const char* names[] = {"normal", "layout", "linking"};
    // Indexes by the enum's value, so it covers just these three modes in this order.
    return names[int(m)];
}

}  // namespace

TEST_F(ModuleViewPaneTest, EveryModeChangeStopsTheOldModeStartsTheNewAndPostsOnce) {
    using L = std::vector<std::string>;
    // Each case names the operations the pane must run; an unchanged mode runs none.
    struct Case {
        Mode from;
        Mode to;
        L ran;
    } cases[] = {
        {Mode::modeNormal, Mode::modeNormal, {}},
        {Mode::modeNormal, Mode::modeLayout, {"layoutModeStart"}},
        {Mode::modeNormal, Mode::modeLinking, {"linkingModeStart"}},
        {Mode::modeLayout, Mode::modeNormal, {"layoutModeStop"}},
        {Mode::modeLayout, Mode::modeLayout, {}},
        {Mode::modeLayout, Mode::modeLinking, {"layoutModeStop", "linkingModeStart"}},
        {Mode::modeLinking, Mode::modeNormal, {"linkingModeStop"}},
        {Mode::modeLinking, Mode::modeLayout, {"linkingModeStop", "layoutModeStart"}},
        {Mode::modeLinking, Mode::modeLinking, {}},
    };
    // Every transition is run from both states, because the layout hint depends on selection.
    for (State state : {State::stateNormal, State::stateSelected}) {
        for (const auto& c : cases) {
            const std::string what = std::string(modeName(c.from)) + "->" + modeName(c.to);
            TestPane pane("X");
            pane.viewStateSet(state);
            pane.viewModeSet(c.from);
            // The log and the events from reaching the start mode are discarded, so only the
            // transition under test is measured.
            pane.log.clear();
            posted(Events::moduleViewModeChanged);

            pane.viewModeSet(c.to);
            EXPECT_EQ(pane.log, c.ran) << what;
            EXPECT_EQ(pane.viewModeGet(), c.to) << what;
            const auto events = posted(Events::moduleViewModeChanged);
            // Setting the current mode again posts nothing and skips the remaining checks.
            if (c.from == c.to) {
                EXPECT_TRUE(events.empty()) << what;
                continue;
            }
            ASSERT_EQ(events.size(), 1u) << what;
            EXPECT_EQ(Events::viewIdOf(events[0].payload), "X");
            EXPECT_EQ(Events::valueOf(events[0].payload), uint32_t(c.to));
            // Both non-normal modes dim the tile and show the hint; only layout mode shows the
            // width panel.
            EXPECT_EQ(pane.isDimmed(), c.to != Mode::modeNormal) << what;
            EXPECT_EQ(!pane.hintGlyphGet()->isHidden(), c.to != Mode::modeNormal) << what;
            EXPECT_EQ(pane.pnlLayW_->isHidden(), c.to != Mode::modeLayout) << what;
            if (c.to == Mode::modeLayout) {
                EXPECT_EQ(hintImageName(pane), state == State::stateSelected
                                                   ? "hintTileReorderTarget"
                                                   : "hintTileReorder")
                    << what;
            }
        }
    }
}

TEST_F(ModuleViewPaneTest, ARefusedModeChangePostsNothing) {
    TestPane pane("X");
    // The override then returns false, so the pane keeps its mode and runs no start or stop.
    pane.refuse = true;
    pane.viewModeSet(Mode::modeLayout);
    EXPECT_EQ(pane.viewModeGet(), Mode::modeNormal);
    EXPECT_TRUE(pane.log.empty());
    EXPECT_TRUE(posted(Events::moduleViewModeChanged).empty());
}

TEST_F(ModuleViewPaneTest, SelectingInLayoutModeSwitchesTheHintAndPostsTheState) {
    TestPane pane("X");
    // The state is set, but in normal mode the hint gets no image (index -1).
    pane.viewStateSet(State::stateSelected);  // normal mode: no image
    EXPECT_EQ(pane.hintGlyphGet()->imageIndexGet(), -1);
    // The same state a second time: the check below expects a single event for both calls.
    pane.viewStateSet(State::stateSelected);
    const auto first = posted(Events::moduleViewStateChanged);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(Events::valueOf(first[0].payload), uint32_t(State::stateSelected));

    pane.viewModeSet(Mode::modeLayout);
    // Entering layout mode while selected picks the target image without a state event.
    EXPECT_EQ(hintImageName(pane), "hintTileReorderTarget");
    pane.viewStateSet(State::stateNormal);
    EXPECT_EQ(hintImageName(pane), "hintTileReorder");
    pane.viewStateSet(State::stateSelected);
    EXPECT_EQ(hintImageName(pane), "hintTileReorderTarget");
    // Two events from the two state changes; the mode change posts none.
    EXPECT_EQ(posted(Events::moduleViewStateChanged).size(), 2u);
}

TEST_F(ModuleViewPaneTest, RequestsReachTheTargetOrEveryTile) {
    TestPane a("A"), b("B");
    // Both requests are queued and delivered by one drain. The empty target reaches both tiles,
    // while "B" reaches only B.
    KyEventDispatcher::eventPost(Events::category, Events::moduleViewModeSet,
                                 Events::payload("", Events::modeLayout));
    KyEventDispatcher::eventPost(Events::category, Events::moduleViewStateSet,
                                 Events::payload("B", Events::stateSelected));
    dispatchAll();
    EXPECT_EQ(a.viewModeGet(), Mode::modeLayout);
    EXPECT_EQ(b.viewModeGet(), Mode::modeLayout);
    EXPECT_EQ(a.viewStateGet(), State::stateNormal);
    EXPECT_EQ(b.viewStateGet(), State::stateSelected);
}

TEST_F(ModuleViewPaneTest, UnsupportedSpansThrowAndChangeNothing) {
    TestPane pane("X");
    // Widths 2 and full are supported, but heights only span 1.
    pane.widths = {2, TFmeModuleViewPane::spanFull};
    struct Case {
        std::function<void()> op;
        const char* message;
    } cases[] = {
        {[&] { pane.spanHset(2); }, "Vertical Tile span value 2 is not supported for 'X'"},
        {[&] { pane.spanHset(-1); }, "Vertical Tile span value -1 is not supported for 'X'"},
        {[&] { pane.spanWset(3); }, "Horizontal Tile span value 3 is not supported for 'X'"},
        {[&] { pane.isFullSpanHset(true); }, "Full Vertical Tile span is not supported for 'X'"},
        {[&] { pane.isFullSpanSet(true); }, "Full Tile span is not supported for 'X'"},
    };
    // Layout mode, so that any span change that did get through would post a resize event.
    pane.viewModeSet(Mode::modeLayout);
    posted(Events::moduleViewResized);
    for (const auto& c : cases) {
        // The exception's message names the axis, the value and the view id.
        EXPECT_EQ(testutil::messageOf(c.op), c.message);
        // After each refused span the size and the checked actions are unchanged.
        EXPECT_EQ(pane.spanWget(), 1);
        EXPECT_EQ(pane.spanHget(), 1);
        EXPECT_TRUE(pane.actLayCol1_->isChecked());
        EXPECT_TRUE(pane.actLayRow1_->isChecked());
    }
    EXPECT_TRUE(posted(Events::moduleViewResized).empty());

    // A tile full in width only is no full tile.
    pane.isFullSpanWset(true);
    // The tile is not full in both directions, so clearing the full span leaves the full width.
    pane.isFullSpanSet(false);
    EXPECT_EQ(pane.spanWget(), TFmeModuleViewPane::spanFull);
    EXPECT_EQ(pane.spanHget(), 1);

    TestPane both("Y");
    // Full is the only extra span on either axis.
    both.widths = both.heights = {TFmeModuleViewPane::spanFull};
    both.isFullSpanSet(true);
    EXPECT_TRUE(both.isFullSpanGet());
    // Clearing the full span returns the tile to 1 × 1.
    both.isFullSpanSet(false);
    EXPECT_EQ(both.spanWget(), 1);
    EXPECT_EQ(both.spanHget(), 1);
}

TEST_F(ModuleViewPaneTest, SpanChangesAreAnnouncedOnlyInLayoutMode) {
    TestPane pane("X");
    pane.widths = {2, TFmeModuleViewPane::spanFull};
    // Outside layout mode the span is applied without an event.
    pane.spanWset(2);
    EXPECT_EQ(pane.spanWget(), 2);
    EXPECT_TRUE(posted(Events::moduleViewResized).empty());

    pane.viewModeSet(Mode::modeLayout);
    // The mode change's own events are discarded before the span change under test.
    posted(Events::moduleViewResized);
    pane.spanWset(1);
    const auto events = posted(Events::moduleViewResized);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].payload.asString(), "X_view");  // the component name

    // The same span again: nothing posted, the checks still refreshed.
    pane.actLayCol2_->setChecked(true);
    pane.spanWset(1);
    EXPECT_TRUE(posted(Events::moduleViewResized).empty());
    EXPECT_TRUE(pane.actLayCol1_->isChecked());
    // The frame is shown only for the checked column button.
    EXPECT_TRUE(pane.rectBtnCol1_->isVisibleTo(pane.btnCol1_));
    EXPECT_FALSE(pane.rectBtnCol2_->isVisibleTo(pane.btnCol2_));
}

TEST_F(ModuleViewPaneTest, SpanActionsFollowSupportAndTheirFramesFollowTheChecks) {
    TestPane pane("X");
    pane.widths = {2, TFmeModuleViewPane::spanFull};
    // Outside layout mode the span actions do nothing, and their checks stay.
    pane.actLayCol2_->trigger();
    EXPECT_EQ(pane.spanWget(), 1);
    EXPECT_TRUE(pane.actLayCol1_->isChecked());
    EXPECT_FALSE(pane.actLayCol2_->isChecked());
    EXPECT_TRUE(pane.rectBtnCol2_->isHidden());

    // Enabling follows support: width 2 and full are enabled, and with no extra heights the row
    // actions stay disabled.
    pane.viewModeSet(Mode::modeLayout);
    EXPECT_TRUE(pane.actLayCol2_->isEnabled());
    EXPECT_TRUE(pane.actLayColAll_->isEnabled());
    EXPECT_FALSE(pane.actLayRow2_->isEnabled());
    EXPECT_FALSE(pane.actLayRowAll_->isEnabled());

    struct Step {
        KyAction* action;
        long width;
    } steps[] = {
        {pane.actLayColAll_, TFmeModuleViewPane::spanFull},
        {pane.actLayColAll_, 1},  // "Full width" on a full-width tile goes back to one column
        {pane.actLayCol2_, 2},
        {pane.actLayCol1_, 1},
    };
    for (const auto& s : steps) {
        s.action->trigger();
        EXPECT_EQ(pane.spanWget(), s.width) << s.action->text().toStdString();
        // For each column action, its check must match the current width, and its frame must be
        // shown exactly when it is checked.
        const std::tuple<KyAction*, KyRectangle*, long> frames[] = {
            {pane.actLayCol1_, pane.rectBtnCol1_, 1},
            {pane.actLayCol2_, pane.rectBtnCol2_, 2},
            {pane.actLayColAll_, pane.rectBtnColAll_, TFmeModuleViewPane::spanFull}};
        for (auto [a, r, span] : frames) {
            EXPECT_EQ(a->isChecked(), span == s.width) << a->text().toStdString();
            EXPECT_EQ(!r->isHidden(), a->isChecked()) << a->text().toStdString();
        }
    }

    TestPane plain("P");
    // With no extra widths, only the one-column action stays enabled.
    plain.viewModeSet(Mode::modeLayout);
    EXPECT_FALSE(plain.actLayCol2_->isEnabled());
    EXPECT_FALSE(plain.actLayColAll_->isEnabled());
    EXPECT_TRUE(plain.actLayCol1_->isEnabled());
}

TEST_F(ModuleViewPaneTest, LeavingAModeGivesTheHitTestBackToExactlyTheControlsThatHadIt) {
    for (Mode mode : {Mode::modeLayout, Mode::modeLinking}) {
        TestPane pane("X");
        auto* lay = new QVBoxLayout(pane.layContents_->widget());
        auto* button = new QPushButton("Press", pane.layContents_->widget());
        auto* off = new QLabel("off", pane.layContents_->widget());
        lay->addWidget(button);
        lay->addWidget(off);
        // Hit testing is turned off before the mode change, so the label must stay off when the
        // pane restores the controls.
        KyControl::hitTestSet(off, false);
        pane.show();
        QSignalSpy clicks(button, &QPushButton::clicked);

        // Either special mode turns off hit testing on the content and the interactive menu, so
        // the click below is not delivered.
        pane.viewModeSet(mode);
        EXPECT_FALSE(KyControl::hitTestGet(button));
        EXPECT_FALSE(KyControl::hitTestGet(pane.imenu_));
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(clicks.count(), 0) << modeName(mode);

        // Leaving the mode restores hit testing only where it was on. The label, the id text and
        // rArea_ stay off.
        pane.viewModeSet(Mode::modeNormal);
        EXPECT_TRUE(KyControl::hitTestGet(button));
        EXPECT_TRUE(KyControl::hitTestGet(pane.imenu_));
        EXPECT_FALSE(KyControl::hitTestGet(off));
        EXPECT_FALSE(KyControl::hitTestGet(pane.txtId_));
        EXPECT_FALSE(KyControl::hitTestGet(pane.rArea_));
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(clicks.count(), 1) << modeName(mode);
    }
}

TEST_F(ModuleViewPaneTest, TheSpanButtonsTakeClicksInLayoutMode) {
    TestPane pane("X");
    // Width 2 is supported, so the column-2 button is enabled in layout mode.
    pane.widths = {2};
    pane.show();
    pane.viewModeSet(Mode::modeLayout);
    // A real mouse click on the button reaches its action and changes the span.
    QTest::mouseClick(pane.btnCol2_, Qt::LeftButton);
    EXPECT_EQ(pane.spanWget(), 2);
}

TEST_F(ModuleViewPaneTest, CreatingAndDestroyingViewsBringsTheCountBack) {
    // The count is process-wide, so it is compared against its value at the start.
    const int start = TFmeModuleViewBase::countGet();
    {
        std::vector<std::unique_ptr<TFmeModuleViewBase>> views;
        for (int i = 0; i < 50; ++i) {
            // Panes and base views count alike, so 50 rounds add 100.
            views.push_back(std::make_unique<TestPane>(KyString::number(i)));
            views.push_back(std::make_unique<TestBaseView>());
        }
        EXPECT_EQ(TFmeModuleViewBase::countGet(), start + 100);
    }
    EXPECT_EQ(TFmeModuleViewBase::countGet(), start);
    {
        TComponent owner;
        // The panes are freed with their owner, which brings the count back.
        for (int i = 0; i < 5; ++i) new TestPane(KyString::number(i), &owner);
        EXPECT_EQ(TFmeModuleViewBase::countGet(), start + 5);
    }
    EXPECT_EQ(TFmeModuleViewBase::countGet(), start);
}

namespace {

// Creates an action in the list with its text and its menu category.
KyAction* actionMake(KyActionList* list, const char* name, const char* text, const char* category) {
    auto* a = new KyAction(list, name);
    a->setText(text);
    a->categorySet(category);
    return a;
}

// Collects the texts of a menu's top-level actions in order.
QStringList textsOf(const QMenu* menu) {
    QStringList out;
    for (QAction* a : menu->actions()) out << a->text();
    return out;
}

}  // namespace

TEST_F(ModuleViewPaneTest, ThePopupMenuHasASubmenuPerCategoryInActionOrder) {
    TestBaseView view;
    actionMake(view.acts_, "actA_", "Remove", "Module");
    actionMake(view.acts_, "actB_", "Link", "Data");
    actionMake(view.acts_, "actC_", "Layout", "Module");
    actionMake(view.acts_, "actD_", "View", "Data");
    // Categories appear in the order of their first action, and each submenu keeps its actions'
    // order.
    view.menuBuild();
    EXPECT_TRUE(view.isMenuBuilt());
    EXPECT_EQ(textsOf(view.menu_), QStringList({"Module", "Data"}));
    const auto actions = view.menu_->actions();
    ASSERT_EQ(actions.size(), 2);
    EXPECT_EQ(textsOf(actions[0]->menu()), QStringList({"Remove", "Layout"}));
    EXPECT_EQ(textsOf(actions[1]->menu()), QStringList({"Link", "View"}));

    // Built once; cleaned up, it is built anew.
    view.menuBuild();
    EXPECT_EQ(view.menu_->actions().size(), 2);
    // Cleanup removes the top-level actions and the submenus.
    view.menuCleanup();
    EXPECT_TRUE(view.menu_->actions().isEmpty());
    EXPECT_TRUE(view.menu_->findChildren<QMenu*>().isEmpty());
    view.menuBuild();
    EXPECT_EQ(textsOf(view.menu_), QStringList({"Module", "Data"}));
}

TEST_F(ModuleViewPaneTest, AShortClickPopsTheMenuUnderTheIcon) {
    // Both of the interactive menu's durations are overridden so that the test's click counts as a
    // short click.
    TFmeInteractiveMenu::durationsOverride(30, 300);
    TestPane pane("X");
    actionMake(pane.acts_, "actA_", "Remove", "Module");
    pane.move(40, 30);
    pane.show();
    QTest::mouseClick(pane.imenu_, Qt::LeftButton, {}, {20, 20});
    EXPECT_TRUE(pane.menu_->isVisible());
    // The menu pops at the icon's bottom-left corner, in global coordinates.
    EXPECT_EQ(pane.menu_->pos(), pane.imenu_->mapToGlobal(QPoint(0, pane.imenu_->height())));
    pane.menu_->close();
    TFmeInteractiveMenu::durationsOverride(0, 0);

    // Items 0 to 3 are not handled and open no menu; item 4 opens it.
    for (unsigned long item : {0ul, 1ul, 2ul, 3ul}) {
        EXPECT_FALSE(pane.menuLongClickHandle(item)) << item;
        EXPECT_FALSE(pane.menu_->isVisible()) << item;
    }
    EXPECT_TRUE(pane.menuLongClickHandle(4));
    EXPECT_TRUE(pane.menu_->isVisible());
    pane.menu_->close();
}

TEST_F(ModuleViewPaneTest, TheCommandBarIsBuiltOnceFromTheNamedActions) {
    TestPane pane("X");
    actionMake(pane.acts_, "actA_", "Save", "Data");
    // The unknown name is skipped, so the bar gets one button.
    pane.cmdShortCutsInit("actA_;nosuch");
    QWidget* bar = pane.cmdBarGet();
    ASSERT_NE(bar, nullptr);
    auto buttons = bar->findChildren<QToolButton*>();
    ASSERT_EQ(buttons.size(), 1);
    // Each button is 24 × 24 and carries the named action.
    EXPECT_EQ(buttons[0]->size(), QSize(24, 24));
    EXPECT_EQ(buttons[0]->defaultAction(), pane.acts_->actionFind("actA_"));
    // A second call keeps the existing bar rather than adding another.
    pane.cmdShortCutsInit("actA_");
    EXPECT_EQ(pane.cmdBarGet(), bar);
    // Exactly one frame named "cmdBar" exists in the info layout.
    EXPECT_EQ(pane.layInfo_->findChildren<QFrame*>("cmdBar").size(), 1);

    TestPane later("Y");
    actionMake(later.acts_, "actA_", "Save", "Data");
    // An empty list and a lone separator create no bar.
    later.cmdShortCutsInit("");
    later.cmdShortCutsInit(";");
    EXPECT_EQ(later.cmdBarGet(), nullptr);
    later.cmdShortCutsInit("nosuch");  // no match: an empty bar, and no other one later
    ASSERT_NE(later.cmdBarGet(), nullptr);
    EXPECT_TRUE(later.cmdBarGet()->findChildren<QToolButton*>().isEmpty());
    later.cmdShortCutsInit("actA_");
    EXPECT_TRUE(later.cmdBarGet()->findChildren<QToolButton*>().isEmpty());
}

TEST_F(ModuleViewPaneTest, AStateGlyphSitsAtTheMenusBottomRightCorner) {
    TestPane pane("X");
    pane.show();
    // Pending GUI events are handled so the pane's layout is settled before the badge is placed.
    testutil::guiDrain();
    auto* badge = new KyGlyph(pane.layMenu_);
    // The pane places the badge when it changes, so the connection comes before the image is set.
    QObject::connect(badge, &KyGlyph::changed, &pane, &TFmeModuleViewBase::onStateGlyphChanged);
    badge->imagesSet(gui->imgsBig_);
    badge->imageIndexSet(0);
    // The badge takes the size of the big image list's pictures.
    EXPECT_EQ(badge->size(), QSize(48, 48));
    const QRect menu = pane.imenu_->geometry();
    // Placed so its bottom-right corner meets the interactive menu's.
    EXPECT_EQ(badge->geometry().bottomRight(), menu.bottomRight());
    EXPECT_GT(menu.width(), 0);
}
