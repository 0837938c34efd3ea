// TDmPersistentData: the two filters, record deletion and the report request.
#include <algorithm>

#include "core/app/TDmCore.h"
#include "core/data/KyDbFilterSql.h"
#include "core/data/TDmPersistentData.h"
#include "db/TFDConnection.h"
#include "db/TFDQuery.h"
#include "kycore/KyException.h"
#include "kycore/KyLog.h"
#include "kycore/KyProgressMonitorTask.h"
#include "kycore/KyStringI18n.h"

namespace {

// Tag conditions name an alias of their own per tag row (t1, t2, ...) and the
// tag columns only.
const KyDbFilterSqlNames& tagFilterNamesGet() {
    static const KyDbFilterSqlNames names =
        KyDbFilterSqlNames().aliasPrefixAdd("t", {"tag_id", "tag_value"});
    return names;
}

}  // namespace

// ---- the filters in the record query ------------------------------------------------

bool TDmPersistentData::dataFilterCounts() const {
    return !dataFilter_.isEmpty() && dataFilterType_ == dataType_ && dataTypeSelected();
}

bool TDmPersistentData::filtersInEffect() const {
    return filtersActive_ && (dataFilterCounts() || !tagFilter_.isEmpty());
}

KyDbFilterSqlNames TDmPersistentData::dataFilterNamesGet() const {
    KyStringArray columns;
    if (qryDataColumns_->Active())
        for (int i = 0; i < qryDataColumns_->FieldCount(); ++i)
            columns.push_back(qryDataColumns_->Fields(i)->FieldName());
    return KyDbFilterSqlNames().aliasAdd("d", columns);
}

KyString TDmPersistentData::tagFilterSqlGet(KyDbFilterSql& sql, const KyDbFilterBuilder& filter,
                                            const KyString& dtable) {
    // Each alias stands for one tag row of the record, as a join per alias
    // would; one EXISTS keeps each record once however many rows match. Inner
    // joins select the same rows as outer ones here: every listed record has
    // its appliance tag row.
    KyDbFilterSql::Condition c = sql.conditionAdd(filter, tagFilterNamesGet());
    std::sort(c.aliases.begin(), c.aliases.end());
    KyString from, links;
    for (const KyString& alias : c.aliases) {
        from += (from.isEmpty() ? " FROM [tags2" : ", [tags2") + dtable + "] AS [" + alias + "]";
        links += "[" + alias + "].[owner_id]=[d].[id] AND ";
    }
    return "EXISTS (SELECT 1" + from + " WHERE " + links + "(" + c.sql + "))";
}

KyString TDmPersistentData::filtersSqlGet(KyDbFilterSql& sql, const KyDbFilterBuilder& dataFilter,
                                          const KyDbFilterBuilder& tagFilter, bool withData) const {
    KyString text;
    if (withData) text += " AND (" + sql.conditionAdd(dataFilter, dataFilterNamesGet()).sql + ")";
    if (!tagFilter.isEmpty()) text += " AND (" + tagFilterSqlGet(sql, tagFilter, dataType_) + ")";
    return text;
}

KyString TDmPersistentData::dataFilterTextGet() const {
    return dataFilterCounts() ? dataFilter_.asString() : KyString();
}

void TDmPersistentData::filtersActiveSet(bool active) {
    if (active == filtersActive_) return;
    filtersActive_ = active;
    dataQueryUpdate();
}

void TDmPersistentData::filterDataReset(const KyDbFilterBuilder& dataFilter,
                                        const KyDbFilterBuilder& tagFilter) {
    // Rendered once before they are taken: a filter that could not become SQL
    // is refused here, not at the next query.
    KyDbFilterSql check;
    filtersSqlGet(check, dataFilter, tagFilter, true);

    const KyString dataBefore = dataFilterTextGet();
    const KyString tagBefore = tagFilter_.asString();
    dataFilter_ = dataFilter;
    tagFilter_ = tagFilter;
    dataFilterType_ = dataType_;
    // Criteria texts compare exactly: a change of letter case is a change.
    if (filtersActive_ && (dataFilterTextGet() != dataBefore || tagFilter_.asString() != tagBefore))
        dataQueryUpdate();
}

