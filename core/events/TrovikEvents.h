#pragma once
// The event vocabulary shared by the core, the core script and the plug-ins:
// every category, every id and the payload layout of each, with small
// builders and readers, so that no poster or handler spells a category or an
// index by hand. One struct per category: `category`, the ids, then the
// payload helpers. Readers give an empty value for a missing item.
//
// Header-only on purpose: the compiled core script uses it without linking
// the core.
#include <cstdint>

#include "kycore/FmeReflectedClassConfigPane.h"
#include "kycore/KyVariant.h"

namespace TrovikEvents {

// Item i of a collection payload, empty when the payload is shorter.
inline KyVariant itemOf(const KyVariant& payload, size_t i) {
    return i < payload.count() ? payload.item(i) : KyVariant();
}

// "trovik": the core's requests to itself and the branch error log.
struct Trovik {
    static constexpr const char* category = "trovik";
    enum Id : uint32_t {
        trovikDbReInit = 0,      // one plain bool: delete the data file first
        trovikBranchErrors = 1,  // a string collection: a branch worker's error log
    };
    static KyVariant dbReInit(bool deleteFirst) { return KyVariant(deleteFirst); }
    static bool deleteFirstOf(const KyVariant& p) { return p.asBool(); }
    static KyVariant branchErrors(const KyStringArray& log) { return KyVariant(log); }
};

// "workspace": the workspace object's announcements and the session changes.
struct Workspace {
    static constexpr const char* category = "workspace";
    enum Id : uint32_t {
        workspaceReloading = 2,          // [workspace id, workspace object]
        workspaceLoaded = 3,             // [workspace id, workspace object]: its branches are ready
        workspaceSessionCreated = 1000,  // [session id (int64), dedicated (bool)]
        workspaceSessionUpdated = 1001,
        workspaceSessionDeleted = 1002,
    };
    static KyVariant objectPayload(const KyString& workspaceId, const KyVariant& workspace) {
        return KyVariant::collection({workspaceId, workspace});
    }
    static KyString workspaceIdOf(const KyVariant& p) { return itemOf(p, 0).asString(); }
    static KyVariant workspaceOf(const KyVariant& p) { return itemOf(p, 1); }

