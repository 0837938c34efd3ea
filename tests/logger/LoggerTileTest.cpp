// The logger's tile: the linked meters' micro views stacked in link order,
// Configure only while inactive, the vertical spans it takes, and its texts
// in the plug-in's own translations.
#include <gtest/gtest.h>

#include <QLabel>
#include <QScrollArea>
#include <algorithm>

#include "coregui/shell/KyNodeDataViewFactory.h"
#include "coregui/views/TFmeModuleViewBase.h"
#include "coregui/views/TFmeNodeDataViewMicro.h"
#include "kycore/KyI18nManager.h"
#include "kycore_gui/KyAction.h"
#include "kycore_gui/KyActionList.h"
#include "tests/common/GuiUtil.h"
#include "tests/logger/LoggerFixture.h"

using namespace loggertest;

namespace {

constexpr unsigned long kNoMicroType = 91501;  // a device type without a micro view

class LoggerTileTest : public LoggerTest {
protected:
    // Registers the logger's views, a micro view maker for kTstDevType, and kNoMicroType as a
    // module type with no view registered.
    void SetUp() override {
        LoggerTest::SetUp();
        loggerTypeRegister();
        KyNodeDataViewFactory::instanceGet()->registerView(kTstDevType, nullptr, &microCreate,
                                                           nullptr);
        KyNodeDataFactory::registerDmNodeData(kNoMicroType, &TstNodeDataGui::create);
    }
    void TearDown() override {
        // The tile goes first, while everything the base fixture tears down still exists.
        tile.reset();
        LoggerTest::TearDown();
    }
    static TFrame* microCreate(TComponent* owner) { return new TFmeNodeDataViewMicro(owner); }
    // Makes the tile through the factory for the module's id, and reset deletes any earlier tile.
    // It returns null when the factory makes no logger view; otherwise the tile is sized 330 by
    // 420 so its layout has room.
    TFmeHyperModuleViewLogger* tileMake(TDmHyperModule* hm) {
        tile.reset(KyHyperModuleViewFactory::instanceGet()->create(&owner, hm->idGet()));
        auto* t = dynamic_cast<TFmeHyperModuleViewLogger*>(tile.get());
        if (t) t->resize(330, 420);
        return t;
    }
    // The node ids of the tile's micro views, top down.
    static std::vector<KyString> stacked(TFmeHyperModuleViewLogger* t) {
        // The layout is activated so the geometry read below is current, even before the frame is
        // shown.
        QWidget* box = t->layContents_->widget();
        if (box->layout()) box->layout()->activate();
        std::vector<std::pair<int, KyString>> views;
        // microViews is keyed by a hash, not kept in screen order; sorting by y gives the order
        // top down.
        for (const auto& [hash, frame] : t->microViews)
            views.emplace_back(frame->geometry().y(),
                               static_cast<TFmeNodeDataViewMicro*>(frame)->nodeDataGet()->idGet());
        std::sort(views.begin(), views.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<KyString> ids;
        for (const auto& v : views) ids.push_back(v.second);
        return ids;
    }

    TComponent owner;
    std::unique_ptr<TFrame> tile;
};

}  // namespace

TEST_F(LoggerTileTest, LinkedMetersStackInLinkOrderAndAnUnlinkedOneTakesOnlyItsView) {
    auto* hm = loggerAdd<TstLogger>();
    TFmeHyperModuleViewLogger* t = tileMake(hm);
    ASSERT_NE(t, nullptr);
    t->show();
    EXPECT_FALSE(t->txtNoLinkedPrompt_->isHidden());
    // Views are counted before linking, to measure what the links add.
    const int before = TFmeModuleViewBase::countGet();
    for (const char* id : {"c", "a", "b"}) hm->nodeDataLink(moduleAdd(id));
    // A fourth link to a module whose type has no micro view: it is linked but adds no view.
    hm->nodeDataLink(moduleAdd("plain", TDmNodeData::stateOnline, kNoMicroType));
    drain();
    EXPECT_TRUE(t->txtNoLinkedPrompt_->isHidden());
    // Three views, not four, in link order c, a, b rather than by id.
    EXPECT_EQ(stacked(t), (std::vector<KyString>{"c", "a", "b"}));
    EXPECT_EQ(TFmeModuleViewBase::countGet(), before + 3);
    const QImage img = testutil::screenshotSave(t, "logger", "logger_tile_three_meters");
    // More than 100 pixels unlike the corner means the tile is drawn with content.
    EXPECT_GT(testutil::pixelsUnlikeCorner(img), 100);

    // Unlinking a removes only its view, so the count drops by one.
    hm->nodeDataUnlink(core->nodeDataGet("a"));
    drain();
    EXPECT_EQ(stacked(t), (std::vector<KyString>{"c", "b"}));
    EXPECT_EQ(TFmeModuleViewBase::countGet(), before + 2);

    // A tile made for a logger with links (as loaded with the workspace) shows them.
    TFmeHyperModuleViewLogger* again = tileMake(hm);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(stacked(again), (std::vector<KyString>{"c", "b"}));
}

TEST_F(LoggerTileTest, ConfigureOnlyWhileInactiveOpensTheDialogWithTheInterval) {
    auto* hm = loggerAdd<TstLogger>();
    hm->intervalSet(25);
    TFmeHyperModuleViewLogger* t = tileMake(hm);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->actModuleConfigure_->text(), "Configure");
    // The actions' enabled states are refreshed by update before they are read.
    t->acts_->update();
    EXPECT_TRUE(t->actModuleConfigure_->isEnabled());

