// The tags editor with its tag dialog and delete question, and the session
// dialog around it: which buttons are on, what the tag dialog offers, the
// rows OK and Cancel leave, and what the dialogs show (screenshots).
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QListView>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>

#include "coregui/sessions/TDlgSessionEdit.h"
#include "coregui/sessions/TDlgTagAddOrEdit.h"
#include "coregui/sessions/TFmeTagsEditor.h"
#include "kycore_gui/KyAction.h"
#include "kycore_gui/KyImageList.h"
#include "kycore_gui/KyUtilities.h"
#include "tests/coregui/GuiCoreFixture.h"

using namespace coreguitest;

namespace {

// Fixture: the tags editor over the GUI core from GuiCoreTest, with helpers that fill it, read its
// rows and buttons, and run its actions with the responder answering.
class TagsEditorTest : public GuiCoreTest {
protected:
    void SetUp() override {
        GuiCoreTest::SetUp();
        editor = new TFmeTagsEditor(gui.get());
        editor->resize(509, 271);
    }
    // The editor filled with rows "name=value" (locked when the name ends in '!').
    void fill(std::initializer_list<std::pair<const char*, const char*>> rows) {
        // A fresh local tags table on each call, so a second fill replaces the editor's rows
        // rather than adding to them.
        auto tags = localTagsMake();
        for (auto [name, value] : rows) {
            KyString n = name;
            const bool locked = n.endsWith("!");
            // For example, "appliance_id!" becomes the name appliance_id with locked set.
            if (locked) n = n.qt().chopped(1);
            // A null value pointer appends an empty variant instead of a string.
            TDmCore::localTagAppend(tags.get(), n, value ? KyVariant(KyString(value)) : KyVariant(),
                                    true, locked);
        }
        editor->dataSet("illuminance", tags.get());
    }
    struct Buttons {
        bool add, edit, del;
        // The defaulted comparison lets EXPECT_EQ compare all three flags at once.
        bool operator==(const Buttons&) const = default;
    };
    Buttons buttons() {
        // Updates the action list first, so the buttons reflect the current row and table.
        KyUtilities::actionListUpdate(editor->acts_);
        return {editor->btnTagAdd_->isEnabled(), editor->btnTagEdit_->isEnabled(),
                editor->btnTagDelete_->isEnabled()};
    }
    // "name=value;" of the editor's rows in table order ("<null>" for no value; '!' locked).
    std::string rows() {
        std::string out;
        TFDMemTable* t = editor->tblTags_;
        // Walks the editor's table with its own cursor and leaves it past the last row, so tests
        // select a row again before acting on one.
        for (t->First(); !t->Eof(); t->Next())
            out += t->FieldByName("name")->AsString().toStdString() +
                   (t->FieldByName("locked")->AsBoolean() ? "!" : "") + "=" +
                   (t->FieldByName("tag_value")->IsNull()
                        ? std::string("<null>")
                        : t->FieldByName("tag_value")->AsString().toStdString()) +
                   ";";
        return out;
    }
    // Locate moves the table's current row; the assert fails the test when no row has that name.
    void rowSelect(const KyString& name) { ASSERT_TRUE(editor->tblTags_->Locate("name", name)); }
    // Runs the action; the responder answers what it opens.
    void run(KyAction* action) {
        KyUtilities::actionListUpdate(editor->acts_);
        // A disabled action fails here instead of being triggered for nothing.
        ASSERT_TRUE(action->isEnabled());
        action->trigger();
        // Draining lets the dialog the action opened be answered and its result applied.
        drain();
    }
    TDlgTagAddOrEdit* tagDlg() {
        // The dialog is looked up among the editor's components, where it stays after closing, so
        // checks can read what it offered.
        return dynamic_cast<TDlgTagAddOrEdit*>(
            editor->FindComponentByClassName("TDlgTagAddOrEdit"));
    }
    KyStringArray offered() { return tagDlg()->tagChoicesGet().keysGet(); }

    TFmeTagsEditor* editor = nullptr;  // owned by the GUI core
};

}  // namespace

