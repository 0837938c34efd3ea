/*
 * Keeps the browser's four selections (session, appliance id, data type, record) and the queries
 * and tables that list each one, every list narrowed by the other selections. Selecting one value
 * rebuilds the lists that depend on it, in an order where a later query can reuse what an earlier
 * one read. qryData_ holds the records of the chosen type and appliance, optionally narrowed by
 * session and filters. Its data source turns cursor moves into record selections and state changes
 * into column labels. The column descriptions and the table's empty column set feed the labels and
 * the filter field infos. The SQL is built as text around bracketed table names, with values
 * passed as bound parameters.
 */
#include "core/data/TDmPersistentData.h"

#include <set>

#include "core/app/TDmCore.h"
#include "core/data/KyDbFilterSql.h"
#include "core/data/KyUtilities.h"
#include "core/events/TrovikEvents.h"
#include "db/KyDbUtilities.h"
#include "db/KyDsControlsLocker.h"
#include "db/TDataSource.h"
#include "db/TFDMemTable.h"
#include "db/TFDQuery.h"
#include "kycore/KyEventDispatcher.h"
#include "kycore/KyException.h"
#include "kycore/KyStringI18n.h"

namespace {

// Returns one row per column of the data table named by :dtable, under the field names that
// colInfosApply and filterInfosGet read.
constexpr const char* kColInfosSql =
    "SELECT [ci].[col_name] AS [name], [ci].[col_full_name] AS [full_name], [ci].[col_descr] AS "
    "[descr], [u].[unit_name] AS [uname], [u].[unit] AS [unit], [ci].[col_fmt] AS [fmt], "
    "[ci].[col_fmtalt] AS [fmtalt], [ci].[col_charting] AS [charting] FROM [colinfos2dtable] AS "
    "[ci] LEFT JOIN [dtables] AS [dt] ON [ci].[dtable_id]=[dt].[id] LEFT JOIN [units2dtypes] AS "
    "[u] ON [ci].[col_unit_id]=[u].[id] WHERE [dt].[name]=:dtable";

// Shared by every sessions query; it ends in a space so that a WHERE or ORDER BY clause can follow
// directly.
constexpr const char* kSessionsHead =
    "SELECT [s].[id], [s].[ts], [s].[name] AS [name], [s].[description] AS [description], "
    "(datetime([s].[ts]) || ': ' || [s].[name]) AS [sessionString] FROM [sessions] AS [s] ";

// A data table (from dtables or a validated selection) and its tag table as identifiers.
KyString tableId(const KyString& dtable) {
    return "[" + dtable + "]";
}
// Example: "pressure" gives "[pressure]" and "[tags2pressure]".
KyString tagTableId(const KyString& dtable) {
    return "[tags2" + dtable + "]";
}

// A closed data set counts as empty, so callers need not check Active first.
bool isEmptyOrClosed(const TDataSet* ds) {
    return !ds->Active() || ds->IsEmpty();
}

int64_t countOf(const TDataSet* ds) {
    return ds->Active() ? ds->RecordCount() : 0;
}

}  // namespace

TDmPersistentData::TDmPersistentData(TComponent* owner) : TDataModule(owner) {
    componentsCreate();
}

TDmPersistentData::~TDmPersistentData() {
    // The record source first: closing the queries must not reach the handlers.
    dsData_->OnDataChange = nullptr;
    dsData_->OnStateChange = nullptr;
    for (TDataSet* ds :
         std::initializer_list<TDataSet*>{qrySessions_, qryTags2Session_, tblApplIds_, tblDtables_,
                                          qryData_, qryTags2Data_, qryDataColInfos_})
        ds->Close();
}

