#pragma once
// The application core: one instance for the whole run, reached through DmCore.
// It owns the database connection, the workspace over the compiled core
// script, the module registries and the translation manager, and runs the
// 25 ms event pump that delivers every posted event to the synchronous
// subscribers on the GUI thread.
//
// A facade: the members below are what the program calls; the state and the
// work sit in private parts with one job each, which the members forward to:
//   TDmCoreSettings  basic.xml and the translation manager
//   TDmCoreDb        the database life cycle: connection, schema check, backup
//   TDmCoreSessions  sessions with the recent-session cache, saving readings
//   TDmCoreTags      tag definitions, local tag tables and tag rows
//   TDmCoreModules   the node-data and hyper-module registries, the workspace file
//   TDmCoreBranches  branch requests and counters, the maintenance thread
// The facade itself orders start-up and shut-down, knows the folders, runs the
// pump and routes the core's events to the parts. It is the host of the
// workspace's modules (KyModuleHostIntf) while DmCore names it.
//
// Everything here runs on the GUI thread; other threads reach the core only by
// posting events, so the parts have no lock. The one exception is the
// branch maintenance thread: it calls branchAdd, branchRemove and
// autoBranchNameGet, which read only the workspace id (replaced by a
// workspace load, never while that thread runs) and post.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "core/workspace/KyModuleHostIntf.h"
#include "core/workspace/KyWorkspace.h"
#include "kycore/KyStringIndexedMap.h"
#include "kycore/TDataModule.h"

class KyI18nManager;
class KyReflectedClassIntf;
class KyRpcMasterIntf;
class TDataSet;
class TDmCoreBranches;
class TDmCoreDb;
class TDmCoreModules;
class TDmCoreSessions;
class TDmCoreSettings;
class TDmCoreTags;
class TDmHyperModule;
class TDmNodeData;
class TFDConnection;
class TFDQuery;
class TFDTable;
class TTimer;

class TDmCore : public TDataModule, public KyModuleHostIntf {
    Q_OBJECT
public:
    // The automatic branch maintenance thread (TDmCoreBranchAutoMaintain.h).
    class BranchAutoMaintain;

    enum Flag : uint32_t {
        flagI18nReady = 1,  // i18nInit has run; never cleared
        flagDbInUse = 2,    // dbInit started an opening (also when it failed)
        flagHyperModulesLoaded = 4,
    };
    // The pump delivers at most this many events per tick, then returns to
    // the message loop so that a flood of events cannot starve the GUI.
    static constexpr int pumpDeliveriesMax = 400;
    static constexpr int pumpIntervalMs = 25;

    // Loads the compiled core script (kys/trovik.ckyse beside the program)
    // with the script key of basic.xml, starts the pump and the translations.
    // Throws when the script cannot be loaded; DmCore stays null then.
    explicit TDmCore(TComponent* owner = nullptr);
    ~TDmCore() override;

    // Orderly shut-down: saves the workspace (unless saveWorkspace is false)
    // and basic.xml, closes every module and the database, resets the
    // workspace and frees the translation manager. Only while the database is
    // in use; reports nothing (failures are logged).
    void uninit(bool saveWorkspace = true);
    // What uninit writes, the program going on (the desktop session saves):
    // the workspace file, unless its load failed, and basic.xml; each
    // written whole or not at all. Only while the database is in use (else
    // logged). A failure is logged and the other file is still written.
    // The names of the files written.
    KyStringArray settingsCommit();

    // basic.xml in the settings folder: DataPath, Language, AutoCreateBranches.
    void settingsLoad();
    void settingsSave();
    // Creates the translation manager once.
    void i18nInit();

    // Folders and paths, computed on the first call and kept for the process.
    // Folder texts end with a separator, except the scripts and reports folders.
    static const KyString& appFolderGet();
    static const KyString& translationFolderGet();
    static const KyString& schemaFolderGet();
    static const KyString& scriptsFolderGet();
    static const KyString& scriptsPathGet();
    static const KyString& reportsFolderGet();
    // Created with its parents on the first call.
    static const KyString& settingsFolderGet();
    static const KyString& settingsPathGet();
    static const KyString& dataFolderGet();  // created on the first call
    static const KyString& dataPathGet();
    static const KyString& defaultWsPathGet();
    static const KyString& basicSettingsPathGet();

    const KyString& currentDataFileGet() const;
    unsigned long flagsGet() const;
    KyI18nManager* i18nMgrGet() override;
    const KyI18nManager* i18nMgrGet() const;
    KyWorkspace& ws();
    bool hasActiveBranches() const;
    int branchedCountGet() const;
    bool autoCreateBranchesGet() const;

