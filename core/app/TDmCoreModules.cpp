/*
 * Keeps the node-data modules and the hyper modules in maps keyed by the hash of their ids, and
 * reads and writes the hyper-module section of the workspace file. onWsReloading closes every
 * module, recreates one node-data module per node of each branch through onDeviceAdded, then
 * recreates the hyper modules from the default workspace file through the factory and hmAdd.
 * Entries that yield no module are kept as snapshots in hmEntriesKept_, which hyperModulesSave
 * writes after the registered modules. Before any load it instead rereads the stored file for
 * entries that no registered id covers. hmIdsRegistered_ and hyperModulesLoaded_ carry that state
 * from loading to saving, and every removal erases a module's map entry before deleting it.
 */
#include "core/app/TDmCoreModules.h"

#include <QFileInfo>
#include <algorithm>

#include "core/app/TDmCore.h"
#include "core/events/TrovikEvents.h"
#include "core/workspace/KyHyperModuleFactory.h"
#include "core/workspace/KyNodeDataFactory.h"
#include "core/workspace/TDmHyperModule.h"
#include "core/workspace/TDmNodeData.h"
#include "kycore/KyException.h"
#include "kycore/KyLog.h"
#include "kycore/KyStreamXml.h"
#include "kycore/KyUtilities.h"

using namespace TrovikEvents;

namespace {
// Section layout: hyperModules holds hyperModulesCount and a hyperModuleItems context with entries
// hyperModule_0, hyperModule_1 and so on, each holding type, name and the module's own settings.
constexpr const char* kHyperModulesContext = "hyperModules";
constexpr const char* kHyperModulesCountKey = "hyperModulesCount";
constexpr const char* kHyperModuleItemsContext = "hyperModuleItems";
constexpr const char* kHyperModuleItemFmt = "hyperModule_%d";
constexpr const char* kTypeKey = "type";
constexpr const char* kNameKey = "name";
}  // namespace

TDmCoreModules::TDmCoreModules(TDmCore& core) : core_(core) {}

// ---- node-data registry -----------------------------------------------------

void TDmCoreModules::onDeviceAdded(const KyString& nodeId, const KyVariant& node) {
    // A node announced again must not leave its earlier module behind: that
    // one would still answer the node's events with nothing able to close it.
    nodeDataClose(nodeId);
    TDmNodeData* module = KyNodeDataFactory::create(&core_, nodeId, node);
    // Keyed by the hash of the node id; a node listed twice keeps only the last module, since the
    // earlier one was closed above.
    nodeDataRegistry_[nodeId.hashGet()] = module;
    KyVariant none = KyVariant::collection();
    // Posted after registration, so the module can already be found by its id when the
    // announcement is handled.
    module->dmResponsePost(FromDmNodeData::fromDmNodeDataAdded, none);
}

void TDmCoreModules::nodeDataClose(const KyString& nodeId) {
    const auto it = nodeDataRegistry_.find(nodeId.hashGet());
    if (it == nodeDataRegistry_.end()) return;
    TDmNodeData* module = it->second;
    nodeDataRegistry_.erase(it);  // before its destructor posts anything
    delete module;
}

TDmNodeData* TDmCoreModules::nodeDataGet(const KyString& nodeId) const {
    const auto it = nodeDataRegistry_.find(nodeId.hashGet());
    return it == nodeDataRegistry_.end() ? nullptr : it->second;
}

void TDmCoreModules::allNodeDataClose() {
    while (!nodeDataRegistry_.empty()) nodeDataClose(nodeDataRegistry_.begin()->second->idGet());
}

std::vector<KyString> TDmCoreModules::nonHyperLinkedNodeDataGet(
    const std::vector<KyString>& classes) const {
    std::vector<KyString> ids;
    for (const auto& [hash, module] : nodeDataRegistry_) {
        if (module->isHyperLinked()) continue;
        // An empty class list accepts every module that is not hyper-linked.
        const bool accepted = classes.empty() || std::any_of(classes.begin(), classes.end(),
                                                             [module](const KyString& c) {
                                                                 return module->ClassNameIs(c);
                                                             });
        if (accepted) ids.push_back(module->idGet());
    }
    return ids;
}

