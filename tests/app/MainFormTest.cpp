// The main window over a real core and GUI core: caption, pages, report mode,
// the menu bar and command bar made from the pages' menus, the progress
// panel, the icons and the close sequence, with pictures.
#include <gtest/gtest.h>

#include <QMenu>
#include <QMenuBar>
#include <QTabBar>
#include <QToolButton>
#include <QTreeWidget>

#include "app/TFrmMain.h"
#include "core/workspace/KyWorkspace.h"
#include "coregui/browser/TFmePersistentDataView.h"
#include "coregui/browser/TFmeRptView.h"
#include "coregui/views/TFmeWorkspaceView.h"
#include "kycore/KyI18nManager.h"
#include "kycore/KyPath.h"
#include "kycore/KyProgressMonitorTask.h"
#include "kycore_gui/KyAction.h"
#include "kycore_gui/KyActionList.h"
#include "kycore_gui/KyBusyMessage.h"
#include "kycore_gui/KyCoreGui.h"
#include "kycore_gui/KyImageList.h"
#include "kycore_gui/KyMenuItem.h"
#include "kycore_gui/KyPopupMenu.h"
#include "kycore_gui/KyUtilities.h"
#include "kycore_gui/TFmeAppLog.h"
#include "kycore_gui/TFmeProgressMonitorView.h"
#include "tests/coregui/GuiCoreFixture.h"
#include "widgets/KyTabControl.h"

using namespace TrovikEvents;

namespace {

// Collects the texts a user would see in a menu: separators and hidden actions are skipped, so
// merged items that a page hides do not count in the comparisons below.
QStringList textsOf(const QList<QAction*>& actions) {
    QStringList out;
    for (QAction* a : actions)
        if (!a->isSeparator() && a->isVisible()) out << a->text();
    return out;
}

// The picture of an icon, to compare icons by what they show.
QImage pictureOf(const QIcon& icon) {
    // Renders the icon at 16x16 so that icons are compared by their pixels, not by object
    // identity; two separately built icons of the same image compare equal.
    return icon.pixmap(16, 16).toImage();
}

// Each test gets a fresh TFrmMain over the base fixture's core, sized 926x470, plus a recorder for
// the appUnInit and persistentDataBrowser categories.
class MainFormTest : public coreguitest::GuiCoreTest {
protected:
    // The lambda reads DmCore at each call and yields nullptr while there is none, so it can be
    // installed before the base SetUp runs.
    void SetUp() override {
        // As the program does: the widget trees follow the language.
        KyCoreGui::init([] { return DmCore ? DmCore->i18nMgrGet() : nullptr; });
        GuiCoreTest::SetUp();
        // Points translations at the test locale data, which the ru_RU test below depends on.
        core->i18nMgrGet()->translationSearchPathSet(KyPath::stdAppPathGet() +
                                                     "testdata/app/locale/");
        // No parent, so TearDown owns the form and deletes it itself.
        form = new TFrmMain(nullptr);
        form->resize(926, 470);
        // The recorder listens to the two categories named in its string; tests clear its entries
        // or count them.
        unInits = std::make_unique<coretest::EventRecorder>("appUnInit,persistentDataBrowser");
        // Delivers what the form's construction queued, so each test starts from a settled window.
        drain();
    }
    void TearDown() override {
        // The locale goes back before the form is deleted, and only while the core still has an
        // i18n manager.
        if (core->i18nMgrGet()) core->i18nMgrGet()->currentLocaleSet("");
        // The recorder is dropped before the form is deleted, so events from the form's
        // destruction are not recorded.
        unInits.reset();
        delete form;
        // Lets events posted during the form's destruction run while the core still exists.
        drain();
        GuiCoreTest::TearDown();
        // Undone last, mirroring init, which runs first in SetUp.
        KyCoreGui::uninit();
    }