    // Branch requests: posted as "workspaceRequest" events for the core
    // script's workspace object, which carries them out when they reach it.
    void branchAdd(const KyString& name, const KyString& description,
                   const KyIntfPtr<KyRpcMasterIntf>& ioMaster, bool p2p, bool autoStart);
    void branchRemove(const KyString& name);
    // Asks every branch to activate, then starts the maintenance when allowed.
    void branchesActivateAll();
    // Stops the maintenance, then asks every branch to deactivate while some is active.
    void branchesDeactivateAll();
    // Stops the maintenance and waits for it (within one look).
    void branchesAutoCreatePause();
    void branchesAutoCreateContinue();
    // The AutoCreateBranches setting; a change stops the maintenance and
    // restarts it when now on.
    void autoCreateBranchesSet(bool on);
    // A new unique branch name (a GUID's text); any thread.
    KyString autoBranchNameGet();
    // The proposed name of a new branch: "Branch %d" with the branch count.
    KyString defaultBranchNameGet() const;
    BranchAutoMaintain& branchAutoMaintainGet();

    // The event pump (the handler of evtTicker_).
    void evtTicker_Timer(TComponent* sender);

    // Database: open the file (empty: the current data file) when not in use;
    // a failed opening is told to the user and falls back to the default data
    // file on the next pump tick.
    void dbInit(const KyString& dataPath);
    // Closes, makes the default data file current (deleting it first when
    // asked) and opens it; one attempt only: on failure the database stays
    // closed and the user is told.
    void dbReInit(bool deleteFile);
    void dbUninit();
    // Brings the open database to the current schema with our schema scripts.
    void schemaCheck();
    // An online copy of the open database into dest; nothing while it is closed.
    void dbLocalBackup(const KyString& dest);

    // The owner's query of that name (empty: "TFDQuery"), created on the
    // first call; always on the core's connection.
    static TFDQuery* createOrFindExistingQuery(TComponent* owner, const KyString& name);
    // The last AUTOINCREMENT id of the table, -1 when there is none.
    int64_t recentAutoIdGet(const KyString& table);
    // The id of the data table in dtables, -1 when unknown.
    int64_t dtableIdByNameGet(const KyString& name);
    // Opens the column descriptions of a system table; true when there is one.
    bool sysTableColInfoQuery(const KyString& sysTable);
    // Moves the column descriptions to the column; false when not found.
    bool sysTableColInfoLocate(const KyString& column);

    // ---- Sessions. Ids -1: none. ----
    // "yyyy-mm-dd hh:nn[:ss][.zzz]" as a date-time; empty is now, text of
    // another form the date-time 0 (1899-12-30 00:00); numbers out of range throw.
    static KyDateTime tsTextToDateTime(const KyString& ts);
    // Inserts a session with its tags (all or nothing) and posts workspaceSessionCreated; an
    // ordinary one becomes the recent session.
    int64_t sessionCreate(const KyString& name, const KyString& description, TDataSet* tags,
                          bool dedicated, const KyString& ts);
    // Updates the session with that time stamp, flag and name, else creates one.
    int64_t sessionCreateOrUpdate(const KyString& name, const KyString& description, TDataSet* tags,
                                  bool dedicated, const KyString& ts);
    // New name and description, the tags replaced (all or nothing); posts workspaceSessionUpdated.
    void sessionUpdate(int64_t id, const KyString& name, const KyString& description,
                       TDataSet* tags, bool dedicated);
    // The tags replaced (all or nothing), the name and description kept as the user left them;
    // posts workspaceSessionUpdated.
    void sessionTagsUpdate(int64_t id, TDataSet* tags, bool dedicated);
    // Deletes the session (never the recent one) with all it holds; posts workspaceSessionDeleted.
    void sessionDelete(int64_t id);
    // Throws KySessionMissingException for an id no session has.
    void sessionExistsCheck(int64_t id);
    // The id of the newest ordinary session, -1 when none; cached, and read
    // again when refresh is set or a rollback may have removed it.
    int64_t recentSessionIdGet(bool refresh);
    void recentSessionIdReset();
    // The newest dedicated session carrying the tag with that value.
    int64_t recentDedicatedSessionIdGet(const KyString& tagName, const KyVariant& tagValue);
    // The session with that time stamp (ts parsed as sessionCreate does) and
    // flag that carries the tag with that value, whatever its name; -1 when none.
    int64_t sessionIdByTagFind(const KyString& ts, bool dedicated, const KyString& tagName,
                               const KyVariant& tagValue);
    // "2024-03-05 07:08:09: name".
    KyString sessionStringByIdGet(int64_t id);
    KyString sessionNameByIdGet(int64_t id);
    static void sessionEvtPost(KyWorkspaceEvent::Id evt, int64_t id, bool dedicated);
    // The duration in the largest units it needs, translated.
    static KyString secondsSpanFmt(unsigned long seconds);
    // Asks the report view for a report of one session's data.
    static void reportRequest(const KyString& dtable, int64_t sessionId,
                              const KyString& applianceId);

