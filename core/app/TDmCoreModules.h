#pragma once
// The core's modules part: the registries of the node-data modules (one per
// workspace node) and of the hyper modules, their rebuilding when a workspace
// is reloaded, and the workspace file (the hyper modules' section, then the
// workspace object). The modules are owned components of the core; a module
// leaves its registry before its destructor posts anything.
//
// GUI thread only (the pump delivers the announcements that drive it); no lock.
#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "kycore/KyStreamContextSnapshot.h"
#include "kycore/KyStreamIntf.h"

class TDmCore;
class TDmHyperModule;
class TDmNodeData;

class TDmCoreModules {
public:
    // The core owns the modules and holds the workspace.
    explicit TDmCoreModules(TDmCore& core);
    TDmCoreModules(const TDmCoreModules&) = delete;
    TDmCoreModules& operator=(const TDmCoreModules&) = delete;

    // ---- node-data modules ----
    void onDeviceAdded(const KyString& nodeId, const KyVariant& node);
    void nodeDataClose(const KyString& nodeId);
    TDmNodeData* nodeDataGet(const KyString& nodeId) const;
    const std::map<uint64_t, TDmNodeData*>& nodeDataRegistryGet() const {
        return nodeDataRegistry_;
    }
    void allNodeDataClose();
    std::vector<KyString> nonHyperLinkedNodeDataGet(const std::vector<KyString>& classes) const;

    // ---- hyper modules ----
    void hmAdd(TDmHyperModule* module);
    void hmRemove(TDmHyperModule* module);
    void onHmRemove(const KyString& moduleId);
    void onHmRenamed(const KyString& oldId);
    TDmHyperModule* hyperModuleGet(const KyString& moduleId) const;
    bool hyperModuleIdTaken(const KyString& moduleId, const TDmHyperModule* except = nullptr) const;
    bool haveHyperModules() const { return !hmRegistry_.empty(); }
    std::set<TDmHyperModule*> hyperModulesCompatibleGet(const KyString& nodeId) const;
    void allHyperModulesClose();
    // The stored modules were loaded and not closed since: the registry stands for them.
    bool isHyperModulesLoaded() const { return hyperModulesLoaded_; }
    void hyperModulesLoadedClear() { hyperModulesLoaded_ = false; }

    // ---- the workspace file ----
    // Rebuilds every module from the workspace's branches, then calls its "loadFinalize".
    void onWsReloading(const KyVariant& workspace, const KyVariant& branches);
    void hyperModulesSave(const KyIntfPtr<KyStreamIntf>& stream) const;
    void hyperModulesLoad();
    void workspaceSave(const KyString& path) const;
    // Reads the workspace object from path, or from the default file when
    // path is empty or names no file.
    void workspaceLoad(const KyString& path);

private:
    // Reading the workspace file's hyper modules: one entry that cannot be
    // used is skipped (and logged) without costing the others.
    void hyperModuleItemsLoad(const KyIntfPtr<KyStreamIntf>& stream);
    void hyperModuleEntryLoad(const KyIntfPtr<KyStreamIntf>& stream);
    void hyperModuleEntryKeep(KyStreamIntf& stream, const KyString& why);
    // The entries of the default file's hyper-module section that no module of
    // this run stands for: their id never registered since the stored modules
    // were last (re)loaded, and no id twice.
    std::vector<KyStreamContextSnapshot> hyperModulesUnloadedGet() const;
    void hyperModulesUnloadedRead(KyStreamIntf& stored,
                                  std::vector<KyStreamContextSnapshot>& entries) const;
    void hmRegistryErase(std::map<uint64_t, TDmHyperModule*>::iterator it);

    TDmCore& core_;
    std::map<uint64_t, TDmNodeData*> nodeDataRegistry_;  // by the node id's hash
    std::map<uint64_t, TDmHyperModule*> hmRegistry_;     // by the module id's hash
    // Entries of the workspace file that loaded no module (a type no plug-in
    // registered, a setting the module refused): written back after the
    // registered modules so that a missing plug-in does not erase them.
    std::vector<KyStreamContextSnapshot> hmEntriesKept_;
    // Hashes of the module ids registered since the stored modules were last
    // (re)loaded: a stored entry of one of them was loaded or replaced in this
    // run, so once that module is closed the entry is not written back.
    std::set<uint64_t> hmIdsRegistered_;
    bool hyperModulesLoaded_ = false;
};
