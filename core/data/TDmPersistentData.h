#pragma once
// The model behind the data browser: the lists it shows (sessions, appliances,
// data types, the records of one data type, the tags of the selected session and
// record, the column descriptions of the data type), the selection, the two
// filters (record columns and record tags), record deletion and the report
// request. The lists follow each other whenever one selection changes.
//
// Every value reaches SQL as a bound parameter; table names come from dtables.
// Filters enter the record query only as KyDbFilterSql renders them: the data
// filter over [d] and the data type's own columns, the tag filter over t1, t2,
// ... and tag_id, tag_value.
//
// GUI thread only; no locks. The one event it posts ("persistentDataBrowser" 6,
// the selected record) is delivered later by the core's pump.
#include <functional>
#include <optional>
#include <vector>

#include "core/data/KyDbFilterBuilder.h"
#include "core/data/KyDtablesTable.h"
#include "core/data/KyDbFilterFieldInfo.h"
#include "core/data/KyDbFilterSqlNames.h"
#include "kycore/KyProgressMonitorIntf.h"
#include "kycore/KyVariant.h"
#include "kycore/TDataModule.h"

class KyDbFilterSql;
class TDataSet;
class TDataSource;
class TFDMemTable;
class TFDQuery;
class TField;

class TDmPersistentData : public TDataModule {
public:
    explicit TDmPersistentData(TComponent* owner = nullptr);
    ~TDmPersistentData() override;

    // ---- selection and refresh ----
    // Re-runs the four lists and moves each back to the selection (which does
    // not change when its row is gone).
    void refresh();
    // Each throws, and changes nothing, for a value its list does not hold; the
    // same value again does nothing. With refresh the dependent lists re-run.
    void sessionSelect(int64_t id, bool refresh);
    void applianceSelect(const KyString& applianceId, bool refresh);
    void dataTypeSelect(const KyString& dtable, bool refresh);
    // Posts the record event unless the id is the selected one.
    void dataSelect(int64_t id, bool withTags);
    // Selects the record with that time stamp when the record list has one.
    void dataTrySelectByTimeStamp(TDateTime ts, bool withTags);
    void sessionSelectionReset() { sessionSelect(-1, true); }
    void applianceSelectionReset() { applianceSelect(KyString(), true); }
    void dataTypeSelectionReset() { dataTypeSelect(KyString(), true); }
    void allSelectionsReset();
    // recordsFresh: the records were just read for the present selection, so the sessions
    // list may come from them.
    void sessionsQueryUpdate(bool recordsFresh = false);
    void appliancesQueryUpdate();
    void dataTypeQueryUpdate();
    // The records of the data type and appliance (of the session when one is
    // selected), filtered while the filters are active; closed without a data
    // type or an appliance.
    void dataQueryUpdate();
    void sessionTagsQueryUpdate(int64_t sessionId);
    void dataTagsQueryUpdate();

    // ---- reading ----
    bool sessionSelected() const { return sessionId_ != -1; }
    bool applianceSelected() const { return !applianceId_.isEmpty(); }
    bool dataTypeSelected() const { return !dataType_.isEmpty(); }
    bool dataSelected() const { return dataId_ != -1; }
    bool sessionsEmpty() const;
    bool appliancesEmpty() const;
    bool dataTypesEmpty() const;
    bool dataEmpty() const;
    bool sessionTagsEmpty() const;
    bool dataTagsEmpty() const;
    int64_t sessionsCountGet() const;
    int64_t appliancesCountGet() const;
    int64_t dataTypesCountGet() const;
    int64_t dataCountGet() const;
    int dataColInfosCountGet() const;
    int64_t sessionListSelectionGet() const;
    KyString applianceListSelectionGet() const;
    KyString dataTypeListSelectionGet() const;
    KyString sessionStringGet() const;
    KyString applianceStringGet() const { return applianceId_; }
    KyString dataTypeGet() const { return dataType_; }
    // The description of the selected data type (moves the data-type list to it).
    KyString dataTypeStringGet() const;
    int64_t dataSelectionGet() const { return dataId_; }
    bool dataSelectionTimestampGet(TDateTime& ts) const;
    // One description per described column of the selected data type, typed by
    // the data table's own columns; empty without a data type.
    void filterInfosGet(std::vector<KyDbFilterFieldInfo>& infos) const;

