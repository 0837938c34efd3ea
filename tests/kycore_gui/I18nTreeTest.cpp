// The widget tree translator: the criteria under the platform's class names
// reach Qt's labels, buttons, tabs, placeholders and actions; texts set by
// code stay; the manager may go first.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <memory>

#include "kycore/KyI18nManager.h"
#include "kycore/KyI18nManagerScope.h"
#include "kycore/KyLocale.h"
#include "kycore/KyPath.h"
#include "kycore_gui/KyAction.h"
#include "kycore_gui/KyActionList.h"
#include "kycore_gui/KyCoreGui.h"
#include "kycore_gui/KyMenuItem.h"
#include "kycore_gui/TDlgUserPrompt.h"
#include "kycore_gui/TFrame.h"
#include "tests/common/GuiUtil.h"

namespace {

// The criteria the core registers, by the platform's class names.
constexpr std::pair<const char*, const char*> kCriteria[] = {
    {"TTabItem", "Text"},  {"TButton", "Text"},     {"TCheckBox", "Text"},
    {"TGroupBox", "Text"}, {"TEdit", "TextPrompt"}, {"TCustomAction", "Text,Hint,Category"},
    {"TLabel", "Text"},    {"TText", "Text"},       {"TExpander", "Text"},
};

// A frame with one control of each kind, bound to a manager over the test catalogue.
class I18nTreeTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedLocale_ = KyLocale::locale();
        KyCoreGui::init([this] { return mgr.get(); });
        mgr = std::make_unique<KyI18nManager>(nullptr, "kyguitest");
        for (auto [cls, props] : kCriteria) mgr->searchCriteriaAdd(cls, props, false);
        mgr->translationSearchPathSet(KyPath::stdAppPathGet() + "testdata/locale/");
        mgr->defaultLocaleSet("en_GB");

        frame = std::make_unique<TFrame>();
        label = new QLabel("Hello", frame.get());
        byCode = new QLabel("Hello", frame.get());
        button = new QPushButton("Open", frame.get());
        check = new QCheckBox("Enabled", frame.get());
        group = new QGroupBox("Options", frame.get());
        edit = new QLineEdit(frame.get());
        edit->setPlaceholderText("Enter a name");
        tabs = new QTabWidget(frame.get());
        tabs->addTab(new QWidget, "General");
        acts = new KyActionList(frame.get());
        act = new KyAction(acts, "actOpen_");
        act->setText("Open");
        act->hintSet("Open|Open the file");
        act->categorySet("Module");
        scope = new KyI18nManagerScope(frame.get());
        scope->stringsUpdateHandlerSet([this](QObject*) { ++updates; });
    }
    void TearDown() override {
        frame.reset();
        mgr.reset();
        KyCoreGui::uninit();
        KyLocale::localeSet(savedLocale_);
    }

    // The texts in a fixed order: label, byCode, button, check, group, placeholder, tab,
    // action text, tool tip, status tip, category.
    std::vector<QString> texts() const {
        return {label->text(),  byCode->text(),          button->text(),    check->text(),
                group->title(), edit->placeholderText(), tabs->tabText(0),  act->text(),
                act->toolTip(), act->statusTip(),        act->categoryGet()};
    }

    QLocale savedLocale_;
    std::unique_ptr<KyI18nManager> mgr;
    std::unique_ptr<TFrame> frame;
    QLabel* label;
    QLabel* byCode;
    QPushButton* button;
    QCheckBox* check;
    QGroupBox* group;
    QLineEdit* edit;
    QTabWidget* tabs;
    KyActionList* acts;
    KyAction* act;
    KyI18nManagerScope* scope;
    int updates = 0;
};

const std::vector<QString> kEnglish = {"Hello",   "Hello",         "Open",    "Enabled",
                                       "Options", "Enter a name",  "General", "Open",
                                       "Open",    "Open the file", "Module"};

}  // namespace

