// The hyper-module dialog and the hyper-module GUI base: the "hyper_module"
// tag row following the name typed, a new module made from the dialog (also
// when its pane fails), a name in use refused in the open dialog, editing with
// the type fixed, a rename refused, and the delete question.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include "coregui/sessions/TFmeTagsEditor.h"
#include "coregui/shell/TDlgHyperModuleEdit.h"
#include "db/TDataSource.h"
#include "kycore/KyI18nManager.h"
#include "kycore/KyLocale.h"
#include "kycore/TTimer.h"
#include "kycore_gui/KyCoreGui.h"
#include "kycore_gui/KyUtilities.h"
#include "tests/coregui/GuiCoreFixture.h"

using namespace coreguitest;
using namespace TrovikEvents;
using coretest::EventRecorder;

namespace {

class HyperModuleDialogTest : public GuiCoreTest {
protected:
    // Clears the static failure switch set by AFailingPaneLeavesNoModuleAndShowsItsText before the
    // base teardown, so a failing pane never carries over into the next test.
    void TearDown() override {
        TstConfigPane::fail = false;
        GuiCoreTest::TearDown();
    }
    // The "hyper_module" row's value; the cursor stays.
    static KyString moduleTag(TDataSet* tags) {
        return tags->Lookup("name", KyString("hyper_module"), "tag_value").asString();
    }
    // Makes a module through the factory by type and name and hands it to the core; drain() lets
    // the core's events settle before the test looks. The static_cast relies on the test types "T"
    // and "U" making TstHyperModuleGui objects.
    TstHyperModuleGui* hmAdd(const KyString& type, const KyString& name) {
        auto* hm = static_cast<TstHyperModuleGui*>(KyHyperModuleFactory::create(type, name));
        core->hmAdd(hm);
        drain();
        return hm;
    }
    // Yields nullptr when the dialog's pane is not the test pane; it throws std::bad_cast if d is
    // not a TDlgHyperModuleEdit.
    static TstConfigPane* paneOf(TDlgBase& d) {
        return dynamic_cast<TstConfigPane*>(dynamic_cast<TDlgHyperModuleEdit&>(d).paneGet());
    }
};

}  // namespace

TEST_F(HyperModuleDialogTest, TypingChangesTheModuleTagOnceAfterTheLastKey) {
    TDlgHyperModuleEdit* dlg = TDlgHyperModuleEdit::add(gui.get());
    dlg->show();
    drain();
    // The tags table of the dialog's own tags editor, where the "hyper_module" row lives while the
    // dialog is open.
    TDataSet* tags = dlg->tagsEditorGet()->tblTags_;
    EXPECT_EQ(dlg->typeGet().qt(), "T") << "the first registered type";
    ASSERT_NE(dlg->paneGet(), nullptr);
    EXPECT_EQ(moduleTag(tags).qt(), "T");
    // Starts from the value shown on opening; the data-change hook below appends only values that
    // differ from the last one seen.
    std::vector<KyString> seen{moduleTag(tags)};
    TDataSource watch(tags);
    watch.OnDataChange = [&](TDataSource*) {
        // Only browse state is looked at, so a row being posted does not count, and a repeated
        // value is skipped; "T-a" or "T-ab" would show up here if typing updated the tag before
        // the name settled.
        if (tags->State() == dsBrowse && moduleTag(tags) != seen.back())
            seen.push_back(moduleTag(tags));
    };
    QTest::keyClicks(dlg->edName_, "ab");
    QElapsedTimer sinceLastKey;  // started just before the last key
    sinceLastKey.start();
    QTest::keyClick(dlg->edName_, 'c');
    EXPECT_EQ(moduleTag(tags).qt(), "T") << "not while typing";
    // The tag changes only once the settle timer fires after the last key.
    ASSERT_TRUE(testutil::waitFor([&] { return moduleTag(tags) == "T-abc"; }));
    // Qt's coarse timers may fire up to 5 % early.
    EXPECT_GE(sinceLastKey.elapsed(), TDlgHyperModuleEdit::nameSettleMs * 9 / 10);
    EXPECT_EQ(seen, (std::vector<KyString>{"T", "T-abc"}));
    // The settle timer is off once it has fired, so it cannot apply the name again.
    EXPECT_FALSE(dlg->tmo_->isEnabled());
    dlg->reject();
    drain();
}

