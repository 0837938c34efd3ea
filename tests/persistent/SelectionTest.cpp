// The data-browser model's selections and the lists that follow them, against
// what hand-written SQL gives on the same readings database.
#include "PersistentFixture.h"
#include "core/events/TrovikEvents.h"
#include "kycore/KyException.h"

using namespace persistenttest;
using TrovikEvents::PersistentDataBrowser;

namespace {

// The records of one appliance in one data table as the browser orders them.
QString recordsSql(const QString& dtable, const QString& appliance, const QString& where = "1") {
    // The appliance id is put inside a quoted SQL literal, so each single quote is doubled first;
    // for example, "RM-05-K;O'Neil]5" becomes 'RM-05-K;O''Neil]5'. The multi-argument arg() fills
    // %1, %2 and %3 in a single pass, so a percent sign inside the id or the condition is never
    // read as a placeholder. The default condition "1" makes the extra clause always true. The
    // ordering is the newest session first, then session id, then tag value, then the newest
    // record within the group.
    QString a = appliance;
    a.replace("'", "''");
    return QString(
               "SELECT d.id FROM %1 d JOIN tags2%1 t ON t.owner_id = d.id JOIN sessions s ON "
               "s.id = d.session_id WHERE t.tag_id = 1 AND t.tag_value = '%2' AND (%3) "
               "ORDER BY s.ts DESC, s.id, t.tag_value, d.ts DESC")
        .arg(dtable, a, where);
}

}  // namespace

// A fresh model reports no selection at all. The session selection reads -1, and the appliance and
// type selections read as empty strings. All counts are zero.
TEST_F(PersistentTest, NothingSelectedLeavesEveryListClosed) {
    EXPECT_FALSE(model->sessionSelected());
    EXPECT_FALSE(model->applianceSelected());
    EXPECT_FALSE(model->dataTypeSelected());
    EXPECT_FALSE(model->dataSelected());
    EXPECT_TRUE(model->sessionsEmpty() && model->appliancesEmpty() && model->dataTypesEmpty() &&
                model->dataEmpty() && model->sessionTagsEmpty() && model->dataTagsEmpty());
    EXPECT_EQ(model->sessionsCountGet() + model->appliancesCountGet() + model->dataTypesCountGet() +
                  model->dataCountGet(),
              0);
    EXPECT_EQ(model->dataColInfosCountGet(), 0);
    EXPECT_EQ(model->sessionListSelectionGet(), -1);
    EXPECT_EQ(model->applianceListSelectionGet(), "");
    EXPECT_EQ(model->dataTypeListSelectionGet(), "");
    EXPECT_EQ(model->sessionStringGet(), "");
    EXPECT_EQ(model->dataTypeStringGet(), "");
    TDateTime ts = 0;
    EXPECT_FALSE(model->dataSelectionTimestampGet(ts));
    // The vector is filled beforehand, so the check proves filterInfosGet clears it when no type
    // is chosen rather than leaving the old entry or appending to it.
    std::vector<KyDbFilterFieldInfo> infos{{"x", ftFloat, "x", ""}};
    model->filterInfosGet(infos);
    EXPECT_TRUE(infos.empty());
}

