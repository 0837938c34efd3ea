// Action lists: hints, suspension, check groups, update handlers, the
// categoriser and menus built from it.
#include <gtest/gtest.h>

#include <QMenu>
#include <QTest>
#include <utility>

#include "GuiTestUtil.h"
#include "kycore/KyException.h"
#include "kycore_gui/KyAction.h"
#include "kycore_gui/KyActionList.h"
#include "kycore_gui/KyActionListCategorizer.h"
#include "kycore_gui/KyImageList.h"
#include "kycore_gui/KyMenuItem.h"
#include "kycore_gui/KyPopupMenu.h"
#include "kycore_gui/KyUtilities.h"
#include "kycore_gui/TFrame.h"
#include "tests/common/GuiUtil.h"

namespace {

// Sets the action's text to its name, so the menu and update checks can identify it by name; the
// category decides its group in the categoriser.
KyAction* actionMake(KyActionList* list, const char* name, const char* category = "") {
    auto* a = new KyAction(list, name);
    a->setText(name);
    a->categorySet(category);
    return a;
}

// Collects the text of each menu entry in order; a submenu appears under its title.
std::vector<QString> textsOf(const QMenu* menu) {
    std::vector<QString> out;
    for (QAction* a : menu->actions()) out.push_back(a->text());
    return out;
}

}  // namespace

TEST(Actions, AHintGivesToolTipAndStatusTip) {
    KyActionList list;
    struct Case {
        const char* hint;
        const char* tip;
        const char* status;
    } cases[] = {
        {"Open|Open the file", "Open", "Open the file"},
        {"Refresh", "Refresh", "Refresh"},
        {"|Only long", "", "Only long"},
    };
    for (const auto& c : cases) {
        auto* a = new KyAction(&list, "act");
        a->hintSet(c.hint);
        EXPECT_EQ(a->toolTip(), c.tip) << c.hint;
        EXPECT_EQ(a->statusTip(), c.status) << c.hint;
        EXPECT_EQ(a->hintGet(), c.hint);
    }
}

TEST(Actions, ASuspendedListExecutesNothing) {
    KyActionList list;
    KyAction* a = actionMake(&list, "actRun_");
    int runs = 0;
    a->onExecuteSet([&](KyAction* sender) {
        EXPECT_EQ(sender, a);
        ++runs;
    });
    // While the list is suspended, neither trigger nor execute calls the handler, and execute
    // returns false.
    list.stateSet(KyActionList::stateSuspended);
    a->trigger();
    EXPECT_FALSE(a->execute());
    EXPECT_EQ(runs, 0);
    list.stateSet(KyActionList::stateNormal);
    a->trigger();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(KyUtilities::actionListFind(&list, "actRun_"), a);
    EXPECT_EQ(KyUtilities::actionListFind(&list, "actMissing_"), nullptr);
    // A null list is treated as not finding the name.
    EXPECT_EQ(KyUtilities::actionListFind(nullptr, "actRun_"), nullptr);
}

TEST(Actions, ActionsOfOneGroupAreCheckedOneAtATime) {
    KyActionList list;
    KyAction* one = actionMake(&list, "actLayCol1_");
    KyAction* two = actionMake(&list, "actLayCol2_");
    KyAction* row = actionMake(&list, "actLayRow1_");
    // Actions with the same group index are checked one at a time; another group is left alone.
    one->groupIndexSet(1);
    two->groupIndexSet(1);
    row->groupIndexSet(2);
    one->setChecked(true);
    row->setChecked(true);
    two->setChecked(true);
    EXPECT_FALSE(one->isChecked());
    EXPECT_TRUE(two->isChecked());
    EXPECT_TRUE(row->isChecked()) << "another group";
}