void TDmPersistentData::componentsCreate() {
    auto query = [this](const char* name) {
        // Without DmCore the queries are made with no connection.
        auto* q = new TFDQuery(DmCore ? DmCore->conn_ : nullptr, this);
        q->nameSet(name);
        return q;
    };
    qrySessions_ = query("qrySessions_");
    qryData_ = query("qryData_");
    qryDataColInfos_ = query("qryDataColInfos_");
    qryTags2Session_ = query("qryTags2Session_");
    qryTags2Data_ = query("qryTags2Data_");
    qryDataColumns_ = query("qryDataColumns_");
    // This SQL is set only once; sessionTagsQueryUpdate binds just its first parameter.
    qryTags2Session_->SetSQL(TDmCore::tags2tableQueryString("sessions"));
    qryDataColInfos_->SetSQL(kColInfosSql);

    // The field members point at the table's current row, which the selection readers below rely
    // on.
    tblDtables_ = new KyDtablesTable(this);
    tblDtables_id = tblDtables_->id;
    tblDtables_name = tblDtables_->name;
    tblDtables_description = tblDtables_->description;
    tblDtables_descriptionI18n = tblDtables_->descriptionI18n;

    tblApplIds_ = new TFDMemTable(this);
    tblApplIds_->nameSet("tblApplIds_");
    tblApplIds_tag_value = tblApplIds_->fieldDefAdd("tag_value", ftWideString, 128);
    tblApplIds_tag_value->SetDisplayLabel("Appliance ID");
    // The appliance ids are held under a unique primary index on tag_value.
    tblApplIds_->indexAdd("aid_PK", "tag_value", soUnique | soPrimary);
    tblApplIds_->SetIndexName("aid_PK");

    // The data source follows the records: a state change reapplies the column descriptions, and a
    // data change selects the record at the cursor.
    dsData_ = new TDataSource(qryData_, this);
    dsData_->nameSet("dsData_");
    dsData_->OnStateChange = [this](TDataSource* s) { dsData_StateChange(s); };
    dsData_->OnDataChange = [this](TDataSource* s) { dsData_DataChange(s); };
}

TFDQuery* TDmPersistentData::workQuery(const char* name) {
    return TDmCore::createOrFindExistingQuery(this, name);
}

int64_t TDmPersistentData::applianceTagIdGet() {
    return DmCore->tagIdByNameGet("appliance_id");
}

KyStringArray TDmPersistentData::dtableNamesGet() {
    // Several methods share "qryTemp", so each closes it before setting new SQL and finishes
    // reading before the next user.
    TFDQuery* q = workQuery("qryTemp");
    q->Close();
    q->SetSQL("SELECT * FROM [dtables]");
    q->Open();
    KyStringIndexedMap names;
    KyUtilities::dataSetToStringMap(names, q, "name", false, "");
    q->Close();
    return names.keysGet();
}

// ---- lists ---------------------------------------------------------------------------

KyString TDmPersistentData::sessionsSqlGet() {
    // Each form lists every session once, without grouping the records: the
    // sessions that have records of the data type (of the appliance), or that
    // are linked to a data type of the data-type list.
    const KyString d = tableId(dataType_);
    // Binds :tid and :aid, which sessionsQueryUpdate sets in the same case; the session ids come
    // from the type's records that carry the appliance tag.
    if (dataTypeSelected() && applianceSelected())
        return kSessionsHead + KyString("WHERE [s].[id] IN (SELECT [d].[session_id] FROM ") +
               tagTableId(dataType_) + " AS [t] JOIN " + d +
               " AS [d] ON [d].[id]=[t].[owner_id] WHERE [t].[tag_id]=:tid AND "
               "[t].[tag_value]=:aid) ";
    if (dataTypeSelected())
        return kSessionsHead + KyString("WHERE EXISTS (SELECT 1 FROM ") + d +
               " AS [d] WHERE [d].[session_id]=[s].[id]) ";
    // :dtids is a JSON array of dtables ids such as "[1,4]", which json_each expands into rows.
    if (applianceSelected())
        return kSessionsHead +
               KyString(
                   "WHERE EXISTS (SELECT 1 FROM [dtables2session] AS [dts] WHERE "
                   "[dts].[session_id]=[s].[id] AND [dts].[dtable_id] IN (SELECT [value] "
                   "FROM json_each(:dtids))) ");
    // With no selection, every session is listed.
    return kSessionsHead;
}

std::optional<KyString> TDmPersistentData::recordSessionIdsGet() const {
    // The record set matches the first case of sessionsSqlGet only with a type and appliance
    // chosen, no session and no filter; a filter or a session would narrow it, so its session ids
    // would no longer cover every session.
    if (!dataTypeSelected() || !applianceSelected() || sessionSelected() || !qryData_->Active())
        return std::nullopt;
    if (filtersInEffect()) return std::nullopt;
    const TField* f = qryData_->FindField("session_id");
    if (!f) return std::nullopt;
    // The records come session by session: only a change is looked up.
    std::set<int64_t> ids;
    int64_t last = -1;
    for (int r = 0; r < qryData_->RecordCount(); ++r) {
        // An integer cell is read as stored; any other cell goes through a variant conversion.
        const TDataSet::StoredCell c = qryData_->StoredAtRow(r, f);
        const int64_t id = c.type == TDataSet::cellInt ? c.integer
                                                        : qryData_->ValueAtRow(r, f).asInt64();
        // Example: session ids 5, 5, 3, 3, 5 insert 5, 3 and 5 again, and the set keeps {3, 5},
        // which becomes "[3,5]".
        if (r == 0 || id != last) ids.insert(id);
        last = id;
    }
    QStringList list;
    for (const int64_t id : ids) list << QString::number(id);
    // No records give "[]", so the sessions list ends up empty.
    return KyString("[" + list.join(",") + "]");
}