    // ---- Tags. A local tag table has tag_id, locked, tag_value. ----
    // By name or full name; -1 when none.
    int64_t tagIdByNameGet(const KyString& name) override;
    KyString tagFullNameById(int64_t id);
    static KyString localTagValueGet(TDataSet* tags, const KyString& tagName, bool doThrow);
    static bool localTagValueSet(TDataSet* tags, const KyString& tagName, const KyVariant& value,
                                 bool doThrow, bool locked);
    static bool localTagAppend(TDataSet* tags, const KyString& tagName, const KyVariant& value,
                               bool doThrow, bool locked);
    static bool localTagAppendOrSet(TDataSet* tags, const KyString& tagName, const KyVariant& value,
                                    bool doThrow, bool locked);
    // The table's tag ids as "1,2,3", one left out.
    static KyString localTagIdsGet(TDataSet* tags, int64_t excludeId);
    // full_name -> id (64-bit) of every tag whose id is not in the list, by full name.
    KyStringIndexedMap tagsWithIdsNotInGet(const KyString& excludedIds, bool flag);
    // The distinct values of one tag in the tag table of table (of one
    // session's rows unless ownerId is -1); kept until refresh or another tag or owner.
    KyStringArray tableTagsValuesGet(const KyString& table, int64_t ownerId, int64_t tagId,
                                     bool refresh);
    int64_t tableTagsCountGet(const KyString& table, int64_t ownerId, int64_t tagId,
                              const KyVariant& value);
    // The tag rows of an owner written to a tag table ("tags2" + table), all or nothing.
    void tagsAppend(int64_t ownerId, const KyString& tagTable, TDataSet* tags);
    void tagsReplace(int64_t ownerId, const KyString& tagTable, TDataSet* tags);
    // Reads one owner's tags (parameter :owner_id) from the tag table of table.
    static KyString tags2tableQueryString(const KyString& table);
    // Throws KyException unless table is "sessions" or listed in dtables: the
    // only table names that reach SQL.
    void tableNameCheck(const KyString& table);

    // ---- Saving data objects ----
    // One reading as a new row of the data table (the core script's choice
    // when dtable is empty) with its tags; an earlier row of the same session,
    // time stamp and appliance is replaced. -1 when nothing was saved. The
    // caller owns the transaction.
    int64_t dataObjectSave(int64_t sessionId, const KyIntfPtr<KyReflectedClassIntf>& obj,
                           TDataSet* tags, const KyString& dtable);
    int64_t objectSave(int64_t sessionId, const KyString& dtable,
                       const KyIntfPtr<KyReflectedClassIntf>& obj, TDataSet* tags);
    void dtableRegisterForSession(const KyString& dtable, int64_t sessionId);
    // Runs write in a savepoint (a transaction outside any): all of it or
    // nothing; the exception goes on to the caller.
    void writeAtomic(const std::function<void()>& write) override;
    // Runs action right after the outermost commit of the transaction open
    // now (at once when none is open); a rollback of that transaction, or of
    // the savepoint open when it was added, drops it. Actions run in the
    // order they were added; one that throws is logged.
    void afterCommitActionAdd(std::function<void()> action);
    void existingNodePreDelete(const KyString& dtable, int64_t sessionId, const KyDateTime& ts,
                               TDataSet* tags);

    // ---- module registries and the workspace file ----
    // A module for the node from the node-data factory, registered under the
    // node id; a module the node had already is closed first.
    void onDeviceAdded(const KyString& nodeId, const KyVariant& node);
    // Destroys and unregisters the node's module; nothing for an unknown id.
    void nodeDataClose(const KyString& nodeId);
    void onDeviceRemoved(const KyString& nodeId);
    TDmNodeData* nodeDataGet(const KyString& nodeId) const override;
    bool haveDataModules() const;
    bool haveHyperModules() const;
    // The node-data modules in registry order (ascending hash of the node id).
    const std::map<uint64_t, TDmNodeData*>& nodeDataRegistryGet() const;
    void allNodeDataClose();
    // The ids of the node-data modules linked to no hyper module, in registry
    // order; with class names only those of these classes.
    std::vector<KyString> nonHyperLinkedNodeDataGet(const std::vector<KyString>& classes) const;