// ---- hyper-module registry --------------------------------------------------

void TDmCoreModules::hmAdd(TDmHyperModule* module) {
    const KyString id = module->idGet();
    if (hyperModuleIdTaken(id)) {
        // On a duplicate the module is discarded before the throw, so the caller owns it in
        // neither case.
        TDmHyperModule::discard(module);
        throw KyException("HyperModule '%s' already exists", id);
    }
    // From here on the core owns the module; its id's hash is also remembered so that a stored
    // entry for it is not written back later.
    core_.InsertComponent(module);
    hmRegistry_[id.hashGet()] = module;
    hmIdsRegistered_.insert(id.hashGet());
    KyVariant none = KyVariant::collection();
    module->responsePost(FromDmHyperModule::fromDmHyperModuleAdded, none);
}

void TDmCoreModules::hmRemove(TDmHyperModule* module) {
    const KyString id = module->idGet();
    const auto it = hmRegistry_.find(id.hashGet());
    // Another module under the same hash must not be destroyed in its place.
    if (it == hmRegistry_.end() || it->second != module)
        throw KyException("HyperModule '%s' does not exist", id);
    hmRegistryErase(it);
}

void TDmCoreModules::hmRegistryErase(std::map<uint64_t, TDmHyperModule*>::iterator it) {
    TDmHyperModule* module = it->second;
    hmRegistry_.erase(it);  // before its destructor posts anything
    delete module;
}

void TDmCoreModules::onHmRemove(const KyString& moduleId) {
    // An unknown id is ignored.
    if (TDmHyperModule* module = hyperModuleGet(moduleId)) hmRemove(module);
}

void TDmCoreModules::onHmRenamed(const KyString& oldId) {
    // Re-keys the module from its old id's hash to its current id's hash; an old id that is not
    // registered is ignored.
    const auto it = hmRegistry_.find(oldId.hashGet());
    if (it == hmRegistry_.end()) return;
    TDmHyperModule* module = it->second;
    hmRegistry_.erase(it);
    hmRegistry_[module->idGet().hashGet()] = module;
    hmIdsRegistered_.insert(module->idGet().hashGet());
}

bool TDmCoreModules::hyperModuleIdTaken(const KyString& moduleId,
                                        const TDmHyperModule* except) const {
    // Views are named by the safe id, and component names ignore case: two
    // modules whose safe ids differ only so would share one view name.
    const KyString safeId = KyUtilities::safeStringMake(moduleId);
    for (const auto& [hash, module] : hmRegistry_) {
        if (module == except) continue;
        // A module renamed since the pump last ran is still registered under its old id.
        if (hash == moduleId.hashGet() || module->idGet() == moduleId) return true;
        if (module->idSafeGet().compare(safeId, true) == 0) return true;
    }
    return false;
}

TDmHyperModule* TDmCoreModules::hyperModuleGet(const KyString& moduleId) const {
    const auto it = hmRegistry_.find(moduleId.hashGet());
    return it == hmRegistry_.end() ? nullptr : it->second;
}

std::set<TDmHyperModule*> TDmCoreModules::hyperModulesCompatibleGet(const KyString& nodeId) const {
    std::set<TDmHyperModule*> modules;
    // An unknown node gives an empty set.
    const TDmNodeData* nodeData = nodeDataGet(nodeId);
    if (!nodeData) return modules;
    for (const auto& [hash, module] : hmRegistry_)
        if (module->supports(nodeData)) modules.insert(module);
    return modules;
}

void TDmCoreModules::allHyperModulesClose() {
    // By entry, not by id: a module renamed since its renamed response was
    // handled is registered under its old id.
    while (!hmRegistry_.empty()) hmRegistryErase(hmRegistry_.begin());
    // Once cleared, hyperModulesSave reads the unloaded entries from the stored file instead of
    // using hmEntriesKept_.
    hyperModulesLoaded_ = false;
}

// ---- workspace file ---------------------------------------------------------