TEST_F(TagsEditorTest, ButtonsFollowTheRowAndWhatIsLeftToChoose) {
    // An empty editor offers only Add and reports itself as on a locked record.
    EXPECT_EQ(buttons(), (Buttons{true, false, false})) << "empty";
    EXPECT_TRUE(editor->isLockedRecord());

    fill({{"appliance_id!", "RM-05-K #1"}, {"hub_id", "trovik"}});
    rowSelect("appliance_id");
    EXPECT_EQ(buttons(), (Buttons{true, false, false})) << "locked row";
    rowSelect("hub_id");
    EXPECT_EQ(buttons(), (Buttons{true, true, true})) << "unlocked row";

    // With these four names listed the test expects no tag left to offer, so Add is off.
    fill({{"appliance_id!", "a"}, {"hub_id", "b"}, {"hyper_module", "c"}, {"appliance_id2", "d"}});
    EXPECT_EQ(buttons().add, false) << "every tag listed";
}

TEST_F(TagsEditorTest, TheButtonsDrawTheirPicturesAtTheSizeTheListRenders) {
    // Under the program's style, whose buttons pad their texts.
    TDmCoreGui::platformStyleLoad("winTabletBlue");
    fill({{"appliance_id!", "RM-05-K #1"}, {"hub_id", "trovik"}});
    rowSelect("hub_id");
    for (QToolButton* b : {editor->btnTagAdd_, editor->btnTagEdit_, editor->btnTagDelete_}) {
        SCOPED_TRACE(b->objectName().toStdString());
        // The icon holds a picture at exactly the button's icon size, so it is drawn unscaled.
        EXPECT_TRUE(b->icon().availableSizes().contains(b->iconSize())) << "never scaled";
        // The picture drawn: the square of pixels unlike the button's own middle column's top.
        const QImage img = b->grab().toImage();
        // The background is sampled from the middle column at row 3, just inside the button's
        // edge.
        const QRgb ground = img.pixel(img.width() / 2, 3);
        QRect drawn;
        // A 3 px border is skipped so the frame does not count, and the bounding box of the
        // remaining differing pixels is the drawn picture.
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (img.pixel(x, y) != ground && x > 2 && y > 2 && x < img.width() - 3 &&
                    y < img.height() - 3)
                    drawn |= QRect(x, y, 1, 1);
        // Up to 4 px of margin is allowed: for a 24 px icon size the picture must span at least 20
        // px.
        EXPECT_GE(drawn.width(), b->iconSize().width() - 4) << "drawn " << drawn.width();
        EXPECT_GE(drawn.height(), b->iconSize().height() - 4) << "drawn " << drawn.height();
    }
    // The static style state is reset so later tests run without it.
    TDmCoreGui::platformStyleReset();
}

TEST_F(TagsEditorTest, ALockedRowOpensNothingAndShowsTheLock) {
    fill({{"appliance_id!", "RM-05-K #1"}, {"hub_id", "trovik"}});
    rowSelect("appliance_id");
    editor->show();
    drain();
    // RecNo counts from 1, the list's rows from 0.
    const int row = editor->tblTags_->RecNo() - 1;
    const QModelIndex index = editor->lv_->model()->index(row, 0);
    EXPECT_EQ(editor->lv_->currentIndex().row(), row) << "the list follows the table";
    // A double click on the locked row must open no dialog, so the responder records nothing.
    emit editor->lv_->doubleClicked(index);
    drain();
    EXPECT_TRUE(responder.entries.empty());

    KyImageList* images = DmCoreGui->imgsSmall_;
    // The row's icon and the named list pictures are compared as 16 px images.
    auto iconKeyOf = [&](int r) {
        return editor->lv_->model()
            ->index(r, 0)
            .data(Qt::DecorationRole)
            .value<QIcon>()
            .pixmap(16)
            .toImage();
    };
    auto imageOf = [&](const char* name) {
        return images->iconGet(images->indexOf(name)).pixmap(16).toImage();
    };
    EXPECT_EQ(iconKeyOf(row), imageOf("locked"));
    // With two rows, 1 - row is the other, unlocked one.
    EXPECT_EQ(iconKeyOf(1 - row), imageOf("unlocked"));
    EXPECT_EQ(editor->lv_->model()->index(row, 0).data().toString(), "Appliance ID");
    EXPECT_EQ(editor->val_->toPlainText(), "RM-05-K #1");
}

