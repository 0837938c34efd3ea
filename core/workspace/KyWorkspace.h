#pragma once
// The program's facade over the compiled core script: it owns the script
// engine, the script's workspace object, the progress monitor and the
// workspace id; puts the workspace object into a stream and takes it back;
// answers the branch queries by asking the workspace object by name; and
// posts the device requests of the plug-ins.
//
// Every member runs on the GUI thread, except the two channel-id queries
// (the branch maintenance thread) and the static request posters (any
// thread). The engine and monitor pointers carry their own locks; the
// workspace object is replaced only by load and reset, which never run while
// the maintenance thread does.
#include "core/events/TrovikEvents.h"
#include "kycore/KyProgressMonitorIntf.h"
#include "kycore/KyStreamIntf.h"
#include "kyscript/KyScriptIntf.h"

class KyWorkspace {
public:
    // The key our core script accepts; the default of the script key setting.
    static KyString defaultScriptKey();

    // Loads the compiled script at scriptPath with scriptKey and creates the
    // default workspace object. Throws KyException when the script is missing,
    // unreadable or refuses the key.
    explicit KyWorkspace(const KyString& scriptPath,
                         const KyString& scriptKey = defaultScriptKey());
    ~KyWorkspace();
    KyWorkspace(const KyWorkspace&) = delete;
    KyWorkspace& operator=(const KyWorkspace&) = delete;

    // Drops the workspace object, then the engine; the monitor and the id stay.
    void reset();

    KyVariant& impl() { return impl_; }
    const KyVariant& impl() const { return impl_; }
    KyIntfPtr<KyScriptIntf> script() const { return script_; }
    KyIntfPtr<KyProgressMonitorIntf> monitor() const { return monitor_; }
    const KyString& idGet() const { return id_; }

    // The workspace object as the stream value "workspace".
    void save(const KyIntfPtr<KyStreamIntf>& stream) const;
    // Reads "workspace" back (a fresh default object when the stream has none)
    // and announces it with "workspace" 2. A damaged value throws and keeps
    // the current object and id; a null one keeps them too.
    void load(const KyIntfPtr<KyStreamIntf>& stream);
    // A new script workspace object named by the translated "Default Workspace".
    KyVariant defaultWsObjectGet();

    KyString workspaceNameGet() const;
    bool workspaceHasAnyActiveBranch() const;
    KyStringArray branchNamesGet();
    KyVariant branchGet(const KyString& name);
    KyString branchDescriptionGet(const KyString& name);
    KyVariant branchIoMasterGet(const KyString& name);
    bool branchP2pGet(const KyString& name);
    bool branchAutoStartGet(const KyString& name);
    void branchRename(const KyString& oldName, const KyString& newName);
    bool alreadyHaveBranchWithChannelId(const KyString& channelId, bool flag);
    // Empty when no branch uses the channel.
    KyString branchNameFindByChannelId(const KyString& channelId);

    // Device requests: "toDevice" to a node id (or "all"), numbered or named,
    // with up to five parameters; none posts null as the parameters.
    static void rpcRequestPostV(const KyString& nodeId, uint32_t number, const KyVariant& params);
    template <class... P>
    static void rpcRequestPost(const KyString& nodeId, uint32_t number, const P&... params) {
        static_assert(sizeof...(P) <= 5, "a device request takes at most 5 parameters");
        rpcRequestPostV(nodeId, number, TrovikEvents::ToDevice::paramsOf({KyVariant(params)...}));
    }
    static void customRequestPostV(const KyString& nodeId, const KyString& name,
                                   const KyVariant& params);
    template <class... P>
    static void customRequestPost(const KyString& nodeId, const KyString& name,
                                  const P&... params) {
        static_assert(sizeof...(P) <= 5, "a device request takes at most 5 parameters");
        customRequestPostV(nodeId, name, TrovikEvents::ToDevice::paramsOf({KyVariant(params)...}));
    }

private:
    KyIntfPtr<KyScriptIntf> script_;            // own lock; released by reset
    KyVariant impl_;                            // the script's "KyWorkspace" object
    KyIntfPtr<KyProgressMonitorIntf> monitor_;  // own lock; lives as long as this object
    KyString id_;
};