void TDmPersistentData::sessionsQueryUpdate(bool recordsFresh) {
    qrySessions_->Close();
    // The records of the appliance were just read: their sessions need no pass of their own.
    const std::optional<KyString> ofRecords =
        recordsFresh ? recordSessionIdsGet() : std::optional<KyString>();
    qrySessions_->SetSQL(
        (ofRecords ? kSessionsHead + KyString("WHERE [s].[id] IN (SELECT [value] FROM "
                                              "json_each(:sids)) ")
                   : sessionsSqlGet()) +
        "ORDER BY [s].[ts] DESC");
    // The bindings follow the same cases as the SQL text, so every named parameter in the text
    // gets a value.
    if (ofRecords) {
        qrySessions_->ParamByName("sids")->SetAsString(*ofRecords);
    } else if (dataTypeSelected() && applianceSelected()) {
        qrySessions_->ParamByName("tid")->SetAsLargeInt(applianceTagIdGet());
        qrySessions_->ParamByName("aid")->SetAsString(applianceId_);
    } else if (applianceSelected()) {
        // The ids of the data-type list travel as one bound list.
        QStringList ids;
        // A closed data-type list gives "[]", so no session matches.
        if (tblDtables_->Active()) {
            KyDsControlsLocker locker(tblDtables_);
            for (tblDtables_->First(); !tblDtables_->Eof(); tblDtables_->Next())
                ids << QString::number(tblDtables_id->AsLargeInt());
        }
        qrySessions_->ParamByName("dtids")->SetAsString("[" + ids.join(",") + "]");
    }
    qrySessions_->Open();
}

void TDmPersistentData::appliancesOfTableCollect(TFDQuery* q, const KyString& dtable,
                                                 int64_t tagId) {
    // The distinct appliance ids of the table's records (of the session). Within a
    // session its records lead; otherwise the ids are stepped through on the tag
    // index, one look-up each instead of a pass over every tag row.
    const KyString d = tableId(dtable);
    const KyString t = tagTableId(dtable);
    q->Close();
    if (sessionSelected()) {
        q->SetSQL("SELECT DISTINCT [t].[tag_value] FROM " + d + " AS [d] CROSS JOIN " + t +
                  " AS [t] ON [t].[owner_id]=[d].[id] WHERE [d].[session_id]=:sid AND "
                  "[t].[tag_id]=:tid");
        q->ParamByName("sid")->SetAsLargeInt(sessionId_);
    } else {
        // The walk ends on NULL, which then stands for the tag rows without a value.
        q->SetSQL("WITH RECURSIVE [v]([x]) AS (SELECT (SELECT min([tag_value]) FROM " + t +
                  " WHERE [tag_id]=:tid) UNION ALL SELECT (SELECT min([tag_value]) FROM " + t +
                  " WHERE [tag_id]=:tid AND [tag_value]>[v].[x]) FROM [v] WHERE [v].[x] IS NOT "
                  "NULL) SELECT [v].[x] AS [tag_value] FROM [v] WHERE EXISTS (SELECT 1 FROM " +
                  t + " AS [t] JOIN " + d +
                  " AS [d] ON [d].[id]=[t].[owner_id] WHERE [t].[tag_id]=:tid AND "
                  "[t].[tag_value] IS [v].[x])");
    }
    // :tid is used in both forms, three times by name in the second. Example for the second form:
    // values "a" and "b" make the walk yield "a", "b", then NULL. EXISTS keeps each value that
    // some record owns, and because IS treats two NULLs as equal, the NULL row survives only if
    // untagged rows exist.
    q->ParamByName("tid")->SetAsLargeInt(tagId);
    q->Open();
}

