// The node-data GUI base: saving with a prompt (a new session asked for
// first when there is none; the reading shown at opening saved with the tags
// as edited; Cancel, a failing save and an offline device; Return in the real
// dialogs), and the delete and unlink questions.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "coregui/sessions/TDlgNodeDataSave.h"
#include "coregui/sessions/TDlgSessionEdit.h"
#include "coregui/sessions/TFmeTagsEditor.h"
#include "kycore_gui/KyImageList.h"
#include "kycore_gui/TDlgUserPrompt.h"
#include "tests/common/TestDataObject.h"
#include "tests/core/CoreFakeNode.h"
#include "tests/coregui/GuiCoreFixture.h"

using namespace coreguitest;
using namespace TrovikEvents;
using coretest::EventRecorder;

namespace {

// Fixture helpers that add a test module through the workspace event, build readings, and read
// back stored rows and the module's tags, so that each test checks what reached the database
// rather than the dialogs alone.
class NodeDataSavePromptTest : public GuiCoreTest {
protected:
    // Posts workspaceNodeAdded for a node of the test device type in the given state, then drains
    // so the GUI core builds the module; the dynamic_cast gives null if the module is not a
    // TstNodeDataGui, which callers assert.
    TstNodeDataGui* moduleAdd(const KyString& id, unsigned long state) {
        KyEventDispatcher::eventPost(
            WorkspaceNode::category, WorkspaceNode::workspaceNodeAdded,
            WorkspaceNode::payload("ws", "Branch 1", id,
                                   coretest::nodeMake(id, kTstDevType, state)));
        drain();
        return dynamic_cast<TstNodeDataGui*>(core->nodeDataGet(id));
    }
    // Each reading has its own "val" and seconds, so two readings stay apart in the table;
    // values() reads the stored value back from column e.
    static KyIntfPtr<KyReflectedClassIntf> reading(double e, int second) {
        return testutil::TestDataObject::make("RM5K_Data",
                                              {{"opmode", 2u},
                                               {"val", e},
                                               {"kpi", 3.5},
                                               {"valOrg", KyVariant::null},
                                               {"ts", KyDateTime(2026, 5, 6, 7, 8, second)}});
    }
    // "e" of the session's illuminance rows, by id.
    std::string values(int64_t session) {
        // Ordering by id gives insertion order, so "20.0;10.0" means the 20 row was written first;
        // the values come back as reals, so 10 reads as "10.0".
        return scalar(
                   "SELECT group_concat(e, ';') FROM (SELECT e FROM illuminance WHERE "
                   "session_id=" +
                   KyString::number((long long)session) + " ORDER BY id)")
            .asString()
            .toStdString();
    }
    // The module's tag rows as "name=value;".
    static std::string tagsOfModule(TDmNodeData* m) {
        // Walks tblTags_ from First to Eof and leaves its cursor at the end.
        std::string out;
        for (m->tblTags_->First(); !m->tblTags_->Eof(); m->tblTags_->Next())
            out += m->tblTags_->FieldByName("name")->AsString().toStdString() + "=" +
                   m->tblTags_->FieldByName("tag_value")->AsString().toStdString() + ";";
        return out;
    }
    // In the open save dialog, as a user would: one tag added, one value changed.
    static void tagsEdit(TDlgBase& d) {
        // Throws std::bad_cast if the dialog is not a TDlgNodeDataSave; the rows are changed in
        // the dialog's tags editor, not in the module's table.
        TFDMemTable* t = dynamic_cast<TDlgNodeDataSave&>(d).tagsEditor_->tblTags_;
        t->Append();
        // The added row refers to the tag by its id, looked up by name in the core.
        t->FieldByName("tag_id")->SetAsLargeInt(DmCore->tagIdByNameGet("appliance_id2"));
        t->FieldByName("locked")->SetAsBoolean(false);
        t->FieldByName("tag_value")->SetAsString("B-2");
        t->Post();
        // The module's tags already hold hub_id, with an empty value; ASSERT in this void helper
        // only returns from the helper.
        ASSERT_TRUE(t->Locate("name", "hub_id"));
        t->Edit();
        t->FieldByName("tag_value")->SetAsString("hub 7");
        t->Post();
    }
    // A finished prompt, whether it ended in OK, Cancel or a failure, has dropped the object it
    // held for saving and taken the tag table out of cached updates.
    void promptEndedCheck(TstNodeDataGui* m) {
        EXPECT_TRUE(m->objectToSaveGet().isEmpty());
        EXPECT_FALSE(m->tblTags_->CachedUpdates());
    }
};

}  // namespace