    // ---- filters ----
    bool filtersActiveGet() const { return filtersActive_; }
    void filtersActiveSet(bool active);
    // Takes copies of both filters; the data filter counts while the data type
    // selected now stays selected. A filter that is incomplete or names a field
    // outside its lists is refused with the renderer's message, and the filters
    // stay as they were.
    void filterDataReset(const KyDbFilterBuilder& dataFilter, const KyDbFilterBuilder& tagFilter);
    void filtersReset();
    bool filtersEmpty() const { return dataFilter_.isEmpty() && tagFilter_.isEmpty(); }
    // The record query holds a filter's condition: the filters are active and one of them
    // counts (the data filter only with the data type it came with).
    bool filtersInEffect() const;
    const KyDbFilterBuilder& dataFilterGet() const { return dataFilter_; }
    const KyDbFilterBuilder& tagFilterGet() const { return tagFilter_; }
    // What a data filter may name: [d] with the selected data type's own columns.
    KyDbFilterSqlNames dataFilterNamesGet() const;

    // ---- deleting and the report ----
    // Deletes those records (a collection of ids) of a data table listed in
    // dtables: batches of 500 on one prepared statement in one transaction,
    // with a progress task. All or nothing; the lists are refreshed either way
    // and a failure goes on to the caller.
    void dataDelete(const KyString& dtable, const KyVariant& ids);
    // The appliance's records of every data table (of one session unless -1),
    // all or nothing; refreshes either way, a failure goes on to the caller.
    void dataDeleteForAppliance(const KyString& applianceId, int64_t sessionId);
    // Through the core, which refuses the recent session and announces the deletion.
    void dataDeleteSession(int64_t sessionId);
    // Asks the report view for the report of the selection; needs a data type.
    void report();

    // ---- handlers ----
    void dsData_DataChange(TDataSource* sender);
    void dsData_StateChange(TDataSource* sender);

    // Components.
    TFDQuery* qrySessions_ = nullptr;
    TFDQuery* qryData_ = nullptr;
    TFDQuery* qryDataColInfos_ = nullptr;
    TFDQuery* qryTags2Session_ = nullptr;
    TFDQuery* qryTags2Data_ = nullptr;
    KyDtablesTable* tblDtables_ = nullptr;
    TField* tblDtables_id = nullptr;
    TField* tblDtables_name = nullptr;
    TField* tblDtables_description = nullptr;
    TField* tblDtables_descriptionI18n = nullptr;
    TFDMemTable* tblApplIds_ = nullptr;
    TField* tblApplIds_tag_value = nullptr;
    TDataSource* dsData_ = nullptr;

    // Ids of the task that dataDelete shows on the workspace's progress monitor.
    static constexpr const char* deleteTaskId = "tsk_persistent_del";
    static constexpr int deleteBatchSize = 500;

private:
    void componentsCreate();
    TFDQuery* workQuery(const char* name);
    static int64_t applianceTagIdGet();
    // Keeps the column descriptions and columns on the selected data type.
    void dataTypeColumnsSync();
    KyString sessionsSqlGet();
    // The distinct session ids of the open records (as a JSON list) when they are all the
    // records of the data type and appliance: no session chosen, no filter in effect.
    std::optional<KyString> recordSessionIdsGet() const;
    void appliancesOfTableCollect(TFDQuery* q, const KyString& dtable, int64_t tagId);
    KyStringArray dtableNamesGet();
    // The record statement with its filter conditions rendered into sql.
    KyString dataSqlGet(KyDbFilterSql& sql) const;
    // The data filter takes part while the data type it came with is selected.
    bool dataFilterCounts() const;
    // The record query's data filter text now (empty when it does not count).
    KyString dataFilterTextGet() const;
    // The record query's conditions of both filters, each as " AND (...)", with their
    // values into sql: the data filter when withData, the tag filter unless it is
    // empty. Throws on a filter that is incomplete or names a field outside its list.
    KyString filtersSqlGet(KyDbFilterSql& sql, const KyDbFilterBuilder& dataFilter,
                           const KyDbFilterBuilder& tagFilter, bool withData) const;
    // The tag filter as one EXISTS over the tag rows of [d] its aliases name.
    static KyString tagFilterSqlGet(KyDbFilterSql& sql, const KyDbFilterBuilder& filter,
                                    const KyString& dtable);
    void dataLocate(int64_t id);
    void deleteBatchesRun(TFDQuery* q, const KyVariantArray& ids, KyProgressMonitorTaskIntf& task);
    // Runs write in one transaction; refreshes after it whether it held or not.
    void deleteAtomic(const std::function<void()>& write);

    bool filtersActive_ = true;
    KyDbFilterBuilder dataFilter_;
    KyDbFilterBuilder tagFilter_;
    // The data type the data filter was handed over for.
    KyString dataFilterType_;
    int64_t sessionId_ = -1;
    KyString applianceId_;
    KyString dataType_;
    int64_t dataId_ = -1;
    // The data table's own columns (typed by the schema), for the selected data type.
    TFDQuery* qryDataColumns_ = nullptr;
};
