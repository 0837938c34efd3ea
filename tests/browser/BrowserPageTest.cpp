/*
 * Tests of the data browser page, driven through the BrowserTest fixture. Each test posts browser
 * events or calls page members, drains the GUI, then checks the grouped grid, the drop-down boxes,
 * the tag views, the dialogs and the settings file. The expected values come from direct SQL
 * queries on the test database. idsSql and kGroupsSql give the grid's expected record order and
 * group texts. Derived fixtures seed a one-session database, or a selection of three records,
 * before their tests. Every dialog is answered by the fixture's responder, whose entries list each
 * prompt shown, so the count of entries tells how many dialogs opened.
 */
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QSplitter>
#include <QStyle>
#include <QToolButton>

#include "BrowserFixture.h"
#include "core/data/TDmPersistentData.h"
#include "coregui/shell/TDmCoreGui.h"
#include "db/TFDQuery.h"
#include "kycore/KyStreamXml.h"
#include "kycore_gui/KyAction.h"
#include "kycore_gui/KyMenuItem.h"
#include "kycore_gui/KyPopupMenu.h"
#include "kycore_gui/KyUtilities.h"
#include "tests/common/TestUtil.h"
#include "tests/common/XlsxCells.h"
#include "widgets/KyGridFilterHeader.h"
#include "widgets/TSaveDialog.h"