// Choosing only a data type opens the session and appliance lists narrowed to that table. The
// record query stays closed until an appliance is also chosen.
TEST_F(PersistentTest, DataTypeAloneListsItsSessionsAppliancesAndColumns) {
    model->dataTypeSelect("illuminance", true);
    EXPECT_EQ(column(model->qrySessions_, "id"),
              client("SELECT id FROM sessions WHERE id IN (SELECT session_id FROM illuminance) "
                     "ORDER BY ts DESC"));
    EXPECT_EQ(
        column(model->tblApplIds_, "tag_value"),
        client("SELECT DISTINCT tag_value FROM tags2illuminance WHERE tag_id = 1 ORDER BY 1"));
    EXPECT_FALSE(model->qryData_->Active());
    EXPECT_EQ(model->dataCountGet(), 0);
    EXPECT_EQ(model->dataTypeStringGet(), "Illuminance");

    // The filter panes get the type's columns before any appliance is chosen.
    std::vector<KyDbFilterFieldInfo> infos;
    model->filterInfosGet(infos);
    // The type has six filterable columns, named with the [d] alias used by criteria texts. The
    // time stamp comes first and gets a date-time editor rather than a numeric one.
    ASSERT_EQ(infos.size(), 6u);
    EXPECT_EQ(infos[1], KyDbFilterFieldInfo("[d].[e]", ftFloat, "Illuminance", "%0.1f"));
    EXPECT_EQ(infos[0].fldNameGet(), "[d].[ts]");
    EXPECT_EQ(infos[0].editorTypeGet(), KyDbFilterFieldInfo::editorDateTime);
    EXPECT_EQ(infos[5].fldNameGet(), "[d].[e_bgnd]");
}