    // Returns nullptr when the bar has no item of that name; tests that dereference the result
    // expect the item to exist.
    QMenu* barMenu(const char* name) {
        KyMenuItem* item = form->menuBarItemFind(name);
        return item ? item->menu() : nullptr;
    }
    // A missing item counts as not shown.
    bool barItemShown(const char* name) {
        KyMenuItem* item = form->menuBarItemFind(name);
        return item && item->isVisible();
    }
    // Lists the texts in cmdButtonsGet order, hidden buttons included, so the order can be checked
    // even for buttons moved into the "more" menu.
    QStringList buttonTexts() {
        QStringList out;
        for (QToolButton* b : form->cmdButtonsGet()) out << b->text();
        return out;
    }
    // Drains after switching so the page-change handlers (caption, menu merge, buttons) have run
    // before the test reads them.
    void tabSet(int index) {
        form->tabs_->setCurrentIndex(index);
        drain();
    }
    // The command bar's shown buttons: height, left margin and the width rule, each whole on
    // the bar, left of its "more" button when that shows.
    void buttonsGeometryCheck() {
        // Worked example: the first shown button must sit at x 2. A button with a 16-pixel icon
        // and text 80 pixels wide must be 106 pixels wide (80+16+10), unless its sizeHint is
        // wider. The next button then starts at 2 plus that right edge.
        int x = 0;
        // The usable end is the left edge of the "more" button while it shows, otherwise the full
        // bar width.
        const int end = form->cmdMore_->isVisible() ? form->cmdMore_->x() : form->cmdBar_->width();
        for (QToolButton* b : form->cmdButtonsGet()) {
            // Hidden buttons are skipped and do not move x, so the spacing is checked between
            // consecutive shown buttons only.
            if (!b->isVisible()) continue;
            SCOPED_TRACE(b->text().toStdString());
            EXPECT_LE(b->x() + b->width(), end);
            EXPECT_EQ(b->height(), TFrmMain::cmdBarHeight - 6);
            EXPECT_EQ(b->x(), x + 2);
            // A button without an icon adds nothing for it. With an icon it adds at least 16, even
            // when the icon size is smaller.
            const int image = b->icon().isNull() ? 0 : std::max(16, b->iconSize().width());
            EXPECT_EQ(b->width(),
                      std::max(b->fontMetrics().horizontalAdvance(b->text()) + image + 10,
                               b->sizeHint().width()));
            x = b->x() + b->width();
        }
    }

