/*
 * Keeps sessions and their tags in the database and saves readings into data tables. Session
 * changes run inside db_.writeAtomic or as one statement, and each is announced on "workspace"
 * only once it is committed, through core_'s after-commit actions. The id of the recent (newest
 * ordinary) session is cached together with the connection's epoch, so a rollback makes the next
 * read go back to the database. Saving a reading runs dataObjectSave, then tableSaveGet (per-table
 * statements, cached per epoch), then dtableRegister, then objectInsert. objectInsert first lets
 * nodePreDelete remove the same appliance's row for that session and time stamp, then binds the
 * script-built insert and appends the tags.
 */
#include "core/app/TDmCoreSessions.h"

#include <algorithm>

#include "core/app/KySessionMissingException.h"
#include "core/app/TDmCore.h"
#include "core/app/TDmCoreDb.h"
#include "core/app/TDmCoreTags.h"
#include "db/TDataSet.h"
#include "db/TFDConnection.h"
#include "db/TFDQuery.h"
#include "kycore/KyEventDispatcher.h"
#include "kycore/KyException.h"
#include "kycore/KyLog.h"
#include "kycore/KyReflectedClassIntf.h"
#include "kycore/KyRegEx.h"
#include "kycore/KyStringI18n.h"

namespace {
using namespace TrovikEvents;

constexpr const char* kSessions = "sessions";
// A reading carrying this tag replaces an earlier row of the same session, time stamp and tag
// value; see nodePreDelete.
constexpr const char* kApplianceTag = "appliance_id";
constexpr const char* kSessionTags = "tags2sessions";

// The newest session of each kind is the row itself, ordered: two sessions
// stamped in the same second are told apart by their ids.
constexpr const char* kRecentSessionSql =
    "SELECT [id] FROM [sessions] WHERE [dedicated]<>1 ORDER BY [ts] DESC, [id] DESC LIMIT 1";
// The newest dedicated session carrying the given tag value; equal time stamps are broken by the
// higher id.
constexpr const char* kDedicatedSessionSql =
    "SELECT [s].[id] FROM [sessions] AS [s] "
    "JOIN [tags2sessions] AS [tt] ON [tt].[owner_id]=[s].[id] "
    "WHERE [s].[dedicated]=1 AND [tt].[tag_id]=:tag_id AND [tt].[tag_value]=:tag_value "
    "ORDER BY [s].[ts] DESC, [s].[id] DESC LIMIT 1";

// Needs an exact time stamp and dedicated flag; of several matches the lowest id wins, unlike the
// two queries above, which take the newest.
constexpr const char* kTaggedSessionSql =
    "SELECT [s].[id] FROM [sessions] AS [s] "
    "JOIN [tags2sessions] AS [tt] ON [tt].[owner_id]=[s].[id] "
    "WHERE [s].[ts]=:ts AND [s].[dedicated]=:dedicated "
    "AND [tt].[tag_id]=:tag_id AND [tt].[tag_value]=:tag_value "
    "ORDER BY [s].[id] LIMIT 1";
}  // namespace

TDmCoreSessions::TDmCoreSessions(TDmCore& core, TDmCoreDb& db, TDmCoreTags& tags)
    : core_(core), db_(db), tags_(tags) {}

// Empty text means the current moment. The pattern is anchored only at the start, so trailing text
// is ignored. Seconds and milliseconds are optional, so "hh:mm" alone gives 0 seconds and 0 ms.
KyDateTime TDmCoreSessions::tsTextToDateTime(const KyString& ts) {
    if (ts.isEmpty()) return KyDateTime::now();
    static const KyRegEx re(
        "^\\s*([0-9]{4})-([0-9]{2})-([0-9]{2})\\s+([0-9]{2}):([0-9]{2})(?::([0-9]{2}))?"
        "(?:\\.([0-9]{3}))?");
    const KyRegEx::Match m = re.match(ts);
    // Text that does not match gives the zero date-time instead of an error; text that matches but
    // has an impossible field, such as month 13, throws below.
    if (!m.matched) return KyDateTime::fromTDateTime(0);
    // An optional group that did not take part yields an empty string, counted as 0.
    auto num = [&](size_t g) { return m.group(g).isEmpty() ? 0 : m.group(g).qt().toInt(); };
    const KyDateTime dt(num(1), num(2), num(3), num(4), num(5), num(6), num(7));
    if (!dt.isValid()) throw KyException("'%s' is not a valid date and time", ts);
    return dt;
}