TEST_F(NodeDataSavePromptTest, NoRecentSessionAsksForOneAndCancelSavesNothing) {
    TstNodeDataGui* m = moduleAdd("n1", WorkspaceNode::stateOnline);
    ASSERT_NE(m, nullptr);
    // -1 means no recent session, which is the case that makes saveWithPrompt ask for a new
    // session first.
    ASSERT_EQ(core->recentSessionIdGet(true), -1);
    KyString nameShown, tsShown;
    KyDateTime tsKept;
    // The callback reads the dialog before it closes: the default name, the timestamp label and
    // the timestamp kept in ts_.
    responder.answerSet("TDlgSessionEdit", TDlgBase::mrCancel, [&](TDlgBase& d) {
        auto& s = dynamic_cast<TDlgSessionEdit&>(d);
        nameShown = s.nameGet();
        tsShown = s.lblTimestamp_->text();
        tsKept = KyDateTime::fromTDateTime(s.ts_);
    });
    // Taken just before the call, so the dialog's default timestamp must fall within 5000 ms of
    // it.
    const QDateTime asked = QDateTime::currentDateTime();
    m->saveWithPrompt();
    drain();
    ASSERT_EQ(responder.entries.size(), 1u);
    EXPECT_EQ(responder.entries[0].className.qt(), "TDlgSessionEdit");
    EXPECT_EQ(responder.entries[0].caption.qt(), "Create new session");
    EXPECT_EQ(nameShown.qt(), "New Session");
    // The label shows the kept timestamp to the second, behind a fixed prefix.
    EXPECT_EQ(tsShown.qt(), "Session Timestamp: " + tsKept.qt().toString("yyyy-MM-dd HH:mm:ss"));
    EXPECT_LE(std::abs(tsKept.qt().msecsTo(asked)), 5000) << "now";
    // Cancel in the session dialog ends the whole prompt: no session row is written and the save
    // dialog never opens.
    EXPECT_EQ(count("sessions"), 0);
    EXPECT_EQ(m->saves, 0);
}

TEST_F(NodeDataSavePromptTest, NoRecentSessionOkCreatesItThenOpensTheSaveDialogForIt) {
    TstNodeDataGui* m = moduleAdd("n1", WorkspaceNode::stateOnline);
    // The live reading at prompt time is what the save dialog will store.
    m->live_->objectSet(reading(10, 1));
    KyString tsText;
    // OK in the session dialog creates the session and then opens the save dialog for it, which is
    // why two dialogs are recorded.
    responder.answerSet("TDlgSessionEdit", TDlgBase::mrOk, [&](TDlgBase& d) {
        tsText = KyDateTime::fromTDateTime(dynamic_cast<TDlgSessionEdit&>(d).ts_)
                     .qt()
                     .toString("yyyy-MM-dd HH:mm:ss");
    });
    KyVariant payload;
    responder.answerSet("TDlgNodeDataSave", TDlgBase::mrOk,
                        [&](TDlgBase& d) { payload = d.payloadGet(); });
    m->saveWithPrompt();
    drain();
    ASSERT_EQ(responder.entries.size(), 2u);
    EXPECT_EQ(responder.entries[1].className.qt(), "TDlgNodeDataSave");
    ASSERT_EQ(count("sessions"), 1);
    const int64_t session = scalar("SELECT id FROM sessions").asInt64();
    // A session made by the prompt has dedicated 0.
    EXPECT_EQ(scalar("SELECT dedicated FROM sessions").asInt64(), 0);
    EXPECT_EQ(scalar("SELECT name FROM sessions").asString().qt(), "New Session");
    // Only the first 19 characters are compared, to the second, as in the dialog's format, so any
    // fraction in the stored text does not count.
    EXPECT_EQ(scalar("SELECT substr(ts, 1, 19) FROM sessions").asString(), tsText);
    // The save dialog carries the new session's id as its payload.
    EXPECT_EQ(payload.asInt64(), session);
    EXPECT_EQ(values(session), "10.0");
    // Now there is a recent session: the save dialog comes at once.
    m->saveWithPrompt();
    drain();
    ASSERT_EQ(responder.entries.size(), 3u);
    EXPECT_EQ(responder.entries[2].className.qt(), "TDlgNodeDataSave");
}