    TFrmMain* form = nullptr;
    std::unique_ptr<coretest::EventRecorder> unInits;
};

// The caption is built from the title, the current page and the last ordinary session. Sessions
// whose update payload carries true leave it alone.
TEST_F(MainFormTest, TheCaptionNamesTheTitleThePageAndTheRecentOrdinarySession) {
    EXPECT_EQ(form->captionGet(), "trovik [View: Workspace]");
    // Session "A" is created with the fourth argument false; "L" below is created with true and is
    // the one the test treats as dedicated.
    const int64_t a = core->sessionCreate("A", "", nullptr, false, "");
    drain();
    EXPECT_EQ(form->captionGet(), "trovik [View: Workspace] [Session: A]");
    tabSet(1);
    EXPECT_EQ(form->captionGet(), "trovik [View: Data browser] [Session: A]");

    // A logger's session is no caption's business.
    const int64_t dedicated = core->sessionCreate("L", "", nullptr, true, "");
    // A sentinel caption: if the dedicated session's update rewrote the caption, the sentinel
    // would be gone.
    form->captionSet("unchanged");
    KyEventDispatcher::eventPost(Workspace::category, Workspace::workspaceSessionUpdated,
                                 Workspace::sessionPayload(dedicated, true));
    drain();
    EXPECT_EQ(form->captionGet(), "unchanged");
    // An update for "A" rebuilds the whole caption from the current page and session, replacing
    // the sentinel.
    KyEventDispatcher::eventPost(Workspace::category, Workspace::workspaceSessionUpdated,
                                 Workspace::sessionPayload(a, false));
    drain();
    EXPECT_EQ(form->captionGet(), "trovik [View: Data browser] [Session: A]");
}

TEST_F(MainFormTest, DataBrowserEventsBringTheDataPageAndSwitchReportMode) {
    // Both event ids must bring the data page forward, each starting from the workspace page.
    for (uint32_t id : {PersistentDataBrowser::persistentDataBrowserDefaultView,
                        PersistentDataBrowser::persistentDataBrowserDataView}) {
        tabSet(0);
        KyEventDispatcher::eventPost(PersistentDataBrowser::category, id,
                                     PersistentDataBrowser::dataViewPayload(-1, "", ""));
        drain();
        EXPECT_EQ(form->tabs_->currentWidget(), form->tabData_) << id;
    }

    // Report mode is entered from a page that shows the command bar and from one that does not.
    // Leaving report mode must restore whichever it was.
    struct Case {
        int tab;
        bool cmdBarShown;
    };
    for (const Case& c : {Case{0, true}, Case{2, false}}) {
        SCOPED_TRACE(c.tab);
        tabSet(c.tab);
        // Shown so that isVisible reflects the real state; it is false for every widget of a
        // hidden window.
        form->show();
        drain();
        ASSERT_EQ(form->cmdBar_->isVisible(), c.cmdBarShown);
        // Cleared so the count below covers only the prepare event of this round.
        unInits->entries.clear();
        KyEventDispatcher::eventPost(PersistentDataBrowser::category,
                                     PersistentDataBrowser::persistentDataBrowserReportShown);
        drain();
        EXPECT_TRUE(form->reportModeGet());
        EXPECT_TRUE(form->rptView_->isVisible());
        EXPECT_FALSE(form->layAll_->isVisible());
        EXPECT_FALSE(form->menuBarGet()->isVisible());
        EXPECT_FALSE(form->cmdBar_->isVisible());
        // Entering report mode posts the prepare event exactly once.
        EXPECT_EQ(unInits->countOf(PersistentDataBrowser::category,
                                   PersistentDataBrowser::persistentDataBrowserReportPrepare),
                  1);
        if (c.tab == 0) testutil::screenshotSave(form, "app", "main_report_mode");

        KyEventDispatcher::eventPost(PersistentDataBrowser::category,
                                     PersistentDataBrowser::persistentDataBrowserReportClosed);
        drain();
        EXPECT_FALSE(form->reportModeGet());
        EXPECT_FALSE(form->rptView_->isVisible());
        EXPECT_TRUE(form->layAll_->isVisible());
        EXPECT_TRUE(form->menuBarGet()->isVisible());
        // The command bar comes back only on pages that had it, not unconditionally.
        EXPECT_EQ(form->cmdBar_->isVisible(), c.cmdBarShown);
    }
}

TEST_F(MainFormTest, EachPageBringsItsMenusAndButtonsAndSwitchingBackGivesTheSame) {
    form->show();
    drain();
    const QStringList wsButtons = {"Show branches", "New hyper module", "New branch",
                                   "Activate all", "Deactivate all"};
    auto workspaceCheck = [&] {
        EXPECT_EQ(buttonTexts(), wsButtons);
        EXPECT_EQ(textsOf(barMenu("mnuEdit_")->actions()),
                  QStringList({"Sessions", "Modules", "Branches"}));
        EXPECT_EQ(textsOf(barMenu("mnuActions_")->actions()), QStringList({"Branches"}));
        EXPECT_EQ(textsOf(barMenu("mnuView_")->actions()),
                  QStringList({"Workspace", "Data", "Application log", "Show branches"}));
        EXPECT_TRUE(barItemShown("mnuEdit_"));
        EXPECT_TRUE(form->cmdBar_->isVisible());
        buttonsGeometryCheck();
    };
    workspaceCheck();
    // Kept to prove that a round trip through the other pages leaves exactly as many merged items
    // as before, with none piling up.
    const size_t merged = form->mergedItemsCountGet();
    const QImage ws = testutil::screenshotSave(form, "app", "main_workspace");
    // More than 1000 pixels differ from the corner colour, so the window painted real content
    // rather than a blank area.
    EXPECT_GT(testutil::pixelsUnlikeCorner(ws), 1000);

    tabSet(1);
    EXPECT_FALSE(buttonTexts().isEmpty());
    // The data page's own Edit menu: its record commands.
    EXPECT_TRUE(barItemShown("mnuEdit_"));
    EXPECT_EQ(textsOf(barMenu("mnuEdit_")->actions()),
              QStringList({"Delete records", "Edit Data tags"}));
    EXPECT_TRUE(barItemShown("mnuFile_"));
    // The File menu holds its own entries and then the data page's commands.
    EXPECT_GT(barMenu("mnuFile_")->actions().size(), 2);  // the page's commands after Exit
    buttonsGeometryCheck();
    testutil::screenshotSave(form, "app", "main_data_browser");

    tabSet(2);
    // The log page has no commands, so its command bar is empty and hidden.
    EXPECT_TRUE(form->cmdButtonsGet().empty());
    EXPECT_FALSE(form->cmdBar_->isVisible());
    EXPECT_FALSE(barItemShown("mnuEdit_"));
    EXPECT_FALSE(barItemShown("mnuActions_"));
    EXPECT_TRUE(barItemShown("mnuView_"));
    EXPECT_EQ(textsOf(barMenu("mnuView_")->actions()),
              QStringList({"Workspace", "Data", "Application log"}));
    testutil::screenshotSave(form, "app", "main_log");

    tabSet(0);
    workspaceCheck();
    EXPECT_EQ(form->mergedItemsCountGet(), merged);
    // Nothing of the earlier merges is left over in the bar or the command bar.
    EXPECT_EQ(form->cmdRow_->findChildren<QToolButton*>().size(), wsButtons.size());
}

TEST_F(MainFormTest, SwitchingPagesNeverChangesTheWindowsSizeAndTheBarOffersWhatItCannotShow) {
    form->show();
    drain();
    // The default width, a narrower one and a wider one; the tab order ends on page 1, so the
    // checks after the loop run on the data page.
    for (QSize size : {QSize(926, 470), QSize(600, 470), QSize(1600, 470)}) {
        SCOPED_TRACE(size.width());
        form->resize(size);
        drain();
        for (int tab : {1, 2, 0, 1}) {
            tabSet(tab);
            drain();
            EXPECT_EQ(form->size(), size) << "page " << tab;
            // No page may demand a minimum width larger than the window, which would force the
            // window to grow.
            EXPECT_LE(form->minimumSizeHint().width(), size.width()) << "page " << tab;
        }
        // On the data page the buttons keep their widths; those that do not fit whole are
        // in the "more" button's menu, in their order.
        buttonsGeometryCheck();
        EXPECT_EQ(form->cmdBar_->width(), size.width());
        QStringList shown, offered;
        for (QToolButton* b : form->cmdButtonsGet())
            (b->isVisible() ? shown : offered) << b->text();
        // Shown followed by offered equals the full order only when the shown buttons form a
        // leading run, so overflow always takes the trailing buttons.
        EXPECT_EQ(shown + offered, buttonTexts()) << "the shown ones first";
        EXPECT_EQ(form->cmdMore_->isVisible(), !offered.isEmpty());
        EXPECT_EQ(textsOf(form->cmdMore_->menu()->actions()), offered);
        // At 926 either outcome is accepted. At 600 some buttons must overflow; at 1600 none may.
        if (size.width() != 926) EXPECT_EQ(size.width() == 1600, offered.isEmpty());
    }
    testutil::screenshotSave(form, "app", "main_data_browser_wide");
    // Narrowed again so the filter command overflows into the "more" menu for the steps below.
    form->resize(600, 470);
    testutil::screenshotSave(form, "app", "main_data_browser_narrow");
    // A command of the menu runs as its button would.
    QAction* filter = form->dataBrowser_->actViewFilter_;
    ASSERT_TRUE(form->cmdMore_->menu()->actions().contains(filter));
    EXPECT_FALSE(form->dataBrowser_->filterShownGet());
    filter->trigger();
    drain();
    EXPECT_TRUE(form->dataBrowser_->filterShownGet());
}

TEST_F(MainFormTest, TheViewItemsCheckTheActiveTab) {
    const char* items[] = {"mnuViewWorkspace_", "mnuViewDataBrowser_", "mnuViewAppLog_"};
    for (int tab = 0; tab < 3; ++tab) {
        tabSet(tab);
        // Refreshes the actions' states, which set the check marks, before they are read.
        form->acts_->update();
        for (int i = 0; i < 3; ++i) {
            auto* item = barMenu("mnuView_")->findChild<QAction*>(items[i]);
            ASSERT_NE(item, nullptr) << items[i];
            // Exactly one view item is checked, the one matching the current tab.
            EXPECT_EQ(item->isChecked(), i == tab) << tab << " " << items[i];
        }
    }
    // The bar's item switches the page.
    barMenu("mnuView_")->findChild<QAction*>("mnuViewAppLog_")->trigger();
    drain();
    EXPECT_EQ(form->tabs_->currentWidget(), form->tabLog_);
}

TEST_F(MainFormTest, ButtonsAndTabsFollowTheLanguage) {
    form->show();
    drain();
    const int widths[] = {120, 140, 140};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(form->tabs_->tabBar()->tabRect(i).width(), widths[i]);
    // Measured in the default locale, to compare with the width after the translated text is set.
    const int before = form->cmdButtonsGet().front()->width();

    core->i18nMgrGet()->currentLocaleSet("ru_RU");
    drain();
    ASSERT_EQ(form->cmdButtonsGet().front()->text(), "Показать ветви");
    // The button is re-measured for its translated text instead of keeping its old width.
    EXPECT_NE(form->cmdButtonsGet().front()->width(), before);
    buttonsGeometryCheck();
    const int ruWidths[] = {140, 160, 160};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(form->tabs_->tabBar()->tabRect(i).width(), ruWidths[i]);
    // Converted to QString so that the Cyrillic literal is compared as text.
    EXPECT_EQ(form->captionGet().qt(), QString("trovik [Вид: Рабочая область]"));
    testutil::screenshotSave(form, "app", "main_workspace_ru_RU");
}

TEST_F(MainFormTest, TheTabsAndCommandsShowTheirNamedImages) {
    // Named images are looked up in the small image list and rendered the same way as the icons
    // under test.
    KyImageList* images = DmCoreGui->imgsSmall_;
    auto named = [&](const char* name) {
        return pictureOf(images->iconGet(images->indexOf(name)));
    };
    const char* tabs[] = {"workspace", "dataBrowser", "appLog"};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(pictureOf(form->tabs_->tabIcon(i)), named(tabs[i])) << tabs[i];
    const std::pair<KyAction*, const char*> actions[] = {{form->actFileExit_, "exit"},
                                                         {form->actFileLocalBackup_, "backupLocal"},
                                                         {form->actHelpAbout_, "help"},
                                                         {form->actConfigLanguages_, "languages"},
                                                         {form->actConfigHintsShow_, "hintsShow"},
                                                         {form->actConfigHintsHide_, "hintsHide"},
                                                         {form->actHelpUpdate_, "update"},
                                                         {form->actViewPersistent_, "dataBrowser"}};
    // The null check comes first because two null icons would render equal, empty pictures and
    // pass the comparison for nothing.
    for (auto [action, name] : actions) {
        EXPECT_FALSE(action->icon().isNull()) << name;
        EXPECT_EQ(pictureOf(action->icon()), named(name)) << name;
    }
    // The bar's copies show them too.
    auto* exit = barMenu("mnuFile_")->findChild<QAction*>("mnuFileExit_");
    ASSERT_NE(exit, nullptr);
    EXPECT_EQ(pictureOf(exit->icon()), named("exit"));
}

// A page menu three levels deep with a radio pair, a checked item, user data
// and an item without an action of its own.
class PageMenuFixture {
public:
    // Builds Edit > Level 2 > Level 3 > Deep (tag 5, data), Edit's radio pair in group 7 with tag
    // 2, Checked, and Plain without an action (data 42). It also builds Other > Lone (tag 1).
    PageMenuFixture() {
        acts.nameSet("acts");
        menu = new KyPopupMenu(&owner);
        QMenu *edit, *level2, *level3, *other;
        item(nullptr, actionMake("actEdit_", "Edit"), "mnuEdit_", 0, &edit);
        item(edit, actionMake("actLevel2_", "Level 2"), "mnuLevel2_", 0, &level2);
        item(level2, actionMake("actLevel3_", "Level 3"), "mnuLevel3_", 0, &level3);
        deep = actionMake("actDeep_", "Deep");
        item(level3, deep, "mnuDeep_", 5)->setData("deep data");
        radioA = actionMake("actRadioA_", "Radio A");
        radioB = actionMake("actRadioB_", "Radio B");
        radioA->groupIndexSet(7);
        radioB->groupIndexSet(7);
        radioA->setChecked(true);
        item(edit, radioA, "mnuRadioA_", 2);
        item(edit, radioB, "mnuRadioB_", 2);
        checked = actionMake("actChecked_", "Checked");
        checked->setCheckable(true);
        checked->setChecked(true);
        item(edit, checked, "mnuChecked_", 0);
        // Plain has no action, so its clicks are counted from its own triggered signal.
        plain = menu->itemAdd(edit, nullptr);
        plain->setObjectName("mnuPlain_");
        plain->setText("Plain");
        plain->setData(42);
        QObject::connect(plain, &QAction::triggered, [this] { ++plainClicks; });
        item(nullptr, actionMake("actOther_", "Other"), "mnuOther_", 0, &other);
        lone = actionMake("actLone_", "Lone");
        item(other, lone, "mnuLone_", 1);
    }

