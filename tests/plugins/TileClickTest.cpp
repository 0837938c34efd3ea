// Clicks on the tiles as a person makes them: at a point of the window, where
// Qt finds the widget under the point (the glyphs and badges that lie over a
// tile's round icon included). Every device family's tile and micro view and
// the logger's tile, unlinked and linked, in the workspace's modules view.
#include <gtest/gtest.h>

#include <QLabel>
#include <QMenu>
#include <QScrollArea>
#include <QTest>

#include "kycore/KyUtilities.h"
#include "core/workspace/KyHyperModuleFactory.h"
#include "core/workspace/TDmHyperModule.h"
#include "coregui/views/TFmeHyperModuleView.h"
#include "coregui/views/TFmeInteractiveMenu.h"
#include "coregui/views/TFmeNodeDataView.h"
#include "coregui/views/TFmeNodeDataViewMicro.h"
#include "coregui/views/TFmeWorkspaceModulesView.h"
#include "kycore_gui/KyGlyph.h"
#include "kycore_gui/KyPopupMenu.h"
#include "tests/common/GuiUtil.h"
#include "tests/plugins/GuiCoreSimFixture.h"
#include "widgets/KyTileList.h"
#include "widgets/KyTileListModel.h"

namespace {

// The types of the families, the meters first (the logger takes those).
const std::vector<std::pair<const char*, unsigned long>> kFamilies = {
    {"rm5k", 10}, {"gry01", 1}, {"mu01", 4}, {"tq470f", 32001}, {"tq472z", 32002}, {"vun01", 0}};
constexpr int kMeters = 5;

class TileClickTest : public pluginstest::GuiCoreSimTest {
protected:
    void SetUp() override {
        GuiCoreSimTest::SetUp();
        window.resize(1600, 1000);
        modules = new TFmeWorkspaceModulesView(&owner, &window);
        modules->setGeometry(window.rect());
        window.show();
    }
    void TearDown() override {
        window.hide();
        delete modules;
        GuiCoreSimTest::TearDown();
    }

    // The round icon's centre and four points just inside its edge, in the window.
    std::vector<QPoint> iconPoints(TFmeModuleViewBase* view) {
        const KyGlyph* icon = view->imenu_->iconGet();
        const QRect r = icon->rect();
        const int in = std::min(r.width(), r.height()) / 2 - 3;
        const QPoint c = r.center();
        std::vector<QPoint> points;
        for (QPoint d :
             {QPoint(0, 0), QPoint(0, -in), QPoint(in, 0), QPoint(0, in), QPoint(-in, 0)})
            points.push_back(icon->mapTo(&window, c + d));
        return points;
    }
    template <class View>
    QPoint captionPoint(View* view) {
        return view->txtId_->mapTo(&window, view->txtId_->rect().center());
    }
    // A click at the window's point; true when the view's menu opened (it is closed again).
    bool menuOpensAt(TFmeModuleViewBase* view, QPoint at) {
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, at);
        testutil::guiDrain();
        const bool open = view->menu_->isVisible();
        if (open) commandsWithoutPictures(view->menu_);
        view->menu_->close();
        testutil::guiDrain();
        return open;
    }
    // Every command of the menu shows its picture.
    static void commandsWithoutPictures(const QMenu* menu) {
        for (const QAction* a : menu->actions()) {
            if (a->isSeparator()) continue;
            if (a->menu())
                commandsWithoutPictures(a->menu());
            else
                EXPECT_FALSE(a->icon().isNull()) << "no picture: " << a->text().toStdString();
        }
    }
    int selectedTile() { return modules->tileList_->modelGet()->selectedGet(); }
    int tileOf(TFmeModuleViewPane* view) {
        for (int i = 0; i < modules->tileList_->modelGet()->countGet(); ++i)
            if (modules->tileViewGet(i) == view) return i;
        return -1;
    }
    // Icon points open the view's menu; the caption does not, and selects the tile under it.
    template <class View>
    void viewClick(View* view, TFmeModuleViewPane* tile) {
        SCOPED_TRACE(view->ClassName().toStdString());
        for (QPoint at : iconPoints(view))
            EXPECT_TRUE(menuOpensAt(view, at)) << at.x() << "," << at.y();
        modules->tileList_->modelGet()->selectedSet(-1);
        EXPECT_FALSE(menuOpensAt(view, captionPoint(view)));
        EXPECT_EQ(selectedTile(), tileOf(tile));
    }

    QWidget window;
    TFmeWorkspaceModulesView* modules = nullptr;
};

}  // namespace

TEST_F(TileClickTest, TheRoundIconOpensTheMenuAndTheCaptionSelectsTheTile) {
    ASSERT_TRUE(instrumentsStart(kFamilies, 7000));
    std::vector<TDmNodeData*> nodes;
    for (const auto& [family, type] : kFamilies) {
        ASSERT_TRUE(testutil::waitFor([&] { return moduleOfType(type) != nullptr; }, kFindMs))
            << family;
        nodes.push_back(moduleOfType(type));
    }
    TDmHyperModule* logger = KyHyperModuleFactory::create("Logger", "L");
    ASSERT_NE(logger, nullptr);
    core->hmAdd(logger);
    ASSERT_TRUE(testutil::guiDrain(*core));

    auto tileOfModule = [&](const KyString& id) -> TFmeModuleViewPane* {
        return modules->tileViewGet(modules->tileFindByDataString(KyUtilities::safeStringMake(id)));
    };
    auto* loggerTile = dynamic_cast<TFmeHyperModuleView*>(tileOfModule(logger->idGet()));
    ASSERT_NE(loggerTile, nullptr);
    for (bool linked : {false, true}) {
        SCOPED_TRACE(linked ? "linked" : "unlinked");
        if (linked) {
            for (int i = 0; i < kMeters; ++i) logger->nodeDataLink(nodes[size_t(i)]);
            ASSERT_TRUE(testutil::guiDrain(*core));
        }
        for (TDmNodeData* node : nodes) {
            auto* tile = dynamic_cast<TFmeNodeDataView*>(tileOfModule(node->idGet()));
            ASSERT_NE(tile, nullptr) << node->idGet().toStdString();
            viewClick(tile, tile);
        }
        viewClick(loggerTile, loggerTile);
        // The linked meters' micro views in the logger's tile, each scrolled into sight.
        const auto micros = loggerTile->findChildren<TFmeNodeDataViewMicro*>();
        EXPECT_EQ(int(micros.size()), linked ? kMeters : 0);
        for (TFmeNodeDataViewMicro* micro : micros) {
            loggerTile->layContents_->ensureWidgetVisible(micro, 0, 0);
            testutil::guiDrain();
            viewClick(micro, loggerTile);
        }
    }
    testutil::screenshotSave(&window, "plugins", "tile_clicks_linked");
}