int64_t TDmCoreSessions::sessionCreate(const KyString& name, const KyString& description,
                                       TDataSet* tags, bool dedicated, const KyString& ts) {
    int64_t id = -1;
    try {
        const KyDateTime when = tsTextToDateTime(ts);
        // The row and its tags go in one transaction; id is written by reference from inside the
        // lambda.
        db_.writeAtomic([&] {
            TFDQuery* q = db_.miscExecQuery(
                "INSERT INTO [sessions] ([ts], [dedicated], [name], [description]) "
                "VALUES (:ts, :dedicated, :name, :description)");
            q->ParamByName("ts")->SetAsDateTime(when);
            q->ParamByName("dedicated")->SetAsBoolean(dedicated);
            q->ParamByName("name")->SetAsString(name);
            q->ParamByName("description")->SetAsString(description);
            q->ExecSQL();
            // Read straight after the insert, because the tag rows below hang off this id.
            id = db_.recentAutoIdGet(kSessions);
            tags_.tagsAppend(id, kSessionTags, tags);
        });
    } catch (...) {
        // The row and its tags are rolled back by now; the cache follows the database.
        if (!dedicated) {
            // Dropping the cached id first makes the call below read the database instead of
            // returning the stale value.
            recentSessionId_ = -1;
            recentSessionIdGet(false);
        }
        throw;
    }
    if (!dedicated) {
        // The new session is the recent one even when an older time stamp was given.
        recentSessionId_ = id;
        // Tied to the current epoch: if an outer transaction later rolls back, the epoch moves and
        // recentSessionIdGet reads again.
        recentSessionEpoch_ = core_.conn_->epochGet();
    }
    // Queued, not posted: a caller's transaction may still roll the new session back.
    sessionEvtPostAfterCommit(KyWorkspaceEvent::workspaceSessionCreated, id, dedicated);
    return id;
}

int64_t TDmCoreSessions::sessionCreateOrUpdate(const KyString& name, const KyString& description,
                                               TDataSet* tags, bool dedicated, const KyString& ts) {
    const KyDateTime when = tsTextToDateTime(ts);
    // Matches on time stamp, dedicated flag and name together; firstValueGet takes the first row
    // if several match.
    TFDQuery* q = db_.lookupQuery("qrySessionIdLookup",
                                  "SELECT [id] FROM [sessions] "
                                  "WHERE [ts]=:ts AND [dedicated]=:dedicated AND [name]=:name");
    q->ParamByName("ts")->SetAsDateTime(when);
    q->ParamByName("dedicated")->SetAsBoolean(dedicated);
    q->ParamByName("name")->SetAsString(name);
    // Empty when no session matches, which leads to creating one.
    const KyVariant found = TDmCoreDb::firstValueGet(q);
    // The time stamp as parsed, so that "now" is not read a second time.
    if (found.isEmpty()) return sessionCreate(name, description, tags, dedicated, when.textGet());
    // The found row keeps its time stamp; its name and description are rewritten and its tags
    // replaced.
    sessionUpdate(found.asInt64(), name, description, tags, dedicated);
    return found.asInt64();
}

void TDmCoreSessions::sessionUpdate(int64_t id, const KyString& name, const KyString& description,
                                    TDataSet* tags, bool dedicated) {
    // Throws KySessionMissingException before any transaction is opened.
    sessionExistsCheck(id);
    db_.writeAtomic([&] {
        TFDQuery* q = db_.miscExecQuery(
            "UPDATE [sessions] SET [name]=:name, [description]=:descr WHERE [id]=:sid");
        q->ParamByName("name")->SetAsString(name);
        q->ParamByName("descr")->SetAsString(description);
        q->ParamByName("sid")->SetAsLargeInt(id);
        q->ExecSQL();
        // dedicated is not written to the row here; it only goes into the announcement. The tags
        // are replaced within the same atomic write.
        sessionTagsUpdate(id, tags, dedicated);
    });
}