void TDmCoreModules::onWsReloading(const KyVariant& workspace, const KyVariant& branches) {
    allHyperModulesClose();
    // The stored modules stand again until they are loaded, also when this reload fails.
    hmIdsRegistered_.clear();
    allNodeDataClose();
    // Each branch's allNodes list is walked in order; a node id that appears in two branches ends
    // up with the module of its last appearance.
    for (size_t b = 0; b < branches.count(); ++b) {
        const KyVariant nodes = branches.item(b).propertyGet("allNodes");
        for (size_t n = 0; n < nodes.count(); ++n) {
            const KyVariant node = nodes.item(n);
            onDeviceAdded(node.propertyGet("id").asString(), node);
        }
    }
    // After the node-data modules: hyper modules restore their links to them.
    hyperModulesLoad();
    // Called only after both kinds of modules have been rebuilt; an exception thrown earlier skips
    // it.
    workspace.call("loadFinalize");
}

void TDmCoreModules::workspaceSave(const KyString& path) const {
    // An empty path writes to the default workspace file.
    auto stream = KyStreamXml::create(path.isEmpty() ? TDmCore::defaultWsPathGet() : path,
                                      KyStreamIntf::ModeWrite);
    // The hyper-module section and the workspace object go into the same stream, which is
    // committed only after both have been written.
    hyperModulesSave(stream);
    core_.ws().save(stream);
    stream->commit();
}

void TDmCoreModules::workspaceLoad(const KyString& path) {
    const KyString file =
        !path.isEmpty() && QFileInfo::exists(path) ? path : TDmCore::defaultWsPathGet();
    core_.ws().load(KyStreamXml::create(file, KyStreamIntf::ModeRead));
}

void TDmCoreModules::hyperModulesSave(const KyIntfPtr<KyStreamIntf>& stream) const {
    // Besides the registered modules: while the stored modules are loaded, the
    // entries that loaded none; until then (a shut-down before the reload, a
    // reload that failed) the stored entries no module of this run stands for.
    const std::vector<KyStreamContextSnapshot> others =
        hyperModulesLoaded_ ? hmEntriesKept_ : hyperModulesUnloadedGet();
    KyStreamContextExistingOrNewScope hm(*stream, kHyperModulesContext);
    // With 2 registered modules and 1 kept entry, count is 3 and the entries are hyperModule_0 to
    // hyperModule_2.
    const uint32_t count = uint32_t(hmRegistry_.size() + others.size());
    stream->valueWrite(kHyperModulesCountKey, count);
    if (count == 0) {
        // With no modules the items context is removed.
        stream->contextRemove(kHyperModuleItemsContext);
        return;
    }
    KyStreamContextExistingOrNewScope items(*stream, kHyperModuleItemsContext);
    int n = 0;
    // n keeps counting across both loops, so the kept entries follow the registered modules
    // without gaps.
    for (const auto& [hash, module] : hmRegistry_) {
        KyStreamContextExistingOrNewScope item(*stream, KyString::format(kHyperModuleItemFmt, n++));
        stream->valueWrite(kTypeKey, module->typeGet());
        stream->valueWrite(kNameKey, module->nameGet());
        module->settingsSave(stream);
    }
    for (const KyStreamContextSnapshot& entry : others) {
        KyStreamContextExistingOrNewScope item(*stream, KyString::format(kHyperModuleItemFmt, n++));
        entry.write(*stream);
    }
}

std::vector<KyStreamContextSnapshot> TDmCoreModules::hyperModulesUnloadedGet() const {
    std::vector<KyStreamContextSnapshot> entries;
    // Any failure reading the stored file is logged and gives an empty list, so the save still
    // goes ahead.
    try {
        const auto stored =
            KyStreamXml::create(TDmCore::defaultWsPathGet(), KyStreamIntf::ModeRead);
        hyperModulesUnloadedRead(*stored, entries);
    } catch (...) {
        KyLog::warning("The stored hyper modules cannot be kept: %s",
                       KyException::currentMessageGet());
    }
    return entries;
}