namespace browsertest {
namespace {

// The ids of an appliance's records in a data table over every session, in
// the grid's order.
QString idsSql(const QString& dtable, const QString& appliance) {
    // The appliance goes into an SQL string literal, so each single quote is doubled: O'Neil
    // becomes O''Neil and the literal ends only at its closing quote.
    QString value = appliance;
    value.replace("'", "''");
    // %1 names both the data table and its tags2 table. The order matches the grid: newest session
    // first, ties broken by session id, then the newest record first within a session.
    return QString("SELECT d.id FROM %1 d JOIN tags2%1 t ON t.owner_id=d.id JOIN sessions s "
                   "ON s.id=d.session_id WHERE t.tag_id=1 AND t.tag_value='%2' "
                   "ORDER BY s.ts DESC, s.id, d.ts DESC")
        .arg(dtable, value);
}
// The expected group text per session: time stamp without milliseconds, session name, '~',
// appliance, and the record count in parentheses. The '~' stands where the grid's group text
// breaks its line. Sessions are grouped and ordered as in idsSql, so groups come in grid order.
const char* const kGroupsSql =
    "SELECT datetime(s.ts)||': '||s.name||'~'||t.tag_value||' ('||count(*)||')' FROM illuminance "
    "d JOIN tags2illuminance t ON t.owner_id=d.id JOIN sessions s ON s.id=d.session_id WHERE "
    "t.tag_id=1 AND t.tag_value='RM-05-K;00012' GROUP BY s.id ORDER BY s.ts DESC, s.id";

TEST_F(BrowserTest, DataViewEventShowsTheRecordsGroupedAsTheDatabaseGivesThem) {
    // Before any data view event the page shows nothing.
    EXPECT_FALSE(page->dataShownGet());
    dataView(-1, kApplMain, "illuminance");
    ASSERT_TRUE(page->dataShownGet());
    EXPECT_TRUE(page->txtNoData_->isHidden());
    EXPECT_EQ(gridIds(), client(idsSql("illuminance", kApplMain)));
    // Group texts hold a newline between session and appliance, replaced by '~' to compare with
    // kGroupsSql.
    EXPECT_EQ(gridGroups().replaceInStrings("\n", "~"), client(kGroupsSql));
    // The id column stays in the model, where idGet reads it, but the grid hides it.
    EXPECT_TRUE(grid()->isColumnHidden(gm()->idColumnGet()));
    EXPECT_EQ(page->pbxAppls_->text(), kApplMain);
    EXPECT_EQ(page->pbxDataType_->text(), "Illuminance");
    // Session -1 means every session, so the sessions box stays empty.
    EXPECT_TRUE(page->pbxSessions_->text().isEmpty());
    const QStringList headers = gridHeaders();
    ASSERT_FALSE(headers.isEmpty());
    EXPECT_EQ(headers[0], "Timestamp");
    EXPECT_TRUE(headers.contains("Illuminance [lx]")) << headers.join(", ").toStdString();
    // Cells are formatted when shown: one decimal for the illuminance.
    const QModelIndex first = gm()->index(0, columnOf("e"), gm()->index(0, 0));
    // An optional minus, digits, a point and exactly one digit after it.
    EXPECT_TRUE(QRegularExpression("^-?\\d+\\.\\d$").match(gm()->data(first).toString()).hasMatch())
        << gm()->data(first).toString().toStdString();
    // After a fill only the first group is expanded.
    EXPECT_TRUE(grid()->isExpanded(gm()->index(0, 0))) << "the first group is open";
    EXPECT_FALSE(grid()->isExpanded(gm()->index(1, 0)));

    // From one session's luminance, the default view goes back to no session:
    // an appliance and a data type of the database, and the grid holds that
    // appliance's records of that type from every session.
    const QStringList session = client(
        "SELECT d.session_id FROM luminance d JOIN tags2luminance t ON t.owner_id=d.id WHERE "
        "t.tag_id=1 AND t.tag_value='RM-05-K;00012' ORDER BY d.session_id LIMIT 1");
    // LIMIT 1 on the lowest session id with luminance of the main appliance, so exactly one row is
    // expected.
    ASSERT_EQ(session.size(), 1);
    // A real session id puts that session's text into the sessions box.
    dataView(session[0].toLongLong(), kApplMain, "luminance");
    ASSERT_FALSE(page->pbxSessions_->text().isEmpty());
    // The test does not fix which appliance and type the default view picks; it reads them back
    // from the boxes.
    post(P::persistentDataBrowserDefaultView);
    EXPECT_TRUE(page->pbxSessions_->text().isEmpty());
    const QString appliance = page->pbxAppls_->text();
    const QString type = page->pbxDataType_->text();
    // A data type's description maps back to its table name, and exactly one table must match.
    const QStringList dtable =
        client("SELECT name FROM dtables WHERE description='" + type + "'");
    ASSERT_EQ(dtable.size(), 1) << type.toStdString();
    const QStringList ids = gridIds();
    EXPECT_FALSE(ids.isEmpty()) << appliance.toStdString() << " " << type.toStdString();
    EXPECT_EQ(ids, client(idsSql(dtable[0], appliance)));
}

// Adds a session dated 2030, newer than the others, so it leads the sessions list.
class BrowserOneSessionTest : public BrowserTest {
protected:
    void SetUp() override {
        BrowserTest::SetUp();
        // A session with two readings of one appliance in one data table.
        exec(
            "INSERT INTO sessions (ts, name, description, dedicated) VALUES "
            "('2030-01-02 03:04:05.000', 'solo', '', 0)");
        // The session just inserted holds the highest id.
        solo = scalar("SELECT max(id) FROM sessions").asInt64();
        const QString s = QString::number(solo);
        // Two readings of the new session; the second has no kp value.
        exec("INSERT INTO illuminance (id, session_id, ts, e, kp) VALUES (900001, " + s +
             ", '2030-01-02 03:05:00.000', 10.25, 1.5), (900002, " + s +
             ", '2030-01-02 03:06:00.000', 11.75, NULL)");
        // Tag 1 with value Solo;1 ties both readings to one appliance.
        exec(
            "INSERT INTO tags2illuminance (tag_id, owner_id, locked, tag_value) VALUES "
            "(1, 900001, 1, 'Solo;1'), (1, 900002, 1, 'Solo;1')");
        // Links the session to the illuminance table, so the session offers that data type.
        exec("INSERT INTO dtables2session (session_id, dtable_id) SELECT " + s +
             ", id FROM dtables WHERE name='illuminance'");
        // The page re-reads the database after the inserts.
        page->refresh();
        drain();
    }
    int64_t solo = -1;
};

TEST_F(BrowserOneSessionTest, PickingASessionWithOneApplianceAndTypeSelectsAllThree) {
    page->sessionsDropDown();
    ASSERT_TRUE(page->popupIsOpen());
    // The popup is 200 pixels high and exactly as wide as the sessions box.
    EXPECT_EQ(page->pop_->height(), 200);
    EXPECT_EQ(page->pop_->width(), page->pbxSessions_->width());
    const QImage popShot = testutil::screenshotSave(page->pop_, "browser", "session_popup");
    // More than 500 pixels unlike the corner colour means the popup drew its items.
    EXPECT_GT(testutil::pixelsUnlikeCorner(popShot), 500);
    // The page with the popup (a window of its own) drawn where it opened: under the box.
    QImage pageShot = testutil::screenshotSave(host.get(), "browser", "page_session_popup");
    // The popup's top-left corner in the host's coordinates.
    const QPoint popAt = host->mapFromGlobal(page->pop_->mapToGlobal(QPoint(0, 0)));
    // Expected one pixel below the box's bottom-left corner.
    EXPECT_EQ(popAt, page->pbxSessions_->mapTo(
                         host.get(), page->pbxSessions_->rect().bottomLeft() + QPoint(0, 1)));
    // The popup is its own window, so the host's grab misses it; it is painted in at the place it
    // opened.
    QPainter(&pageShot).drawImage(popAt, popShot);
    pageShot.save(testutil::screenshotFolder("browser") + "/page_session_popup.png");
    // The newest session leads the list.
    const QModelIndex top = page->lv_->model()->index(0, 0);
    EXPECT_EQ(top.data().toString(), "2030-01-02 03:04:05: solo");
    page->lv_->setCurrentIndex(top);
    // Recomputes the actions' enabled states after the current index changed, so actSelect_ can
    // become enabled.
    KyUtilities::actionListUpdate(page->acts_);
    ASSERT_TRUE(page->actSelect_->isEnabled());
    page->actSelect_->execute();
    drain();
    EXPECT_FALSE(page->popupIsOpen());
    EXPECT_EQ(page->pbxSessions_->text(), "2030-01-02 03:04:05: solo");
    EXPECT_EQ(page->pbxAppls_->text(), "Solo;1");
    EXPECT_EQ(page->pbxDataType_->text(), "Illuminance");
    // Within a session the newest record comes first: 03:06 (900002) before 03:05 (900001).
    EXPECT_EQ(gridIds(), (QStringList{"900002", "900001"}));
    // One group, "session" newline "appliance (count)", here with a count of 2.
    EXPECT_EQ(gridGroups(), (QStringList{"2030-01-02 03:04:05: solo\nSolo;1 (2)"}));
}

TEST_F(BrowserOneSessionTest, AnEmptyListOpensNoPopup) {
    // The last session holds no readings: it lists no appliance.
    const int64_t empty =
        scalar(
            "SELECT id FROM sessions s WHERE NOT EXISTS (SELECT 1 FROM illuminance WHERE "
            "session_id=s.id) AND NOT EXISTS (SELECT 1 FROM luminance WHERE session_id=s.id) LIMIT "
            "1")
            .asInt64();
    // Applies a session that has neither illuminance nor luminance readings.
    page->sessionSelectionApply(empty);
    ASSERT_TRUE(page->dataGet()->appliancesEmpty());
    // A drop-down with no items opens no popup, for the appliances and the data types alike.
    page->applsDropDown();
    EXPECT_FALSE(page->popupIsOpen());
    page->dataTypesDropDown();
    EXPECT_FALSE(page->popupIsOpen());
}

TEST_F(BrowserTest, ColumnsShowTheFieldTheirIdNamesAndTranslate) {
    // Descriptions in another order than the columns, one without a column,
    // and a column null in every record.
    exec(
        "CREATE TEMP TABLE ci AS SELECT * FROM colinfos2dtable WHERE dtable_id=(SELECT id FROM "
        "dtables WHERE name='illuminance')");
    // The descriptions are copied to a temporary table first, then removed from the real one.
    exec(
        "DELETE FROM colinfos2dtable WHERE dtable_id=(SELECT id FROM dtables WHERE "
        "name='illuminance')");
    // Reinserted in the reverse of their rowid order, so the stored order of the descriptions is
    // reversed.
    exec("INSERT INTO colinfos2dtable SELECT * FROM temp.ci ORDER BY rowid DESC");
    // A description for a field the table does not have.
    exec(
        "INSERT INTO colinfos2dtable (dtable_id, col_name, col_full_name) SELECT id, 'nosuch', "
        "'Nothing' FROM dtables WHERE name='illuminance'");
    // Every record's e_bgnd becomes null, which drops its column.
    exec("UPDATE illuminance SET e_bgnd=NULL");
    dataView(-1, kApplMain, "illuminance");
    ASSERT_TRUE(page->dataShownGet());
    EXPECT_EQ(columnOf("e_bgnd"), -1) << "no column for a field null in every record";
    EXPECT_EQ(columnOf("nosuch"), -1);
    // ts ends up last: the columns follow the order of the descriptions, not the table's fields.
    EXPECT_EQ(columnOf("ts"), int(gm()->columnsGet().size()) - 1) << "description order";
    const QModelIndex group = gm()->index(0, 0);
    // Id of the first record of the first group.
    const int64_t id = gm()->idGet(gm()->index(0, 0, group));
    const QString sqlId = QString::number(id);
    for (const char* f : {"e", "kp", "e_org"}) {
        const int c = columnOf(f);
        ASSERT_GE(c, 0) << f;
        // The field read straight from the table, for comparison.
        const KyVariant v = scalar(QString("SELECT %1 FROM illuminance WHERE id=%2").arg(f, sqlId));
        const QString shown = gm()->data(gm()->index(0, c, group)).toString();
        // A null field shows as empty text; a number shows as QString::number(v, 'f', 1) gives it,
        // so 1.5 shows as 1.5.
        EXPECT_EQ(shown, v.isEmpty() ? QString() : QString::number(v.asDouble(), 'f', 1)) << f;
    }
    EXPECT_EQ(gm()->headerData(columnOf("e"), Qt::Horizontal).toString(), "Illuminance [lx]");

    // The headers and the group box title follow the new language without a new data view. The
    // fixture restores the default at teardown.
    languageSet("ru_RU");
    EXPECT_EQ(gm()->headerData(columnOf("e"), Qt::Horizontal).toString(), "Освещённость [лк]");
    EXPECT_EQ(gm()->headerData(columnOf("ts"), Qt::Horizontal).toString(), "Время");
    EXPECT_EQ(page->gbxData_->title(), "Просмотр данных:");
}

TEST_F(BrowserTest, AFillThatThrowsLeavesNoBracketOpenAndShowsTheError) {
    dataView(-1, kApplMain, "illuminance");
    ASSERT_TRUE(page->dataShownGet());
    // Closing the column descriptions query makes the next fill fail.
    page->dataGet()->qryDataColInfos_->Close();
    // Calls the state change handler directly to run the fill.
    page->srcData_StateChange();
    drain();
    // After the failure the grid's update bracket is closed and drawing is enabled on both
    // widgets.
    EXPECT_FALSE(grid()->IsUpdating());
    EXPECT_TRUE(page->gbxData_->updatesEnabled());
    EXPECT_TRUE(grid()->updatesEnabled());
    // One dialog reports the error, naming the column descriptions.
    ASSERT_EQ(responder.entries.size(), 1u);
    EXPECT_TRUE(responder.entries[0].message.contains("column descriptions"));
}

TEST_F(BrowserTest, RecordRowsSelectTheirRecordAndShowItsTags) {
    // Gives every session a tag 5 valued "hall " and its id, so each session has a tag to show.
    exec(
        "INSERT INTO tags2sessions (tag_id, owner_id, locked, tag_value) SELECT 5, id, 0, "
        "'hall ' || id FROM sessions");
    dataView(-1, kApplMain, "illuminance");
    // Opens both tag views.
    page->tagsSession_->expander_->expandedSet(true);
    page->tagsData_->expander_->expandedSet(true);
    const QModelIndex group = gm()->index(0, 0);
    const QModelIndex second = gm()->index(1, 0, group);
    const int64_t id = gm()->idGet(second);
    // Discards earlier events, so the next take holds only what the selection posts.
    eventsTake();
    grid()->setCurrentIndex(second);
    // Taken before drain: the selection's event is already posted when setCurrentIndex returns.
    auto events = eventsTake();
    drain();
    // Exactly one event: DataSelected, carrying the record's id.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].id, P::persistentDataBrowserDataSelected);
    EXPECT_EQ(events[0].payload.asInt64(), id);
    // The record's tags: a box per tag, "Appliance ID:" with the appliance.
    const auto& boxes = page->tagsData_->elementsGet();
    ASSERT_FALSE(boxes.empty());
    // The tag box for the appliance tag.
    auto appl = std::find_if(boxes.begin(), boxes.end(),
                             [](KyTagViewElement* e) { return e->nameGet() == "appliance_id"; });
    ASSERT_NE(appl, boxes.end());
    EXPECT_EQ((*appl)->nameLabel_->text(), "Appliance ID:");
    ASSERT_TRUE((*appl)->valueLabel_);
    EXPECT_EQ((*appl)->valueLabel_->text(), kApplMain);
    EXPECT_FALSE(page->tagsSession_->elementsGet().empty()) << "the record's session's tags";

    // The second group's row. A group row posts no event, and each stray event is reported with
    // its id and payload.
    grid()->setCurrentIndex(gm()->index(1, 0));
    events = eventsTake();
    for (const auto& e : events) ADD_FAILURE() << e.id << " " << e.payload.asString().toStdString();
    EXPECT_TRUE(events.empty()) << "a group row selects nothing";

    // A record selected elsewhere: its row is focused, and no second 6 goes out.
    const int64_t other = gm()->idGet(gm()->index(3, 0, group));
    // Selects a record through the data object, as from elsewhere. One event goes out, the grid's
    // current row follows it, and that row change posts nothing more.
    page->dataGet()->dataSelect(other, true);
    events = eventsTake();
    drain();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(grid()->currentIdGet(), other);
    EXPECT_TRUE(eventsTake().empty());

    // Two sessions of the appliance, both tag views open.
    dataView(-1, kApplMain, "illuminance");
    grid()->collapse(gm()->index(0, 0));
    grid()->expand(gm()->index(1, 0));
    grid()->setCurrentIndex(gm()->index(2, 0, gm()->index(1, 0)));
    // The columns are fitted a moment after the fill: the first one at least twice the default
    // width, for the group texts, and at most the widest a fit makes a column (2.5 times it).
    EXPECT_TRUE(testutil::waitFor([this] {
        // Waits until the first column is at least 136 pixels (2 × 68) and the resize timer has
        // stopped.
        return grid()->columnWidth(0) >= 2 * 68 && !page->tmrGridResize_->isActive();
    }));
    // 170 is 2.5 × 68, the widest a fit makes a column.
    EXPECT_LE(grid()->columnWidth(0), 170);
    const QImage shot = testutil::screenshotSave(host.get(), "browser", "grouped_grid_tags");
    // More than 10000 pixels unlike the corner means the page drew.
    EXPECT_GT(testutil::pixelsUnlikeCorner(shot), 10000);
}

TEST_F(BrowserTest, TimeStampsAndEachWordOfTheTitlesFitTheirColumns) {
    // Under the program's style and its font, with two-digit days and months.
    TDmCoreGui::platformStyleLoad("winTabletBlue");
    const QLocale locale;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    for (const char* dtable : {"illuminance", "luminance"}) {
        SCOPED_TRACE(dtable);
        dataView(-1, kApplMain, dtable);
        const QModelIndex group = gm()->index(0, 0);
        // Fitted a moment after the fill.
        ASSERT_TRUE(testutil::waitFor([this] { return !page->tmrGridResize_->isActive(); }));
        // The time stamp's whole text on one line: a cell that wraps or cuts it shows no
        // time of day.
        const int ts = columnOf("ts");
        ASSERT_GE(ts, 0);
        const QModelIndex cell = gm()->index(0, ts, group);
        // Two digits, slash, two digits, slash: the day-first date order.
        EXPECT_TRUE(cell.data().toString().contains(QRegularExpression("^\\d\\d/\\d\\d/")))
            << cell.data().toString().toStdString();
        const QString text = cell.data().toString();
        // The focus frame margin plus one pixel on each side; a metric of 2 gives 6.
        const int margins =
            2 * (grid()->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid()) + 1);
        // The whole text plus margins fits the cell's width, so nothing wraps or is cut.
        EXPECT_LE(QFontMetricsF(grid()->font()).horizontalAdvance(text) + margins,
                  grid()->visualRect(cell).width())
            << text.toStdString();
        // A title's words are whole, or end in an ellipsis at the widest a column gets.
        auto* header = grid()->filterHeaderGet();
        for (int c = 0; c < header->count(); ++c) {
            if (header->isSectionHidden(c)) continue;
            const QString title = gm()->headerData(c, Qt::Horizontal).toString();
            SCOPED_TRACE(title.toStdString());
            // The width a title needs without breaking a word. Up to 170 the column is at least
            // that wide; beyond 170 it is exactly 170 and the title is elided.
            if (header->sectionWidthForWordsGet(c) <= 170)
                EXPECT_GE(header->sectionSize(c), header->sectionWidthForWordsGet(c));
            else
                EXPECT_EQ(header->sectionSize(c), 170);
        }
    }
    const QImage shot = testutil::screenshotSave(host.get(), "browser", "grid_columns_fit");
    EXPECT_GT(testutil::pixelsUnlikeCorner(shot), 10000);
    TDmCoreGui::platformStyleReset();
    QLocale::setDefault(locale);
}

TEST_F(BrowserTest, TheRecordButtonsShowTheirWholeTextsAlsoWithTheDrawerOpen) {
    // Narrower and lower than the fixture's 1000 × 640.
    host->resize(926, 470);  // the main form's own size
    dataView(-1, kApplMain, "illuminance");
    for (bool drawer : {false, true}) {
        SCOPED_TRACE(drawer ? "drawer open" : "drawer closed");
        // The drawer opens only on the second pass. Its visibility can change after the call,
        // hence the wait.
        if (drawer) page->configToggle();
        ASSERT_TRUE(testutil::waitFor([&] { return page->config_->isVisible() == drawer; }));
        // Lets the layouts settle before the widths are read.
        testutil::guiDrain();
        for (QToolButton* b : {page->btnDataTagsEdit_, page->btnDataDelete_}) {
            SCOPED_TRACE(b->text().toStdString());
            EXPECT_GE(b->width(), b->sizeHint().width()) << "a narrower button elides its text";
        }
    }
    testutil::screenshotSave(host.get(), "browser", "records_buttons_drawer_open");
}

class BrowserDeleteTest : public BrowserTest {
protected:
    void SetUp() override {
        BrowserTest::SetUp();
        dataView(-1, kApplMain, "illuminance");
        // Rows 0, 2 and 4 of the first group and the group row itself.
        ids = recordRowsSelect({0, 2, 4});
        before = records();
    }
    // Sends a Delete key press with these modifiers straight to the grid, then drains.
    void key(Qt::KeyboardModifiers mods) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, mods);
        QApplication::sendEvent(grid(), &press);
        drain();
    }
    // One string: the number of selected records still in the table, a space, and the number of
    // their tags. "0 0" means all are gone.
    QStringList records() {
        return client("SELECT (SELECT count(*) FROM illuminance WHERE id IN (" + ids.join(',') +
                      ")) || ' ' || (SELECT count(*) FROM tags2illuminance WHERE owner_id IN (" +
                      ids.join(',') + "))");
    }
    QStringList ids;
    QStringList before;
};