void TDmPersistentData::appliancesQueryUpdate() {
    // Reopening the memory table empties it before it is filled again.
    tblApplIds_->Close();
    tblApplIds_->Open();
    const int64_t tagId = applianceTagIdGet();
    TFDQuery* q = workQuery("qryTemp");
    q->Close();
    if (dataTypeSelected()) {
        appliancesOfTableCollect(q, dataType_, tagId);
        // A single table's DISTINCT rows are already unique, so they are copied straight in.
        tblApplIds_->CopyDataSet(q, coRestart | coAppend);
        q->Close();
        return;
    }
    KyStringIndexedMap values;
    // Values from every table are merged into one map first, so an id found in several tables is
    // appended only once into the unique index.
    for (const KyString& dtable : dtableNamesGet()) {
        appliancesOfTableCollect(q, dtable, tagId);
        KyUtilities::dataSetToStringMap(values, q, "tag_value", true, "");
    }
    q->Close();
    tblApplIds_->BeginBatch();
    try {
        for (const KyString& value : values.keysGet()) {
            tblApplIds_->Append();
            tblApplIds_tag_value->SetAsString(value);
            tblApplIds_->Post();
        }
    } catch (...) {
        // EndBatch runs on both paths, so a failed append does not leave the batch open.
        tblApplIds_->EndBatch();
        throw;
    }
    tblApplIds_->EndBatch();
}

void TDmPersistentData::dataTypeQueryUpdate() {
    tblDtables_->Close();
    tblDtables_->Open();
    TFDQuery* q = workQuery("qryTemp");
    q->Close();
    KyString sql = "SELECT * FROM [dtables]";
    // The WHERE on [dts] drops the rows the LEFT JOIN left unmatched, so only tables linked to the
    // session remain.
    if (sessionSelected())
        sql +=
            " LEFT JOIN [dtables2session] AS [dts] ON [dts].[dtable_id]=[dtables].[id] "
            "WHERE [dts].[session_id]=:sid";
    q->SetSQL(sql);
    if (sessionSelected()) q->ParamByName("sid")->SetAsLargeInt(sessionId_);
    q->Open();
    if (!applianceSelected()) {
        tblDtables_->CopyDataSet(q, coRestart | coAppend);
        q->Close();
        return;
    }
    // The rows are read before counting: the count may run other statements.
    struct Row {
        int64_t id;
        KyString name, description;
    };
    std::vector<Row> rows;
    for (q->First(); !q->Eof(); q->Next())
        rows.push_back({q->FieldByName("id")->AsLargeInt(), q->FieldByName("name")->AsString(),
                        q->FieldByName("description")->AsString()});
    q->Close();
    const int64_t tagId = applianceTagIdGet();
    KyDsControlsLocker locker(tblDtables_);
    // Only tables whose tag count for this session, tag and appliance is non-zero are listed.
    for (const Row& r : rows)
        if (DmCore->tableTagsCountGet(r.name, sessionId_, tagId, applianceId_) != 0)
            tblDtables_->rowAppend(r.id, r.name, r.description);
}

void TDmPersistentData::dataTypeColumnsSync() {
    TFDParam* p = qryDataColInfos_->ParamByName("dtable");
    // Example: open for "a" while dataType_ is "b" closes both queries and reopens them for "b".
    // With dataType_ empty they are closed and stay closed.
    if (qryDataColInfos_->Active() && (p->IsNull() || p->AsString() != dataType_)) {
        qryDataColInfos_->Close();
        qryDataColumns_->Close();
    }
    // When the queries are already open for the same type, nothing is reread.
    if (!dataTypeSelected() || qryDataColInfos_->Active()) return;
    p->SetAsString(dataType_);
    qryDataColInfos_->Open();
    // No row, only the columns: their types come from the schema's declarations.
    qryDataColumns_->Close();
    // "WHERE 0" returns no rows but still gives the columns, whose types filterInfosGet reads.
    qryDataColumns_->SetSQL("SELECT * FROM " + tableId(dataType_) + " WHERE 0");
    qryDataColumns_->Open();
}