void TDmCoreModules::hyperModulesUnloadedRead(KyStreamIntf& stored,
                                              std::vector<KyStreamContextSnapshot>& entries) const {
    KyStreamContextExistingScope hm(stored, kHyperModulesContext);
    if (!hm.exists()) return;
    const uint32_t count = stored.uintRead(kHyperModulesCountKey, 0);
    KyStreamContextExistingScope items(stored, kHyperModuleItemsContext);
    if (!items.exists()) return;
    std::set<uint64_t> taken;
    // Walks the stored count; a numbered entry that is missing is skipped.
    for (uint32_t i = 0; i < count; ++i) {
        KyStreamContextExistingScope item(stored, KyString::format(kHyperModuleItemFmt, int(i)));
        if (!item.exists()) continue;
        const KyString id =
            TDmHyperModule::idMake(stored.stringRead(kTypeKey), stored.stringRead(kNameKey));
        // A registered module is written in its entry's place.
        if (hyperModuleIdTaken(id) || hmIdsRegistered_.count(id.hashGet())) continue;
        // Of two stored entries with the same id, only the first is kept.
        if (taken.insert(id.hashGet()).second)
            entries.push_back(KyStreamContextSnapshot::take(stored));
    }
}

void TDmCoreModules::hyperModulesLoad() {
    // Closing the registry and clearing both lists starts the run's bookkeeping afresh.
    allHyperModulesClose();
    hmEntriesKept_.clear();
    hmIdsRegistered_.clear();
    const auto stream = KyStreamXml::create(TDmCore::defaultWsPathGet(), KyStreamIntf::ModeRead);
    KyStreamContextExistingScope hm(*stream, kHyperModulesContext);
    if (hm.exists()) hyperModuleItemsLoad(stream);
    // Set even when the file has no hyper-module section, so a save then writes only the
    // registered modules.
    hyperModulesLoaded_ = true;
}

void TDmCoreModules::hyperModuleItemsLoad(const KyIntfPtr<KyStreamIntf>& stream) {
    const uint32_t count = stream->uintRead(kHyperModulesCountKey, 0);
    if (count == 0) return;
    KyStreamContextExistingScope items(*stream, kHyperModuleItemsContext);
    if (!items.exists()) return;
    for (uint32_t i = 0; i < count; ++i) {
        KyStreamContextExistingScope item(*stream, KyString::format(kHyperModuleItemFmt, int(i)));
        if (item.exists()) hyperModuleEntryLoad(stream);
    }
}

void TDmCoreModules::hyperModuleEntryLoad(const KyIntfPtr<KyStreamIntf>& stream) {
    const KyString type = stream->stringRead(kTypeKey);
    const KyString name = stream->stringRead(kNameKey);
    TDmHyperModule* module = nullptr;
    try {
        // A factory that throws or returns null keeps the entry in the file instead of losing it.
        module = KyHyperModuleFactory::create(type, name);
    } catch (...) {
        hyperModuleEntryKeep(*stream, KyException::currentMessageGet());
        return;
    }
    if (!module) {
        hyperModuleEntryKeep(*stream, KyString::format("the type '%s' is not known", type));
        return;
    }
    try {
        // hmAdd has already discarded the module when it throws, and this entry is not kept.
        hmAdd(module);
    } catch (...) {
        // A second entry of a registered id: the registered module is saved in its place.
        KyLog::warning("A hyper module of the workspace file is skipped: %s",
                       KyException::currentMessageGet());
        return;
    }
    try {
        module->settingsLoad(stream);
    } catch (...) {
        hyperModuleEntryKeep(*stream, KyException::currentMessageGet());
        // The entry is kept and the half-loaded module is removed and deleted.
        hmRemove(module);
    }
}

void TDmCoreModules::hyperModuleEntryKeep(KyStreamIntf& stream, const KyString& why) {
    const KyString id =
        TDmHyperModule::idMake(stream.stringRead(kTypeKey), stream.stringRead(kNameKey));
    KyLog::warning(
        "The hyper module '%s' of the workspace file is skipped and kept in the file: %s", id, why);
    // Snapshots the current item context whole, so it can be written back unchanged.
    hmEntriesKept_.push_back(KyStreamContextSnapshot::take(stream));
}