TEST_F(I18nTreeTest, BindingShowsTheTranslationsAndSwitchingBackTheSources) {
    mgr->currentLocaleSet("de_DE");
    EXPECT_EQ(texts(), kEnglish) << "nothing changes before the frame is bound";
    scope->managerSet(mgr.get(), true);
    EXPECT_EQ(updates, 1);
    const std::vector<QString> german = {"Hallo",
                                         "Hallo",
                                         QString::fromUtf8("\xc3\x96"
                                                           "ffnen"),
                                         "Aktiv",
                                         "Optionen",
                                         "Namen eingeben",
                                         "Allgemein",
                                         QString::fromUtf8("\xc3\x96"
                                                           "ffnen"),
                                         QString::fromUtf8("\xc3\x96"
                                                           "ffnen"),
                                         QString::fromUtf8("Die Datei \xc3\xb6"
                                                           "ffnen"),
                                         "Modul"};
    EXPECT_EQ(texts(), german);

    // Code puts its own text into a label: the translator leaves it there.
    byCode->setText("3 records");
    mgr->currentLocaleSet("en_GB");
    EXPECT_EQ(updates, 2);
    std::vector<QString> english = kEnglish;
    english[1] = "3 records";
    EXPECT_EQ(texts(), english);
    mgr->currentLocaleSet("de_DE");
    EXPECT_EQ(updates, 3);
    EXPECT_EQ(byCode->text(), "3 records");
    EXPECT_EQ(label->text(), "Hallo");
}

TEST_F(I18nTreeTest, AMenuItemMirrorsItsTranslatedActionAndDestroyingTheManagerFirstIsClean) {
    auto* item = new KyMenuItem(frame.get(), act);
    scope->managerSet(mgr.get(), false);
    mgr->currentLocaleSet("de_DE");
    EXPECT_EQ(item->text(), act->text());
    EXPECT_EQ(item->text(), QString::fromUtf8("\xc3\x96"
                                              "ffnen"));

    mgr.reset();
    EXPECT_EQ(scope->managerGet(), nullptr);
    scope->stringsUpdate();  // no manager: only the handler
    EXPECT_EQ(updates, 2);
    frame.reset();
}

TEST_F(I18nTreeTest, ADialogIsBoundToTheFrameworksManagerWhenFirstShown) {
    mgr->currentLocaleSet("de_DE");
    auto* dlg = new TDlgUserPrompt(frame.get());
    dlg->messageSet("Open");  // given translated (or not) by the caller: left alone
    EXPECT_EQ(dlg->btnCancel_->text(), "Cancel");
    TDlgBase::showModal(dlg, nullptr, {});
    EXPECT_EQ(dlg->btnCancel_->text(), "Abbrechen");
    EXPECT_EQ(dlg->messageGet(), "Open");
    mgr->currentLocaleSet("en_GB");
    EXPECT_EQ(dlg->btnCancel_->text(), "Cancel");
    dlg->close();
    EXPECT_TRUE(testutil::guiDrain());
}

// The map of untranslated texts taken before the first translation: a text
// code puts there afterwards is left alone, also when it is in the catalogue.
TEST_F(I18nTreeTest, TheMapOfUntranslatedTextsLeavesTextsSetByCodeAfterItAlone) {
    struct Case {
        const char* what;
        bool build;
        bool noRoot;  // every window, else the frame
        bool withChildren;
    };
    const QString oeffnen = QString::fromUtf8(
        "\xc3\x96"
        "ffnen");
    const Case cases[] = {
        {"no map: the text met first is taken as the source", false, false, false},
        {"every window", true, true, true},
        {"the frame's tree", true, false, true},
        {"the frame alone: its labels are not mapped", true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        mgr->currentLocaleSet("en_GB");
        TFrame f;
        auto* plain = new QLabel("Hello", &f);
        auto* code = new QLabel("Hello", &f);
        auto* sc = new KyI18nManagerScope(&f);
        if (c.build) mgr->orgStringsMapBuild(c.noRoot ? nullptr : &f, c.withChildren, false);
        code->setText("Open");
        mgr->currentLocaleSet("de_DE");
        sc->managerSet(mgr.get(), true);
        EXPECT_EQ(plain->text(), "Hallo");
        const bool kept = c.build && c.withChildren;
        EXPECT_EQ(code->text(), kept ? QString("Open") : oeffnen);
    }
}

// Over a tree already translated the map keeps its sources, unless it is told
// to take the texts again: then the translations showing become the sources.
TEST_F(I18nTreeTest, TheMapOfUntranslatedTextsIsTakenAgainOnlyWhenReplacing) {
    scope->managerSet(mgr.get(), false);
    mgr->currentLocaleSet("de_DE");
    ASSERT_EQ(label->text(), "Hallo");
    mgr->orgStringsMapBuild(frame.get(), true, false);
    mgr->currentLocaleSet("en_GB");
    EXPECT_EQ(texts(), kEnglish);

    mgr->currentLocaleSet("de_DE");
    mgr->orgStringsMapBuild(frame.get(), true, true);
    mgr->currentLocaleSet("en_GB");
    EXPECT_EQ(label->text(), "Hallo");
    EXPECT_EQ(group->title(), "Optionen");
}