    double shown = -1;
    // Cancelled; the callback reads the interval the pane offers, 25.
    responder.answerSet("TDlgHyperModuleEdit", TDlgBase::mrCancel, [&](TDlgBase& d) {
        auto* pane =
            dynamic_cast<TFmeLoggerConfig*>(dynamic_cast<TDlgHyperModuleEdit&>(d).paneGet());
        if (pane) shown = pane->edInterval_->value();
    });
    t->actModuleConfigure_->trigger();
    drain();
    ASSERT_EQ(responder.entries.size(), 1u);
    EXPECT_EQ(shown, 25.0);

    // While active, Configure is off; once inactive again, it is back on.
    activateNew(hm);
    t->acts_->update();
    EXPECT_FALSE(t->actModuleConfigure_->isEnabled());
    hm->activeSet(false);
    t->acts_->update();
    EXPECT_TRUE(t->actModuleConfigure_->isEnabled());
}

TEST_F(LoggerTileTest, TheTileIsOneTwoOrAllRowsHigh) {
    auto* hm = loggerAdd<TstLogger>("A");
    TFmeHyperModuleViewLogger* t = tileMake(hm);
    ASSERT_NE(t, nullptr);
    // 1, 2 and -1 (all rows) are each accepted and kept.
    for (long span : {1L, 2L, -1L}) {
        EXPECT_TRUE(t->isSpanHsupported(span, true)) << span;
        t->spanHset(span);
        EXPECT_EQ(t->spanHget(), span);
    }
    EXPECT_FALSE(t->isSpanHsupported(3, false));
    // 3 is refused with a message naming the tile's module; the span stays at the last value set,
    // -1.
    EXPECT_EQ(testutil::messageOf([&] { t->spanHset(3); }),
              "Vertical Tile span value 3 is not supported for 'Logger-A'");
    EXPECT_EQ(t->spanHget(), -1);
}

// A text both catalogues translate reads as the plug-in's own catalogue has
// it; one only the program's has, as the program's (fixture catalogues that
// differ, in testdata/logger).
TEST_F(LoggerTileTest, ThePluginsCatalogueWinsOverTheProgramsOne) {
    KyI18nManager* i18n = core->i18nMgrGet();
    // The search path is saved so it can be restored after the test.
    const KyString searchPath = i18n->translationSearchPathGet();
    const QString fixtures = QCoreApplication::applicationDirPath() + "/testdata/logger/";
    // Both fixture catalogue folders, separated by a semicolon.
    i18n->translationSearchPathSet(fixtures + "locale/;" + fixtures + "modules/locale/");
    i18n->currentLocaleSet("de_DE");
    {
        TFmeHyperModuleViewLogger* t = tileMake(loggerAdd<TstLogger>());
        ASSERT_NE(t, nullptr);
        // The plug-in's wording, for both the action's text and its category.
        EXPECT_EQ(t->actModuleConfigure_->text(), "Einstellen (Modul)");
        EXPECT_EQ(t->actModuleConfigure_->categoryGet(), "Modul (Programm)");
    }
    // Locale and search path are restored for later tests.
    i18n->currentLocaleSet("");
    i18n->translationSearchPathSet(searchPath);
}

TEST_F(LoggerTileTest, InRussianTheLoggerSpeaksItsPluginsTranslations) {
    KyI18nManager* i18n = core->i18nMgrGet();
    // Russian from the start, so the texts are bound already translated when the tile is made.
    i18n->currentLocaleSet("ru_RU");
    auto* hm = loggerAdd<TstLogger>();
    {
        TFmeHyperModuleViewLogger* t = tileMake(hm);  // the factory binds the texts
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->actModuleConfigure_->text(), QStringLiteral("Настроить"));
        EXPECT_EQ(t->actModuleConfigure_->hintGet(), "Настроить модуль регистратора");
        EXPECT_EQ(t->txtId_->text(), QStringLiteral("Регистратор"));
        EXPECT_EQ(testutil::messageOf([&] { t->spanHset(3); }),
                  "Высота плитки 3 не поддерживается модулем 'Logger'");
        // The config pane comes through the factory for the type "Logger".
        std::unique_ptr<TFrame> pane(
            KyHyperModuleViewFactory::instanceGet()->configPaneCreate(&owner, "Logger"));
        auto* config = dynamic_cast<TFmeLoggerConfig*>(pane.get());
        ASSERT_NE(config, nullptr);
        EXPECT_EQ(config->lblInterval_->text(), QStringLiteral("Интервал записи (секунды):"));
        // The interval's error names its field in Russian.
        EXPECT_TRUE(testutil::messageOf([&] { hm->intervalSet(0); })
                        .qt()
                        .contains(QStringLiteral("Интервал записи (с)")));

        // The continue prompt, its message over several lines.
        dedicatedSession("S", hm);
        // Cancel, because only the prompt's caption and message matter here.
        responder.answerSet("TDlgUserPrompt", TDlgBase::mrCancel);
        hm->activeSet(true);
        drain();
        ASSERT_EQ(responder.entries.size(), 1u);
        EXPECT_EQ(responder.entries[0].caption, "Продолжение сеанса");
        EXPECT_TRUE(
            responder.entries[0].message.qt().startsWith(QStringLiteral("Продолжить сеанс '")))
            << responder.entries[0].message.toStdString();
        EXPECT_TRUE(responder.entries[0].message.qt().endsWith(
            QStringLiteral("«Отмена» — не включать запись")))
            << responder.entries[0].message.toStdString();

        // Back to the language the texts are written in, on the tile that shows.
        i18n->currentLocaleSet("");
        // Switching the locale back retranslates the tile and pane already on screen.
        EXPECT_EQ(t->actModuleConfigure_->text(), "Configure");
        EXPECT_EQ(t->txtId_->text(), "Logger");
        EXPECT_EQ(config->lblInterval_->text(), "Logging interval (seconds):");
    }
    // The locale is reset again on the way out of the block.
    i18n->currentLocaleSet("");
}