void TDmCoreSessions::sessionTagsUpdate(int64_t id, TDataSet* tags, bool dedicated) {
    sessionExistsCheck(id);
    // Existing session tags are replaced by the given set, not merged with it.
    tags_.tagsReplace(id, kSessionTags, tags);
    sessionEvtPostAfterCommit(KyWorkspaceEvent::workspaceSessionUpdated, id, dedicated);
}

void TDmCoreSessions::sessionDelete(int64_t id) {
    sessionExistsCheck(id);
    // Compared with the cached recent id, so the current ordinary session can never be deleted
    // through here.
    if (id == recentSessionIdGet(false))
        throw KyException("Could not delete currently active session");
    TFDQuery* q = db_.miscExecQuery("SELECT [dedicated] FROM [sessions] WHERE [id]=:sid");
    q->ParamByName("sid")->SetAsLargeInt(id);
    // Read before the delete, because the announcement needs the flag and the row is gone
    // afterwards.
    const bool dedicated = TDmCoreDb::firstValueGet(q).asBool();
    // One statement: the schema's trigger takes the session's records, tags
    // and data-table links along, all or nothing.
    q = db_.miscExecQuery("DELETE FROM [sessions] WHERE [id]=:sid");
    q->ParamByName("sid")->SetAsLargeInt(id);
    q->ExecSQL();
    sessionEvtPostAfterCommit(KyWorkspaceEvent::workspaceSessionDeleted, id, dedicated);
}

void TDmCoreSessions::sessionExistsCheck(int64_t id) {
    // The statement lives on the core; its text is set once, on first use.
    TFDQuery* q = core_.qryExistingSessionCheck_;
    if (q->SQL().isEmpty()) q->SetSQL("SELECT 1 FROM [sessions] AS [s] WHERE [s].[id]=:sid");
    // Bound by position because the statement has the single parameter :sid.
    q->Params()[0]->SetAsLargeInt(id);  // :sid
    if (TDmCoreDb::firstValueGet(q).isEmpty()) throw KySessionMissingException(id);
}

int64_t TDmCoreSessions::recentSessionIdGet(bool refresh) {
    // Without a connection the answer is -1 and the cache is left as it is.
    if (!core_.conn_->Connected()) return -1;
    // A rollback (ours or a caller's) may have taken the cached session away.
    if (recentSessionId_ != -1 && !refresh && recentSessionEpoch_ == core_.conn_->epochGet())
        return recentSessionId_;
    TFDQuery* q = core_.qryRecentSessionIdGet_;
    if (q->SQL().isEmpty()) q->SetSQL(kRecentSessionSql);
    const KyVariant id = TDmCoreDb::firstValueGet(q);
    // No ordinary session at all gives -1.
    recentSessionId_ = id.isEmpty() ? -1 : id.asInt64();
    recentSessionEpoch_ = core_.conn_->epochGet();
    return recentSessionId_;
}

void TDmCoreSessions::recentSessionIdReset() {
    recentSessionId_ = -1;
    recentSessionIdGet(false);
}

int64_t TDmCoreSessions::recentDedicatedSessionIdGet(const KyString& tagName,
                                                     const KyVariant& tagValue) {
    // The tag id is bound as found, without the -1 check that sessionIdByTagFind makes.
    const int64_t tagId = tags_.tagIdByNameGet(tagName);
    TFDQuery* q = db_.lookupQuery("qryDedicatedSessionIdGet", kDedicatedSessionSql);
    q->ParamByName("tag_id")->SetAsLargeInt(tagId);
    q->ParamByName("tag_value")->SetAsString(tagValue.asString());
    const KyVariant id = TDmCoreDb::firstValueGet(q);
    return id.isEmpty() ? -1 : id.asInt64();
}