TEST_F(HyperModuleDialogTest, OkMakesTheModuleWithTheNameJustTypedAndThePanesValues) {
    EventRecorder added(FromDmHyperModule::category);
    // The responder runs the lambda on the open dialog and then closes it with OK; the id "T-A" is
    // the type, a dash and the typed name.
    responder.answerSet("TDlgHyperModuleEdit", TDlgBase::mrOk, [](TDlgBase& d) {
        auto& dlg = dynamic_cast<TDlgHyperModuleEdit&>(d);
        paneOf(d)->ed_->setText("every 5 s");
        QTest::keyClicks(dlg.edName_, "A");
    });
    gui->hyperModuleAdd();
    drain();
    auto* hm = dynamic_cast<TstHyperModuleGui*>(core->hyperModuleGet("T-A"));
    ASSERT_NE(hm, nullptr);
    EXPECT_EQ(added.countOf(FromDmHyperModule::category, FromDmHyperModule::fromDmHyperModuleAdded),
              1);
    EXPECT_EQ(hm->paneValue.qt(), "every 5 s");
    // The pane's values are written into the module exactly once on creation.
    EXPECT_EQ(hm->paneWrites, 1);
    EXPECT_EQ(moduleTag(hm->tblTags_).qt(), "T-A");

    // The dialog is kept, but opens without the name just created (taken now) and with a new
    // module's parameters; OK right after typing takes what was typed.
    responder.answerSet("TDlgHyperModuleEdit", TDlgBase::mrOk, [](TDlgBase& d) {
        // This lambda runs on the second opening of the same dialog object, so these checks show
        // that its fields were reset.
        auto& dlg = dynamic_cast<TDlgHyperModuleEdit&>(d);
        EXPECT_EQ(dlg.nameGet().qt(), "");
        EXPECT_EQ(paneOf(d)->ed_->text(), "");
        EXPECT_EQ(moduleTag(dlg.tagsEditorGet()->tblTags_).qt(), "T") << "the tag row follows";
        QTest::keyClicks(dlg.edName_, "abd");
    });
    gui->hyperModuleAdd();
    drain();
    auto* second = core->hyperModuleGet("T-abd");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(moduleTag(second->tblTags_).qt(), "T-abd");
}

// The dialog is kept between uses: after a language change its type list
// reads in the new language.
TEST_F(HyperModuleDialogTest, AfterALanguageChangeTheTypeListReadsInTheNewLanguage) {
    const QLocale saved = KyLocale::locale();
    KyI18nManager* mgr = core->i18nMgrGet();
    // Dialogs follow the core's translations, as in the program.
    KyCoreGui::init([] { return DmCore ? DmCore->i18nMgrGet() : nullptr; });
    mgr->translationSearchPathSet(QCoreApplication::applicationDirPath() +
                                  "/testdata/coregui/locale/");
    QStringList types;
    // Cancel makes nothing; the lambda only copies the type list shown on each opening.
    responder.answerSet("TDlgHyperModuleEdit", TDlgBase::mrCancel, [&](TDlgBase& d) {
        auto& dlg = dynamic_cast<TDlgHyperModuleEdit&>(d);
        types.clear();
        for (int i = 0; i < dlg.cbxTypes_->count(); ++i) types << dlg.cbxTypes_->itemText(i);
    });
    gui->hyperModuleAdd();
    drain();
    EXPECT_EQ(types, QStringList({"T", "U"}));
    // A locale with translations under the search path above; the second opening must show the
    // translated type names.
    mgr->currentLocaleSet("de_DE");
    drain();
    gui->hyperModuleAdd();
    drain();
    EXPECT_EQ(types, QStringList({"Typ T", "Typ U"}));
    // Puts back the empty locale, the saved application locale and the GUI's i18n hook, so later
    // tests read untranslated text.
    mgr->currentLocaleSet("");
    KyLocale::localeSet(saved);
    KyCoreGui::uninit();
}