TEST_F(TagsEditorTest, AddOffersTheMissingTagsAndAppendsAnUnlockedRow) {
    tagsDefine({{"operator", "Operator"}, {"room", "Room"}});
    fill({{"appliance_id!", "x"}});
    responder.answerSet("TDlgTagAddOrEdit", TDlgBase::mrOk);
    run(editor->actTagAdd_);
    ASSERT_EQ(responder.entries.size(), 1u);
    EXPECT_EQ(responder.entries[0].caption.qt(), "Add new tag record");
    // The expected offer is every full name except the tag the locked row already uses.
    const KyStringArray expected =
        fullNamesNotIn(KyString::number((long long)tagId("appliance_id")));
    EXPECT_EQ(offered(), expected);
    EXPECT_EQ(tagDlg()->cbxTag_->currentIndex(), 0);
    EXPECT_EQ(tagDlg()->cbxTag_->currentText().toStdString(), expected[0].toStdString());
    // OK without a value: the first offered tag, unlocked, no value.
    const KyString firstName =
        scalar("SELECT name FROM tags WHERE full_name='" + expected[0] + "'").asString();
    EXPECT_TRUE(editor->tblTags_->Locate("name", firstName));
    EXPECT_FALSE(editor->tblTags_->FieldByName("locked")->AsBoolean());
    EXPECT_TRUE(editor->tblTags_->FieldByName("tag_value")->IsNull());
    // The locked row plus the new one.
    EXPECT_EQ(editor->tblTags_->RecordCount(), 2);

    // The next Add offers one tag fewer; the chosen one with a value.
    responder.answerSet("TDlgTagAddOrEdit", TDlgBase::mrOk, [](TDlgBase& d) {
        auto& dlg = dynamic_cast<TDlgTagAddOrEdit&>(d);
        dlg.cbxTag_->setCurrentIndex(dlg.cbxTag_->findText("Room"));
        dlg.val_->setPlainText("Lab 2");
    });
    run(editor->actTagAdd_);
    // One fewer is offered because the tag just added is now excluded.
    EXPECT_EQ(offered().size(), expected.size() - 1);
    ASSERT_TRUE(editor->tblTags_->Locate("name", "room"));
    EXPECT_EQ(editor->tblTags_->FieldByName("tag_value")->AsString().qt(), "Lab 2");
    // The detail field follows the newly added row.
    EXPECT_EQ(editor->val_->toPlainText(), "Lab 2");

    // Cancel adds nothing.
    responder.answerSet("TDlgTagAddOrEdit", TDlgBase::mrCancel);
    run(editor->actTagAdd_);
    // Still the locked row and the two added ones.
    EXPECT_EQ(editor->tblTags_->RecordCount(), 3);
}

TEST_F(TagsEditorTest, EditOffersTheRowsOwnTagChosenAndKeepsItsLock) {
    tagsDefine({{"operator", "Operator"}});
    fill({{"appliance_id!", "x"}, {"hub_id", "old"}});
    rowSelect("hub_id");
    KyStringArray shown;
    responder.answerSet("TDlgTagAddOrEdit", TDlgBase::mrOk, [&](TDlgBase& d) {
        auto& dlg = dynamic_cast<TDlgTagAddOrEdit&>(d);
        shown = {dlg.cbxTag_->currentText(), dlg.val_->toPlainText()};
        dlg.val_->setPlainText("new");
    });
    run(editor->actTagEdit_);
    ASSERT_EQ(responder.entries.size(), 1u);
    EXPECT_EQ(responder.entries[0].caption.qt(), "Edit tag record");
    // The row's own tag is offered; only the other row's tag is excluded.
    EXPECT_EQ(offered(), fullNamesNotIn(KyString::number((long long)tagId("appliance_id"))));
    EXPECT_EQ(shown, (KyStringArray{"Hub ID", "old"}));
    // The edited row keeps its place and stays unlocked, and the locked row is untouched.
    EXPECT_EQ(rows(), "appliance_id!=x;hub_id=new;");

    // A double click edits too; clearing the value leaves none.
    responder.answerSet("TDlgTagAddOrEdit", TDlgBase::mrOk,
                        [](TDlgBase& d) { dynamic_cast<TDlgTagAddOrEdit&>(d).valSet({}); });
    rowSelect("hub_id");
    // A double click on the current row runs the same edit path as the Edit action.
    emit editor->lv_->doubleClicked(editor->lv_->currentIndex());
    drain();
    // Setting an empty value through the dialog leaves the field null.
    EXPECT_EQ(rows(), "appliance_id!=x;hub_id=<null>;");
}