TEST_F(BrowserDeleteTest, OkDeletesExactlyTheSelectedRecordsAndTheirTags) {
    // Something must exist before the delete for its effect to show.
    ASSERT_NE(before, QStringList{"0 0"});
    const int total = scalar("SELECT count(*) FROM illuminance").asInt32();
    responder.answerSet("TDlgUserPrompt", TDlgBase::mrOk);
    key(Qt::NoModifier);
    ASSERT_EQ(responder.entries.size(), 1u);
    EXPECT_EQ(responder.entries[0].caption, "Delete selected data records");
    // Three records: the selected group row adds none.
    EXPECT_EQ(responder.entries[0].message,
              "Do you want to delete 3 data records?\nDeleting many records at once may take "
              "considerable time.");
    EXPECT_EQ(records(), QStringList{"0 0"});
    EXPECT_EQ(scalar("SELECT count(*) FROM illuminance").asInt32(), total - 3);
    // The grid no longer lists the first deleted record.
    EXPECT_FALSE(gridIds().contains(ids[0])) << "the grid follows";
}

TEST_F(BrowserDeleteTest, ShiftDeleteOrCancelChangesNothing) {
    responder.answerSet("TDlgUserPrompt", TDlgBase::mrCancel);
    // Shift+Delete opens no prompt. Plain Delete opens one, and Cancel keeps the records and their
    // tags.
    key(Qt::ShiftModifier);
    EXPECT_TRUE(responder.entries.empty());
    key(Qt::NoModifier);
    EXPECT_EQ(responder.entries.size(), 1u);
    EXPECT_EQ(records(), before);
}

