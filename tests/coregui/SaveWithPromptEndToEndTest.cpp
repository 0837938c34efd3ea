// End to end: a simulated RM-05-K on an active branch becomes the test
// meter module; saving it with the prompts (a new session, then one tag
// added) leaves one record with its tags, read back with the sqlite3 client.
#include <gtest/gtest.h>

#include <QStandardPaths>

#include "coregui/sessions/TDlgNodeDataSave.h"
#include "coregui/sessions/TFmeTagsEditor.h"
#include "coregui/shell/TDmCoreGui.h"
#include "tests/common/DlgResponder.h"
#include "tests/common/GuiUtil.h"
#include "tests/coregui/GuiSimFixture.h"

using namespace coreguitest;

namespace {

// Fixture that plugs every simulated device and finds the one test meter module once it holds a
// live reading.
class SaveWithPromptEndToEndTest : public GuiSimTest {
protected:
    void SetUp() override {
        GuiSimTest::SetUp();
        sim.plugAll();
    }
    // Waits up to kFindMs for exactly one TstNodeDataGui module with a live object, and returns
    // null otherwise.
    TstNodeDataGui* meterWithReading() {
        auto only = [&]() -> TstNodeDataGui* {
            const auto& r = core->nodeDataRegistryGet();
            return r.size() == 1 ? dynamic_cast<TstNodeDataGui*>(r.begin()->second) : nullptr;
        };
        testutil::waitFor([&] { return only() && only()->live_->objectGet(); }, kFindMs);
        return only() && only()->live_->objectGet() ? only() : nullptr;
    }

    // Answers the prompt's dialogs by class name and records each one shown.
    testutil::DlgResponder responder;
};

}  // namespace

TEST_F(SaveWithPromptEndToEndTest, ASimulatedMeterIsSavedWithItsApplianceAndAnAddedTag) {
    // The stored data is read back with the external sqlite3 client, so the test is skipped where
    // no client is installed.
    if (QStandardPaths::findExecutable("sqlite3").isEmpty()) GTEST_SKIP() << "no sqlite3 client";
    core->branchAdd("Meter", "", masterOn("meter"), true, true);
    ASSERT_TRUE(testutil::pumpDrain(*core));
    TstNodeDataGui* meter = meterWithReading();
    ASSERT_NE(meter, nullptr) << "no module with a live reading";
    // The appliance tag is filled from this essential id.
    EXPECT_EQ(meter->idEssentialGet().toStdString(), "RM-05-K #4711");

    // OK in the session dialog keeps its defaults, since there is no recent session yet.
    responder.answerSet("TDlgSessionEdit", TDlgBase::mrOk);
    responder.answerSet("TDlgNodeDataSave", TDlgBase::mrOk, [](TDlgBase& d) {
        TFDMemTable* t = dynamic_cast<TDlgNodeDataSave&>(d).tagsEditor_->tblTags_;
        t->Append();
        t->FieldByName("tag_id")->SetAsLargeInt(DmCore->tagIdByNameGet("appliance_id2"));
        t->FieldByName("locked")->SetAsBoolean(false);
        t->FieldByName("tag_value")->SetAsString("bench 3");
        t->Post();
    });
    meter->saveWithPrompt();
    ASSERT_TRUE(testutil::guiDrain(*core));
    // Two dialogs were recorded, the session dialog and then the save dialog, and the save ran
    // once.
    ASSERT_EQ(responder.entries.size(), 2u);
    ASSERT_EQ(meter->savedIds.size(), 1u);

    // Reading the database file on disk with the external client shows what was actually written,
    // outside the core's connection.
    const QString file = dir.filePath("trovik.dat");
    EXPECT_EQ(testutil::sqliteClientRun(file, "SELECT count(*) FROM illuminance"), "1");
    // Tags come in tag-id order: the appliance from the module, the empty hub_id, and the tag
    // added in the dialog.
    EXPECT_EQ(
        testutil::sqliteClientRun(file,
                                  "SELECT group_concat(n, ';') FROM (SELECT t.name || '=' || "
                                  "x.tag_value AS n FROM tags2illuminance AS x JOIN tags AS t "
                                  "ON t.id=x.tag_id ORDER BY t.id)")
            .toStdString(),
        "appliance_id=RM-05-K #4711;hub_id=;appliance_id2=bench 3");
    // The one session is the one the prompt created, with dedicated 0.
    EXPECT_EQ(testutil::sqliteClientRun(file, "SELECT count(*) FROM sessions WHERE dedicated=0"),
              "1");
}
