#include "core/data/TDmPersistentDataSessions.h"

#include <QSet>
#include <algorithm>

#include "core/app/TDmCore.h"
#include "core/data/KyDbFilterSql.h"
#include "core/data/KyDbFilterSqlNames.h"
#include "core/events/TrovikEvents.h"
#include "db/KyDsControlsLocker.h"
#include "db/TFDMemTable.h"
#include "db/TFDQuery.h"
#include "kycore/KyEventDispatcher.h"
#include "kycore/KyStringI18n.h"

namespace {

constexpr const char* kSessionsHead =
    "SELECT [s].[id], [s].[ts], [s].[dedicated], [s].[name] AS [name], [s].[description] AS "
    "[description], (datetime([s].[ts]) || ': ' || [s].[name]) AS [sessionString] FROM "
    "[sessions] AS [s] ";

constexpr const char* kDtablesSql =
    "SELECT * FROM [dtables] LEFT JOIN [dtables2session] AS [dts] ON "
    "[dts].[dtable_id]=[dtables].[id] WHERE [dts].[session_id]=:sid";

// Session conditions name the listed session [s] and its own columns.
const KyDbFilterSqlNames& sessionFilterNamesGet() {
    static const KyDbFilterSqlNames names =
        KyDbFilterSqlNames().aliasAdd("s", {"id", "ts", "name", "description", "dedicated"});
    return names;
}

// Tag conditions name one alias per tag row, any name of letters and digits
// but the session's own.
const KyDbFilterSqlNames& tagFilterNamesGet() {
    static const KyDbFilterSqlNames names =
        KyDbFilterSqlNames().aliasAnyAdd({"s"}, {"tag_id", "tag_value"});
    return names;
}

// A table name from dtables as an identifier.
KyString tableId(const KyString& name) {
    return "[" + KyString(QString(name.qt()).replace(u']', QStringLiteral("]]"))) + "]";
}

}  // namespace

TDmPersistentDataSessions::TDmPersistentDataSessions(TComponent* owner) : TDataModule(owner) {
    componentsCreate();
}

TDmPersistentDataSessions::~TDmPersistentDataSessions() {
    tblDtables_->Close();
    qrySessions_->Close();
    qryTags2Session_->Close();
}

void TDmPersistentDataSessions::componentsCreate() {
    auto query = [this](const char* name) {
        auto* q = new TFDQuery(DmCore ? DmCore->conn_ : nullptr, this);
        q->nameSet(name);
        return q;
    };
    qrySessions_ = query("qrySessions_");
    qryTags2Session_ = query("qryTags2Session_");
    qryTags2Session_->SetSQL(TDmCore::tags2tableQueryString("sessions"));

    tblDtables_ = new KyDtablesTable(this);
    tblDtables_id = tblDtables_->id;
    tblDtables_name = tblDtables_->name;
    tblDtables_description = tblDtables_->description;
    tblDtables_descriptionI18n = tblDtables_->descriptionI18n;
}

// ---- the session list ------------------------------------------------------------------

KyString TDmPersistentDataSessions::tagFilterSqlGet(KyDbFilterSql& params,
                                                    const KyDbFilterBuilder& filter) {
    // Each alias stands for one tag row of the listed session, as a left join
    // per alias would: a session without tag rows is tested once with every
    // alias null. One EXISTS lists each session once however many rows match.
    KyDbFilterSql::Condition c = params.conditionAdd(filter, tagFilterNamesGet());
    std::sort(c.aliases.begin(), c.aliases.end());
    KyString joins;
    QSet<QString> joined;  // SQL names ignore letter case: "a" and "A" are one alias
    for (const KyString& alias : c.aliases) {
        if (joined.contains(alias.qt().toLower())) continue;
        joined.insert(alias.qt().toLower());
        joins +=
            " LEFT JOIN [tags2sessions] AS [" + alias + "] ON [" + alias + "].[owner_id]=[s].[id]";
    }
    return "EXISTS (SELECT 1 FROM (SELECT 1) AS [_row]" + joins + " WHERE (" + c.sql + "))";
}

KyString TDmPersistentDataSessions::sessionsSqlGet(KyDbFilterSql& params) const {
    KyString condition;
    if (filterActive_ && !sessionFilter_.isEmpty())
        condition = "(" + params.conditionAdd(sessionFilter_, sessionFilterNamesGet()).sql + ")";
    if (filterActive_ && !tagFilter_.isEmpty()) {
        if (!condition.isEmpty()) condition += " AND ";
        condition += "(" + tagFilterSqlGet(params, tagFilter_) + ")";
    }
    KyString text = kSessionsHead;
    if (!condition.isEmpty()) text += "WHERE " + condition + " ";
    // Sessions of one time stamp keep one order.
    return text + "ORDER BY [s].[ts] DESC, [s].[id] DESC";
}