TEST(Actions, UpdateHandlersRunOnRequestBeforeTheMenuAndWhenIdleAndAThrowIsLogged) {
    KyActionList list;
    KyAction* bad = actionMake(&list, "actBad_");
    KyAction* good = actionMake(&list, "actGood_");
    int runs = 0;
    bad->onUpdateSet([](KyAction*) { throw KyException("no state"); });
    good->onUpdateSet([&](KyAction* a) {
        ++runs;
        // The enabled state flips at each run, and runs counts the calls.
        a->setEnabled(runs % 2 == 0);
    });

    guitest::LogCapture errors;
    // The throwing handler is logged with the action's name and the message, and the handlers
    // after it still run.
    KyUtilities::actionListUpdate(&list);
    EXPECT_EQ(runs, 1) << "the handler after the throwing one still ran";
    ASSERT_EQ(errors.lines.size(), 1u);
    EXPECT_TRUE(errors.lines[0].contains("actBad_"));
    EXPECT_TRUE(errors.lines[0].contains("no state"));

    list.stateSet(KyActionList::stateSuspended);
    KyUtilities::actionListUpdate(&list);
    EXPECT_EQ(runs, 1) << "a suspended list updates nothing";
    list.stateSet(KyActionList::stateNormal);

    KyPopupMenu menu;
    menu.itemAdd(nullptr, good);
    const int before = runs;
    // Showing the popup runs the update handlers of its actions first.
    menu.popup(QPoint(10, 10));
    EXPECT_GT(runs, before) << "before the menu shows";
    menu.close();

    const int beforeIdle = runs;
    // Waits for at least two idle-time updates after the menu closed.
    EXPECT_TRUE(guitest::idleLoopUntil([&] { return runs > beforeIdle + 1; }));
    // The bad handler threw at each of those updates, yet only its first failure was logged.
    EXPECT_EQ(errors.lines.size(), 1u) << "a failure that repeats at every update is logged once";
}

// The list keeps its actions between updates: one made, freed or moved since
// the last update (or by a handler of this one) is followed at the next.
TEST(Actions, AnUpdateFollowsActionsMadeFreedAndMovedSinceTheLast) {
    KyActionList list;
    std::string ran;
    auto logged = [&](KyAction* a) {
        a->onUpdateSet([&ran](KyAction* self) { ran += self->text().toStdString(); });
        return a;
    };
    KyAction* a = logged(actionMake(&list, "a"));
    logged(actionMake(&list, "b"));
    KyAction* c = logged(actionMake(&list, "c"));
    auto update = [&] {
        ran.clear();
        list.update();
        return ran;
    };
    EXPECT_EQ(update(), "abc");

    logged(actionMake(&list, "d"));
    EXPECT_EQ(update(), "abcd");
    // A deleted action leaves the list, so its handler is no longer called.
    delete c;
    EXPECT_EQ(update(), "abd");
    // Moving a to position 2 of a,b,d gives b,d,a.
    list.actionMove(a, 2);
    EXPECT_EQ(update(), "bda");

    // A handler frees the action after it and makes another: the freed one
    // is skipped at once, the new one waits for the next update.
    bool first = true;
    a->onUpdateSet([&](KyAction*) {
        ran += "a";
        if (!std::exchange(first, false)) return;
        delete list.actionFind("b");
        logged(actionMake(&list, "e"));
    });
    list.actionMove(a, 0);
    // a runs first, deletes b and makes e; b is skipped at once and d runs. At the next update a
    // returns early, then d and e run.
    EXPECT_EQ(update(), "ad");
    EXPECT_EQ(update(), "ade");
}