KyString TDmPersistentData::dataSqlGet(KyDbFilterSql& sql) const {
    const KyString d = tableId(dataType_);
    // groupString is the session string, a line feed (x'0A') and the appliance id; the columns of
    // d follow it.
    KyString text =
        "SELECT ((datetime([s].[ts]) || ': ' || [s].[name]) || x'0A' || [t].[tag_value]) AS "
        "[groupString], [d].* FROM " +
        d + " AS [d] LEFT JOIN " + tagTableId(dataType_) +
        " AS [t] ON [d].[id]=[t].[owner_id] LEFT JOIN [sessions] AS [s] ON "
        "[s].[id]=[d].[session_id] WHERE ";
    if (sessionSelected()) text += "([d].[session_id]=:sid) AND ";
    // These conditions on [t] drop every record the LEFT JOIN left without a tag row, so only
    // records of the chosen appliance remain.
    text += "([t].[tag_id]=:tid) AND ([t].[tag_value]=:aid)";
    // The filter text follows the tag conditions directly, and sql collects the values of its
    // parameters in order.
    if (filtersActive_) text += filtersSqlGet(sql, dataFilter_, tagFilter_, dataFilterCounts());
    return text + " ORDER BY [s].[ts] DESC, [s].[id], [t].[tag_value], [d].[ts] DESC";
}

void TDmPersistentData::dataQueryUpdate() {
    // The records are closed first, so without an appliance or a type they stay closed; the
    // columns are still synced for the filter panes.
    qryData_->Close();
    dataTypeColumnsSync();
    if (!applianceSelected() || !dataTypeSelected()) return;
    KyDbFilterSql filters;
    const KyString text = dataSqlGet(filters);
    qryData_->SetSQL(text);
    if (sessionSelected()) qryData_->ParamByName("sid")->SetAsLargeInt(sessionId_);
    qryData_->ParamByName("tid")->SetAsLargeInt(applianceTagIdGet());
    qryData_->ParamByName("aid")->SetAsString(applianceId_);
    const KyVariantArray& values = filters.paramValuesGet();
    for (size_t i = 0; i < values.size(); ++i)
        qryData_->ParamByName(KyDbFilterSql::paramNameGet(i).qt().mid(1))->SetValue(values[i]);
    KyDsControlsLocker locker(qryData_);
    qryData_->Open();
}

// ---- selecting -----------------------------------------------------------------------

void TDmPersistentData::sessionSelect(int64_t id, bool refresh) {
    // Choosing the current id again does nothing, not even a refresh.
    if (id == sessionId_) return;
    // -1 clears the session without a check; any other id must be in the sessions list, and Locate
    // also moves that list's cursor to it.
    if (id != -1) {
        if (!qrySessions_->Active()) sessionsQueryUpdate();
        if (!qrySessions_->Locate("id", KyVariant((long long)id)))
            throw KyException::plain(
                KyString::format("Could not select session with id: %lld", (long long)id));
    }
    sessionId_ = id;
    // The session tags follow the selection even without a refresh.
    sessionTagsQueryUpdate(id);
    if (!refresh) return;
    dataTypeQueryUpdate();
    appliancesQueryUpdate();
    dataQueryUpdate();
}

void TDmPersistentData::applianceSelect(const KyString& applianceId, bool refresh) {
    if (applianceId == applianceId_) return;
    // An empty id clears the appliance; any other must be in the appliance list, which is built on
    // demand.
    if (!applianceId.isEmpty()) {
        if (!tblApplIds_->Active()) appliancesQueryUpdate();
        if (!tblApplIds_->Locate("tag_value", applianceId))
            throw KyException(
                "Could not select appliance with ID: '%s'. There is no data associated with "
                "this device.",
                applianceId);
    }
    applianceId_ = applianceId;
    if (!refresh) return;
    dataTypeQueryUpdate();
    // The records first: the sessions list may come from them.
    dataQueryUpdate();
    sessionsQueryUpdate(true);
}

void TDmPersistentData::dataTypeSelect(const KyString& dtable, bool refresh) {
    if (dtable == dataType_) return;
    if (!dtable.isEmpty()) {
        // The data-type list is built on demand, and Locate moves its cursor to the chosen type.
        if (!tblDtables_->Active()) dataTypeQueryUpdate();
        if (!tblDtables_->Locate("name", dtable))
            throw KyException(
                "Could not select data type: '%s'. No saved data of that type exist "
                "yet.",
                dtable);
    }
    dataType_ = dtable;
    // The filter panes ask for the type's columns before an appliance is chosen.
    dataTypeColumnsSync();
    if (!refresh) return;
    // The records first: the sessions list may come from them.
    dataQueryUpdate();
    sessionsQueryUpdate(true);
    appliancesQueryUpdate();
}