TEST_F(PersistentTest, ApplianceAloneListsTheTypesItHasRecordsIn) {
    struct Case {
        const char* appliance;
        QStringList types;
    };
    // The cases cover an appliance found only in illuminance, one found only in luminance, and one
    // found in both.
    const Case cases[] = {
        {kApplIllumOnly, {"illuminance"}},
        {kApplOdd, {"luminance"}},
        {kApplMain, {"illuminance", "luminance"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.appliance);
        // The selections are reset between cases, so the previous case's appliance or type cannot
        // narrow this case's lists.
        model->allSelectionsReset();
        model->applianceSelect(c.appliance, true);
        EXPECT_EQ(column(model->tblDtables_, "name"), c.types);
        // The expected sessions come from dtables2session for the appliance's type names, not from
        // the readings themselves.
        EXPECT_EQ(column(model->qrySessions_, "id"),
                  client("SELECT id FROM sessions WHERE id IN (SELECT session_id FROM "
                         "dtables2session JOIN dtables ON dtables.id = dtable_id WHERE name IN ('" +
                         c.types.join("','") + "')) ORDER BY ts DESC"));
        EXPECT_FALSE(model->qryData_->Active());
    }
}

TEST_F(PersistentTest, SessionAloneListsItsTypesAndAppliances) {
    model->sessionSelect(3, true);
    EXPECT_EQ(column(model->tblDtables_, "name"), QStringList({"illuminance", "luminance"}));
    const QStringList appliances = column(model->tblApplIds_, "tag_value");
    EXPECT_EQ(appliances,
              client("SELECT tag_value FROM tags2illuminance t JOIN illuminance d ON d.id = "
                     "t.owner_id WHERE t.tag_id = 1 AND d.session_id = 3 UNION SELECT tag_value "
                     "FROM tags2luminance t JOIN luminance d ON d.id = t.owner_id WHERE t.tag_id "
                     "= 1 AND d.session_id = 3 ORDER BY 1"));
    // This appliance has readings only in even sessions, so odd session 3 must not list it.
    EXPECT_FALSE(appliances.contains(kApplEvenOnly));  // odd session
    EXPECT_TRUE(model->qryTags2Session_->Active());
    // Cleared and chosen again: the session's tags are read again, not left closed.
    model->sessionSelect(-1, true);
    EXPECT_FALSE(model->qryTags2Session_->Active());
    model->sessionSelect(3, true);
    EXPECT_TRUE(model->qryTags2Session_->Active());
    EXPECT_EQ(model->sessionStringGet().qt(),
              client("SELECT datetime(ts) || ': ' || name FROM sessions WHERE id = 3").value(0));
}

TEST_F(PersistentTest, RecordQueryFollowsTheSelection) {
    model->dataTypeSelect("illuminance", true);
    model->applianceSelect(kApplMain, true);
    EXPECT_EQ(recordIds(), client(recordsSql("illuminance", kApplMain)));
    EXPECT_EQ(model->dataCountGet(), recordIds().size());
    EXPECT_EQ(column(model->qrySessions_, "id"),
              client("SELECT DISTINCT s.id FROM sessions s JOIN illuminance d ON d.session_id = "
                     "s.id JOIN tags2illuminance t ON t.owner_id = d.id WHERE t.tag_id = 1 AND "
                     "t.tag_value = 'RM-05-K;00012' ORDER BY s.ts DESC"));
    // The grid groups by session and appliance; described columns are labelled.
    model->qryData_->First();
    // The grid's group string is the session label and the appliance id joined by a newline. The
    // first record belongs to session 19, the newest session that has this appliance's illuminance
    // readings.
    EXPECT_EQ(model->qryData_->FieldByName("groupString")->AsString().qt(),
              client("SELECT datetime(ts) || ': ' || name FROM sessions WHERE id = 19").value(0) +
                  "\n" + kApplMain);
    EXPECT_EQ(model->qryData_->FieldByName("e")->DisplayLabel(), "##Illuminance## [##lx##]##");
    EXPECT_FALSE(model->qryData_->FieldByName("session_id")->Visible());

    // Adding a session narrows both the records and the appliance list to that session alone.
    model->sessionSelect(4, true);
    EXPECT_EQ(recordIds(), client(recordsSql("illuminance", kApplMain, "d.session_id = 4")));
    EXPECT_EQ(column(model->tblApplIds_, "tag_value"),
              client("SELECT DISTINCT tag_value FROM tags2illuminance t JOIN illuminance d ON "
                     "d.id = t.owner_id WHERE t.tag_id = 1 AND d.session_id = 4 ORDER BY 1"));
}

TEST_F(PersistentTest, ApplianceIdWithQuoteAndBracketSelectsAndQueries) {
    // The appliance is chosen before the type here, the reverse of the other tests. Its quote and
    // bracket must survive into the record query either way.
    model->applianceSelect(kApplOdd, true);
    model->dataTypeSelect("luminance", true);
    const QStringList ids = recordIds();
    EXPECT_FALSE(ids.isEmpty());
    EXPECT_EQ(ids, client(recordsSql("luminance", kApplOdd)));
}

TEST_F(PersistentTest, OpeningRecordsSelectsTheFirstAndPostsItsId) {
    model->dataTypeSelect("illuminance", true);
    model->applianceSelect(kApplMain, true);
    const int64_t first = recordIds().value(0).toLongLong();
    EXPECT_EQ(model->dataSelectionGet(), first);
    // The last event is the one checked, because the earlier type and appliance selections may
    // post events of their own.
    auto seen = eventsTake();
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back().id, uint32_t(PersistentDataBrowser::persistentDataBrowserDataSelected));
    EXPECT_EQ(seen.back().payload.asInt64(), first);

    // A record of another session: its session's tags follow.
    const int64_t other = recordIds().value(100).toLongLong();
    model->dataSelect(other, true);
    EXPECT_EQ(model->qryData_->FieldByName("id")->AsLargeInt(), other);
    EXPECT_TRUE(model->qryTags2Data_->Active());
    EXPECT_EQ(
        column(model->qryTags2Data_, "tag_value"),
        client(QString("SELECT tag_value FROM tags2illuminance WHERE owner_id = %1").arg(other)));
    TDateTime ts = 0;
    ASSERT_TRUE(model->dataSelectionTimestampGet(ts));
    seen = eventsTake();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].payload.asInt64(), other);

    // Back by time stamp; a time stamp no record has changes nothing.
    model->dataSelect(first, false);
    model->dataTrySelectByTimeStamp(ts, false);
    EXPECT_EQ(model->dataSelectionGet(), other);
    model->dataTrySelectByTimeStamp(ts + 1000.0, false);
    EXPECT_EQ(model->dataSelectionGet(), other);
    eventsTake();

    // Clearing the record selection posts exactly one event. Its payload is an Int64 of -1, not an
    // empty variant.
    model->dataSelect(-1, false);
    seen = eventsTake();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].id, uint32_t(PersistentDataBrowser::persistentDataBrowserDataSelected));
    EXPECT_EQ(seen[0].payload.kind(), KyVariant::Kind::Int64);
    EXPECT_EQ(seen[0].payload.asInt64(), -1);
}