TEST_F(BrowserDeleteTest, ARaisingTriggerShowsAnErrorAndDeletesNothing) {
    // Aborts every delete on the table with its own message.
    exec(
        "CREATE TRIGGER no_delete BEFORE DELETE ON illuminance BEGIN SELECT RAISE(ABORT, "
        "'records are kept'); END");
    responder.answerSet("TDlgUserPrompt", TDlgBase::mrOk);
    key(Qt::NoModifier);
    // Two dialogs: the prompt, then the error carrying the trigger's message. Neither records nor
    // tags are removed.
    ASSERT_EQ(responder.entries.size(), 2u);
    EXPECT_TRUE(responder.entries[1].message.contains("records are kept"))
        << responder.entries[1].message.toStdString();
    EXPECT_EQ(records(), before);
}

TEST_F(BrowserTest, ExportWritesHeaderGroupsNumbersAndDatesAndRemembersTheFile) {
    // A quote for the SQL, semicolon, and < & > for the workbook's XML.
    const char* odd = "RM-05-K;O'Neil<&>5";
    // Renames an existing appliance tag; quotes are doubled inside the literal.
    exec(QString("UPDATE tags2luminance SET tag_value='%1' WHERE tag_value='RM-05-K;O''Neil]5'")
             .arg(QString(odd).replace("'", "''")));
    dataView(-1, odd, "luminance");
    ASSERT_TRUE(page->dataShownGet());
    QTemporaryDir out;
    const QString path = QDir(out.path()).filePath("export.xlsx");
    // The callback checks the save dialog's caption and filter, then fills in the name.
    responder.answerSet("TSaveDialog", TDlgBase::mrOk, [&path](TDlgBase& d) {
        auto& dlg = static_cast<TSaveDialog&>(d);
        EXPECT_EQ(dlg.captionGet(), "Select Excel file to export data to");
        EXPECT_EQ(dlg.nameFiltersGet(), QStringList{"MS Excel files (*.xlsx)"});
        // chopped(5) drops ".xlsx"; the dialog adds the extension itself.
        dlg.fileNameSet(path.chopped(5));  // the extension comes from the dialog
    });
    KyUtilities::actionListUpdate(page->acts_);
    ASSERT_TRUE(page->actDataExportExcel_->isEnabled());
    page->actDataExportExcel_->execute();
    drain();
    // The page remembers the folder and the file name it exported to.
    EXPECT_EQ(page->exportFolderGet().qt(), out.path());
    EXPECT_EQ(page->exportFileGet(), "export.xlsx");
    // Each cell as row, column, type and value, separated by tabs.
    const QStringList cells = testutil::xlsxCells(path);
    ASSERT_FALSE(cells.isEmpty());
    // Header, no id column.
    const QStringList headers = gridHeaders();
    for (int c = 0; c < headers.size(); ++c)
        EXPECT_EQ(cells[c], QString("1\t%1\ttext\t%2").arg(c + 1).arg(headers[c]));
    EXPECT_EQ(cells.filter(QRegularExpression("^1\t")).size(), headers.size());
    // Each group one text cell, then its records.
    const QString group1 = gridGroups()[0];
    // Row 2, column 1 holds the first group's text, its newline written as a backslash and n.
    EXPECT_EQ(cells[headers.size()], "2\t1\ttext\t" + QString(group1).replace("\n", "\\n"));
    EXPECT_TRUE(group1.contains(odd));
    const int records = gm()->recordCountGet();
    const int groups = gm()->groupCountGet();
    // Every record's time stamp sits in column 1 as a date.
    const QStringList dates = cells.filter(QRegularExpression("^\\d+\t1\tdate\t"));
    EXPECT_EQ(dates.size(), records) << "every time stamp as a date";
    const QStringList lums =
        cells.filter(QRegularExpression(QString("^\\d+\t%1\tnumber\t").arg(columnOf("l") + 1)));
    EXPECT_EQ(lums.size(), records) << "the luminance as numbers";
    // The only text cells are the headers and one per group.
    EXPECT_EQ(cells.filter(QRegularExpression("\ttext\t")).size(), headers.size() + groups);
    // The first record's luminance, unrounded.
    const int64_t firstId = gm()->idGet(gm()->index(0, 0, gm()->index(0, 0)));
    const double l =
        scalar("SELECT l FROM luminance WHERE id=" + QString::number(firstId)).asDouble();
    // The cell keeps the full value, though the grid shows one decimal.
    EXPECT_DOUBLE_EQ(lums[0].section('\t', 3).toDouble(), l);
    // Wide enough for the group texts (in the time stamps' column) and the others, as the
    // report's workbook.
    QStringList widths = {"1\t1\t40"};
    for (int c = 2; c <= headers.size(); ++c) widths << QString("%1\t%1\t14").arg(c);
    EXPECT_EQ(testutil::xlsxColumns(path), widths);

    // The next dialog opens in the last folder and file.
    responder.answerSet("TSaveDialog", TDlgBase::mrCancel, [&out](TDlgBase& d) {
        auto& dlg = static_cast<TSaveDialog&>(d);
        EXPECT_EQ(dlg.initialDirGet().qt(), out.path());
        EXPECT_EQ(dlg.fileNameGet().qt(), QDir(out.path()).filePath("export.xlsx"));
    });
    page->actDataExportExcel_->execute();
    drain();
    // One dialog per export.
    EXPECT_EQ(responder.entries.size(), 2u);
}