void TDmPersistentData::filtersReset() {
    tagFilter_.reset();
    dataFilter_.reset();
    if (filtersActive_) dataQueryUpdate();
}

// ---- deleting ------------------------------------------------------------------------

void TDmPersistentData::deleteAtomic(const std::function<void()>& write) {
    TFDConnection* conn = DmCore->conn_;
    conn->StartTransaction();
    try {
        write();
        conn->Commit();
    } catch (...) {
        conn->Rollback();
        // The lists show the unchanged rows; the failure itself goes on.
        try {
            refresh();
        } catch (...) {
            KyLog::error("Data browser: refresh after a failed deletion: %s",
                         KyException::currentMessageGet());
        }
        throw;
    }
    refresh();
}

void TDmPersistentData::deleteBatchesRun(TFDQuery* q, const KyVariantArray& ids,
                                         KyProgressMonitorTaskIntf& task) {
    const int total = int(ids.size());
    TFDParam* id = q->ParamByName("id");
    for (int offset = 0; offset < total;) {
        const int batch = std::min(deleteBatchSize, total - offset);
        q->Params().SetArraySize(batch);
        for (int i = 0; i < batch; ++i) id->SetAsLargeInts(i, ids[size_t(offset + i)].asInt64());
        q->Execute(batch, 0);
        offset += batch;
        task.positionSet(offset);
    }
}

void TDmPersistentData::dataDelete(const KyString& dtable, const KyVariant& ids) {
    const KyVariantArray list = ids.isCollection() ? ids.items()
                                : ids.isEmpty()    ? KyVariantArray()
                                                   : KyVariantArray{ids};
    if (list.empty()) return;
    // The name becomes part of the statement: only data tables may.
    if (DmCore->dtableIdByNameGet(dtable) == -1)
        throw KyException("Unknown data table '%s'", dtable);
    TFDQuery* q = workQuery("dataDelete");
    q->Close();
    q->SetSQL(KyString::format("DELETE FROM [%s] WHERE [id]=:id", dtable));
    KyIntfPtr<KyProgressMonitorTaskIntf> task = KyProgressMonitorTask::create(
        deleteTaskId, KyStringI18n::translate("Deleting data records..."), int64_t(list.size()), 0);
    DmCore->ws().monitor()->taskAttach(task);
    try {
        deleteAtomic([&] { deleteBatchesRun(q, list, *task); });
    } catch (...) {
        task->done();
        throw;
    }
    task->done();
}

void TDmPersistentData::dataDeleteForAppliance(const KyString& applianceId, int64_t sessionId) {
    const KyStringArray dtables = dtableNamesGet();
    const int64_t tagId = applianceTagIdGet();
    TFDQuery* q = workQuery("dataDelete");
    deleteAtomic([&] {
        for (const KyString& dtable : dtables) {
            q->Close();
            KyString sql = KyString::format(
                "DELETE FROM [%1$s] WHERE [id] IN (SELECT [d].[id] FROM [%1$s] AS [d] JOIN "
                "[tags2%1$s] AS [t] ON [d].[id]=[t].[owner_id] WHERE [t].[tag_id]=:tid AND "
                "[t].[tag_value]=:aid",
                dtable);
            if (sessionId != -1) sql += " AND [d].[session_id]=:sid";
            q->SetSQL(sql + ")");
            q->Params().SetArraySize(1);
            q->ParamByName("tid")->SetAsLargeInt(tagId);
            q->ParamByName("aid")->SetAsString(applianceId);
            if (sessionId != -1) q->ParamByName("sid")->SetAsLargeInt(sessionId);
            q->ExecSQL();
        }
    });
}

void TDmPersistentData::dataDeleteSession(int64_t sessionId) {
    DmCore->sessionDelete(sessionId);
    refresh();
}

void TDmPersistentData::report() {
    if (!dataTypeSelected())
        throw KyException("Data type must be selected for generating data report");
    TDmCore::reportRequest(dataType_, sessionId_, applianceId_);
}