TEST_F(HyperModuleDialogTest, CancelMakesNothing) {
    EventRecorder added(FromDmHyperModule::category);
    responder.answerSet("TDlgHyperModuleEdit", TDlgBase::mrCancel,
                        [](TDlgBase& d) { dynamic_cast<TDlgHyperModuleEdit&>(d).nameSet("A"); });
    gui->hyperModuleAdd();
    drain();
    // Cancel leaves no module behind even though a name was entered, and alive counts the test
    // modules still in existence.
    EXPECT_FALSE(core->haveHyperModules());
    EXPECT_TRUE(added.entries.empty());
    EXPECT_EQ(TstHyperModuleGui::alive, 0);
}

TEST_F(HyperModuleDialogTest, AFailingPaneLeavesNoModuleAndShowsItsText) {
    TstConfigPane::fail = true;
    EventRecorder added(FromDmHyperModule::category);
    responder.answerSet("TDlgHyperModuleEdit", TDlgBase::mrOk,
                        [](TDlgBase& d) { dynamic_cast<TDlgHyperModuleEdit&>(d).nameSet("A"); });
    gui->hyperModuleAdd();
    drain();
    EXPECT_FALSE(core->haveHyperModules());
    // A module was made for the failed pane but never registered, so no "added" event is sent.
    EXPECT_EQ(TstHyperModuleGui::alive, 0) << "the unregistered module is freed";
    EXPECT_TRUE(added.entries.empty()) << "and goes without a word";
    // Entry 0 is the hyper-module dialog itself; entry 1 is the error box with the pane's text.
    ASSERT_EQ(responder.entries.size(), 2u);
    EXPECT_EQ(responder.entries[1].caption.qt(), "Error");
    EXPECT_EQ(responder.entries[1].message.qt(), "The test pane failed");
}

TEST_F(HyperModuleDialogTest, EditingShowsTheFixedTypeAndRefusesATakenName) {
    // "U-C" is made first, so renaming "U-B" to "C" below collides with it.
    hmAdd("U", "C");
    TstHyperModuleGui* hm = hmAdd("U", "B");
    hm->paneValue = "kept";
    struct Shown {
        bool typeListVisible, typeLabelVisible;
        QString typeLabel, typeCaption, name, pane, moduleTag;
    } shown{};
    TDlgHyperModuleEdit* dlg = nullptr;
    responder.answerSet("TDlgHyperModuleEdit", TDlgBase::mrOk, [&](TDlgBase& d) {
        dlg = &dynamic_cast<TDlgHyperModuleEdit&>(d);
        shown = {dlg->cbxTypes_->isVisible(),
                 dlg->lblTypeSel_->isVisible(),
                 dlg->lblTypeSel_->text(),
                 dlg->lblType_->text(),
                 dlg->edName_->text(),
                 paneOf(d)->ed_->text(),
                 moduleTag(dlg->tagsEditorGet()->tblTags_).qt()};
        // Runs after the values are captured; "C" gives the id "U-C", which is taken.
        dlg->nameSet("C");
    });
    hm->edit();
    drain();
    // A single entry, the dialog itself: the taken name is reported inside the dialog, not in a
    // message box.
    ASSERT_EQ(responder.entries.size(), 1u) << "no error box";
    EXPECT_EQ(responder.entries[0].caption.qt(), "Edit Hyper Module");
    EXPECT_FALSE(shown.typeListVisible);
    EXPECT_TRUE(shown.typeLabelVisible);
    EXPECT_EQ(shown.typeLabel, "U");
    EXPECT_EQ(shown.typeCaption, "Hyper module type:");
    EXPECT_EQ(shown.name, "B");
    EXPECT_EQ(shown.pane, "kept");
    EXPECT_EQ(shown.moduleTag, "U-B");
    // The taken name keeps the dialog open, its message under the name.
    ASSERT_NE(dlg, nullptr);
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_TRUE(dlg->lblNameMsg_->isVisible());
    EXPECT_EQ(dlg->lblNameMsg_->text(), "HyperModule 'U-C' already exists");
    EXPECT_EQ(hm->idGet().qt(), "U-B");
    // Neither the rename nor the pane's values were applied while the name was refused, and a
    // reject after that changes nothing either.
    EXPECT_EQ(hm->paneWrites, 0);
    dlg->reject();
    drain();
    EXPECT_EQ(hm->idGet().qt(), "U-B");
    EXPECT_EQ(hm->paneWrites, 0);

    // A free name is taken, then the pane's values.
    responder.answerSet("TDlgHyperModuleEdit", TDlgBase::mrOk, [](TDlgBase& d) {
        // "D" is free, so the module is renamed to "U-D" and the pane is then written, and the tag
        // row follows the new id.
        dynamic_cast<TDlgHyperModuleEdit&>(d).nameSet("D");
        paneOf(d)->ed_->setText("changed");
    });
    hm->edit();
    drain();
    EXPECT_EQ(hm->idGet().qt(), "U-D");
    EXPECT_EQ(hm->paneValue.qt(), "changed");
    EXPECT_EQ(moduleTag(hm->tblTags_).qt(), "U-D");
}