TEST_F(PersistentTest, TheSameValueAgainRunsNothing) {
    model->dataTypeSelect("illuminance", true);
    model->applianceSelect(kApplMain, true);
    model->sessionSelect(2, true);
    const int64_t record = recordIds().value(3).toLongLong();
    model->dataSelect(record, true);
    eventsTake();
    // The trace is installed only after the first selections are made. Repeating the same four
    // selections must then start no SQL statement and post no event.
    StatementTrace trace(db());
    model->dataTypeSelect("illuminance", true);
    model->applianceSelect(kApplMain, true);
    model->sessionSelect(2, true);
    model->dataSelect(record, true);
    EXPECT_TRUE(trace.texts.empty()) << trace.texts.front();
    EXPECT_TRUE(eventsTake().empty());
}

TEST_F(PersistentTest, UnknownValuesAreRefusedAndTheSelectionStays) {
    model->dataTypeSelect("illuminance", true);
    model->applianceSelect(kApplMain, true);
    model->sessionSelect(2, true);
    const int64_t record = recordIds().value(3).toLongLong();
    model->dataSelect(record, true);
    const QStringList rows = recordIds();
    struct Case {
        std::function<void()> select;
        const char* message;
    };
    // Each unknown value must throw with its message: a missing session id, an appliance with no
    // records, a table that is not a data type, and a record id that does not exist.
    const Case cases[] = {
        {[&] { model->sessionSelect(999, true); }, "Could not select session with id: 999"},
        {[&] { model->applianceSelect("RM-05-K;99999", true); },
         "Could not select appliance with ID: 'RM-05-K;99999'. There is no data associated with "
         "this device."},
        {[&] { model->dataTypeSelect("sessions", true); },
         "Could not select data type: 'sessions'. No saved data of that type exist yet."},
        {[&] { model->dataSelect(123456789, true); },
         "Could not select data with ID: 123456789. There is no data records with tis ID."},
    };
    // After every refused call, all four selections and the record list must be exactly what they
    // were before the call.
    for (const Case& c : cases) {
        EXPECT_EQ(testutil::messageOf(c.select), c.message);
        EXPECT_EQ(model->dataTypeGet(), "illuminance");
        EXPECT_EQ(model->applianceStringGet(), kApplMain);
        EXPECT_EQ(model->sessionListSelectionGet(), 2);
        EXPECT_EQ(model->dataSelectionGet(), record);
        EXPECT_EQ(recordIds(), rows);
    }
}

TEST_F(PersistentTest, RefreshRereadsTheListsAndKeepsTheSelection) {
    model->dataTypeSelect("illuminance", true);
    model->applianceSelect(kApplIllumOnly, true);
    model->sessionSelect(5, true);
    // The appliance's session 5 readings are deleted behind the model's back, so only refresh()
    // can reveal that they are gone.
    exec(
        "DELETE FROM illuminance WHERE id IN (SELECT owner_id FROM tags2illuminance WHERE "
        "tag_value = 'GRY-01;0101') AND session_id = 5");
    model->refresh();
    EXPECT_EQ(model->dataCountGet(), 0);
    // After the refresh the appliance no longer appears in the list, yet its selection string is
    // kept. The session label also still names session 5.
    EXPECT_FALSE(column(model->tblApplIds_, "tag_value").contains(kApplIllumOnly));
    // The session list no longer holds session 5: it stays on its first row, the
    // selection stays on 5.
    EXPECT_EQ(model->applianceStringGet(), kApplIllumOnly);
    EXPECT_TRUE(model->sessionStringGet().contains(": Session 5"));
    EXPECT_FALSE(column(model->qrySessions_, "id").contains("5"));
}