int64_t TDmCoreSessions::sessionIdByTagFind(const KyString& ts, bool dedicated,
                                            const KyString& tagName, const KyVariant& tagValue) {
    const int64_t tagId = tags_.tagIdByNameGet(tagName);
    // An unknown tag name gives -1 without running the query.
    if (tagId == -1) return -1;
    TFDQuery* q = db_.lookupQuery("qrySessionIdByTagFind", kTaggedSessionSql);
    // Passes through tsTextToDateTime: empty text searches for the current moment, unmatched text
    // for the zero date-time.
    q->ParamByName("ts")->SetAsDateTime(tsTextToDateTime(ts));
    q->ParamByName("dedicated")->SetAsBoolean(dedicated);
    q->ParamByName("tag_id")->SetAsLargeInt(tagId);
    q->ParamByName("tag_value")->SetAsString(tagValue.asString());
    const KyVariant id = TDmCoreDb::firstValueGet(q);
    return id.isEmpty() ? -1 : id.asInt64();
}

KyString TDmCoreSessions::sessionStringByIdGet(int64_t id) {
    sessionExistsCheck(id);
    TFDQuery* q =
        db_.lookupQuery("qrySessionStringById",
                        "SELECT (datetime([s].[ts]) || ': ' || [s].[name]) AS [sessionString] "
                        "FROM [sessions] AS [s] WHERE [s].[id]=:sid");
    q->ParamByName("sid")->SetAsLargeInt(id);
    return TDmCoreDb::firstValueGet(q).asString();
}

KyString TDmCoreSessions::sessionNameByIdGet(int64_t id) {
    sessionExistsCheck(id);
    TFDQuery* q =
        db_.lookupQuery("qrySessionNameById", "SELECT [name] FROM [sessions] WHERE [id]=:sid");
    q->ParamByName("sid")->SetAsLargeInt(id);
    return TDmCoreDb::firstValueGet(q).asString();
}

void TDmCoreSessions::sessionEvtPost(KyWorkspaceEvent::Id evt, int64_t id, bool dedicated) {
    // Posts at once; callers inside a transaction go through sessionEvtPostAfterCommit instead.
    KyEventDispatcher::eventPost(Workspace::category, evt,
                                 Workspace::sessionPayload(id, dedicated));
}

void TDmCoreSessions::sessionEvtPostAfterCommit(KyWorkspaceEvent::Id evt, int64_t id,
                                                bool dedicated) {
    // Inside a caller's transaction the change may still be rolled back.
    core_.afterCommitActionAdd([evt, id, dedicated] { sessionEvtPost(evt, id, dedicated); });
}

KyString TDmCoreSessions::secondsSpanFmt(unsigned long seconds) {
    // The unit chosen by the span: 3725 seconds is at least 3600 and under 86400, so it becomes "1
    // hours, 2 minutes, 5 seconds".
    const char* fmt = seconds < 60       ? "%S seconds"
                      : seconds < 3600   ? "%M minutes, %S seconds"
                      : seconds < 86400  ? "%H hours, %M minutes, %S seconds"
                      : seconds < 604800 ? "%D days, %H hours, %M minutes, %S seconds"
                                         : "%E weeks, %D days, %H hours, %M minutes, %S seconds";
    // The format is translated before the span fills in its fields.
    return KyTimeSpan((long long)seconds).format(KyStringI18n::translate(fmt));
}

void TDmCoreSessions::reportRequest(const KyString& dtable, int64_t sessionId,
                                    const KyString& applianceId) {
    // Hands the data table, session and appliance to the persistent data browser as a report
    // request.
    KyEventDispatcher::eventPost(
        PersistentDataBrowser::category, PersistentDataBrowser::persistentDataBrowserReportRequest,
        PersistentDataBrowser::reportRequestPayload(dtable, sessionId, applianceId));
}

// ---- saving readings ------------------------------------------------------------