TEST_F(TagsEditorTest, DeleteAsksWithTheFullNameAndDeletesOnOk) {
    fill({{"appliance_id!", "x"}, {"hub_id", "h"}});
    rowSelect("hub_id");
    responder.answerSet("TDlgUserPrompt", TDlgBase::mrCancel);
    run(editor->actTagDelete_);
    ASSERT_EQ(responder.entries.size(), 1u);
    EXPECT_EQ(responder.entries[0].caption.qt(), "Delete selected tag record");
    // The question names the tag by its full name, not its stored name.
    EXPECT_EQ(responder.entries[0].message.qt(), "Do you want to delete tag 'Hub ID'?");
    EXPECT_EQ(rows(), "appliance_id!=x;hub_id=h;");

    responder.answerSet("TDlgUserPrompt", TDlgBase::mrOk);
    // rows() left the table past its end, so the row is selected again before deleting.
    rowSelect("hub_id");
    run(editor->actTagDelete_);
    EXPECT_EQ(rows(), "appliance_id!=x;");
}

TEST_F(TagsEditorTest, WithNoTagLeftOkAddsNoRow) {
    fill({{"appliance_id", "a"}, {"hub_id", "b"}, {"hyper_module", "c"}, {"appliance_id2", "d"}});
    responder.answerSet("TDlgTagAddOrEdit", TDlgBase::mrOk);
    // Called directly because the Add action is off with no tag left; the dialog still opens, with
    // an empty list.
    editor->tagAddOrEdit(true);
    drain();
    ASSERT_EQ(responder.entries.size(), 1u);
    EXPECT_TRUE(offered().empty());
    // With no tag chosen the id reads -1, and OK then appends nothing.
    EXPECT_EQ(tagDlg()->tidGet(), -1);
    EXPECT_EQ(editor->tblTags_->RecordCount(), 4);
}

TEST_F(TagsEditorTest, ACallersSetOnItsLastRowIsCopiedWholeAndKeepsItsRow) {
    auto tags = localTagsMake({{"appliance_id", "a"}, {"hub_id", "b"}, {"hyper_module", "c"}});
    tags->Last();
    // The caller's table sits on its last row, so the test can check that copying leaves that
    // position alone.
    editor->dataSet("illuminance", tags.get());
    // All three rows are copied and read back locked.
    EXPECT_EQ(rows(), "appliance_id!=a;hub_id!=b;hyper_module!=c;");
    EXPECT_EQ(tags->RecNo(), 3);
    EXPECT_EQ(editor->dtableGet().qt(), "illuminance");
    // Later edits change only the editor's copy; null empties it.
    editor->tblTags_->First();
    // Deleting in the editor leaves the caller's table at three rows, so the editor works on its
    // own copy.
    editor->tblTags_->Delete();
    EXPECT_EQ(tags->RecordCount(), 3);
    // Null empties the editor's table but keeps it open.
    editor->dataSet("sessions", nullptr);
    EXPECT_EQ(editor->tblTags_->RecordCount(), 0);
    EXPECT_TRUE(editor->tblTags_->Active());
}

TEST_F(TagsEditorTest, TheTagDialogKeepsItsChoiceForTheSameListAndRebuildsForAnother) {
    tagsDefine({{"operator", "Operator"}});
    TDlgTagAddOrEdit* dlg = TDlgTagAddOrEdit::add(editor, "illuminance", "");
    // Index 2 picks the third offered tag, and its id is kept for the reuse check.
    dlg->cbxTag_->setCurrentIndex(2);
    const int64_t chosen = dlg->tidGet();
    ASSERT_NE(chosen, -1);
    // The same table and exclusion reuse the dialog and keep its choice.
    EXPECT_EQ(TDlgTagAddOrEdit::add(editor, "illuminance", ""), dlg) << "reused";
    EXPECT_EQ(dlg->tidGet(), chosen);
    const KyString excl = KyString::number((long long)tagId("appliance_id"));
    // A different exclusion rebuilds the list, resets the choice to the first entry and switches
    // the caption.
    TDlgTagAddOrEdit::edit(editor, "illuminance", excl);
    EXPECT_EQ(dlg->cbxTag_->currentIndex(), 0);
    EXPECT_EQ(dlg->captionGet().qt(), "Edit tag record");
    EXPECT_EQ(dlg->cbxTag_->count(), int(fullNamesNotIn(excl).size()));
    // Choosing an excluded tag finds no entry to select.
    dlg->tidSet(tagId("appliance_id"));
    EXPECT_EQ(dlg->tidGet(), -1) << "an excluded tag is not offered";
}

