// The sessions browser frame: the tree and its icons, selection and its event,
// the commands' states, opening the data browser, and creating, editing and
// deleting sessions through the prompts.
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QtTest/QTest>

#include "core/data/TDmPersistentDataSessions.h"
#include "coregui/sessions/TDlgSessionEdit.h"
#include "kycore/KyI18nManager.h"
#include "kycore/KyLocale.h"
#include "kycore_gui/KyMenuItem.h"
#include "kycore_gui/KyPopupMenu.h"
#include "tests/sessions/SessionsViewFixture.h"

using namespace sessionstest;
using TrovikEvents::PersistentDataBrowser;
using TrovikEvents::Workspace;

namespace {

// Takes the list by value and returns it sorted, so tag rows, whose order the test does not fix,
// can be compared with a list written in name order.
QStringList sorted(QStringList l) {
    l.sort();
    return l;
}

}  // namespace

// The top rows are compared in order, so newest-timestamp-first is part of what is checked; the
// value column reads "Dedicated session" or "Active session" for those two sessions and is empty
// for the rest.
TEST_F(SessionsViewTest, TheTreeListsEverySessionNewestFirstWithItsTagsAndDataTables) {
    EXPECT_EQ(rowsOf({}),
              QStringList({"2026-01-04 10:00:00: Logger|Dedicated session",
                           "2026-01-03 10:00:00: Gamma|Active session",
                           "2026-01-02 10:00:00: Beta|", "2026-01-01 10:00:00: Alpha|"}));
    // Each case pairs a session id with the rows expected under its tags node and its data tables
    // node, and the image name its session row should show.
    struct Case {
        int64_t id;
        QStringList tags;
        QStringList dtables;
        const char* icon;
    };
    const Case cases[] = {
        {4, {"Hyper module|Logger"}, {"Luminance|"}, "sessionNodeDedicated"},
        {3, {}, {}, "sessionNodeActive"},
        {2, {"Place|roof"}, {"Illuminance|"}, "sessionNode"},
        {1, {"Operator|Ann", "Place|hall"}, {"Illuminance|", "Luminance|"}, "sessionNode"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const QModelIndex s = sessionIndex(c.id);
        ASSERT_TRUE(s.isValid());
        EXPECT_EQ(s.data(View::KindRole).toInt(), View::kindSession);
        EXPECT_EQ(s.data(View::DataRole).toString(), QString::number(c.id));
        EXPECT_EQ(iconOf(s), imageNamed(c.icon));
        EXPECT_EQ(rowsOf(s), QStringList({"Session tags|", "Data tables|"}));
        // Tag rows are sorted before comparing, so only their set is checked; data table rows keep
        // their order, e.g. Alpha's Illuminance before Luminance.
        EXPECT_EQ(sorted(rowsOf(child(s, 0))), c.tags);
        EXPECT_EQ(rowsOf(child(s, 1)), c.dtables);
        // Both child rows of a session span the first column, so their empty value column is not
        // drawn as a cell of its own.
        EXPECT_TRUE(view->sessionsTree_->isFirstColumnSpanned(0, s));
        EXPECT_TRUE(view->sessionsTree_->isFirstColumnSpanned(1, s));
        // Index r of kinds and icons matches child row r: row 0 is the tags node, row 1 the data
        // tables node.
        const int kinds[] = {View::kindTags, View::kindDtables};
        const char* icons[] = {"sessionTags", "sessionDtables"};
        for (int r = 0; r < 2; ++r) {
            EXPECT_EQ(child(s, r).data(View::KindRole).toInt(), kinds[r]);
            EXPECT_EQ(iconOf(child(s, r)), imageNamed(icons[r]));
        }
    }
    // A tag row carries the tag's id in DataRole, not its shown name "Place".
    const QModelIndex tag = child(child(sessionIndex(2), 0), 0);
    EXPECT_EQ(tag.data(View::KindRole).toInt(), View::kindTag);
    EXPECT_EQ(tag.data(View::DataRole).toString(), QString::number(tagIdOf("place")));
    EXPECT_EQ(iconOf(tag), imageNamed("sessionTag"));
    // Row 1 under Alpha's tables is luminance; DataRole holds the lowercase table name while the
    // row shows "Luminance".
    const QModelIndex dtable = child(child(sessionIndex(1), 1), 1);
    EXPECT_EQ(dtable.data(View::KindRole).toInt(), View::kindDtable);
    EXPECT_EQ(dtable.data(View::DataRole).toString(), "luminance");
    EXPECT_EQ(iconOf(dtable), imageNamed("sessionDtable"));
    EXPECT_EQ(tree()->headerData(0, Qt::Horizontal).toString(), "Session");
    EXPECT_EQ(tree()->headerData(1, Qt::Horizontal).toString(), "Value");

    // Nothing is selected: only creating and refreshing are offered.
    EXPECT_EQ(view->sessionsGet()->sessionIdGet(), -1);
    // enabled() runs the action list's update first, so each state is recomputed for the current
    // selection, here none.
    EXPECT_TRUE(enabled(view->actSessionNew_));
    EXPECT_TRUE(enabled(view->actRefresh_));
    EXPECT_FALSE(enabled(view->actSessionEdit_));
    EXPECT_FALSE(enabled(view->actSessionDelete_));
    EXPECT_FALSE(enabled(view->actViewData_));
    EXPECT_FALSE(view->actViewFilter_->isVisible());
    EXPECT_FALSE(view->actViewFilterToggle_->isVisible());
    // Each of these five commands has an image index set, unlike the hidden filter pair checked
    // above.
    for (KyAction* a : {view->actViewData_, view->actRefresh_, view->actSessionNew_,
                        view->actSessionEdit_, view->actSessionDelete_})
        EXPECT_NE(a->imageIndexGet(), -1) << a->nameGet().toStdString();

    // With no sessions the tree is empty.
    exec("DELETE FROM sessions");
    // Refresh rebuilds the model from the database, so the emptied sessions table yields no rows
    // at all.
    view->refresh();
    EXPECT_EQ(tree()->rowCount(), 0);
    EXPECT_FALSE(enabled(view->actSessionEdit_));
}

TEST_F(SessionsViewTest, SelectingAnyNodeSelectsItsSessionAndOnlyATableOffersItsData) {
    // A tag row two levels down resolves to its owning session 2, and one selection event is
    // posted carrying that id as an Int64.
    select(child(child(sessionIndex(2), 0), 0));  // Beta's tag
    ASSERT_EQ(selections.entries.size(), 1u);
    EXPECT_EQ(selections.entries[0].payload.kind(), KyVariant::Kind::Int64);
    EXPECT_EQ(selections.entries[0].payload.asInt64(), 2);
    EXPECT_EQ(view->sessionIdGet(), 2);
    EXPECT_TRUE(enabled(view->actSessionEdit_));
    EXPECT_TRUE(enabled(view->actSessionDelete_));
    EXPECT_FALSE(enabled(view->actViewData_));

    // A data table row sets both the session and the table name, and with a table name the view
    // data command becomes enabled.
    select(child(child(sessionIndex(1), 1), 0));  // Alpha's illuminance
    EXPECT_EQ(view->sessionIdGet(), 1);
    EXPECT_EQ(view->dtableNameGet(), "illuminance");
    EXPECT_TRUE(enabled(view->actViewData_));

    select(sessionIndex(1));
    EXPECT_TRUE(view->dtableNameGet().isEmpty());
    EXPECT_FALSE(enabled(view->actViewData_));
    // Session 1 was already selected through its table row, so selecting its session row posts no
    // event and the count stays at two.
    EXPECT_EQ(selections.entries.size(), 2u);  // the same session again posts nothing

    // Refresh keeps the selection and shows it.
    view->refresh();
    drain();
    EXPECT_EQ(view->sessionIdGet(), 1);
    EXPECT_EQ(view->sessionsTree_->currentIndex(), sessionIndex(1));
}

TEST_F(SessionsViewTest, DoubleClickingATableOpensTheDataBrowserOnItAndASessionDoesNothing) {
    // Rows must be expanded so the table row has a visible rectangle to click at.
    view->sessionsTree_->expandAll();
    drain();
    auto doubleClick = [&](const QModelIndex& index) {
        QWidget* vp = view->sessionsTree_->viewport();
        const QPoint at = view->sessionsTree_->visualRect(index).center();
        // A single click first selects the row, so the double click that follows acts on a
        // selected node.
        QTest::mouseClick(vp, Qt::LeftButton, {}, at);
        QTest::mouseDClick(vp, Qt::LeftButton, {}, at);
        drain();
    };
    // Double clicking a session row selects it but posts no data view event.
    doubleClick(sessionIndex(2));
    EXPECT_EQ(view->sessionIdGet(), 2);
    EXPECT_EQ(events.countOf(PersistentDataBrowser::category,
                             PersistentDataBrowser::persistentDataBrowserDataView),
              0);

    doubleClick(child(child(sessionIndex(1), 1), 1));  // Alpha's luminance
    ASSERT_EQ(events.countOf(PersistentDataBrowser::category,
                             PersistentDataBrowser::persistentDataBrowserDataView),
              1);
    // The payload holds three items: the session id as Int64, an empty string, and the table name.
    const KyVariant p = events.entries.back().payload;
    ASSERT_EQ(p.count(), 3u);
    EXPECT_EQ(p.item(0).kind(), KyVariant::Kind::Int64);
    EXPECT_EQ(p.item(0).asInt64(), 1);
    EXPECT_EQ(p.item(1).asString(), "");
    EXPECT_EQ(p.item(2).asString(), "luminance");

    // The command does the same.
    view->actViewData_->trigger();
    drain();
    EXPECT_EQ(events.countOf(PersistentDataBrowser::category,
                             PersistentDataBrowser::persistentDataBrowserDataView),
              2);
}

TEST_F(SessionsViewTest, EditingASessionShowsItsRowAndOkStoresItAndRefillsTheTree) {
    select(sessionIndex(2));
    KyString caption, name, descr, stamp;
    QStringList tags;
    // The callback reads the dialog's fields before changing them and the dialog then closes with
    // Ok, so the test sees both what it was filled with and what gets stored.
    responder.answerSet("TDlgSessionEdit", TDlgBase::mrOk, [&](TDlgBase& dlg) {
        auto& d = static_cast<TDlgSessionEdit&>(dlg);
        name = d.nameGet();
        descr = d.descrGet();
        stamp = d.lblTimestamp_->text();
        tags = column(d.tagsGet(), "tag_value");
        d.nameSet("Beta 2");
        d.descrSet("second");
        // Adds an operator tag to the dialog's own tag list; the stored row read back below shows
        // it unlocked.
        TDmCore::localTagAppend(d.tagsGet(), "operator", "Bob", true, false);
    });
    view->actSessionEdit_->trigger();
    drain();
    ASSERT_EQ(responder.entries.size(), 1u);
    EXPECT_EQ(responder.entries[0].caption, "Edit session parameters");
    EXPECT_EQ(name, "Beta");
    EXPECT_EQ(descr, "");
    EXPECT_TRUE(stamp.qt().startsWith("Session Timestamp: ")) << stamp.toStdString();
    EXPECT_TRUE(stamp.qt().contains("2026")) << stamp.toStdString();
    EXPECT_EQ(tags, QStringList({"roof"}));

    // The session is read back through the sqlite3 client: name and description change while the
    // timestamp and dedicated flag stay as they were.
    EXPECT_EQ(client("SELECT name || '/' || description || '/' || ts || '/' || dedicated FROM "
                     "sessions WHERE id=2"),
              QStringList({"Beta 2/second/2026-01-02 10:00:00.000/0"}));
    EXPECT_EQ(clientTagsOf(2), QStringList({"operator=Bob:0", "place=roof:0"}));
    // eventsTake returns the recorded events and clears them; the last one is the session update
    // notice.
    EXPECT_EQ(eventsTake().back().id, uint32_t(Workspace::workspaceSessionUpdated));
    // Beta stays third because its timestamp is unchanged; only its label shows the new name.
    EXPECT_EQ(rowsOf({})[2], "2026-01-02 10:00:00: Beta 2|");
    EXPECT_EQ(sorted(rowsOf(child(sessionIndex(2), 0))),
              QStringList({"Operator|Bob", "Place|roof"}));
    EXPECT_EQ(view->sessionIdGet(), 2);

    // Cancel changes nothing.
    responder.answerSet("TDlgSessionEdit", TDlgBase::mrCancel, [](TDlgBase& dlg) {
        static_cast<TDlgSessionEdit&>(dlg).nameSet("Not this");
    });
    // changes() counts database changes, so an equal count after Cancel means nothing was written.
    const long long before = changes();
    view->actSessionEdit_->trigger();
    drain();
    EXPECT_EQ(responder.entries.size(), 2u);
    EXPECT_EQ(changes(), before);
    EXPECT_EQ(rowsOf({})[2], "2026-01-02 10:00:00: Beta 2|");
}

TEST_F(SessionsViewTest, EditingTheOldestSessionRightAfterARefreshKeepsAllItsTags) {
    // The oldest is walked last when the tree fills: its tags were read to their end.
    select(sessionIndex(1));
    view->refresh();
    drain();
    responder.answerSet("TDlgSessionEdit", TDlgBase::mrOk);
    view->actSessionEdit_->trigger();
    drain();
    ASSERT_EQ(responder.entries.size(), 1u);
    // Ok with no edits writes the tags back; both must survive, with hall still locked.
    EXPECT_EQ(clientTagsOf(1), QStringList({"operator=Ann:0", "place=hall:1"}));
    EXPECT_EQ(sorted(rowsOf(child(sessionIndex(1), 0))),
              QStringList({"Operator|Ann", "Place|hall"}));
}

TEST_F(SessionsViewTest, CreatingAndDeletingSessionsGoThroughThePromptsAndShowAtOnce) {
    // The new session becomes the active one, so it tops the tree and Gamma loses its "Active
    // session" label.
    view->actSessionNew_->trigger();
    drain();
    ASSERT_EQ(responder.entries.size(), 1u);
    EXPECT_EQ(responder.entries[0].caption, "Create new session");
    // Five top rows: the four fixture sessions plus the new one.
    ASSERT_EQ(tree()->rowCount(), 5);
    EXPECT_TRUE(rowsOf({})[0].endsWith(": New Session|Active session"))
        << rowsOf({})[0].toStdString();
    EXPECT_EQ(rowsOf({})[2], "2026-01-03 10:00:00: Gamma|");
    const int64_t created = tree()->index(0, 0).data(View::DataRole).toLongLong();

    // The active session stays.
    select(tree()->index(0, 0));
    view->actSessionDelete_->trigger();
    drain();
    // Three prompts so far: the create dialog, the delete confirmation and the refusal for the
    // active session.
    ASSERT_EQ(responder.entries.size(), 3u);
    EXPECT_EQ(responder.entries[1].caption, "Delete session");
    EXPECT_TRUE(responder.entries[1].message.qt().contains(": New Session'"));
    EXPECT_EQ(responder.entries[2].message, "Could not delete currently active session");
    EXPECT_EQ(client(QString("SELECT count(*) FROM sessions WHERE id=%1").arg(created)),
              QStringList({"1"}));
    EXPECT_EQ(tree()->rowCount(), 5);

    // Another goes with its records and their tags in every data table.
    select(sessionIndex(1));
    view->actSessionDelete_->trigger();
    drain();
    // Only the confirmation is added here; no refusal follows for a session that is not active.
    EXPECT_EQ(responder.entries.size(), 4u);
    EXPECT_FALSE(sessionIndex(1).isValid());
    EXPECT_EQ(tree()->rowCount(), 4);
    // Deleting the selected session leaves no selection, so the id falls back to -1.
    EXPECT_EQ(view->sessionIdGet(), -1);
    // Seven counts joined by commas must all be zero: the session, its records in both data
    // tables, those records' tags (owner ids 10, 11 and 20), its own tags and its table links.
    EXPECT_EQ(client("SELECT (SELECT count(*) FROM sessions WHERE id=1) || ',' || (SELECT "
                     "count(*) FROM illuminance WHERE session_id=1) || ',' || (SELECT count(*) "
                     "FROM luminance WHERE session_id=1) || ',' || (SELECT count(*) FROM "
                     "tags2illuminance WHERE owner_id IN (10, 11)) || ',' || (SELECT count(*) FROM "
                     "tags2luminance WHERE owner_id=20) || ',' || (SELECT count(*) FROM "
                     "tags2sessions WHERE owner_id=1) || ',' || (SELECT count(*) FROM "
                     "dtables2session WHERE session_id=1)"),
              QStringList({"0,0,0,0,0,0,0"}));
    // The other sessions keep theirs.
    EXPECT_EQ(client("SELECT (SELECT count(*) FROM illuminance) || ',' || (SELECT count(*) FROM "
                     "tags2illuminance) || ',' || (SELECT count(*) FROM luminance)"),
              QStringList({"1,1,1"}));
}

// Walks each top menu, requires every item to be a locked KyMenuItem, and records
// "menu/item:tag:text" for the comparison below.
TEST_F(SessionsViewTest, TheMenuHoldsTheCommandsUnderViewAndEditWithTheirTags) {
    QStringList items;
    for (QAction* top : view->mnu_->actions()) {
        ASSERT_TRUE(top->menu());
        for (QAction* a : top->menu()->actions()) {
            auto* item = qobject_cast<KyMenuItem*>(a);
            ASSERT_TRUE(item);
            EXPECT_TRUE(item->lockedGet());
            items << top->menu()->objectName() + "/" + item->objectName() + ":" +
                         QString::number(item->tagGet()) + ":" + item->text();
        }
    }
    // The View items carry tag 3 and the Edit items tag 5.
    EXPECT_EQ(items,
              QStringList({"mnuView_/mnuRefresh_:3:Refresh", "mnuView_/mnuViewData_:3:View data",
                           "mnuEdit_/mnuSessionNew_:5:Create session",
                           "mnuEdit_/mnuSessionEdit_:5:Edit session",
                           "mnuEdit_/mnuSessionDelete_:5:Delete session"}));
    EXPECT_EQ(view->gbxSessions_->title(), "Sessions view:");
    // The no data label stays hidden while the tree has rows.
    EXPECT_FALSE(view->txtNoData_->isVisible());
}

TEST_F(SessionsViewTest, ALanguageChangeTranslatesTheCaptionsAndEveryRowAndKeepsTheSelection) {
    const QLocale saved = KyLocale::locale();
    KyI18nManager* mgr = core->i18nMgrGet();
    // Translations are searched beside the test binary, so switching to de_DE loads the captions
    // from the test data.
    mgr->translationSearchPathSet(QCoreApplication::applicationDirPath() +
                                  "/testdata/sessions/locale/");
    select(child(child(sessionIndex(1), 1), 0));
    // The locale switches while a table row is selected; the checks below require that row to stay
    // current after the rows are retranslated.
    mgr->currentLocaleSet("de_DE");
    drain();
    EXPECT_EQ(tree()->headerData(0, Qt::Horizontal).toString(), "Sitzung");
    EXPECT_EQ(tree()->headerData(1, Qt::Horizontal).toString(), "Wert");
    EXPECT_EQ(rowsOf({})[0], "2026-01-04 10:00:00: Logger|Eigene Sitzung");
    EXPECT_EQ(rowsOf({})[1], "2026-01-03 10:00:00: Gamma|Aktive Sitzung");
    EXPECT_EQ(rowsOf(sessionIndex(1)), QStringList({"Sitzungsmerkmale|", "Datentabellen|"}));
    // The test data translates Illuminance but not Luminance, so that row keeps its English name.
    EXPECT_EQ(rowsOf(child(sessionIndex(1), 1)),
              QStringList({"Beleuchtungsstärke|", "Luminance|"}));
    // A tag's name is the program's text, its value the user's.
    EXPECT_EQ(rowsOf(child(sessionIndex(4), 0)), QStringList({"Hypermodul|Logger"}));
    EXPECT_EQ(view->actSessionEdit_->text(), "Sitzung bearbeiten");
    EXPECT_EQ(view->gbxSessions_->title(), "Sitzungsansicht:");
    EXPECT_EQ(view->sessionIdGet(), 1);
    EXPECT_EQ(view->dtableNameGet(), "illuminance");
    EXPECT_EQ(view->sessionsTree_->currentIndex(), child(child(sessionIndex(1), 1), 0));
    // Clearing the locale and restoring the saved one keeps the German captions out of later
    // tests.
    mgr->currentLocaleSet("");
    KyLocale::localeSet(saved);
}