TEST_F(BrowserTest, LayoutIsSavedWhenTheViewsEmptyAndWhenThePageGoes) {
    // SetUp removed the file, and loading the page wrote none.
    EXPECT_FALSE(QFile::exists(settingsFile())) << "nothing shown yet, nothing saved";
    const QImage noData = testutil::screenshotSave(host.get(), "browser", "no_data");
    EXPECT_FALSE(page->txtNoData_->isHidden());
    // With no data the page shows its no-data text.
    EXPECT_TRUE(page->txtNoData_->text().startsWith("Could not display data"));
    EXPECT_GT(testutil::pixelsUnlikeCorner(noData), 1000);

    dataView(-1, kApplMain, "illuminance");
    // Grid only: layout 0, and the chart is hidden.
    page->cbxViews_->setCurrentIndex(TFmePersistentDataView::layoutGrid);
    EXPECT_EQ(page->dataViewLayoutGet(), 0u);
    EXPECT_TRUE(page->layChart_->isHidden());
    auto layoutStored = [this] {
        return KyStreamXml::create(settingsFile(), KyStreamIntf::ModeRead)->hasValue("layout");
    };
    // The filter texts are written at a type switch; the layout only when the views empty.
    EXPECT_FALSE(layoutStored());
    // Resetting the type empties the view, and that change writes the layout.
    page->actTypeReset_->execute();
    drain();
    EXPECT_FALSE(page->dataShownGet());
    ASSERT_TRUE(layoutStored()) << "written at the change to no data";
    // Removed, then refreshed while still empty: no new write.
    QFile::remove(settingsFile());
    page->refresh();
    drain();
    EXPECT_FALSE(QFile::exists(settingsFile())) << "not again while it stays empty";

    // Chart only, the program ending with data shown: the layout survives.
    dataView(-1, kApplMain, "illuminance");
    // Chart only hides the data part. Destroying the page writes the layout.
    page->cbxViews_->setCurrentIndex(TFmePersistentDataView::layoutChart);
    EXPECT_TRUE(page->layData_->isHidden());
    page.reset();
    {
        auto s = KyStreamXml::create(settingsFile(), KyStreamIntf::ModeRead);
        // 9 is the value read when layout is missing, so 1 proves it was written.
        EXPECT_EQ(s->uintRead("layout", 9), 1u);
    }
    // A new page loads the saved layout and sets the views box to match.
    pageMake();
    EXPECT_EQ(page->dataViewLayoutGet(), 1u);
    EXPECT_EQ(page->cbxViews_->currentIndex(), 1);
}

