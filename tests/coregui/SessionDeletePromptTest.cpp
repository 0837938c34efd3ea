/*
 * Checks the confirmation prompt the GUI core shows when asked to delete a session. Each test
 * creates two sessions with distinct timestamps and answers the prompt through the dialog
 * responder. It then drains the GUI queue and reads the recorded prompts, the sessions table and
 * the workspace events. OK on the older session deletes it after a single prompt. OK on the later
 * session adds a second, error prompt and keeps the row, and Cancel leaves everything as it was.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "coregui/shell/TDmCoreGui.h"
#include "kycore_gui/TDlgUserPrompt.h"
#include "tests/common/DlgResponder.h"
#include "tests/common/GuiUtil.h"
#include "tests/core/CoreDbFixture.h"

namespace {

class SessionDeletePromptTest : public coretest::CoreDbTest {
protected:
    void SetUp() override {
        CoreDbTest::SetUp();
        // The override points module loading at an empty temporary folder and is set before
        // construction, so the new GUI core is built without plug-ins.
        TDmCoreGui::modulesPathOverride(noModules.path());
        gui = std::make_unique<TDmCoreGui>();
        older = core->sessionCreate("older", "", nullptr, false, "2026-01-02 03:04:05");
        recent = core->sessionCreate("recent", "", nullptr, false, "2026-02-03 04:05:06");
        // Takes the events recorded so far, so the event counts the tests check begin after setup.
        eventsTake();
    }
    void TearDown() override {
        // The GUI core goes first, while the module override and the database fixture it was built
        // over are still in place.
        gui.reset();
        TDmCoreGui::modulesPathOverride({});
        CoreDbTest::TearDown();
    }
    // Asks to delete the session; the responder answers with result.
    void deleteAnswered(int64_t id, int result) {
        responder.answerSet("TDlgUserPrompt", result);
        gui->sessionDelete(id);
        // The checks come after draining, so any work the answer queued has already run.
        ASSERT_TRUE(testutil::guiDrain(*core));
    }
    long long sessions(int64_t id) {
        // Counts rows with this id in the sessions table: 1 while the session exists, 0 once it is
        // deleted.
        return count("sessions", "id=" + KyString::number((long long)id));
    }

    QTemporaryDir noModules;
    testutil::DlgResponder responder;
    std::unique_ptr<TDmCoreGui> gui;
    int64_t older = -1;
    int64_t recent = -1;
};

}  // namespace

TEST_F(SessionDeletePromptTest, OkDeletesAnotherSessionAndAnnouncesIt) {
    deleteAnswered(older, TDlgBase::mrOk);
    ASSERT_EQ(responder.entries.size(), 1u);
    EXPECT_EQ(responder.entries[0].caption.qt(), "Delete session");
    EXPECT_EQ(responder.entries[0].message.qt(),
              "Do you want to delete session '2026-01-02 03:04:05: older'? All session data will "
              "be unrecoverably deleted as well.");
    EXPECT_EQ(sessions(older), 0);
    EXPECT_EQ(events.countOf("workspace", 1002), 1);
}

TEST_F(SessionDeletePromptTest, OkForTheRecentSessionShowsTheRefusalAndKeepsIt) {
    deleteAnswered(recent, TDlgBase::mrOk);
    // Entry 0 is the confirmation question and entry 1 is the refusal that follows the OK answer.
    ASSERT_EQ(responder.entries.size(), 2u);
    EXPECT_EQ(responder.entries[1].caption.qt(), "Error");
    EXPECT_EQ(responder.entries[1].message.qt(), "Could not delete currently active session");
    EXPECT_EQ(sessions(recent), 1);
    EXPECT_EQ(events.countOf("workspace", 1002), 0);
}

TEST_F(SessionDeletePromptTest, CancelDoesNothing) {
    deleteAnswered(older, TDlgBase::mrCancel);
    ASSERT_EQ(responder.entries.size(), 1u);
    EXPECT_EQ(sessions(older), 1);
    EXPECT_EQ(events.countOf("workspace", 1002), 0);
}