TEST(Actions, TheCategoriserGivesSubmenusInOrderAndTopLevelItems) {
    TFrame frame;
    auto* list = new KyActionList(&frame);
    KyImageList images;
    images.add("save", guitest::iconMake(Qt::green));
    list->imagesSet(&images);
    actionMake(list, "actDataSave_", "Data")->imageIndexSet(0);
    actionMake(list, "actModuleRemove_", "Module");
    actionMake(list, "actAbout_");
    actionMake(list, "actDataExport_", "Data");
    actionMake(list, "actModuleConfig_", "Module");

    KyActionListCategorizer cats;
    cats.rebuild(list);
    // Named categories come in the order of their first action, and actions without a category
    // come last under an empty name.
    ASSERT_EQ(cats.categoriesGet().size(), 3u);
    EXPECT_EQ(cats.categoriesGet()[0].name, "Data");
    EXPECT_EQ(cats.categoriesGet()[1].name, "Module");
    EXPECT_EQ(cats.categoriesGet()[2].name, "");

    auto* menu = new KyPopupMenu(&frame);
    menu->categoriesAdd(cats);
    // Each named category becomes a submenu titled with its name; uncategorised actions become
    // top-level items.
    EXPECT_EQ(textsOf(menu), (std::vector<QString>{"Data", "Module", "actAbout_"}));
    QMenu* data = menu->actions()[0]->menu();
    QMenu* module = menu->actions()[1]->menu();
    ASSERT_TRUE(data && module);
    // Within a category, the actions keep the list's order.
    EXPECT_EQ(textsOf(data), (std::vector<QString>{"actDataSave_", "actDataExport_"}));
    EXPECT_EQ(textsOf(module), (std::vector<QString>{"actModuleRemove_", "actModuleConfig_"}));
    // imageIndexSet(0) picks the icon added first to the list's images.
    EXPECT_FALSE(data->actions()[0]->icon().isNull()) << "the item shows the action's image";
    EXPECT_EQ(menu->actions()[2]->menu(), nullptr);
}

TEST(Actions, AnActionMovesToAPositionOfItsList) {
    KyActionList list;
    for (const char* n : {"a", "b", "c", "d"}) actionMake(&list, n);
    auto names = [&] {
        std::string r;
        for (KyAction* a : list.actionsGet()) r += a->nameGet().toStdString();
        return r;
    };
    struct Case {
        const char* name;
        size_t pos;
        const char* order;
    };
    const std::vector<Case> cases = {
        {"d", 1, "adbc"}, {"a", 2, "dbac"}, {"c", 0, "cdba"}, {"c", 99, "dbac"}, {"b", 1, "dbac"}};
    for (const auto& c : cases) {
        list.actionMove(list.actionFind(c.name), c.pos);
        EXPECT_EQ(names(), c.order) << c.name << " to " << c.pos;
    }
    KyActionList other;
    list.actionMove(actionMake(&other, "x"), 0);  // not of this list: nothing moves
    EXPECT_EQ(names(), "dbac");
}

TEST(Actions, AMenuItemMirrorsItsActionAndCarriesTagAndLock) {
    KyActionList list;
    KyAction* a = actionMake(&list, "actSave_");
    int runs = 0;
    a->onExecuteSet([&](KyAction*) { ++runs; });
    KyPopupMenu menu;
    KyMenuItem* item = menu.itemAdd(nullptr, a);
    // Tag and lock are stored on the menu item, not on the action.
    item->tagSet(2);
    item->lockedSet(true);
    EXPECT_EQ(item->tagGet(), 2);
    EXPECT_TRUE(item->lockedGet());

    a->setEnabled(false);
    a->setText("Save");
    // Changes to the action's enabled state and text show in the item at once.
    EXPECT_FALSE(item->isEnabled());
    EXPECT_EQ(item->text(), "Save");
    a->setEnabled(true);
    // Triggering the item runs the action's execute handler.
    item->trigger();
    EXPECT_EQ(runs, 1);

    // A failing execution from the event loop is logged, never let through.
    guitest::LogCapture errors;
    a->onExecuteSet([](KyAction*) { throw KyException("Full Tile span is not supported"); });
    // The exception thrown in the handler is caught and logged, and trigger returns normally.
    item->trigger();
    ASSERT_EQ(errors.lines.size(), 1u);
    EXPECT_TRUE(errors.lines[0].contains("Full Tile span is not supported"));
    // Drains pending events, then closes any visible TDlgUserPrompt window so none carries over to
    // later tests.
    testutil::guiDrain();
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->inherits("TDlgUserPrompt")) w->close();
}