    // Every action made here counts its runs in runs under its name.
    KyAction* actionMake(const char* name, const char* text) {
        auto* a = new KyAction(&acts, name);
        a->setText(text);
        a->onExecuteSet([this, name](KyAction*) { ++runs[name]; });
        return a;
    }
    // Adds and names an item and sets its tag. With sub set, it also creates a submenu, parented
    // to the given menu or the top one, and hands it back.
    KyMenuItem* item(QMenu* parent, KyAction* action, const char* name, int tag,
                     QMenu** sub = nullptr) {
        KyMenuItem* i = menu->itemAdd(parent, action);
        i->setObjectName(name);
        i->tagSet(tag);
        if (sub) {
            *sub = new QMenu(parent ? parent : menu);
            i->setMenu(*sub);
        }
        return i;
    }
    // Looks up the page menu's own item, for checking that the bar holds a separate copy.
    QAction* sourceOf(const char* name) { return menu->findChild<QAction*>(name); }

    // Declared before acts and menu, which are built with it as owner, so it is constructed first
    // and destroyed last.
    TComponent owner;
    KyActionList acts{&owner};
    KyPopupMenu* menu = nullptr;
    KyAction *deep, *radioA, *radioB, *checked, *lone;
    KyMenuItem* plain = nullptr;
    int plainClicks = 0;
    std::map<std::string, int> runs;
};

TEST_F(MainFormTest, TheBarsCopiesOfAPageMenuKeepEverythingAndWorkThroughItsActions) {
    PageMenuFixture page;
    // Merges the page menu by hand, the way a page switch would, without changing tabs.
    form->viewMenuMerge(page.menu);
    drain();
    QMenu* edit = barMenu("mnuEdit_");
    // Merged items come after the bar item's own (Edit has none).
    EXPECT_EQ(textsOf(edit->actions()),
              QStringList({"Level 2", "Radio A", "Radio B", "Checked", "Plain"}));

    struct Case {
        const char* name;
        QString text;
        int tag;
        QVariant data;
        bool checked;
    };
    // Expected state of each bar copy; an empty QVariant means the item was given no data.
    const Case cases[] = {
        {"mnuLevel2_", "Level 2", 0, {}, false},     {"mnuLevel3_", "Level 3", 0, {}, false},
        {"mnuDeep_", "Deep", 5, "deep data", false}, {"mnuRadioA_", "Radio A", 2, {}, true},
        {"mnuRadioB_", "Radio B", 2, {}, false},     {"mnuChecked_", "Checked", 0, {}, true},
        {"mnuPlain_", "Plain", 0, 42, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* copy = edit->findChild<KyMenuItem*>(c.name);
        ASSERT_NE(copy, nullptr);
        // A different object from the page's item: the bar holds copies, not the originals.
        EXPECT_NE(copy, page.sourceOf(c.name));
        EXPECT_EQ(copy->text(), c.text);
        EXPECT_EQ(copy->tagGet(), c.tag);
        EXPECT_EQ(copy->data(), c.data);
        EXPECT_EQ(copy->isChecked(), c.checked);
    }
    auto* level3 = edit->findChild<KyMenuItem*>("mnuLevel3_");
    ASSERT_NE(level3->menu(), nullptr);
    EXPECT_EQ(textsOf(level3->menu()->actions()), QStringList({"Deep"}));
    // The radio copies get an action group of their own, which makes them exclusive in the bar.
    EXPECT_NE(edit->findChild<KyMenuItem*>("mnuRadioA_")->actionGroup(), nullptr);

    // Buttons: every tagged leaf, by tag, equal tags in menu order, the one
    // under "Other" (no such bar item) too.
    EXPECT_EQ(buttonTexts(), QStringList({"Lone", "Radio A", "Radio B", "Deep"}));
    EXPECT_EQ(form->menuBarItemFind("mnuOther_"), nullptr);

    // Checking B in the bar unchecks A in both menus.
    edit->findChild<KyMenuItem*>("mnuRadioB_")->trigger();
    EXPECT_TRUE(page.radioB->isChecked());
    EXPECT_FALSE(page.radioA->isChecked());
    EXPECT_FALSE(edit->findChild<KyMenuItem*>("mnuRadioA_")->isChecked());
    EXPECT_TRUE(edit->findChild<KyMenuItem*>("mnuRadioB_")->isChecked());
    // Triggering a checked radio again leaves it checked everywhere.
    edit->findChild<KyMenuItem*>("mnuRadioB_")->trigger();
    EXPECT_TRUE(edit->findChild<KyMenuItem*>("mnuRadioB_")->isChecked());
    EXPECT_TRUE(page.radioB->isChecked());

    // Disabled: its bar copy and its button.
    page.deep->setEnabled(false);
    EXPECT_FALSE(level3->menu()->findChild<KyMenuItem*>("mnuDeep_")->isEnabled());
    EXPECT_FALSE(form->cmdButtonsGet().back()->isEnabled());

    // Each way of running a command runs its handler once.
    page.runs.clear();
    edit->findChild<KyMenuItem*>("mnuRadioA_")->trigger();
    EXPECT_EQ(page.runs["actRadioA_"], 1);
    // front() is Lone's button, which has the lowest tag.
    form->cmdButtonsGet().front()->click();
    EXPECT_EQ(page.runs["actLone_"], 1);
    edit->findChild<KyMenuItem*>("mnuPlain_")->trigger();
    EXPECT_EQ(page.plainClicks, 1);

    // Taken out again: nothing of the page stays in the bar.
    form->viewMenuUnmerge();
    drain();
    EXPECT_TRUE(edit->actions().isEmpty());
    EXPECT_EQ(form->mergedItemsCountGet(), 0u);
    EXPECT_TRUE(form->cmdButtonsGet().empty());
}

TEST_F(MainFormTest, AWorkspaceTaskShowsTheProgressPanelOverTheTabsUntilIdle) {
    form->show();
    drain();
    auto monitor = core->ws().monitor();
    KyIntfPtr<KyProgressMonitorTaskIntf> task =
        KyProgressMonitorTask::create("t", "Copying", 100, 0);
    monitor->taskAttach(task);
    task->positionSet(10);
    // The monitor reports asynchronously, so the test polls for the panel instead of draining
    // once.
    ASSERT_TRUE(testutil::waitFor([&] { return form->layProgress_->isVisible(); }));
    task->positionSet(20);
    ASSERT_TRUE(
        testutil::waitFor([&] { return form->viewProgress_->tvTasks_->topLevelItemCount() == 1; }));
    drain();
    // The panel's top-left corner is the tabs' top-left corner in form coordinates, so it covers
    // the tabs.
    EXPECT_EQ(form->layProgress_->pos(), form->tabs_->mapTo(form, QPoint(0, 0)));
    const int contents = KyUtilities::contentsExtentGet(form->viewProgress_->tvTasks_).height();
    // The panel's height follows the task list's contents but never goes below the minimum.
    EXPECT_EQ(form->layProgress_->height(), std::max(TFrmMain::progressMinHeight, contents));
    EXPECT_GE(form->layProgress_->height(), TFrmMain::progressMinHeight);
    testutil::screenshotSave(form, "app", "main_progress");

    task->done();
    // Releases the test's reference to the task so the monitor can go idle and the panel hides.
    task = {};
    EXPECT_TRUE(testutil::waitFor([&] { return form->layProgress_->isHidden(); }));
}

// Counts the resize events a widget receives.
class ResizeCounter : public QObject {
public:
    // Returning false lets every event still reach the widget; only Resize events are counted.
    bool eventFilter(QObject*, QEvent* e) override {
        count += e->type() == QEvent::Resize;
        return false;
    }
    int count = 0;
};

TEST_F(MainFormTest, OnlyTheFirstShowFitsTheModulesViewOnceMore) {
    // The modules view asks for a fit of its tiles on each resize of its own
    // (a "moduleView" resize without a tile's name); the first show asks once more.
    coretest::EventRecorder fits(ModuleView::category);
    // Counts only whole-view fit requests: resize events of the view that carry no payload.
    const auto fitsAsked = [&] {
        int n = 0;
        for (const auto& e : fits.entries)
            n += e.id == ModuleView::moduleViewResized && e.payload.isNull();
        return n;
    };
    ResizeCounter first, second;
    form->wsView_->modView_->installEventFilter(&first);
    form->show();
    drain();
    // Removed before hiding, so resizes after the first show do not add to the first count.
    form->wsView_->modView_->removeEventFilter(&first);
    // The first show asks for exactly one fit more than the resizes it caused.
    EXPECT_EQ(fitsAsked(), first.count + 1);
    form->hide();
    drain();
    fits.entries.clear();
    form->wsView_->modView_->installEventFilter(&second);
    form->show();
    drain();
    form->wsView_->modView_->removeEventFilter(&second);
    // Showing again at the same size causes no resize events.
    EXPECT_EQ(second.count, 0);  // the same size as before
    EXPECT_EQ(fitsAsked(), 0);   // and no fitting again
}

TEST_F(MainFormTest, ClosingWithoutActiveBranchesHidesTheWindowAndPostsOneAppUnInit) {
    form->show();
    drain();
    // close returns true when no branch is active, and the window only hides.
    EXPECT_TRUE(form->close());
    drain();
    EXPECT_TRUE(form->isHidden());
    // The global form pointer still refers to the window after it closes.
    EXPECT_EQ(FrmMain, form);  // alive until shut-down stage 4
    EXPECT_EQ(form->mergedItemsCountGet(), 0u);
    // A second close must not post a second appUnInit.
    form->close();
    drain();
    EXPECT_EQ(unInits->countOf("appUnInit", 0), 1);
}

}  // namespace