void TDmPersistentData::dataLocate(int64_t id) {
    // Our own handler must not answer this move with a second selection.
    auto handler = std::move(dsData_->OnDataChange);
    dsData_->OnDataChange = nullptr;
    bool found = false;
    try {
        // Locate moves the cursor, which would otherwise fire OnDataChange; the handler is put
        // back on both the normal and the throwing path.
        found = qryData_->Locate("id", KyVariant((long long)id));
    } catch (...) {
        dsData_->OnDataChange = std::move(handler);
        throw;
    }
    dsData_->OnDataChange = std::move(handler);
    if (!found)
        throw KyException(
            "Could not select data with ID: %lld. There is no data records with tis ID.",
            (long long)id);
}

void TDmPersistentData::dataSelect(int64_t id, bool withTags) {
    if (id == dataId_) return;
    // With the records closed, the id is only stored and the cursor stays where it is.
    if (id != -1 && qryData_->Active()) {
        dataLocate(id);
        // The session tags follow the record's own session, which matters when no session is
        // selected.
        sessionTagsQueryUpdate(qryData_->FieldByName("session_id")->AsLargeInt());
    }
    dataId_ = id;
    if (withTags) dataTagsQueryUpdate();
    using TrovikEvents::PersistentDataBrowser;
    // The event is posted on every change of selection, -1 included.
    KyEventDispatcher::eventPost(PersistentDataBrowser::category,
                                 PersistentDataBrowser::persistentDataBrowserDataSelected,
                                 PersistentDataBrowser::dataSelectedPayload(dataId_));
}

void TDmPersistentData::dataTrySelectByTimeStamp(TDateTime ts, bool withTags) {
    if (!qryData_->Active()) return;
    const KyVariant id = qryData_->Lookup("ts", KyVariant(KyDateTime::fromTDateTime(ts)), "id");
    // An empty result means no record has that timestamp, so the selection stays as it was.
    if (!id.isEmpty()) dataSelect(id.asInt64(), withTags);
}

void TDmPersistentData::dsData_DataChange(TDataSource* sender) {
    // Detaching the handler keeps dataSelect's own cursor move from calling back into this
    // handler.
    auto handler = std::move(dsData_->OnDataChange);
    dsData_->OnDataChange = nullptr;
    try {
        // An empty or closed record set selects -1.
        dataSelect(isEmptyOrClosed(qryData_) ? -1 : qryData_->FieldByName("id")->AsLargeInt(),
                   true);
    } catch (...) {
        dsData_->OnDataChange = std::move(handler);
        throw;
    }
    dsData_->OnDataChange = std::move(handler);
}

void TDmPersistentData::dsData_StateChange(TDataSource*) {
    // Runs on each state change, so every reopening hides the undescribed fields again and
    // relabels the described ones.
    if (qryData_->Active() && qryDataColInfos_->Active())
        KyUtilities::colInfosApply(qryDataColInfos_, qryData_, false, true);
}

void TDmPersistentData::sessionTagsQueryUpdate(int64_t sessionId) {
    TFDParam* p = qryTags2Session_->Params()[0];
    // Closed for -1, so the same id later opens it again.
    if (qryTags2Session_->Active() && !p->IsNull() && p->AsLargeInt() == sessionId) return;
    qryTags2Session_->Close();
    if (sessionId == -1) return;
    // The id is bound to the query's only parameter set here, its first.
    p->SetAsLargeInt(sessionId);
    qryTags2Session_->Open();
}

void TDmPersistentData::dataTagsQueryUpdate() {
    qryTags2Data_->Close();
    if (!dataTypeSelected() || !dataSelected()) return;
    // The SQL is rebuilt on every call because the tag table depends on dataType_.
    qryTags2Data_->SetSQL(TDmCore::tags2tableQueryString(dataType_));
    qryTags2Data_->Params()[0]->SetAsLargeInt(dataId_);
    qryTags2Data_->Open();
}

void TDmPersistentData::refresh() {
    sessionsQueryUpdate();
    // Each list's cursor is put back on the stored selection; a failed Locate is ignored, so a
    // selection that has vanished stays stored.
    if (!qrySessions_->IsEmpty()) qrySessions_->Locate("id", KyVariant((long long)sessionId_));
    appliancesQueryUpdate();
    if (!tblApplIds_->IsEmpty()) tblApplIds_->Locate("tag_value", applianceId_);
    dataTypeQueryUpdate();
    if (!tblDtables_->IsEmpty()) tblDtables_->Locate("name", dataType_);
    dataQueryUpdate();
    // Opening the records may have moved the record selection already.
    if (!isEmptyOrClosed(qryData_)) qryData_->Locate("id", KyVariant((long long)dataId_));
}

