#pragma once
// The model behind the sessions browser: the recorded sessions newest first
// (narrowed, while the filters are active, by a session filter and a tag
// filter), one selected session with its tags and the data tables that hold
// records of it. Every selection is announced as "persistentSessionBrowser" 0.
//
// Filters enter the session list only as KyDbFilterSql renders them, values
// bound: the session filter over [s] and the columns of sessions, the tag
// filter over aliases of letters and digits (each one tag row of the listed
// session) and tag_id, tag_value.
//
// GUI thread only; no locks. The event is delivered later by the core's pump.
#include <cstdint>

#include "core/data/KyDbFilterBuilder.h"
#include "core/data/KyDtablesTable.h"
#include "kycore/KyString.h"
#include "kycore/TDataModule.h"

class KyDbFilterSql;
class TDataSet;
class TFDMemTable;
class TFDQuery;
class TField;

class TDmPersistentDataSessions : public TDataModule {
public:
    explicit TDmPersistentDataSessions(TComponent* owner = nullptr);
    ~TDmPersistentDataSessions() override;

    // Re-runs the list, locates the selection again (-1 when it is gone) and
    // reloads its tags and data tables; posts nothing.
    void refresh();
    // Selects the session (-1 when the list does not hold it) and posts the
    // event; the selected id again does nothing unless forced. On a closed
    // list the requested id is the one the list is opened on.
    void sessionIdSet(int64_t id, bool force);
    int64_t sessionIdGet() const { return sessionId_; }
    bool sessionIsSelected() const { return sessionId_ != -1; }

    bool filterActiveGet() const { return filterActive_; }
    void filterActiveSet(bool active);
    // Takes copies of both filters when either criteria text differs from the
    // current one (exactly) and re-runs the lists. A filter that is incomplete
    // or names a field outside its names is refused with the renderer's
    // message, and the filters stay as they were.
    void filterReset(const KyDbFilterBuilder& sessionFilter, const KyDbFilterBuilder& tagFilter);
    const KyDbFilterBuilder& sessionFilterGet() const { return sessionFilter_; }
    const KyDbFilterBuilder& tagFilterGet() const { return tagFilter_; }

    void sessionsQryUpdate();
    // The session list statement, the filters' values added to params.
    KyString sessionsSqlGet(KyDbFilterSql& params) const;
    void internalLocateSid(int64_t id);
    void tagsQueryUpdate();
    void dtablesUpdate();


    // Components.
    TFDQuery* qrySessions_ = nullptr;
    TFDQuery* qryTags2Session_ = nullptr;
    KyDtablesTable* tblDtables_ = nullptr;
    TField* tblDtables_id = nullptr;
    TField* tblDtables_name = nullptr;
    TField* tblDtables_description = nullptr;
    TField* tblDtables_descriptionI18n = nullptr;

private:
    void componentsCreate();
    void listsUpdate();
    // Whether the data table holds a record of the selected session.
    bool dtableHoldsSession(const KyString& dtable);
    // The tag filter as one EXISTS over the tag rows its aliases name.
    static KyString tagFilterSqlGet(KyDbFilterSql& params, const KyDbFilterBuilder& filter);

    bool filterActive_ = true;
    KyDbFilterBuilder sessionFilter_;
    KyDbFilterBuilder tagFilter_;
    int64_t sessionId_ = -1;
};
