/*
 * End-to-end tests of module-view tiles against a real core. Mode and state requests posted to the
 * event dispatcher reach the panes through the core's pump, and a locale switch drops a built
 * popup menu so the next build shows translated texts. Screenshots capture a tile in each mode and
 * the interactive menu's layer. The fixture stacks a GUI core without plug-ins on the database
 * fixture and hands KyCoreGui a getter for the core's i18n manager. The recorder collects every
 * module-view event, and posted() drains, filters and clears it, so each call sees only what
 * arrived since the previous call.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QScrollArea>
#include <QTest>
#include <QVBoxLayout>

#include "ModuleViewTestUtil.h"
#include "kycore/KyI18nManager.h"
#include "kycore/KyLocale.h"
#include "kycore_gui/KyAction.h"
#include "kycore_gui/KyActionList.h"
#include "kycore_gui/KyControl.h"
#include "kycore_gui/KyCoreGui.h"
#include "kycore_gui/KyGlyph.h"
#include "kycore_gui/KyImageList.h"
#include "kycore_gui/KyPopupMenu.h"
#include "kycore_gui/KyRectangle.h"
#include "kycore_gui/KyUtilities.h"
#include "tests/common/GuiUtil.h"
#include "tests/core/CoreDbFixture.h"

using namespace coreguitest;
using Mode = TFmeModuleViewPane::Mode;
using Events = TrovikEvents::ModuleView;

namespace {

// A real core and its pump, a GUI core without plug-ins.
class ModuleViewEndToEndTest : public coretest::CoreDbTest {
protected:
    void SetUp() override {
        CoreDbTest::SetUp();
        // The GUI core is made only after the database fixture's setup has created the core.
        gui = guiCoreMake(noModules);
        // The lambda reads the core at call time, so it returns null rather than a dangling
        // manager once the core is gone.
        KyCoreGui::init([this] { return core ? core->i18nMgrGet() : nullptr; });
    }
    void TearDown() override {
        // Pending events are delivered while the panes' GUI core still exists, before uninit and
        // the reset below.
        testutil::pumpDrain(*core);
        KyCoreGui::uninit();
        gui.reset();
        // The modules-path override is a static setting, so it is cleared here to keep it from
        // leaking into later tests.
        TDmCoreGui::modulesPathOverride({});
        CoreDbTest::TearDown();
    }
    // Drains the core's pump so queued posts reach the recorder, then returns only entries of this
    // id. It clears entries of every id, so events of other ids posted before this call are
    // dropped.
    std::vector<ModuleViewRecorder::Entry> posted(uint32_t id) {
        testutil::pumpDrain(*core);
        auto out = recorder.of(id);
        recorder.entries.clear();
        return out;
    }
    // An empty target addresses every tile, as the first test shows.
    void post(uint32_t id, const KyString& target, uint32_t value) {
        KyEventDispatcher::eventPost(Events::category, id, Events::payload(target, value));
    }

    // An empty temporary folder used as the modules path, so no plug-in is loaded.
    QTemporaryDir noModules;
    std::unique_ptr<TDmCoreGui> gui;
    ModuleViewRecorder recorder;
};

}  // namespace

TEST_F(ModuleViewEndToEndTest, ModeAndStateRequestsThroughThePump) {
    // The panes are owned by this component and are freed with it at the end of the test.
    TComponent owner;
    TestPane* panes[] = {new TestPane("A", &owner), new TestPane("B", &owner),
                         new TestPane("C", &owner)};

    // An empty target: all three panes switch, each posting its own change event.
    post(Events::moduleViewModeSet, "", Events::modeLayout);
    auto changed = posted(Events::moduleViewModeChanged);
    // The checks by index rely on the events arriving in the order the panes were created.
    ASSERT_EQ(changed.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(panes[i]->viewModeGet(), Mode::modeLayout);
        EXPECT_EQ(Events::viewIdOf(changed[i].payload), panes[i]->idGet());
        EXPECT_EQ(Events::valueOf(changed[i].payload), Events::modeLayout);
    }

    // Only B is addressed, so A and C stay in layout mode.
    post(Events::moduleViewModeSet, "B", Events::modeNormal);
    changed = posted(Events::moduleViewModeChanged);
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(Events::viewIdOf(changed[0].payload), "B");
    EXPECT_EQ(panes[0]->viewModeGet(), Mode::modeLayout);
    EXPECT_EQ(panes[1]->viewModeGet(), Mode::modeNormal);
    EXPECT_EQ(panes[2]->viewModeGet(), Mode::modeLayout);

    // C is in layout mode, so selecting it switches its hint to the reorder-target image.
    post(Events::moduleViewStateSet, "C", Events::stateSelected);
    const auto states = posted(Events::moduleViewStateChanged);
    ASSERT_EQ(states.size(), 1u);
    EXPECT_EQ(Events::viewIdOf(states[0].payload), "C");
    // The hint glyph's index refers to the big image list, so the expected index is looked up
    // there by name.
    const int target = gui->imgsBig_->indexOf("hintTileReorderTarget");
    EXPECT_EQ(panes[2]->hintGlyphGet()->imageIndexGet(), target);
    // A is in layout mode but not selected, so its hint shows another image.
    EXPECT_NE(panes[0]->hintGlyphGet()->imageIndexGet(), target);
}

TEST_F(ModuleViewEndToEndTest, AfterALanguageChangeTheNextMenuShowsTheNewTexts) {
    // Switching the manager's locale changes the process locale, which is put back after the view
    // is gone.
    const QLocale saved = KyLocale::locale();
    KyI18nManager* mgr = core->i18nMgrGet();
    // The translations are read from test data next to the test executable.
    mgr->translationSearchPathSet(QCoreApplication::applicationDirPath() +
                                  "/testdata/coregui/locale/");
    {
        TestBaseView view;
        for (auto [name, text, category] :
             {std::tuple{"actA_", "Remove", "Module"}, {"actB_", "Link", "Data"}}) {
            auto* a = new KyAction(view.acts_, name);
            a->setText(text);
            a->categorySet(category);
        }
        // Initialised before the first build so that the locale change below reaches this view;
        // the test then expects the built menu to be dropped.
        view.i18nInit();
        view.menuBuild();
        ASSERT_EQ(view.menu_->actions().size(), 2);
        // The top-level entries are category names, not action texts.
        EXPECT_EQ(view.menu_->actions()[0]->text(), "Module");

        mgr->currentLocaleSet("de_DE");
        // A locale change discards the built menu, so the next menuBuild() picks up the new texts.
        EXPECT_FALSE(view.isMenuBuilt());
        view.menuBuild();
        const auto top = view.menu_->actions();
        ASSERT_EQ(top.size(), 2);
        EXPECT_EQ(top[0]->text(), "Modul");
        EXPECT_EQ(top[1]->text(), "Daten");
        EXPECT_EQ(top[0]->menu()->actions()[0]->text(), "Entfernen");
        EXPECT_EQ(top[1]->menu()->actions()[0]->text(), "Verknüpfen");
        // The current locale is cleared while the view still exists.
        mgr->currentLocaleSet("");
    }
    KyLocale::localeSet(saved);
}

namespace {

// What a person checks by eye: a tile with some content, a command bar and
// the interactive menu's pictures.
TestPane* tileMake(TComponent* owner, const KyString& id, KyImageList* icons) {
    auto* pane = new TestPane(id, owner);
    // Besides span 1, this tile supports a width of 2 and full width.
    pane->widths = {2, TFmeModuleViewPane::spanFull};
    pane->txtId_->setText(id.qt());
    auto* lay = new QVBoxLayout(pane->layContents_->widget());
    auto* value = new QLabel("21.5 lx", pane->layContents_->widget());
    value->setAlignment(Qt::AlignCenter);
    QFont f = value->font();
    f.setPointSize(22);
    value->setFont(f);
    lay->addWidget(value);
    auto* save = new KyAction(pane->acts_, "actSave_");
    save->setText("Save");
    // The image list is set on the action list before the index is looked up, so the index refers
    // to the small list.
    pane->acts_->imagesSet(DmCoreGui->imgsSmall_);
    save->imageIndexSet(DmCoreGui->imgsSmall_->indexOf("save"));
    // Builds the command bar from the one named action.
    pane->cmdShortCutsInit("actSave_");
    pane->imenu_->imagesSet(DmCoreGui->imgsSmall_);
    pane->imenu_->imageLinkNameSet("config");
    pane->imenu_->iconsSet(icons);
    return pane;
}

}  // namespace

// The style must be loaded before a GUI core is built, so the fixture's core is dropped and
// rebuilt after the load.
TEST_F(ModuleViewEndToEndTest, ScreenshotsOfATileInEachModeAndOfTheMenuLayer) {
    // The shipped styles, as the program loads them at start.
    gui.reset();
    TDmCoreGui::platformStyleLoad("winTabletBlue");
    gui = guiCoreMake(noModules);
    // A non-empty path shows the named style was found.
    ASSERT_FALSE(TDmCoreGui::platformStylePath().isEmpty());
    KyImageList icons;
    icons.add("icon", QIcon(":/images/modules.svg"), {48, 48});
    TComponent owner;
    // Each tile in a window of its own (the windows go first; their tiles then leave the owner).
    std::vector<std::unique_ptr<QWidget>> hosts;
    // Reparents the pane into a new top-level window. With 6-pixel margins, a 332 × 252 window
    // gives the tile 320 × 240 pixels.
    auto hosted = [&hosts](TestPane* pane) {
        hosts.push_back(std::make_unique<QWidget>());
        auto* lay = new QVBoxLayout(hosts.back().get());
        lay->setContentsMargins(6, 6, 6, 6);
        pane->parentSet(hosts.back().get());
        lay->addWidget(pane);
        hosts.back()->resize(332, 252);
        hosts.back()->show();
        return hosts.back().get();
    };

    TestPane* normal = tileMake(&owner, "Light meter 1", &icons);
    const QImage shotNormal = testutil::screenshotSave(hosted(normal), "coregui", "tile_normal");
    // More than 5000 pixels differing from the corner colour shows the tile's content was drawn.
    EXPECT_GT(testutil::pixelsUnlikeCorner(shotNormal), 5000);
    EXPECT_FALSE(normal->isDimmed());
    EXPECT_TRUE(normal->pnlLayW_->isHidden());

    TestPane* layout = tileMake(&owner, "Light meter 2", &icons);
    QWidget* layoutHost = hosted(layout);
    layout->viewModeSet(Mode::modeLayout);
    // In layout mode a supported width of 2 is applied and shown in the screenshot.
    layout->spanWset(2);
    const QImage shotLayout = testutil::screenshotSave(layoutHost, "coregui", "tile_layout");
    EXPECT_TRUE(layout->isDimmed());
    EXPECT_TRUE(layout->pnlLayW_->isVisible());
    EXPECT_TRUE(layout->pnlLayH_->isVisible());
    EXPECT_TRUE(layout->rectBtnCol2_->isVisible());
    EXPECT_TRUE(layout->actLayColAll_->isEnabled());
    // The tile supports no heights besides 1, so the second-row action stays disabled.
    EXPECT_FALSE(layout->actLayRow2_->isEnabled());
    EXPECT_TRUE(layout->hintGlyphGet()->isVisible());
    EXPECT_NE(shotLayout, shotNormal);

    TestPane* linking = tileMake(&owner, "Logger", &icons);
    QWidget* linkingHost = hosted(linking);
    linking->viewModeSet(Mode::modeLinking);
    // Puts the linking-target image on the hint glyph, as a request in linking mode would.
    TFmeInteractiveMenu::imgUpdate(linking->hintGlyphGet(), "hintTileLinkTarget");
    const QImage shotLinking = testutil::screenshotSave(linkingHost, "coregui", "tile_linking");
    EXPECT_TRUE(linking->isDimmed());
    EXPECT_TRUE(linking->pnlLayW_->isHidden());
    EXPECT_TRUE(linking->hintGlyphGet()->isVisible());

    // The menu's layer with three choices, the pointer on the menu choice.
    QWidget window;
    window.resize(260, 200);
    auto* menu = new TFmeInteractiveMenu();
    // The menu is parented through KyControl, as the shell parents its controls.
    KyControl::parentSet(menu, &window);
    menu->setGeometry(20, 20, 50, 50);
    menu->imagesSet(gui->imgsSmall_);
    menu->imageLinkNameSet("config");
    menu->iconsSet(&icons);
    // With the link choice shown, the layer has three choices.
    menu->linkChoiceShown = true;
    window.show();
    menu->interactiveLayerShow(true);
    // Moving the pointer to the centre of choice 2 makes the menu choice the hot item.
    menu->trackPosChange(menu->choiceRectGet(2).center());
    EXPECT_EQ(menu->hotItemGet(), KyInteractiveMenuGeometry::hotMenu);
    const QImage shotLayer = testutil::screenshotSave(&window, "coregui", "imenu_layer");
    EXPECT_TRUE(menu->highlightGet()->isVisible());
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(menu->choiceGet(i)->isVisible()) << i;
    // The band reaches beyond the 50-pixel menu.
    const QPoint beyond = menu->mapTo(&window, QPoint(90, 40));
    // (90, 40) in menu coordinates lies outside the 50 × 50 menu, and its colour must differ from
    // the window's far corner.
    EXPECT_NE(shotLayer.pixel(beyond), shotLayer.pixel(250, 190));
    menu->interactiveLayerShow(false);
    EXPECT_FALSE(menu->layerWidgetGet()->isVisible());
    // The style is process-wide, so it is reset for the tests that follow.
    TDmCoreGui::platformStyleReset();
}