void TDmPersistentDataSessions::sessionsQryUpdate() {
    {
        KyDsControlsLocker locker(qrySessions_);
        qrySessions_->Close();
        KyDbFilterSql params;
        qrySessions_->SetSQL(sessionsSqlGet(params));
        const KyVariantArray& values = params.paramValuesGet();
        for (size_t i = 0; i < values.size(); ++i)
            qrySessions_->ParamByName(KyDbFilterSql::paramNameGet(i).qt().mid(1))
                ->SetValue(values[i]);
        qrySessions_->Open();
    }
    internalLocateSid(sessionId_);
}

void TDmPersistentDataSessions::internalLocateSid(int64_t id) {
    const bool found = id != -1 && qrySessions_->Locate("id", KyVariant((long long)id));
    sessionId_ = found ? id : -1;
}

// ---- the selected session's tags and data tables ---------------------------------------

void TDmPersistentDataSessions::tagsQueryUpdate() {
    qryTags2Session_->Close();
    qryTags2Session_->Params()[0]->SetAsLargeInt(sessionId_);
    qryTags2Session_->Open();
}

bool TDmPersistentDataSessions::dtableHoldsSession(const KyString& dtable) {
    // One record is enough: the first found ends the search on the session index.
    TFDQuery* q = TDmCore::createOrFindExistingQuery(this, "qryDtableDataCount");
    q->Close();
    q->SetSQL("SELECT EXISTS (SELECT 1 FROM " + tableId(dtable) +
              " AS [d] WHERE [d].[session_id]=:sid) AS [cnt]");
    q->ParamByName("sid")->SetAsLargeInt(sessionId_);
    q->Open();
    const bool holds = q->FieldByName("cnt")->AsLargeInt() != 0;
    q->Close();
    return holds;
}

void TDmPersistentDataSessions::dtablesUpdate() {
    tblDtables_->Close();
    tblDtables_->Open();
    TFDQuery* q = TDmCore::createOrFindExistingQuery(this, "qryDtables");
    q->Close();
    if (q->SQL().isEmpty()) q->SetSQL(kDtablesSql);
    q->Params()[0]->SetAsLargeInt(sessionId_);
    q->Open();
    KyDsControlsLocker locker(tblDtables_);
    for (q->First(); !q->Eof(); q->Next()) {
        const KyString name = q->FieldByName("name")->AsString();
        if (dtableHoldsSession(name))
            tblDtables_->rowAppend(q->FieldByName("id")->AsLargeInt(), name,
                                   q->FieldByName("description")->AsString());
    }
}

// ---- selection and filters -------------------------------------------------------------

void TDmPersistentDataSessions::listsUpdate() {
    sessionsQryUpdate();
    tagsQueryUpdate();
    dtablesUpdate();
}

void TDmPersistentDataSessions::refresh() {
    listsUpdate();
}

void TDmPersistentDataSessions::sessionIdSet(int64_t id, bool force) {
    if (id == sessionId_ && !force) return;
    if (qrySessions_->Active()) {
        internalLocateSid(id);
    } else {
        // Opened on the requested id, not on the one stored before.
        sessionId_ = id;
        sessionsQryUpdate();
    }
    tagsQueryUpdate();
    dtablesUpdate();
    using TrovikEvents::PersistentSessionBrowser;
    KyEventDispatcher::eventPost(PersistentSessionBrowser::category,
                                 PersistentSessionBrowser::persistentSessionBrowserSessionSelected,
                                 PersistentSessionBrowser::sessionSelectedPayload(sessionId_));
}

void TDmPersistentDataSessions::filterActiveSet(bool active) {
    if (active == filterActive_) return;
    filterActive_ = active;
    listsUpdate();
}

void TDmPersistentDataSessions::filterReset(const KyDbFilterBuilder& sessionFilter,
                                            const KyDbFilterBuilder& tagFilter) {
    // Rendered once before they are taken: a filter that could not become SQL
    // is refused here, not at the next query.
    KyDbFilterSql check;
    check.conditionAdd(sessionFilter, sessionFilterNamesGet());
    tagFilterSqlGet(check, tagFilter);
    // Criteria texts compare exactly: a change of letter case is a change.
    if (sessionFilter.asString() == sessionFilter_.asString() &&
        tagFilter.asString() == tagFilter_.asString())
        return;
    sessionFilter_ = sessionFilter;
    tagFilter_ = tagFilter;
    listsUpdate();
}