TEST_F(TagsEditorTest, TheSessionDialogShowsItsFieldsAndTakesNewTags) {
    tagsDefine({{"operator", "Operator"}});
    TDlgSessionEdit* dlg = TDlgSessionEdit::add(gui.get());
    EXPECT_EQ(dlg->captionGet().qt(), "Create new session");
    EXPECT_EQ(dlg->lblTimestamp_->text(), "Session Timestamp: --");
    EXPECT_EQ(TDlgSessionEdit::add(gui.get()), dlg) << "one dialog per owner";
    dlg->nameSet("Morning");
    dlg->descrSet("North wall");
    // Null tags give an empty table, and the inner editor is bound to the sessions table.
    dlg->tagsSet(nullptr);
    EXPECT_EQ(dlg->tagsGet()->RecordCount(), 0);
    EXPECT_EQ(dlg->tagsEditor_->dtableGet().qt(), "sessions");

    // A tag added in the dialog's editor is in the table the caller reads.
    responder.answerSet("TDlgTagAddOrEdit", TDlgBase::mrOk, [](TDlgBase& d) {
        auto& t = dynamic_cast<TDlgTagAddOrEdit&>(d);
        t.cbxTag_->setCurrentIndex(t.cbxTag_->findText("Operator"));
        t.valSet("Ann");
    });
    KyUtilities::actionListUpdate(dlg->tagsEditor_->acts_);
    dlg->tagsEditor_->actTagAdd_->trigger();
    drain();
    ASSERT_EQ(dlg->tagsGet()->RecordCount(), 1);
    EXPECT_EQ(dlg->tagsGet()->FieldByName("name")->AsString().qt(), "operator");
    EXPECT_EQ(dlg->nameGet().qt(), "Morning");
    EXPECT_EQ(dlg->descrGet().qt(), "North wall");

    dlg->tsSet(KyDateTime(2026, 3, 4, 5, 6, 7).toTDateTime());
    // The label shows the timestamp to the second, while the stored value's text form also carries
    // milliseconds.
    EXPECT_EQ(dlg->lblTimestamp_->text(), "Session Timestamp: 2026-03-04 05:06:07");
    EXPECT_EQ(KyDateTime::fromTDateTime(dlg->ts_).textGet().qt(), "2026-03-04 05:06:07.000");
    TDlgSessionEdit::add(gui.get());
    EXPECT_EQ(dlg->lblTimestamp_->text(), "Session Timestamp: --") << "add resets the line";
    EXPECT_EQ(TDlgSessionEdit::edit(gui.get())->captionGet().qt(), "Edit session parameters");
}

TEST_F(TagsEditorTest, Screenshots) {
    tagsDefine({{"operator", "Operator"}});
    auto tags = localTagsMake({{"appliance_id", "RM-05-K #4711"}});
    TDmCore::localTagAppend(tags.get(), "operator", KyString("Ann"), true, false);
    TDlgSessionEdit* dlg = TDlgSessionEdit::add(gui.get());
    dlg->nameSet("New Session");
    dlg->tagsSet(tags.get());
    dlg->tsSet(KyDateTime(2026, 3, 4, 5, 6, 7).toTDateTime());
    dlg->tagsEditor_->tblTags_->Locate("name", "operator");
    KyUtilities::actionListUpdate(dlg->tagsEditor_->acts_);
    // Screenshot of the session dialog with a preset tag and an added one, the added one selected;
    // the checks after it confirm the state it shows.
    const QImage session = testutil::screenshotSave(dlg, "coregui", "session_dialog");
    EXPECT_GT(testutil::pixelsUnlikeCorner(session), 5000);
    EXPECT_EQ(dlg->tagsEditor_->lv_->model()->rowCount(), 2);
    EXPECT_TRUE(dlg->tagsEditor_->btnTagEdit_->isEnabled());
    EXPECT_EQ(dlg->tagsEditor_->val_->toPlainText(), "Ann");
    dlg->hide();

    // The tag dialog opened for editing with the preset tag excluded, then set to the added tag
    // and its value for its screenshot.
    TDlgTagAddOrEdit* tagDlgShown = TDlgTagAddOrEdit::edit(
        dlg->tagsEditor_, "sessions", KyString::number((long long)tagId("appliance_id")));
    tagDlgShown->tidSet(tagId("operator"));
    tagDlgShown->valSet("Ann");
    const QImage tag = testutil::screenshotSave(tagDlgShown, "coregui", "tag_dialog");
    EXPECT_GT(testutil::pixelsUnlikeCorner(tag), 2000);
    EXPECT_EQ(tagDlgShown->cbxTag_->currentText(), "Operator");
    tagDlgShown->hide();
}
