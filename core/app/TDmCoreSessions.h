#pragma once
// The core's sessions part: creating, updating and deleting sessions with
// their tags, the look-ups, the recent (newest ordinary) session with its
// cache, the announcements on "workspace", and saving readings: one reading
// becomes one row of a data table in a session, with its tags. The core
// script names the table and builds the insert; its values are bound here,
// never pasted into the statement.
//
// GUI thread only; no lock. The recent-session cache is tied to the
// connection's epoch, so a rollback (ours or a caller's) is noticed.
#include <cstdint>
#include <deque>

#include "core/events/TrovikEvents.h"
#include "kycore/KyDateTime.h"
#include "kycore/KyVariant.h"

class KyReflectedClassIntf;
class TDataSet;
class TDmCore;
class TFDQuery;
class TDmCoreDb;
class TDmCoreTags;

class TDmCoreSessions {
public:
    // Works with the core's session statements (qryRecentSessionIdGet_,
    // qryExistingSessionCheck_) and its workspace's core script.
    TDmCoreSessions(TDmCore& core, TDmCoreDb& db, TDmCoreTags& tags);
    TDmCoreSessions(const TDmCoreSessions&) = delete;
    TDmCoreSessions& operator=(const TDmCoreSessions&) = delete;

    static KyDateTime tsTextToDateTime(const KyString& ts);
    int64_t sessionCreate(const KyString& name, const KyString& description, TDataSet* tags,
                          bool dedicated, const KyString& ts);
    int64_t sessionCreateOrUpdate(const KyString& name, const KyString& description, TDataSet* tags,
                                  bool dedicated, const KyString& ts);
    void sessionUpdate(int64_t id, const KyString& name, const KyString& description,
                       TDataSet* tags, bool dedicated);
    void sessionTagsUpdate(int64_t id, TDataSet* tags, bool dedicated);
    void sessionDelete(int64_t id);
    void sessionExistsCheck(int64_t id);
    int64_t recentSessionIdGet(bool refresh);
    void recentSessionIdReset();
    int64_t recentDedicatedSessionIdGet(const KyString& tagName, const KyVariant& tagValue);
    int64_t sessionIdByTagFind(const KyString& ts, bool dedicated, const KyString& tagName,
                               const KyVariant& tagValue);
    KyString sessionStringByIdGet(int64_t id);
    KyString sessionNameByIdGet(int64_t id);
    static void sessionEvtPost(KyWorkspaceEvent::Id evt, int64_t id, bool dedicated);
    static KyString secondsSpanFmt(unsigned long seconds);
    static void reportRequest(const KyString& dtable, int64_t sessionId,
                              const KyString& applianceId);

    // Saving readings.
    int64_t dataObjectSave(int64_t sessionId, const KyIntfPtr<KyReflectedClassIntf>& obj,
                           TDataSet* tags, const KyString& dtable);
    int64_t objectSave(int64_t sessionId, const KyString& dtable,
                       const KyIntfPtr<KyReflectedClassIntf>& obj, TDataSet* tags);
    void dtableRegisterForSession(const KyString& dtable, int64_t sessionId);
    void existingNodePreDelete(const KyString& dtable, int64_t sessionId, const KyDateTime& ts,
                               TDataSet* tags);

private:
    // The announcement once the change is committed; none when it is rolled back.
    void sessionEvtPostAfterCommit(KyWorkspaceEvent::Id evt, int64_t id, bool dedicated);
    KyVariant scriptCall(const KyString& function, const KyVariantArray& args);

    // What saving into one data table needs, found once per table and
    // connection epoch (another file or a rollback may change it): the
    // table's id, whose finding proves the name, and its statements. The
    // queries are the core's own components and live as long as it does.
    struct TableSave {
        KyString dtable;
        uint64_t epoch = 0;
        int64_t dtableId = -1;
        KyString tagTable;         // "tags2" + dtable
        TFDQuery* link = nullptr;  // into dtables2session (one for every table)
        TFDQuery* preDelete = nullptr;
        TFDQuery* insert = nullptr;
    };
    // Throws KyException for a name that is no data table.
    const TableSave& tableSaveGet(const KyString& dtable);
    void dtableRegister(const TableSave& t, int64_t sessionId);
    // ts in its stored text form, as the time stamp is bound.
    void nodePreDelete(const TableSave& t, int64_t sessionId, const KyString& ts, TDataSet* tags);
    int64_t objectInsert(const TableSave& t, int64_t sessionId,
                         const KyIntfPtr<KyReflectedClassIntf>& obj, TDataSet* tags);

    TDmCore& core_;
    TDmCoreDb& db_;
    TDmCoreTags& tags_;
    int64_t recentSessionId_ = -1;
    uint64_t recentSessionEpoch_ = 0;   // the connection's epoch when it was read
    std::deque<TableSave> tableSaves_;  // a deque: references stay valid as it grows
};