TEST_F(BrowserTest, MenuItemsCarryTheirTagsForTheMainWindow) {
    // Menu items by object name, with the tag each must carry.
    const struct {
        const char* name;
        int tag;
    } items[] = {{"mnuFilePrintPreview_", 2}, {"mnuFileExcelExport_", 2},
                 {"mnuViewConfigToggle_", 1}, {"mnuViewRefresh_", 3},
                 {"mnuViewAutoSize_", 3},     {"mnuViewSessReset_", 0},
                 {"mnuViewResetAll_", 5}};
    for (const auto& i : items) {
        auto* item = page->mnu_->findChild<KyMenuItem*>(i.name);
        // Each item exists, has its tag and is locked.
        ASSERT_TRUE(item) << i.name;
        EXPECT_EQ(item->tagGet(), i.tag) << i.name;
        EXPECT_TRUE(item->lockedGet()) << i.name;
    }
    // Toggling shows the drawer, and the action's text follows each toggle.
    page->actViewConfigToggle_->execute();
    EXPECT_FALSE(page->configDrawer_->isHidden());
    EXPECT_EQ(page->actViewConfigToggle_->text(), "Hide configuration");
    page->actViewConfigToggle_->execute();
    EXPECT_EQ(page->actViewConfigToggle_->text(), "Show configuration");
}

}  // namespace
}  // namespace browsertest
