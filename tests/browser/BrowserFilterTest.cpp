// The data browser's filter panel and record operations: the filter texts per data type in
// "persistentView.xml", the delete command, editing a record's tags, refreshing on session
// events, grid sizing, header sorting and column filters.
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTimer>
#include <QToolButton>

#include "BrowserFixture.h"
#include "coregui/browser/TFmeDbFilterBuilder.h"
#include "coregui/browser/TFmeDbTagFilterBuilder.h"
#include "coregui/sessions/TDlgNodeDataSave.h"
#include "coregui/sessions/TFmeTagsEditor.h"
#include "db/TFDMemTable.h"
#include "kycore/KyStreamXml.h"
#include "kycore_gui/KyAction.h"
#include "kycore_gui/KyImageList.h"
#include "kycore_gui/KyUtilities.h"
#include "widgets/KyGridFilterHeader.h"

using namespace browsertest;

namespace {

// Tag filter text shared by two tests: rows whose tag 5 value is 'roof' or contains '100'. A LIKE
// without wildcards matches the exact value.
const char* const kTagText =
    "([t1].[tag_id] = 5 AND ([t1].[tag_value] LIKE 'roof' OR [t1].[tag_value] LIKE '%100%'))";

}  // namespace

// Fixture helpers read the settings file behind the page and drive the two filter panes. Each pane
// needs its criteria text set before its Apply action runs.
class BrowserFilterTest : public BrowserTest {
protected:
    // Raw bytes of the settings file, or an empty array if it cannot be opened. Comparing two
    // snapshots shows whether anything rewrote the file.
    QByteArray fileBytes() {
        QFile f(settingsFile());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Reads one key through a fresh XML read stream. The "<absent>" default keeps a missing key
    // apart from an empty stored text.
    KyString stored(const KyString& key) {
        auto s = KyStreamXml::create(settingsFile(), KyStreamIntf::ModeRead);
        return s->valueRead(key, KyString("<absent>")).asString();
    }
    // Sets the data pane's text, runs its Apply action, then drains pending events so the grid has
    // reloaded before the caller reads it.
    void dataApply(const KyString& text) {
        page->dataFilterPane_->criteriaStringSet(text);
        page->dataFilterPane_->actFilterApply_->execute();
        drain();
    }
    void tagApply(const KyString& text) {
        page->tagFilterPane_->criteriaStringSet(text);
        page->tagFilterPane_->actFilterApply_->execute();
        drain();
    }
    // Index of a named image in the small image list, used to compare against an action's image
    // index.
    int imageOf(const char* name) {
        return KyUtilities::imageIndexFindByName(gui->imgsSmall_, name);
    }
};

// The unfiltered ids are captured first, so later steps can check narrowing and restoration
// against them.
TEST_F(BrowserFilterTest, ThePanelShowsBothPanesAndOnlyThenAppliesReachTheModel) {
    dataView(-1, kApplMain, "illuminance");
    const QStringList all = gridIds();
    EXPECT_FALSE(page->filterShownGet());
    EXPECT_EQ(page->actViewFilter_->text(), "Show filter");
    page->actViewFilter_->execute();
    EXPECT_TRUE(page->filterPanel_->isVisible());
    EXPECT_EQ(page->tagFilterPane_->titleGet(), "Data Tags filter");
    EXPECT_EQ(page->dataFilterPane_->titleGet(), "Data filter");
    EXPECT_EQ(page->actViewFilter_->text(), "Hide filter");
    EXPECT_EQ(page->actViewFilter_->imageIndexGet(), imageOf("filterHide"));
    // Checked states are only read after the action list is updated, so the update must come
    // before isChecked.
    KyUtilities::actionListUpdate(page->acts_);
    EXPECT_TRUE(page->actViewFilter_->isChecked());

    dataApply("[d].[e] > 5000.0");
    // Rebuilds the expected grid rows in SQL: the records carrying the appliance tag (tag 1),
    // narrowed by the same condition. They are ordered newest session first, then session id, then
    // newest record, which is the grid's row order.
    EXPECT_EQ(gridIds(), client("SELECT d.id FROM illuminance d JOIN tags2illuminance t ON "
                                "t.owner_id=d.id JOIN sessions s ON s.id=d.session_id WHERE "
                                "t.tag_id=1 AND t.tag_value='RM-05-K;00012' AND d.e > 5000 ORDER "
                                "BY s.ts DESC, s.id, d.ts DESC"));
    tagApply(kTagText);
    const QStringList narrowed = gridIds();
    EXPECT_LT(narrowed.size(), all.size());
    const QImage shot = testutil::screenshotSave(host.get(), "browser", "filter_panel");
    // More than 10000 pixels differ from the corner colour, so the panel shows drawn content and
    // not a blank area.
    EXPECT_GT(testutil::pixelsUnlikeCorner(shot), 10000);

    EXPECT_EQ(page->actViewFilterToggle_->text(), "Deactivate filter");
    // Deactivating keeps both criteria texts, so activating again must give back exactly the
    // narrowed ids and not the full list.
    page->actViewFilterToggle_->execute();
    drain();
    EXPECT_EQ(page->actViewFilterToggle_->text(), "Activate filter");
    EXPECT_EQ(gridIds(), all);
    page->actViewFilterToggle_->execute();
    drain();
    EXPECT_EQ(gridIds(), narrowed);

    page->actViewFilter_->execute();
    EXPECT_FALSE(page->filterShownGet());
    EXPECT_EQ(page->actViewFilter_->imageIndexGet(), imageOf("filterShow"));
    // The pane still takes the new text while hidden, but the grid must keep the narrowed rows.
    dataApply("[d].[e] > 9000.0");
    EXPECT_EQ(gridIds(), narrowed) << "no Apply reaches the model while the panel is hidden";
}

TEST_F(BrowserFilterTest, FilterTextsFollowTheDataTypeAndComeBackAfterARestart) {
    // The panel is shown first because Apply only reaches the model while it is visible.
    page->actViewFilter_->execute();
    dataView(-1, kApplMain, "illuminance");
    dataApply("[d].[e] > 5000.0");
    tagApply(kTagText);
    const KyString illumText = page->dataFilterPane_->criteriaStringGet();
    const KyString tagText = page->tagFilterPane_->criteriaStringGet();
    ASSERT_FALSE(illumText.isEmpty());

    dataView(-1, kApplMain, "luminance");
    // An empty responder means no message or dialog was raised by the switch.
    EXPECT_TRUE(responder.entries.empty()) << "an illuminance filter does not reach luminance";
    // Leaving a type writes its data text under "<type>dataFilter". The tag text has the single
    // key "dataTagFilter".
    EXPECT_EQ(stored("illuminancedataFilter"), illumText);
    EXPECT_EQ(stored("dataTagFilter"), tagText);
    EXPECT_TRUE(page->dataFilterPane_->criteriaStringGet().isEmpty());
    EXPECT_EQ(page->tagFilterPane_->criteriaStringGet(), tagText) << "one tag text for all";
    dataApply("[d].[l] < 100.0");
    const KyString lumText = page->dataFilterPane_->criteriaStringGet();

    dataView(-1, kApplMain, "illuminance");
    EXPECT_EQ(stored("luminancedataFilter"), lumText);
    EXPECT_EQ(page->dataFilterPane_->criteriaStringGet(), illumText);
    const QByteArray before = fileBytes();
    // Re-selecting the type already shown must not rewrite the settings file, so its bytes stay
    // identical.
    page->dataTypeSelectionApply("illuminance");
    drain();
    EXPECT_EQ(fileBytes(), before) << "the same type again";

    // Destroying the page and making a new one stands in for a restart. The texts can only come
    // back from the settings file.
    page.reset();
    pageMake();
    dataView(-1, kApplMain, "luminance");
    EXPECT_EQ(page->dataFilterPane_->criteriaStringGet(), lumText);
    EXPECT_EQ(page->tagFilterPane_->criteriaStringGet(), tagText);
    dataView(-1, kApplMain, "illuminance");
    EXPECT_EQ(page->dataFilterPane_->criteriaStringGet(), illumText);
    EXPECT_TRUE(responder.entries.empty());
}

// The luminance type is chosen with no appliance yet. The data pane must still offer that type's
// columns, which means [d].[l] and not illuminance's [d].[e].
TEST_F(BrowserFilterTest, ATypePickedBeforeItsApplianceGivesThePaneItsColumns) {
    page->dataTypeSelectionApply("luminance");
    drain();
    QStringList fields;
    for (const KyDbFilterFieldInfo& f : page->dataFilterPane_->filterFieldInfosGet())
        fields << f.fldNameGet().qt();
    EXPECT_TRUE(fields.contains("[d].[l]")) << fields.join(" ").toStdString();
    EXPECT_FALSE(fields.contains("[d].[e]"));
}

TEST_F(BrowserFilterTest, AStoredTextThatDoesNotParseIsShownAndKept) {
    {
        // The invalid text is written straight to the file. The block confines the update stream
        // to this write and its commit.
        auto s = KyStreamXml::create(settingsFile(), KyStreamIntf::ModeUpdate);
        s->valueWrite("illuminancedataFilter", KyString("[d].[e] >>> 5"));
        s->commit();
    }
    dataView(-1, kApplMain, "illuminance");
    ASSERT_EQ(responder.entries.size(), 1u) << "the failure is shown";
    // The unparsable text is reported once and left out of the pane.
    EXPECT_TRUE(page->dataFilterPane_->criteriaStringGet().isEmpty());
    dataView(-1, kApplMain, "luminance");
    dataView(-1, kApplMain, "illuminance");
    dataView(-1, kApplMain, "luminance");
    // Several switches away from illuminance and back must not overwrite the stored invalid text
    // with the empty pane text.
    EXPECT_EQ(stored("illuminancedataFilter"), KyString("[d].[e] >>> 5"));
    // Applying a filter for that type replaces it.
    page->actViewFilter_->execute();
    dataView(-1, kApplMain, "illuminance");
    dataApply("[d].[e] > 1.0");
    const KyString applied = page->dataFilterPane_->criteriaStringGet();
    ASSERT_FALSE(applied.isEmpty());
    dataView(-1, kApplMain, "luminance");
    EXPECT_EQ(stored("illuminancedataFilter"), applied);
}

TEST_F(BrowserFilterTest, DeleteCommandCountsRecordRowsAndFollowsTheSelection) {
    dataView(-1, kApplMain, "illuminance");
    // With nothing selected, the command shows no count and stays disabled.
    grid()->selectionModel()->clearSelection();
    KyUtilities::actionListUpdate(page->acts_);
    EXPECT_EQ(page->actEditDataDelete_->text(), "Delete records");
    EXPECT_FALSE(page->actEditDataDelete_->isEnabled());
    // Selects the record rows at 0, 2 and 4 and returns their ids, so the caption counts 3.
    const QStringList ids = recordRowsSelect({0, 2, 4});
    KyUtilities::actionListUpdate(page->acts_);
    EXPECT_EQ(page->actEditDataDelete_->text(), "Delete (3) records");
    EXPECT_TRUE(page->actEditDataDelete_->isEnabled());
    // The button must grow to fit the longer caption with the count.
    EXPECT_GE(page->btnDataDelete_->width(),
              page->btnDataDelete_->fontMetrics().horizontalAdvance("Delete (3) records"));
    // The prompt is answered with OK in advance, so execute deletes without user input.
    responder.answerSet("TDlgUserPrompt", TDlgBase::mrOk);
    page->actEditDataDelete_->execute();
    drain();
    ASSERT_EQ(responder.entries.size(), 1u);
    EXPECT_TRUE(responder.entries[0].message.qt().contains("delete 3 data records"));
    EXPECT_EQ(client("SELECT count(*) FROM illuminance WHERE id IN (" + ids.join(',') + ")"),
              QStringList{"0"});

    // Only group rows: the prompt, and nothing deleted.
    const int total = scalar("SELECT count(*) FROM illuminance").asInt32();
    grid()->selectionModel()->clearSelection();
    // Row 1 at the top level is a group row, so no record rows are selected.
    grid()->selectionModel()->select(gm()->index(1, 0),
                                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
    page->actEditDataDelete_->execute();
    drain();
    // The second entry is the prompt for the group-only selection.
    EXPECT_EQ(responder.entries.size(), 2u);
    EXPECT_EQ(scalar("SELECT count(*) FROM illuminance").asInt32(), total);
}

TEST_F(BrowserFilterTest, EditedRecordTagsAreStoredAndCancelChangesNothing) {
    KyUtilities::actionListUpdate(page->acts_);
    // The action is checked before any data view exists, so no record can be selected yet.
    EXPECT_FALSE(page->actEditDataTagsEdit_->isEnabled()) << "no record selected";
    dataView(-1, kApplMain, "illuminance");
    const QModelIndex group = gm()->index(0, 0);
    // Takes the second record of the first group and selects it by id.
    const QString id = QString::number(gm()->idGet(gm()->index(1, 0, group)));
    page->dataGet()->dataSelect(id.toLongLong(), true);
    drain();
    KyUtilities::actionListUpdate(page->acts_);
    EXPECT_TRUE(page->actEditDataTagsEdit_->isEnabled());
    // Each tag becomes "id:locked:value", ordered by tag id, so before and after compare as plain
    // lists.
    const QString tagsSql =
        "SELECT tag_id||':'||locked||':'||tag_value FROM tags2illuminance WHERE owner_id=" + id +
        " ORDER BY tag_id";
    const QStringList before = client(tagsSql);
    ASSERT_FALSE(before.isEmpty());

    // The callback edits the first row of the in-memory tag table but closes with Cancel. The
    // stored tags must not change.
    responder.answerSet("TDlgNodeDataSave", TDlgBase::mrCancel, [](TDlgBase& d) {
        TFDMemTable* t = static_cast<TDlgNodeDataSave&>(d).tagsEditor_->tblTags_;
        t->First();
        t->Edit();
        t->FieldByName("tag_value")->SetAsString("changed");
        t->Post();
    });
    page->actEditDataTagsEdit_->execute();
    drain();
    ASSERT_EQ(responder.entries.size(), 1u);
    EXPECT_EQ(responder.entries[0].caption, "Edit Tags for data record");
    EXPECT_EQ(client(tagsSql), before);

    // OK: a tag added, the free place tag's value changed; the locked appliance tag kept.
    responder.answerSet("TDlgNodeDataSave", TDlgBase::mrOk, [](TDlgBase& d) {
        TFDMemTable* t = static_cast<TDlgNodeDataSave&>(d).tagsEditor_->tblTags_;
        bool placeSeen = false;
        // Every row with tag id 5 is changed, and placeSeen records whether the record had one.
        for (t->First(); !t->Eof(); t->Next()) {
            if (t->FieldByName("tag_id")->AsLargeInt() != 5) continue;
            placeSeen = true;
            t->Edit();
            t->FieldByName("tag_value")->SetAsString("attic");
            t->Post();
        }
        t->Append();
        // A tag the record lacks: the place, else one of the fixed ones.
        t->FieldByName("tag_id")->SetAsLargeInt(placeSeen ? 3 : 5);
        t->FieldByName("locked")->SetAsBoolean(false);
        t->FieldByName("tag_value")->SetAsString("added");
        t->Post();
    });
    page->actEditDataTagsEdit_->execute();
    drain();
    const QStringList after = client(tagsSql);
    EXPECT_NE(after, before);
    // The locked appliance tag stays with locked = 1 and its value unchanged.
    EXPECT_TRUE(after.contains("1:1:RM-05-K;00012")) << after.join(" ").toStdString();
    EXPECT_EQ(after.filter(":added").size(), 1) << after.join(" ").toStdString();
    // Exactly one row is added. Edits change values only, so the count grows by one.
    EXPECT_EQ(after.size(), before.size() + 1);
    // The value check only applies when the record had a tag 5 before the edit.
    if (!before.filter(QRegularExpression("^5:")).isEmpty()) {
        EXPECT_TRUE(after.contains("5:0:attic")) << after.join(" ").toStdString();
    }
    // The record tags view follows.
    EXPECT_EQ(page->dataGet()->qryTags2Data_->RecordCount(), after.size());
}

TEST_F(BrowserFilterTest, SessionEventsAndTheRefreshRequestReadTheListsAgain) {
    // Without a selection the session list holds every session.
    page->allSelectionsReset();
    drain();
    const int sessions = page->dataGet()->qrySessions_->RecordCount();
    // A session is inserted directly into the database, then announced through the dispatcher's
    // workspace event with its new id.
    exec(
        "INSERT INTO sessions (ts, name, dedicated) VALUES ('2030-01-01 00:00:00.000', 'Late', 0)");
    const int64_t sid = scalar("SELECT max(id) FROM sessions").asInt64();
    KyEventDispatcher::eventPost(TrovikEvents::Workspace::category,
                                 TrovikEvents::Workspace::workspaceSessionCreated,
                                 TrovikEvents::Workspace::sessionPayload(sid, false));
    drain();
    EXPECT_EQ(page->dataGet()->qrySessions_->RecordCount(), sessions + 1);
    // This session gets no event. Only the refresh request makes the list read it.
    exec(
        "INSERT INTO sessions (ts, name, dedicated) VALUES ('2030-01-02 00:00:00.000', 'Later', "
        "0)");
    post(P::persistentDataBrowserRefresh);
    EXPECT_EQ(page->dataGet()->qrySessions_->RecordCount(), sessions + 2);
}

TEST_F(BrowserFilterTest, ColumnsAndTheHeaderRowKeepTheirLimitsAndHeaderClicksSortInGroups) {
    dataView(-1, kApplMain, "illuminance");
    // W and H are the reference column width and row height the limits are derived from.
    constexpr int W = 68, H = 24;
    struct Case {
        int column;
        int dragged;
        int kept;
    };
    const int e = columnOf("e");
    // Column 0 keeps between 2W/1.5 and 2.5W: 10 becomes lround(90.67) = 91, and 500 becomes 170.
    // Column e keeps between W/1.5 = 45 and 170, so 1000 becomes 170 and 100 stays 100.
    const Case cases[] = {{0, 10, int(std::lround(2 * W / 1.5))},
                          {0, 500, int(std::lround(2.5 * W))},
                          {e, 10, int(std::lround(W / 1.5))},
                          {e, 1000, int(std::lround(2.5 * W))},
                          {e, 100, 100}};
    for (const Case& c : cases) {
        grid()->header()->resizeSection(c.column, c.dragged);
        EXPECT_EQ(grid()->header()->sectionSize(c.column), c.kept) << c.column << " " << c.dragged;
    }
    EXPECT_EQ(page->gridRowHeightMinGet(), H);
    // Row heights stay between H = 24 and 3H = 72. The auto layout's header title height must also
    // fall in that range.
    EXPECT_EQ(page->gridRowHeightMaxGet(), 3 * H);
    page->gridLayoutAuto();
    const int title = grid()->filterHeaderGet()->titleHeightGet();
    EXPECT_GE(title, H);
    EXPECT_LE(title, 3 * H);

    // A header click sorts the records of each group by the column's values.
    const QModelIndex group = gm()->index(0, 0);
    const int n = gm()->rowCount(group);
    // Setting the sort indicator acts like a header click. Drain lets the model re-sort before
    // rows are read.
    grid()->header()->setSortIndicator(e, Qt::AscendingOrder);
    drain();
    double last = -1;
    for (int r = 0; r < n; ++r) {
        // Values in column e of the first group must not decrease from row to row.
        const double v = gm()->valueGet(gm()->index(r, e, gm()->index(0, 0))).asDouble();
        EXPECT_GE(v, last);
        last = v;
    }
    EXPECT_EQ(gm()->rowCount(gm()->index(0, 0)), n) << "the group keeps its records";

    // A column filter narrows the rows and the counts follow.
    const int records = gm()->recordCountGet();
    // The filter header's line edit for column e. Typing into it filters the model.
    QLineEdit* box = grid()->filterHeaderGet()->editorGet(e);
    ASSERT_NE(box, nullptr);
    box->setText("99");
    // The filter takes effect after the text changes, so the test waits until the record count
    // drops.
    testutil::waitFor([&] { return gm()->recordCountGet() < records; });
    ASSERT_LT(gm()->recordCountGet(), records);
    for (int g = 0; g < gm()->groupCountGet(); ++g) {
        const QModelIndex gi = gm()->index(g, 0);
        // Each group label ends with " (n)", where n is that group's current row count after
        // filtering.
        EXPECT_TRUE(gm()->data(gi).toString().endsWith(QString(" (%1)").arg(gm()->rowCount(gi))));
        for (int r = 0; r < gm()->rowCount(gi); ++r)
            EXPECT_TRUE(gm()->data(gm()->index(r, e, gi)).toString().contains("99"));
    }
}

TEST_F(BrowserFilterTest, FilterAndDeleteTextsFollowTheLanguage) {
    dataView(-1, kApplMain, "illuminance");
    grid()->selectionModel()->clearSelection();
    // Switching language retranslates the action, button and pane titles in place. An empty name
    // returns to English.
    languageSet("ru_RU");
    EXPECT_EQ(page->actViewFilter_->text(), "Показать фильтр");
    EXPECT_EQ(page->actViewFilterToggle_->text(), "Отключить фильтр");
    EXPECT_EQ(page->actEditDataDelete_->text(), "Удалить записи");
    EXPECT_EQ(page->dataFilterPane_->titleGet(), "Фильтр данных");
    EXPECT_EQ(page->tagFilterPane_->titleGet(), "Фильтр тегов данных");
    languageSet("");
    EXPECT_EQ(page->actViewFilter_->text(), "Show filter");
    EXPECT_EQ(page->actEditDataDelete_->text(), "Delete records");
    EXPECT_EQ(page->dataFilterPane_->titleGet(), "Data filter");
}

// The no-data text tells an incomplete selection from filters that hide every record (also a
// tag filter stored earlier, with the panel hidden) and from a selection without records.
TEST_F(BrowserFilterTest, TheNoDataTextSaysWhatLeftNothingToShow) {
    const QString incomplete =
        "Could not display data: data selection is incomplete.\nSelect "
        "session, appliance, and data type in fields above.";
    const QString filtered =
        "No record matches the active filters.\nShow the filter to change it, or deactivate "
        "the filter.";
    // A hidden no-data label means records are shown, reported as "<records>".
    auto shown = [this] {
        return page->txtNoData_->isHidden() ? QString("<records>") : page->txtNoData_->text();
    };
    EXPECT_EQ(shown(), incomplete);
    page->applSelectionApply(kApplMain);
    drain();
    EXPECT_EQ(shown(), incomplete) << "no data type yet";

    // The panel is shown so that Apply reaches the model.
    page->actViewFilter_->execute();
    dataView(-1, kApplMain, "illuminance");
    // No stored value exceeds 1.0e12, so the filter hides every record.
    dataApply("[d].[e] > 1.0e12");
    EXPECT_EQ(shown(), filtered);
    KyUtilities::actionListUpdate(page->acts_);
    EXPECT_TRUE(page->actViewFilterToggle_->isChecked());
    const QImage shot = testutil::screenshotSave(host.get(), "browser", "no_record_filtered");
    EXPECT_GT(testutil::pixelsUnlikeCorner(shot), 1000);
    page->actViewFilterToggle_->execute();
    drain();
    EXPECT_EQ(shown(), "<records>");
    page->actViewFilterToggle_->execute();
    drain();
    EXPECT_EQ(shown(), filtered) << "active again";
    // An empty text removes the data filter, and the records come back.
    dataApply("");
    EXPECT_EQ(shown(), "<records>");

    // A tag filter from an earlier run hides every record of the data view asked for.
    page.reset();
    {
        auto s = KyStreamXml::create(settingsFile(), KyStreamIntf::ModeUpdate);
        // A tag filter stored before the page exists matches no value. After the restart it is
        // active even though the panel stays hidden.
        s->valueWrite("dataTagFilter",
                      KyString("([t1].[tag_id] = 5 AND ([t1].[tag_value] LIKE 'nowhere'))"));
        s->commit();
    }
    pageMake();
    dataView(-1, kApplMain, "illuminance");
    // The stored tag text parses, so nothing is reported.
    EXPECT_TRUE(responder.entries.empty());
    EXPECT_FALSE(page->filterShownGet());
    EXPECT_EQ(shown(), filtered);

    // No filter, and the selection's records are gone.
    page->actViewFilterToggle_->execute();
    drain();
    ASSERT_EQ(shown(), "<records>");
    // Deleting every row behind the selection and refreshing yields the "nothing stored" text,
    // since no filter is active.
    exec("DELETE FROM illuminance");
    page->refresh();
    drain();
    EXPECT_EQ(shown(), "No record is stored for this selection.");
    // Resetting all selections returns to the incomplete-selection text.
    page->allSelectionsReset();
    drain();
    EXPECT_EQ(shown(), incomplete);
}