KyVariant TDmCoreSessions::scriptCall(const KyString& function, const KyVariantArray& args) {
    // A reference of our own for the length of the call.
    const KyIntfPtr<KyScriptIntf> script = core_.ws().script();
    // Saving needs the core script; without it every save throws here.
    if (!script) throw KyException("The core script is not loaded");
    return script->functionCall(function, args);
}

int64_t TDmCoreSessions::dataObjectSave(int64_t sessionId,
                                        const KyIntfPtr<KyReflectedClassIntf>& obj, TDataSet* tags,
                                        const KyString& dtable) {
    // A null object or session -1 returns -1 quietly; any other missing session id throws just
    // below.
    if (!obj || sessionId == -1) return -1;
    sessionExistsCheck(sessionId);
    // An empty table name lets the core script guess it from the object; tableSaveGet then rejects
    // a name that is no data table.
    const TableSave& t = tableSaveGet(
        dtable.isEmpty() ? scriptCall("tvdbDtableGuessFromDataObject", {KyVariant(obj)}).asString()
                         : dtable);
    // INSERT OR IGNORE, so saving again into the same session and table adds no second link.
    dtableRegister(t, sessionId);
    return objectInsert(t, sessionId, obj, tags);
}

int64_t TDmCoreSessions::objectSave(int64_t sessionId, const KyString& dtable,
                                    const KyIntfPtr<KyReflectedClassIntf>& obj, TDataSet* tags) {
    // Unlike dataObjectSave, this neither checks that the session exists nor links the table to
    // it.
    return objectInsert(tableSaveGet(dtable), sessionId, obj, tags);
}

void TDmCoreSessions::dtableRegisterForSession(const KyString& dtable, int64_t sessionId) {
    dtableRegister(tableSaveGet(dtable), sessionId);
}

void TDmCoreSessions::existingNodePreDelete(const KyString& dtable, int64_t sessionId,
                                            const KyDateTime& ts, TDataSet* tags) {
    // The time stamp is turned into the same stored text that objectInsert binds, so the DELETE
    // compares like with like.
    nodePreDelete(tableSaveGet(dtable), sessionId, ts.textGet(), tags);
}

const TDmCoreSessions::TableSave& TDmCoreSessions::tableSaveGet(const KyString& dtable) {
    const uint64_t epoch = core_.conn_->epochGet();
    auto it = std::find_if(tableSaves_.begin(), tableSaves_.end(),
                           [&](const TableSave& t) { return t.dtable == dtable; });
    // Reused only while the connection's epoch is unchanged; after a change the same entry is
    // refreshed in place, so references already handed out see the new statements.
    if (it != tableSaves_.end() && it->epoch == epoch) return *it;
    // Checked before the name is pasted into the DELETE text below.
    db_.tableNameCheck(dtable);
    // emplace_back on a deque leaves references to earlier entries valid.
    TableSave& t = it != tableSaves_.end() ? *it : tableSaves_.emplace_back();
    t.dtable = dtable;
    t.dtableId = db_.dtableIdByNameGet(dtable);
    t.tagTable = "tags2" + dtable;
    // The same shared query for every table; only the bound values differ.
    t.link = db_.lookupQuery("qryDtableRegister",
                             "INSERT OR IGNORE INTO [dtables2session] ([session_id], [dtable_id]) "
                             "VALUES (:session_id, :dtable_id)");
    // Driven by the (session_id, ts) index: the appliance's tag rows, which
    // grow with every reading, are only looked up per candidate row.
    t.preDelete = db_.lookupQuery(
        "qryNodePreDelete2" + dtable,
        KyString::format(
            "DELETE FROM [%1$s] WHERE [session_id]=:sid AND [ts]=:ts AND EXISTS (SELECT 1 FROM "
            "[tags2%1$s] AS [tt] WHERE [tt].[owner_id]=[%1$s].[id] AND [tt].[tag_id]=:tid AND "
            "[tt].[tag_value]=:tval)",
            dtable));
    // One query per table, so that its statement stays prepared from save to save.
    t.insert = db_.queryGet("qryDataInsert2" + dtable);
    t.epoch = epoch;
    return t;
}