void TDmPersistentData::allSelectionsReset() {
    // With refresh false, each call only clears its selection (and its tags or event), so the
    // lists are rebuilt once below.
    sessionSelect(-1, false);
    applianceSelect(KyString(), false);
    dataTypeSelect(KyString(), false);
    dataSelect(-1, false);
    sessionsQueryUpdate();
    appliancesQueryUpdate();
    dataTypeQueryUpdate();
    dataQueryUpdate();
}

// ---- reading -------------------------------------------------------------------------

bool TDmPersistentData::sessionsEmpty() const {
    return isEmptyOrClosed(qrySessions_);
}
bool TDmPersistentData::appliancesEmpty() const {
    return isEmptyOrClosed(tblApplIds_);
}
bool TDmPersistentData::dataTypesEmpty() const {
    return isEmptyOrClosed(tblDtables_);
}
bool TDmPersistentData::dataEmpty() const {
    return isEmptyOrClosed(qryData_);
}
bool TDmPersistentData::sessionTagsEmpty() const {
    return isEmptyOrClosed(qryTags2Session_);
}
bool TDmPersistentData::dataTagsEmpty() const {
    return isEmptyOrClosed(qryTags2Data_);
}
int64_t TDmPersistentData::sessionsCountGet() const {
    return countOf(qrySessions_);
}
int64_t TDmPersistentData::appliancesCountGet() const {
    return countOf(tblApplIds_);
}
int64_t TDmPersistentData::dataTypesCountGet() const {
    return countOf(tblDtables_);
}
int64_t TDmPersistentData::dataCountGet() const {
    return countOf(qryData_);
}
int TDmPersistentData::dataColInfosCountGet() const {
    return int(countOf(qryDataColInfos_));
}

int64_t TDmPersistentData::sessionListSelectionGet() const {
    // Gives the id at the list's cursor, which can differ from sessionId_; -1 when the list is
    // empty or closed.
    return sessionsEmpty() ? -1 : qrySessions_->FieldByName("id")->AsLargeInt();
}

KyString TDmPersistentData::applianceListSelectionGet() const {
    return appliancesEmpty() ? KyString() : tblApplIds_tag_value->AsString();
}

KyString TDmPersistentData::dataTypeListSelectionGet() const {
    return dataTypesEmpty() ? KyString() : tblDtables_name->AsString();
}

KyString TDmPersistentData::sessionStringGet() const {
    return sessionSelected() ? DmCore->sessionStringByIdGet(sessionId_) : KyString();
}

KyString TDmPersistentData::dataTypeStringGet() const {
    // Locate moves the data-type list's cursor to the selection, even though this method is const.
    if (!dataTypeSelected() || dataTypesEmpty() || !tblDtables_->Locate("name", dataType_))
        return KyString();
    return tblDtables_description->AsString();
}

bool TDmPersistentData::dataSelectionTimestampGet(TDateTime& ts) const {
    if (!dataSelected() || dataEmpty()) return false;
    // Reads the timestamp from the record at the cursor, which dataSelect moved to the selected
    // id.
    ts = qryData_->FieldByName("ts")->AsDateTime();
    return true;
}

void TDmPersistentData::filterInfosGet(std::vector<KyDbFilterFieldInfo>& infos) const {
    infos.clear();
    if (!qryDataColInfos_->Active()) return;
    infos.reserve(size_t(qryDataColInfos_->RecordCount()));
    KyDsControlsLocker locker(qryDataColInfos_);
    for (qryDataColInfos_->First(); !qryDataColInfos_->Eof(); qryDataColInfos_->Next()) {
        const KyString column = qryDataColInfos_->FieldByName("name")->AsString();
        // "[d].[column]" names the column under the alias used by dataSqlGet, and the type comes
        // from qryDataColumns_, which holds the table's columns.
        infos.emplace_back("[d].[" + column + "]", qryDataColumns_->FieldByName(column)->DataType(),
                           qryDataColInfos_->FieldByName("full_name")->AsString(),
                           qryDataColInfos_->FieldByName("fmt")->AsString());
    }
}