// gui->sessionCreate() with no handler runs the GUI core's own handler, which writes what was
// typed into the dialog.
TEST_F(NodeDataSavePromptTest, TheGuiCoresOwnHandlerCreatesTheSessionAsTyped) {
    responder.answerSet("TDlgSessionEdit", TDlgBase::mrOk, [](TDlgBase& d) {
        auto& s = dynamic_cast<TDlgSessionEdit&>(d);
        s.nameSet("Field day");
        s.descrSet("North wall");
        // The timestamp has 600 ms; the check below compares to the second through substr(ts, 1,
        // 19).
        s.tsSet(KyDateTime(2026, 7, 8, 9, 10, 11, 600).toTDateTime());
    });
    gui->sessionCreate();
    drain();
    ASSERT_EQ(count("sessions"), 1);
    EXPECT_EQ(scalar("SELECT name || '|' || description || '|' || substr(ts, 1, 19) || '|' || "
                     "dedicated FROM sessions")
                  .asString()
                  .qt(),
              "Field day|North wall|2026-07-08 09:10:11|0");
    // Creating the session posts workspaceSessionCreated once on the workspace category.
    EXPECT_EQ(events.countOf("workspace", KyWorkspaceEvent::workspaceSessionCreated), 1);
}

TEST_F(NodeDataSavePromptTest, OkSavesTheReadingShownAtOpeningWithTheEditedTags) {
    TstNodeDataGui* m = moduleAdd("n1", WorkspaceNode::stateOnline);
    // An existing session, so savePrompt goes straight to the save dialog.
    const int64_t session = core->sessionCreate("s", "", nullptr, false, "2026-05-06 07:00:00");
    m->live_->objectSet(reading(10, 1));
    responder.answerSet("TDlgNodeDataSave", TDlgBase::mrOk, [&](TDlgBase& d) {
        // While the save dialog is open the module's tag table is in cached updates, so the edits
        // stay pending until OK or Cancel.
        EXPECT_TRUE(m->tblTags_->CachedUpdates());
        tagsEdit(d);
        // A logger's save meanwhile stores the live reading, with the module's tags.
        m->live_->objectSet(reading(20, 2));
        // This save runs with the module's tags as they stand, before the dialog's edits are
        // applied.
        m->save(session, nullptr);
    });
    m->savePrompt(session);
    drain();
    // savedIds[0] is the logger's save of 20 and savedIds[1] is the prompt's save of 10.
    ASSERT_EQ(m->savedIds.size(), 2u);
    EXPECT_EQ(values(session), "20.0;10.0");
    // The logger's row has the tags from before the edit: hub_id still empty and no appliance_id2.
    EXPECT_EQ(tagsOf("illuminance", m->savedIds[0]), "appliance_id=ess-n1;hub_id=;");
    EXPECT_EQ(tagsOf("illuminance", m->savedIds[1]),
              "appliance_id=ess-n1;hub_id=hub 7;appliance_id2=B-2;");
    // OK writes the edited tags back to the module, so later saves use them.
    EXPECT_EQ(tagsOfModule(m), "appliance_id=ess-n1;hub_id=hub 7;appliance_id2=B-2;");
    promptEndedCheck(m);
    // The next save (a logger's) stores the live reading again.
    m->save(session, nullptr);
    // Saving reading 20 again deletes its earlier row and writes a new one with a higher id, so
    // the order turns to "10.0;20.0".
    EXPECT_EQ(values(session), "10.0;20.0") << "the live reading replaced its earlier row";
}

TEST_F(NodeDataSavePromptTest, CancelLeavesTheModulesTagsAsTheyWere) {
    TstNodeDataGui* m = moduleAdd("n1", WorkspaceNode::stateOnline);
    const int64_t session = core->sessionCreate("s", "", nullptr, false, "");
    m->live_->objectSet(reading(10, 1));
    const std::string before = tagsOfModule(m);
    // The tags are edited in the dialog before Cancel, so the check shows that Cancel throws the
    // edits away.
    responder.answerSet("TDlgNodeDataSave", TDlgBase::mrCancel, &tagsEdit);
    m->savePrompt(session);
    drain();
    // Cancel restores the module's tags exactly as they were before the prompt.
    EXPECT_EQ(tagsOfModule(m), before);
    EXPECT_EQ(m->saves, 0);
    promptEndedCheck(m);
}