void TDmCoreSessions::dtableRegister(const TableSave& t, int64_t sessionId) {
    // Positional: :session_id then :dtable_id, as in the statement.
    t.link->Params()[0]->SetAsLargeInt(sessionId);
    t.link->Params()[1]->SetAsLargeInt(t.dtableId);
    t.link->ExecSQL();
}

int64_t TDmCoreSessions::objectInsert(const TableSave& t, int64_t sessionId,
                                      const KyIntfPtr<KyReflectedClassIntf>& obj, TDataSet* tags) {
    static const KyString tsProperty = QStringLiteral("ts");
    // An object without a "ts" property is treated like one with an invalid time stamp.
    const std::optional<KyVariant> tsValue = obj->propertyFind(tsProperty);
    const KyDateTime ts = tsValue ? tsValue->asDateTime() : KyDateTime();
    if (!ts.isValid()) {
        KyLog::warning(
            "A data object of class '%s' without a valid time stamp "
            "was not saved",
            obj->typeNameGet());
        // Nothing is written for such an object, not even the pre-delete.
        return -1;
    }
    // The stored text, made once for both statements.
    const KyString tsText = ts.textGet();
    // Runs before the insert, so the new reading takes the place of an earlier one for the same
    // appliance, session and time stamp.
    nodePreDelete(t, sessionId, tsText, tags);

    // [statement, values]: "?" for the session id, the time stamp, then each value.
    static const KyString construct = QStringLiteral("tvdbDataSaveQryConstruct");
    const KyVariant insert = scriptCall(construct, {KyVariant(t.dtable), KyVariant(obj)});
    const std::vector<KyVariant>& parts = insert.items();
    const std::vector<KyVariant> noValues;
    // A missing values part counts as no values, so the statement must then have exactly two
    // placeholders.
    const std::vector<KyVariant>& values = parts.size() > 1 ? parts[1].items() : noValues;
    TFDQuery* q = t.insert;
    q->SetSQL(parts.empty() ? KyString() : parts[0].asString());
    // Example: three values from the script need a statement with five placeholders; any other
    // count throws before binding.
    if (q->Params().Count() != int(values.size()) + 2)
        throw KyException("The insert into '%s' takes %s values", t.dtable,
                          KyString::number(q->Params().Count()));
    q->Params()[0]->SetAsLargeInt(sessionId);
    // Bound as the stored text so that rows compare equal with the pre-delete's :ts.
    q->Params()[1]->SetAsString(tsText);
    for (size_t i = 0; i < values.size(); ++i) q->Params()[int(i) + 2]->SetValue(values[i]);
    q->ExecSQL();

    // Taken right after the insert and before tagsAppend, whose own inserts would change it.
    const int64_t id = core_.conn_->lastInsertIdGet();
    // The tags are stored in "tags2" + dtable, owned by the new row's id.
    if (tags) tags_.tagsAppend(id, t.tagTable, tags);
    return id;
}

void TDmCoreSessions::nodePreDelete(const TableSave& t, int64_t sessionId, const KyString& ts,
                                    TDataSet* tags) {
    if (!tags) return;
    static const KyString applianceTag = QString::fromLatin1(kApplianceTag);
    KyString appliance;
    // Returns the tag's id and writes its value through appliance; -1 when the set has no
    // appliance tag.
    const int64_t applianceId = TDmCoreTags::localTagFind(tags, applianceTag, appliance);
    // Without an appliance value nothing is deleted, so such readings only ever add rows.
    if (applianceId == -1 || appliance.isEmpty()) return;
    // :sid, :ts, :tid, :tval in that order.
    TFDQuery* q = t.preDelete;
    // Positional binding follows the statement's order :sid, :ts, :tid, :tval.
    q->Params()[0]->SetAsLargeInt(sessionId);
    q->Params()[1]->SetAsString(ts);
    q->Params()[2]->SetAsLargeInt(applianceId);
    q->Params()[3]->SetAsString(appliance);
    q->ExecSQL();
}