// OK on a name in use: the dialog stays open with the message beside the name and all that
// was entered, nothing is made; another name then makes the module with that input.
TEST_F(HyperModuleDialogTest, AUsedNameKeepsTheDialogOpenWithItsMessageAndTheInput) {
    // Takes "T-A" so that typing "A" in the add dialog collides.
    hmAdd("T", "A");
    EventRecorder added(FromDmHyperModule::category);
    responder.answerSet("TDlgHyperModuleEdit", TDlgBase::mrOk, [](TDlgBase& d) {
        auto& dlg = dynamic_cast<TDlgHyperModuleEdit&>(d);
        paneOf(d)->ed_->setText("every 5 s");
        dlg.edName_->clear();
        QTest::keyClicks(dlg.edName_, "A");
    });
    gui->hyperModuleAdd();
    drain();
    // The responder's OK did not close the dialog, so the same instance is fetched from the GUI
    // core to go on with it.
    auto* dlg =
        dynamic_cast<TDlgHyperModuleEdit*>(gui->FindComponentByClassName("TDlgHyperModuleEdit"));
    ASSERT_NE(dlg, nullptr);
    EXPECT_TRUE(dlg->isVisible());
    ASSERT_EQ(responder.entries.size(), 1u) << "no error box";
    EXPECT_TRUE(dlg->lblNameMsg_->isVisible());
    EXPECT_EQ(dlg->lblNameMsg_->text(), "HyperModule 'T-A' already exists");
    EXPECT_EQ(added.countOf(FromDmHyperModule::category, FromDmHyperModule::fromDmHyperModuleAdded),
              0);
    // Only the module made by hmAdd exists; the refused OK built no second object.
    EXPECT_EQ(TstHyperModuleGui::alive, 1) << "none made to be thrown away";
    EXPECT_EQ(dlg->nameGet().qt(), "A");
    EXPECT_EQ(paneOf(*dlg)->ed_->text(), "every 5 s");
    const QImage shot = testutil::screenshotSave(dlg, "coregui", "hyper_module_dialog_name_used");
    // A rough check that the dialog drew real content and not a blank area.
    EXPECT_GT(testutil::pixelsUnlikeCorner(shot), 3000);

    // The name is selected to be typed over; typing hides the message; a free name goes through.
    EXPECT_EQ(dlg->edName_->selectedText(), "A");
    // Because "A" is selected, typing "B" replaces it, so the name becomes "B" and the id "T-B".
    QTest::keyClicks(dlg->edName_, "B");
    EXPECT_FALSE(dlg->lblNameMsg_->isVisible());
    // Clicked directly: the responder acted only when the dialog opened, and this second OK goes
    // through the open dialog.
    dlg->btnOk_->click();
    drain();
    EXPECT_FALSE(dlg->isVisible());
    auto* hm = dynamic_cast<TstHyperModuleGui*>(core->hyperModuleGet("T-B"));
    ASSERT_NE(hm, nullptr);
    EXPECT_EQ(hm->paneValue.qt(), "every 5 s");
    EXPECT_EQ(added.countOf(FromDmHyperModule::category, FromDmHyperModule::fromDmHyperModuleAdded),
              1);
}