TEST_F(NodeDataSavePromptTest, AFailingSaveShowsItsTextAndEndsThePrompt) {
    TstNodeDataGui* m = moduleAdd("n1", WorkspaceNode::stateOnline);
    const int64_t session = core->sessionCreate("s", "", nullptr, false, "");
    m->live_->objectSet(reading(10, 1));
    // The test module's save fails with the framework fault, which has the text "The test save
    // failed".
    m->saveFault = TstNodeDataGui::SaveFault::framework;
    responder.answerSet("TDlgNodeDataSave", TDlgBase::mrOk);
    m->savePrompt(session);
    drain();
    // The second entry is the error prompt shown after the save dialog's OK.
    ASSERT_EQ(responder.entries.size(), 2u);
    EXPECT_EQ(responder.entries[1].caption.qt(), "Error");
    EXPECT_EQ(responder.entries[1].message.qt(), "The test save failed");
    // The failing save leaves no row in illuminance.
    EXPECT_EQ(count("illuminance"), 0);
    promptEndedCheck(m);
}

TEST_F(NodeDataSavePromptTest, OkWhileOfflineStoresNothingSaysSoAndKeepsTheTags) {
    // The module starts offline, so OK in the save dialog cannot store the reading.
    TstNodeDataGui* m = moduleAdd("n1", WorkspaceNode::stateOffline);
    const int64_t session = core->sessionCreate("s", "", nullptr, false, "");
    m->live_->objectSet(reading(10, 1));
    responder.answerSet("TDlgNodeDataSave", TDlgBase::mrOk, &tagsEdit);
    m->savePrompt(session);
    drain();
    ASSERT_EQ(responder.entries.size(), 2u);
    // The message names the module by its essential id, 'ess-n1', not by its node id.
    EXPECT_EQ(responder.entries[1].message.qt(),
              "Data of module 'ess-n1' was not saved: the device is not online");
    EXPECT_EQ(count("illuminance"), 0);
    // Even though nothing was stored, the tag edits made in the dialog stay on the module.
    EXPECT_EQ(tagsOfModule(m), "appliance_id=ess-n1;hub_id=hub 7;appliance_id2=B-2;");
    promptEndedCheck(m);
}

// Keys as a user presses them, in the real dialogs: the first save into a new
// session, then a save closed with a click on Cancel. The save dialog is kept
// from use to use; Return where the focus is saves each time it opens again.
TEST_F(NodeDataSavePromptTest, ReturnSavesEachTimeTheDialogOpensAgainAlsoAfterACancel) {
    // The first session dialog needs no recent session, so this test must start with none.
    TstNodeDataGui* m = moduleAdd("n1", WorkspaceNode::stateOnline);
    // An empty responder lets the real dialogs show and wait for input, so keys and clicks decide
    // their results.
    TDlgBase::responderSet({});
    // Presses Return in whichever widget has focus and drains; the ASSERT inside the lambda only
    // returns from the lambda.
    const auto returnPress = [&] {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QTest::keyClick(focus, Qt::Key_Return);
        drain();
    };
    m->live_->objectSet(reading(10, 1));
    m->saveWithPrompt();
    drain();
    // The first Return accepts the session dialog with its defaults, and the save dialog opens
    // next.
    returnPress();  // "Create new session"
    returnPress();  // "Save data"
    // The session that the first Return created.
    const int64_t session = core->recentSessionIdGet(false);
    ASSERT_EQ(values(session), "10.0");
    // The save dialog is a component owned by the module and is kept, so the later prompts reuse
    // this same object.
    auto* dlg = dynamic_cast<TDlgNodeDataSave*>(m->FindComponentByClassName("TDlgNodeDataSave"));
    ASSERT_NE(dlg, nullptr);
    m->saveWithPrompt();
    drain();
    // This time the dialog is closed with a click on Cancel, not with Return.
    QTest::mouseClick(dlg->btnCancel_, Qt::LeftButton);
    drain();
    ASSERT_FALSE(dlg->isVisible());

    // Each pass saves a reading whose value equals its second, so the expected list grows as
    // "10.0;2.0;3.0;4.0;5.0".
    std::string stored = "10.0";
    for (int second = 2; second <= 5; ++second) {
        SCOPED_TRACE(second);
        m->live_->objectSet(reading(second, second));
        m->saveWithPrompt();
        drain();
        ASSERT_TRUE(dlg->isVisible());
        // Even after the Cancel, the OK button has focus when the dialog reopens, so Return saves.
        EXPECT_TRUE(dlg->btnOk_->hasFocus());
        returnPress();
        EXPECT_FALSE(dlg->isVisible());
        stored += ";" + std::to_string(second) + ".0";
        EXPECT_EQ(values(session), stored);
    }
    promptEndedCheck(m);
}