    static KyVariant sessionPayload(int64_t sessionId, bool dedicated) {
        return KyVariant::collection({KyVariant((long long)sessionId), dedicated});
    }
    static int64_t sessionIdOf(const KyVariant& p) { return itemOf(p, 0).asInt64(); }
    static bool isDedicated(const KyVariant& p) { return itemOf(p, 1).asBool(); }
};

// "workspaceBranch": ids are the items of the branch event enumeration.
// Payload [workspace id, branch name, branch (not for Removed), extra (only
// when not empty: an empty value, null or a null object is left out)].
struct WorkspaceBranch {
    static constexpr const char* category = "workspaceBranch";
    enum Id : uint32_t {
        Added = 0,               // extra: what the script passes
        Renamed = 1,             // extra: the old name
        DescriptionChanged = 2,  // extra: the new description, also when empty
        Activated = 3,
        Deactivated = 4,  // extra: the worker's error log
        IoMasterSet = 5,
        Removed = 6,       // extra: what the script passes
        AutoStartSet = 7,  // extra: the new value
        P2pSet = 8,        // extra: the new value
    };
    static KyVariant payload(uint32_t id, const KyString& workspaceId, const KyString& name,
                             const KyVariant& branch, const KyVariant& extra = {}) {
        KyVariant p = KyVariant::collection({workspaceId, name});
        if (id != Removed) p.append(branch);
        if (!extra.isEmpty()) p.append(extra);
        return p;
    }
    static KyString workspaceIdOf(const KyVariant& p) { return itemOf(p, 0).asString(); }
    static KyString branchNameOf(const KyVariant& p) { return itemOf(p, 1).asString(); }
    static KyVariant branchOf(uint32_t id, const KyVariant& p) {
        return id == Removed ? KyVariant() : itemOf(p, 2);
    }
    static KyVariant extraOf(uint32_t id, const KyVariant& p) {
        return itemOf(p, id == Removed ? 2 : 3);
    }
};

// "workspaceNode": posted by the script's node objects.
// Payload [script's own, script's own, node id, node object].
struct WorkspaceNode {
    static constexpr const char* category = "workspaceNode";
    enum Id : uint32_t {
        workspaceNodeAdded = 0,
        workspaceNodeStalled = 1,
        workspaceNodeOffline = 2,
        workspaceNodeOnline = 3,
        workspaceNodeRemoved = 4,
        workspaceNodeMigrated = 6,
    };
    enum OnlineState : uint32_t { stateOffline = 0, stateStalled = 1, stateOnline = 2 };
    // The event a node posts when its online state becomes `state`.
    static uint32_t idOfState(uint32_t state) {
        return state == stateStalled  ? workspaceNodeStalled
               : state == stateOnline ? workspaceNodeOnline
                                      : workspaceNodeOffline;
    }
    static KyVariant payload(const KyVariant& own0, const KyVariant& own1, const KyString& nodeId,
                             const KyVariant& node) {
        return KyVariant::collection({own0, own1, nodeId, node});
    }
    static KyString nodeIdOf(const KyVariant& p) { return itemOf(p, 2).asString(); }
    static KyVariant nodeOf(const KyVariant& p) { return itemOf(p, 3); }
};

// "workspaceRequest": requests that the script's workspace object carries out.
// Payload [workspace id, branch name, further items of the request].
struct WorkspaceRequest {
    static constexpr const char* category = "workspaceRequest";
    enum Id : uint32_t {
        workspaceRequestBranchAdd = 0,  // [2] description, [3] I/O master, [4] p2p, [5] autoStart
        workspaceRequestBranchDescriptionSet = 2,  // [2] description
        workspaceRequestBranchActivate = 3,
        workspaceRequestBranchDeactivate = 4,
        workspaceRequestBranchIoMasterSet = 5,  // [2] I/O master
        workspaceRequestBranchRemove = 6,
        workspaceRequestNodeRemove = 9,           // [1] the node's owner branch, [2] node id
        workspaceRequestBranchAutoStartSet = 10,  // [2] autoStart
        workspaceRequestBranchP2pSet = 11,        // [2] p2p
    };
    static KyVariant payload(const KyString& workspaceId, const KyString& branchName) {
        return KyVariant::collection({workspaceId, branchName});
    }
    static KyVariant payload(const KyString& workspaceId, const KyString& branchName,
                             const KyVariant& value) {
        return KyVariant::collection({workspaceId, branchName, value});
    }
    static KyVariant branchAddPayload(const KyString& workspaceId, const KyString& branchName,
                                      const KyString& description, const KyVariant& ioMaster,
                                      bool p2p, bool autoStart) {
        return KyVariant::collection(
            {workspaceId, branchName, description, ioMaster, p2p, autoStart});
    }
    static KyString workspaceIdOf(const KyVariant& p) { return itemOf(p, 0).asString(); }
    static KyString branchNameOf(const KyVariant& p) { return itemOf(p, 1).asString(); }
    // Item 2: the value of a set request, the node id of a node removal, the
    // description of an add request.
    static KyVariant valueOf(const KyVariant& p) { return itemOf(p, 2); }
    static KyVariant ioMasterOf(const KyVariant& p) { return itemOf(p, 3); }       // add request
    static bool p2pOf(const KyVariant& p) { return itemOf(p, 4).asBool(); }        // add request
    static bool autoStartOf(const KyVariant& p) { return itemOf(p, 5).asBool(); }  // add request
};

// "workspaceNodeRequest": node polls. Payload: the node id as one plain text.
struct WorkspaceNodeRequest {
    static constexpr const char* category = "workspaceNodeRequest";
    enum Id : uint32_t { workspaceNodeRequestRare = 1, workspaceNodeRequestRegular = 2 };
    static KyVariant payload(const KyString& nodeId) { return KyVariant(nodeId); }
    static KyString nodeIdOf(const KyVariant& p) { return p.asString(); }
};

// "toDevice": device requests. Payload [target, [request, parameters]]: the
// target is a node id or `all`; the request is its number (unsigned 32-bit)
// or its name; the parameters are null when there are none, else a
// collection of the parameters in call order (a collection parameter stays
// one item).
struct ToDevice {
    static constexpr const char* category = "toDevice";
    static constexpr const char* all = "all";
    enum Id : uint32_t { toDeviceRpcRequest = 1002, toDeviceCustomRequest = 1007 };
    static KyVariant paramsOf(const KyVariantArray& params) {
        return params.empty() ? KyVariant::null : KyVariant(params);
    }
    static KyVariant rpcPayload(const KyString& target, uint32_t number, const KyVariant& params) {
        return KyVariant::collection({target, KyVariant::collection({number, params})});
    }
    static KyVariant customPayload(const KyString& target, const KyString& name,
                                   const KyVariant& params) {
        return KyVariant::collection({target, KyVariant::collection({name, params})});
    }
    static KyString targetOf(const KyVariant& p) { return itemOf(p, 0).asString(); }
    static bool isForAll(const KyVariant& p) { return targetOf(p) == all; }
    // [request, parameters]
    static KyVariant requestOf(const KyVariant& p) { return itemOf(p, 1); }
    static KyVariant requestKeyOf(const KyVariant& p) { return itemOf(requestOf(p), 0); }
    static KyVariant requestParamsOf(const KyVariant& p) { return itemOf(requestOf(p), 1); }
};

// "fromDevice": device responses. Payload [node id, [request, response]]
// where a response is [ok (bool), value]; the batch response pairs a
// collection of requests with a collection of responses.
struct FromDevice {
    static constexpr const char* category = "fromDevice";
    enum Id : uint32_t {
        fromDeviceRpcResponse = 1004,
        fromDeviceBatchResponse = 1005,
        fromDeviceCustomResponse = 1008,
    };
    static KyVariant response(bool ok, const KyVariant& value) {
        return KyVariant::collection({ok, value});
    }
    static KyVariant payload(const KyString& nodeId, const KyVariant& request,
                             const KyVariant& response) {
        return KyVariant::collection({nodeId, KyVariant::collection({request, response})});
    }
    static KyString nodeIdOf(const KyVariant& p) { return itemOf(p, 0).asString(); }
    static KyVariant requestOf(const KyVariant& p) { return itemOf(itemOf(p, 1), 0); }
    static KyVariant responseOf(const KyVariant& p) { return itemOf(itemOf(p, 1), 1); }
    static bool isOk(const KyVariant& response) { return itemOf(response, 0).asBool(); }
    static KyVariant valueOf(const KyVariant& response) { return itemOf(response, 1); }
};

// The module categories put the module's id first, followed by the items of
// the data (a collection gives its items, another value itself, an empty
// value nothing).
struct Module {
    static KyVariant payload(const KyString& moduleId, const KyVariant& data = {}) {
        KyVariant p = KyVariant::collection({moduleId});
        if (data.isCollection()) {
            for (const auto& i : data.items()) p.append(i);
        } else if (data.kind() != KyVariant::Kind::Empty) {
            p.append(data);
        }
        return p;
    }
    static KyString moduleIdOf(const KyVariant& p) { return itemOf(p, 0).asString(); }
};

// "toDmNodeData": [node id, the request's own items].
struct ToDmNodeData : Module {
    static constexpr const char* category = "toDmNodeData";
    enum Id : uint32_t {
        toDmNodeDataOnlineStateQuery = 0,
        toDmNodeDataOpmodeSet = 1,
        toDmNodeDataOpmodeQuery = 2,
        toDmNodeDataViewModeSet = 3,
        toDmNodeDataViewModeQuery = 4,
        toDmNodeDataDownloadListSet = 5,
    };
};

// "fromDmNodeData": [node id, the response's own items].
struct FromDmNodeData : Module {
    static constexpr const char* category = "fromDmNodeData";
    enum Id : uint32_t {
        fromDmNodeDataOpmode = 1,
        fromDmNodeDataViewMode = 3,
        fromDmNodeDataDestroyed = 6,
        fromDmNodeDataAdded = 7,
        fromDmNodeDataHyperLinked = 8,
        fromDmNodeDataHyperUnlinked = 9,
        fromDmNodeDataOnlineState = 10,  // [1] state (unsigned 32-bit)
        fromDmNodeDataLiveClassChanged = 11,
        fromDmNodeDataFileList = 12,
    };
};

// "toDmHyperModule": [module id, the request's items].
struct ToDmHyperModule : Module {
    static constexpr const char* category = "toDmHyperModule";
    enum Id : uint32_t {
        toDmHyperModuleActiveSet = 0,  // [1] active
        toDmHyperModuleNameSet = 1,    // [1] new name
        toDmHyperModuleActiveStateQuery = 2,
        toDmHyperModuleRemove = 4,
    };
};

// "fromDmHyperModule": [module id, the items].
struct FromDmHyperModule : Module {
    static constexpr const char* category = "fromDmHyperModule";
    enum Id : uint32_t {
        fromDmHyperModuleActiveState = 0,       // [1] active
        fromDmHyperModuleRenamed = 1,           // item 0 is the OLD id; [1] old name, [2] new name
        fromDmHyperModuleNodeDataLinked = 6,    // [1] node id
        fromDmHyperModuleNodeDataUnlinked = 7,  // [1] node id
        fromDmHyperModuleAdded = 8,
        fromDmHyperModuleDestroyed = 9,
    };
    // Posted before the name changes, under the id the module had until now.
    static KyVariant renamedPayload(const KyString& oldId, const KyString& oldName,
                                    const KyString& newName) {
        return payload(oldId, KyVariant::collection({oldName, newName}));
    }
};

// "moduleView": between the modules view and its tiles.
struct ModuleView {
    static constexpr const char* category = "moduleView";
    enum Id : uint32_t {
        moduleViewModeSet = 0,       // [target view id or empty for all, mode]
        moduleViewStateSet = 1,      // [target view id or empty for all, state]
        moduleViewModeChanged = 2,   // [view id, new mode]
        moduleViewStateChanged = 3,  // [view id, new state]
        moduleViewResized = 5,       // a tile's component name, or null for the modules view
    };
    enum Mode : uint32_t { modeNormal = 0, modeLayout = 1, modeLinking = 2 };
    enum State : uint32_t { stateNormal = 0, stateSelected = 1 };
    static KyVariant payload(const KyString& viewId, uint32_t value) {
        return KyVariant::collection({viewId, value});
    }
    static KyString viewIdOf(const KyVariant& p) { return itemOf(p, 0).asString(); }
    static uint32_t valueOf(const KyVariant& p) { return itemOf(p, 1).asUInt32(); }
};

// "persistentDataBrowser": requests to the main form, data browser and report view.
struct PersistentDataBrowser {
    static constexpr const char* category = "persistentDataBrowser";
    enum Id : uint32_t {
        persistentDataBrowserDefaultView = 0,    // none
        persistentDataBrowserDataView = 1,       // [session id, essential id, data table]
        persistentDataBrowserReportRequest = 2,  // [data table, session id, appliance id]
        persistentDataBrowserReportShown = 3,    // a template is loaded: report mode on
        persistentDataBrowserReportClosed = 4,   // report mode off
        persistentDataBrowserReportPrepare = 5,  // report mode is on: prepare the report
        persistentDataBrowserDataSelected = 6,   // the record id (int64), -1: none
        persistentDataBrowserRefresh = 7,        // none: the data browser reads its lists again
    };
    static KyVariant dataViewPayload(int64_t sessionId, const KyString& essentialId,
                                     const KyString& dtable) {
        return KyVariant::collection({KyVariant((long long)sessionId), essentialId, dtable});
    }
    static KyVariant reportRequestPayload(const KyString& dtable, int64_t sessionId,
                                          const KyString& applianceId) {
        return KyVariant::collection({dtable, KyVariant((long long)sessionId), applianceId});
    }
    static KyVariant dataSelectedPayload(int64_t recordId) {
        return KyVariant((long long)recordId);
    }
};

// "fmeReflectedClassConfigPane": [the configuration pane, the configuration
// form]; the framework posts it, so it is spelt in the framework.
using FmeReflectedClassConfigPane = ::FmeReflectedClassConfigPane;

// The main program's start-up stages: the id is the stage, the payload empty;
// each stage posts the next, an id above the last acts as the last.
struct AppInit {
    static constexpr const char* category = "appInit";
    enum Id : uint32_t {
        appInitDatabase = 0,
        appInitGuiCore = 1,
        appInitMainGui = 2,
        appInitWorkspace = 3,
        appInitReady = 4,
    };
};
// The main program's shut-down stages, as the start-up ones.
struct AppUnInit {
    static constexpr const char* category = "appUnInit";
    enum Id : uint32_t {
        appUnInitViewsSave = 0,
        appUnInitCore = 1,
        appUnInitModulesWait = 2,
        appUnInitViewsWait = 3,
        appUnInitMainForm = 4,
        appUnInitSplash = 5,
        appUnInitGuiCore = 6,
        appUnInitTerminate = 7,
    };
};
// Categories whose ids and payloads belong to the browsers.
// "persistentSessionBrowser": the sessions browser's selection.
struct PersistentSessionBrowser {
    static constexpr const char* category = "persistentSessionBrowser";
    enum Id : uint32_t {
        persistentSessionBrowserSessionSelected = 0,  // the session id (int64), -1: none
    };
    static KyVariant sessionSelectedPayload(int64_t sessionId) {
        return KyVariant((long long)sessionId);
    }
    static int64_t sessionIdOf(const KyVariant& p) { return p.asInt64(); }
};
// "dataChart": the drawer's series rows tell the data browser a series' look changed.
struct DataChart {
    static constexpr const char* category = "dataChart";
    enum Id : uint32_t {
        dataChartSeriesChanged = 0,  // the series id (string)
    };
};

}  // namespace TrovikEvents

// The ids of "workspace" events, by the name the system uses for them.
using KyWorkspaceEvent = TrovikEvents::Workspace;