    // ---- the hyper-module registry ----
    // Registers and owns the module, and posts its added response. A taken id
    // discards the module (no destroyed response) and throws.
    void hmAdd(TDmHyperModule* module);
    // Unregisters and destroys the module; throws when its id is not registered.
    void hmRemove(TDmHyperModule* module);
    // The handler of the module's removal request: nothing for an unknown id.
    void onHmRemove(const KyString& moduleId);
    // The handler of the renamed response: the module registered under the
    // old id is registered under its current id instead.
    void onHmRenamed(const KyString& oldId);
    TDmHyperModule* hyperModuleGet(const KyString& moduleId) const;
    // The id is registered, or is a registered module's id since a rename
    // whose response the pump has not delivered yet, or its safe id equals a
    // registered module's ignoring case; except (a module being renamed)
    // does not count.
    bool hyperModuleIdTaken(const KyString& moduleId,
                            const TDmHyperModule* except = nullptr) const override;
    // The hyper modules that accept the node's module (none for an unknown node).
    std::set<TDmHyperModule*> hyperModulesCompatibleGet(const KyString& nodeId) const;
    // Destroys every hyper module, also one renamed since its renamed
    // response was handled, and clears the loaded flag.
    void allHyperModulesClose();
    // Rebuilds every module from the workspace object's branches and nodes,
    // then calls its "loadFinalize".
    void onWsReloading(const KyVariant& workspace);
    // The "hyperModules" context of the workspace file.
    void hyperModulesSave(const KyIntfPtr<KyStreamIntf>& stream) const;
    // Re-creates the hyper modules from the default workspace file.
    void hyperModulesLoad();
    // workspace.tvws (empty path: the default file): the hyper modules, then
    // the workspace object with its branches and nodes.
    void workspaceSave(const KyString& path) const;
    // Reads the workspace object back (from the default file when path is
    // empty or names no file); the modules are rebuilt when the pump
    // delivers the workspace's reload announcement. A running branch
    // maintenance is paused meanwhile and then starts a new run. After a
    // failure uninit does not save the workspace over the file.
    void workspaceLoad(const KyString& path);

    // ---- KyModuleHostIntf: what the modules reach of the core ----
    TFDConnection* connGet() override { return conn_; }
    TDataSet* tagsGet() override;
    bool tagAppendOrSet(TDataSet* tags, const KyString& tagName, const KyVariant& value,
                        bool doThrow, bool locked) override {
        return localTagAppendOrSet(tags, tagName, value, doThrow, locked);
    }
    KyString workspaceIdGet() override { return ws().idGet(); }

    // Components: the database connection and the statements of the core,
    // created with the core and owned by it; the parts work with them.
    TFDConnection* conn_ = nullptr;
    TFDQuery* qryRecentAutoId_ = nullptr;
    TFDTable* tblTags_ = nullptr;  // every tag, ordered by id; open while the database is
    TTimer* evtTicker_ = nullptr;
    TFDQuery* qryRecentSessionIdGet_ = nullptr;
    TFDQuery* qryTagIdByName_ = nullptr;
    TFDQuery* qryExistingSessionCheck_ = nullptr;
    TFDQuery* qryTagFullNameById_ = nullptr;
    TFDQuery* qrySysTableColInfos_ = nullptr;

private:
    // The core's subscriber: its events reach the parts through the pump.
    class EventSubscriber;

    // Built in this order, destroyed in reverse: the settings first (the
    // workspace needs the script key), the branches part last, so that its
    // maintenance thread, which asks the workspace, stops before the workspace goes.
    std::unique_ptr<TDmCoreSettings> settings_;
    std::unique_ptr<EventSubscriber> subscriber_;
    std::unique_ptr<KyWorkspace> ws_;
    std::unique_ptr<TDmCoreDb> db_;
    std::unique_ptr<TDmCoreTags> tags_;
    std::unique_ptr<TDmCoreSessions> sessions_;
    std::unique_ptr<TDmCoreModules> modules_;
    std::unique_ptr<TDmCoreBranches> branches_;
    // Saves the workspace file unless that would put less over the user's:
    // not read (saveWorkspace false) or its load failed. A failure is logged
    // as one of the shut-down's steps or of the session's save. Whether it wrote.
    bool workspaceSaveChecked(bool saveWorkspace, bool shutDown);

    // The last workspaceLoad threw: uninit leaves the workspace file alone.
    bool workspaceLoadFailed_ = false;
};

// The single core, set by its constructor and cleared by its destructor.
extern TDmCore* DmCore;