TEST_F(HyperModuleDialogTest, DeleteAsksFirst) {
    hmAdd("T", "H");
    // Cancel comes first so that the module still exists for the OK pass; the entries are cleared
    // on each pass, so entry 0 is always this pass's prompt.
    for (int result : {int(TDlgBase::mrCancel), int(TDlgBase::mrOk)}) {
        responder.entries.clear();
        responder.answerSet("TDlgUserPrompt", result);
        auto* hm = dynamic_cast<TDmHyperModuleGui*>(core->hyperModuleGet("T-H"));
        ASSERT_NE(hm, nullptr);
        hm->removeWithPrompt();
        drain();
        ASSERT_EQ(responder.entries.size(), 1u);
        EXPECT_EQ(responder.entries[0].caption.qt(), "Delete hyper module");
        EXPECT_EQ(responder.entries[0].message.qt(), "Do you want to delete hyper module 'T-H'?");
        // The module survives only the Cancel answer.
        EXPECT_EQ(core->hyperModuleGet("T-H") != nullptr, result == TDlgBase::mrCancel);
    }
}

TEST_F(HyperModuleDialogTest, Screenshots) {
    // Opened without the responder, so the test shows the dialog itself and hides it at the end.
    TDlgHyperModuleEdit* dlg = TDlgHyperModuleEdit::add(gui.get());
    dlg->nameSet("Roof");
    const QImage add = testutil::screenshotSave(dlg, "coregui", "hyper_module_dialog_add");
    EXPECT_GT(testutil::pixelsUnlikeCorner(add), 3000);
    EXPECT_TRUE(dlg->cbxTypes_->isVisible());
    EXPECT_EQ(dlg->tabs_->tabText(0), "Module parameters");
    dlg->hide();

    TstHyperModuleGui* hm = hmAdd("U", "B");
    TDlgHyperModuleEdit* ed = TDlgHyperModuleEdit::edit(hm);
    // Fills the edit dialog by hand with the type, the name and the module's values, the way an
    // edit would.
    ed->typeSet("U");
    ed->nameSet("B");
    ed->moduleToControls(hm);
    // Tab 1 shows the tags editor.
    ed->tabs_->setCurrentIndex(1);
    // Refreshes the editor's action states, so the enabled state of the buttons is current before
    // it is checked.
    KyUtilities::actionListUpdate(ed->tagsEditorGet()->acts_);
    const QImage edit = testutil::screenshotSave(ed, "coregui", "hyper_module_dialog_edit");
    EXPECT_GT(testutil::pixelsUnlikeCorner(edit), 3000);
    EXPECT_EQ(ed->lblTypeSel_->text(), "U");
    // Only the module's own locked "hyper_module" row is present.
    EXPECT_EQ(ed->tagsEditorGet()->tblTags_->RecordCount(), 1);
    EXPECT_TRUE(ed->tagsEditorGet()->btnTagAdd_->isEnabled());
    EXPECT_FALSE(ed->tagsEditorGet()->btnTagDelete_->isEnabled()) << "the locked module row";
    ed->hide();
}
