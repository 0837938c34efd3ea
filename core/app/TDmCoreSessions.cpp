// Sessions: creation, update, deletion, the look-ups, the recent session and
// the announcements on "workspace".
#include "core/app/TDmCore.h"
#include "core/events/TrovikEvents.h"
#include "db/TFDConnection.h"
#include "db/TFDQuery.h"
#include "kycore/KyEventDispatcher.h"
#include "kycore/KyException.h"
#include "kycore/KyLog.h"
#include "kycore/KyRegEx.h"
#include "kycore/KyStringI18n.h"

namespace {
using namespace TrovikEvents;

constexpr const char* kSessions = "sessions";
constexpr const char* kSessionTags = "tags2sessions";

// The newest session of each kind is the row itself, ordered: two sessions
// stamped in the same second are told apart by their ids.
constexpr const char* kRecentSessionSql =
    "SELECT [id] FROM [sessions] WHERE [dedicated]<>1 ORDER BY [ts] DESC, [id] DESC LIMIT 1";
constexpr const char* kDedicatedSessionSql =
    "SELECT [s].[id] FROM [sessions] AS [s] "
    "JOIN [tags2sessions] AS [tt] ON [tt].[owner_id]=[s].[id] "
    "WHERE [s].[dedicated]=1 AND [tt].[tag_id]=:tag_id AND [tt].[tag_value]=:tag_value "
    "ORDER BY [s].[ts] DESC, [s].[id] DESC LIMIT 1";

KyString idText(int64_t id) {
    return KyString::number((long long)id);
}
}  // namespace

KyDateTime TDmCore::tsTextToDateTime(const KyString& ts) {
    if (ts.isEmpty()) return KyDateTime::now();
    static const KyRegEx re(
        "^\\s*([0-9]{4})-([0-9]{2})-([0-9]{2})\\s+([0-9]{2}):([0-9]{2})(?::([0-9]{2}))?"
        "(?:\\.([0-9]{3}))?");
    const KyRegEx::Match m = re.match(ts);
    if (!m.matched) return KyDateTime::fromTDateTime(0);
    auto num = [&](size_t g) { return m.group(g).isEmpty() ? 0 : m.group(g).qt().toInt(); };
    const KyDateTime dt(num(1), num(2), num(3), num(4), num(5), num(6), num(7));
    if (!dt.isValid()) throw KyException("'%s' is not a valid date and time", ts);
    return dt;
}

int64_t TDmCore::sessionCreate(const KyString& name, const KyString& description, TDataSet* tags,
                               bool dedicated, const KyString& ts) {
    int64_t id = -1;
    try {
        const KyDateTime when = tsTextToDateTime(ts);
        writeAtomic([&] {
            TFDQuery* q = miscExecQuery(
                "INSERT INTO [sessions] ([ts], [dedicated], [name], [description]) "
                "VALUES (:ts, :dedicated, :name, :description)");
            q->ParamByName("ts")->SetAsDateTime(when);
            q->ParamByName("dedicated")->SetAsBoolean(dedicated);
            q->ParamByName("name")->SetAsString(name);
            q->ParamByName("description")->SetAsString(description);
            q->ExecSQL();
            id = recentAutoIdGet(kSessions);
            tagsAppend(id, kSessionTags, tags);
        });
    } catch (...) {
        // The row and its tags are rolled back by now; the cache follows the database.
        if (!dedicated) {
            recentSessionId_ = -1;
            recentSessionIdGet(false);
        }
        throw;
    }
    if (!dedicated) {
        // The new session is the recent one even when an older time stamp was given.
        recentSessionId_ = id;
        recentSessionEpoch_ = conn_->epochGet();
    }
    sessionEvtPost(KyWorkspaceEvent::workspaceSessionCreated, id, dedicated);
    return id;
}

int64_t TDmCore::sessionCreateOrUpdate(const KyString& name, const KyString& description,
                                       TDataSet* tags, bool dedicated, const KyString& ts) {
    const KyDateTime when = tsTextToDateTime(ts);
    TFDQuery* q = lookupQuery("qrySessionIdLookup",
                              "SELECT [id] FROM [sessions] "
                              "WHERE [ts]=:ts AND [dedicated]=:dedicated AND [name]=:name");
    q->ParamByName("ts")->SetAsDateTime(when);
    q->ParamByName("dedicated")->SetAsBoolean(dedicated);
    q->ParamByName("name")->SetAsString(name);
    const KyVariant found = firstValueGet(q);
    // The time stamp as parsed, so that "now" is not read a second time.
    if (found.isEmpty()) return sessionCreate(name, description, tags, dedicated, when.textGet());
    sessionUpdate(found.asInt64(), name, description, tags, dedicated);
    return found.asInt64();
}

void TDmCore::sessionUpdate(int64_t id, const KyString& name, const KyString& description,
                            TDataSet* tags, bool dedicated) {
    sessionExistsCheck(id);
    writeAtomic([&] {
        TFDQuery* q = miscExecQuery(
            "UPDATE [sessions] SET [name]=:name, [description]=:descr WHERE [id]=:sid");
        q->ParamByName("name")->SetAsString(name);
        q->ParamByName("descr")->SetAsString(description);
        q->ParamByName("sid")->SetAsLargeInt(id);
        q->ExecSQL();
        tagsReplace(id, kSessionTags, tags);
    });
    sessionEvtPost(KyWorkspaceEvent::workspaceSessionUpdated, id, dedicated);
}