TEST_F(NodeDataSavePromptTest, DeleteAndUnlinkAskFirst) {
    TstNodeDataGui* m = moduleAdd("n1", WorkspaceNode::stateOnline);
    // The hypermodule made by the factory is added to the core and linked to the module, so
    // unlinking has something to undo.
    auto* hm = static_cast<TDmHyperModule*>(KyHyperModuleFactory::create("T", "H"));
    core->hmAdd(hm);
    hm->nodeDataLink(m);
    // Records WorkspaceRequest events, the category in which a delete asks for the node to be
    // removed.
    EventRecorder requests(WorkspaceRequest::category);

    struct Case {
        std::function<void()> ask;
        int result;
        const char* caption;
        const char* message;
    };
    // The order matters: the OK unlink comes before the OK delete, and the OK delete comes last,
    // because its removal request stays counted for the rest of the loop.
    const Case cases[] = {
        {[&] { m->removeWithPrompt(); }, TDlgBase::mrCancel, "Delete module",
         "Do you want to delete module 'ess-n1'?"},
        {[&] { m->hyperLinkResetWithPrompt(); }, TDlgBase::mrCancel, "Unlink module",
         "Do you want to unlink module 'n1' from hypermodule?"},
        {[&] { m->hyperLinkResetWithPrompt(); }, TDlgBase::mrOk, "Unlink module",
         "Do you want to unlink module 'n1' from hypermodule?"},
        {[&] { m->removeWithPrompt(); }, TDlgBase::mrOk, "Delete module",
         "Do you want to delete module 'ess-n1'?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        responder.entries.clear();
        // Captured before each case, since the OK unlink case leaves the module unlinked for the
        // case after it.
        const bool linked = m->isHyperLinked();
        responder.answerSet("TDlgUserPrompt", c.result);
        c.ask();
        drain();
        ASSERT_EQ(responder.entries.size(), 1u);
        EXPECT_EQ(responder.entries[0].caption.qt(), c.caption);
        EXPECT_EQ(responder.entries[0].message.qt(), c.message);
        // The kind of question is told from its caption, so the expectations below can depend on
        // it.
        const bool unlink = KyString(c.caption) == "Unlink module";
        // Only an OK unlink clears the link; in the OK delete case the module is already unlinked,
        // so the expected value is false.
        EXPECT_EQ(m->isHyperLinked(), linked && !(unlink && c.result == TDlgBase::mrOk));
        // The count adds up over all cases; only the last one, the OK delete, expects 1.
        EXPECT_EQ(requests.countOf(WorkspaceRequest::category,
                                   WorkspaceRequest::workspaceRequestNodeRemove),
                  !unlink && c.result == TDlgBase::mrOk ? 1 : 0);
    }
}

TEST_F(NodeDataSavePromptTest, AModuleGoneWhileItsQuestionIsOpenGetsNoCall) {
    TstNodeDataGui* m = moduleAdd("n1", WorkspaceNode::stateOnline);
    EventRecorder requests(WorkspaceRequest::category);
    // With no responder the question stays open, so the module can be closed while it waits.
    TDlgBase::responderSet({});  // the question stays open
    m->removeWithPrompt();
    // The question is found among the module's own components.
    auto* prompt = dynamic_cast<TDlgUserPrompt*>(m->FindComponentByClassName("TDlgUserPrompt"));
    ASSERT_NE(prompt, nullptr);
    EXPECT_TRUE(prompt->isVisible());
    // Closing the module takes its open question with it, so no removal request can come from a
    // later answer.
    core->nodeDataClose("n1");
    drain();
    EXPECT_EQ(core->nodeDataGet("n1"), nullptr);
    EXPECT_EQ(
        requests.countOf(WorkspaceRequest::category, WorkspaceRequest::workspaceRequestNodeRemove),
        0);
}

TEST_F(NodeDataSavePromptTest, ACallersSessionHandlerDecidesAndAGoneModuleGetsNoCall) {
    // A handler passed to sessionCreate replaces the GUI core's own handler, so the handler alone
    // decides what happens on OK.
    int calls = 0;
    responder.answerSet("TDlgSessionEdit", TDlgBase::mrOk);
    gui->sessionCreate(nullptr, [&](TDlgBase*, int result, const KyVariant&) {
        EXPECT_EQ(result, TDlgBase::mrOk);
        ++calls;
    });
    drain();
    EXPECT_EQ(calls, 1);
    // The handler passed here writes nothing, so no session row appears.
    EXPECT_EQ(count("sessions"), 0) << "the GUI core's own handler did not run";

    // The module asks for a session and goes while the dialog is open.
    TstNodeDataGui* m = moduleAdd("n1", WorkspaceNode::stateOnline);
    // Real, waiting dialogs again: the session dialog opened by saveWithPrompt stays open.
    TDlgBase::responderSet({});
    m->saveWithPrompt();
    // The session dialog belongs to the GUI core, not to the module, so it still exists after the
    // module is closed.
    auto* dlg = dynamic_cast<TDlgSessionEdit*>(gui->FindComponentByClassName("TDlgSessionEdit"));
    ASSERT_NE(dlg, nullptr);
    ASSERT_TRUE(dlg->isVisible());
    core->nodeDataClose("n1");
    // The dialog is accepted only after the module has gone, and the module's handler no longer
    // runs.
    dlg->accept();
    drain();
    EXPECT_EQ(count("sessions"), 0) << "the prompt was the module's, which is gone";
}

TEST_F(NodeDataSavePromptTest, TheGuiBasesHoldTheirViewsPictures) {
    TstNodeDataGui* m = moduleAdd("n1", WorkspaceNode::stateOnline);
    // The factory's result is cast to the GUI hypermodule type to reach its image lists.
    auto* hm = static_cast<TDmHyperModuleGui*>(KyHyperModuleFactory::create("T", "H"));
    core->hmAdd(hm);
    struct Case {
        KyImageList* list;
        std::vector<const char*> names;
    };
    // Each list must hold exactly these names, in this order, each with a pixmap.
    const Case cases[] = {
        {m->imgsSmall_,
         {"menu", "layout", "stateNotConnected", "stateConnectionStalled", "stateConnected",
          "linked", "actDataLink_", "actDataUnlink_", "actDataView_", "actModuleRemove_",
          "actModuleConfigure_", "actModuleLayout_"}},
        {m->imgsBig_, {"icon"}},
        {hm->imgsSmall_,
         {"menu", "layout", "stateActive", "stateInactive", "actModuleRemove_",
          "actModuleActivate_", "actModuleDeactivate_", "actDataView_", "actModuleLayout_",
          "actModuleConfigure_"}},
        {hm->imgsBig_, {"icon"}},
    };
    for (const Case& c : cases) {
        ASSERT_NE(c.list, nullptr);
        // Equal counts mean a list has no images beyond the named ones.
        ASSERT_EQ(c.list->countGet(), int(c.names.size()));
        for (size_t i = 0; i < c.names.size(); ++i) {
            SCOPED_TRACE(c.names[i]);
            EXPECT_EQ(c.list->nameGet(int(i)).toStdString(), c.names[i]);
            EXPECT_FALSE(c.list->pixmapGet(int(i)).isNull());
        }
    }
    // The small image list is a component named imgsSmall_ that is owned by the module.
    EXPECT_EQ(m->FindComponent("imgsSmall_"), m->imgsSmall_);
    EXPECT_EQ(m->imgsMed_->countGet(), 0);
    // The big images are 48 by 48.
    EXPECT_EQ(m->imgsBig_->sizeGet(0), QSize(48, 48));
}