void TDmCore::sessionDelete(int64_t id) {
    sessionExistsCheck(id);
    if (id == recentSessionIdGet(false))
        throw KyException("Could not delete currently active session");
    TFDQuery* q = miscExecQuery("SELECT [dedicated] FROM [sessions] WHERE [id]=:sid");
    q->ParamByName("sid")->SetAsLargeInt(id);
    const bool dedicated = firstValueGet(q).asBool();
    // One statement: the schema's trigger takes the session's records, tags
    // and data-table links along, all or nothing.
    q = miscExecQuery("DELETE FROM [sessions] WHERE [id]=:sid");
    q->ParamByName("sid")->SetAsLargeInt(id);
    q->ExecSQL();
    sessionEvtPost(KyWorkspaceEvent::workspaceSessionDeleted, id, dedicated);
}

void TDmCore::sessionExistsCheck(int64_t id) {
    TFDQuery* q = qryExistingSessionCheck_;
    if (q->SQL().isEmpty()) q->SetSQL("SELECT 1 FROM [sessions] AS [s] WHERE [s].[id]=:sid");
    q->ParamByName("sid")->SetAsLargeInt(id);
    if (firstValueGet(q).isEmpty())
        throw KyException("Could not find session with id=%s", idText(id));
}

int64_t TDmCore::recentSessionIdGet(bool refresh) {
    if (!conn_->Connected()) return -1;
    // A rollback (ours or a caller's) may have taken the cached session away.
    if (recentSessionId_ != -1 && !refresh && recentSessionEpoch_ == conn_->epochGet())
        return recentSessionId_;
    TFDQuery* q = qryRecentSessionIdGet_;
    if (q->SQL().isEmpty()) q->SetSQL(kRecentSessionSql);
    const KyVariant id = firstValueGet(q);
    recentSessionId_ = id.isEmpty() ? -1 : id.asInt64();
    recentSessionEpoch_ = conn_->epochGet();
    return recentSessionId_;
}

void TDmCore::recentSessionIdReset() {
    recentSessionId_ = -1;
    recentSessionIdGet(false);
}

int64_t TDmCore::recentDedicatedSessionIdGet(const KyString& tagName, const KyVariant& tagValue) {
    const int64_t tagId = tagIdByNameGet(tagName);
    TFDQuery* q = lookupQuery("qryDedicatedSessionIdGet", kDedicatedSessionSql);
    q->ParamByName("tag_id")->SetAsLargeInt(tagId);
    q->ParamByName("tag_value")->SetAsString(tagValue.asString());
    const KyVariant id = firstValueGet(q);
    return id.isEmpty() ? -1 : id.asInt64();
}

KyString TDmCore::sessionStringByIdGet(int64_t id) {
    sessionExistsCheck(id);
    TFDQuery* q =
        lookupQuery("qrySessionStringById",
                    "SELECT (datetime([s].[ts]) || ': ' || [s].[name]) AS [sessionString] "
                    "FROM [sessions] AS [s] WHERE [s].[id]=:sid");
    q->ParamByName("sid")->SetAsLargeInt(id);
    return firstValueGet(q).asString();
}

KyString TDmCore::sessionNameByIdGet(int64_t id) {
    sessionExistsCheck(id);
    TFDQuery* q =
        lookupQuery("qrySessionNameById", "SELECT [name] FROM [sessions] WHERE [id]=:sid");
    q->ParamByName("sid")->SetAsLargeInt(id);
    return firstValueGet(q).asString();
}

void TDmCore::sessionEvtPost(KyWorkspaceEvent::Id evt, int64_t id, bool dedicated) {
    KyEventDispatcher::eventPost(Workspace::category, evt,
                                 Workspace::sessionPayload(id, dedicated));
}

KyString TDmCore::secondsSpanFmt(unsigned long seconds) {
    const char* fmt = seconds < 60       ? "%S seconds"
                      : seconds < 3600   ? "%M minutes, %S seconds"
                      : seconds < 86400  ? "%H hours, %M minutes, %S seconds"
                      : seconds < 604800 ? "%D days, %H hours, %M minutes, %S seconds"
                                         : "%E weeks, %D days, %H hours, %M minutes, %S seconds";
    return KyTimeSpan((long long)seconds).format(KyStringI18n::translate(fmt));
}

void TDmCore::reportRequest(const KyString& dtable, int64_t sessionId,
                            const KyString& applianceId) {
    KyEventDispatcher::eventPost(
        PersistentDataBrowser::category, PersistentDataBrowser::persistentDataBrowserReportRequest,
        PersistentDataBrowser::reportRequestPayload(dtable, sessionId, applianceId));
}

// ---- statement helpers ----------------------------------------------------------

TFDQuery* TDmCore::lookupQuery(const KyString& name, const KyString& sql) {
    TFDQuery* q = createOrFindExistingQuery(this, name);
    if (q->SQL().isEmpty()) q->SetSQL(sql);
    return q;
}

KyVariant TDmCore::firstValueGet(TFDQuery* q) {
    q->Close();
    q->Open();
    const KyVariant v = q->IsEmpty() ? KyVariant() : q->Fields(0)->Value();
    q->Close();
    return v;
}

TFDQuery* TDmCore::miscExecQuery(const KyString& sql) {
    TFDQuery* q = createOrFindExistingQuery(this, "qryMiscExec");
    q->Close();
    q->SetSQL(sql);
    return q;
}

void TDmCore::writeAtomic(const std::function<void()>& write) {
    const int depth = conn_->transactionDepthGet();
    conn_->StartTransaction();
    try {
        write();
        conn_->Commit();
    } catch (...) {
        try {
            if (conn_->transactionDepthGet() > depth) conn_->Rollback();
        } catch (...) {
            KyLog::error(KyString::format("Could not roll back a failed write: %s",
                                          KyException::currentMessageGet()));
        }
        throw;
    }
}
