// The node-data registry of the core, the rebuilding of the modules on a
// workspace reload and the workspace file.
#include <QFileInfo>
#include <QScopeGuard>
#include <algorithm>

#include "core/app/TDmCore.h"
#include "core/app/TDmCoreBranchAutoMaintain.h"
#include "core/events/TrovikEvents.h"
#include "core/workspace/KyNodeDataFactory.h"
#include "core/workspace/TDmNodeData.h"
#include "kycore/KyStreamXml.h"

using namespace TrovikEvents;

void TDmCore::onDeviceAdded(const KyString& nodeId, const KyVariant& node) {
    // A node announced again must not leave its earlier module behind: that
    // one would still answer the node's events with nothing able to close it.
    nodeDataClose(nodeId);
    TDmNodeData* module = KyNodeDataFactory::create(this, nodeId, node);
    nodeDataRegistry_[nodeId.hashGet()] = module;
    KyVariant none = KyVariant::collection();
    module->dmResponsePost(FromDmNodeData::fromDmNodeDataAdded, none);
}

void TDmCore::nodeDataClose(const KyString& nodeId) {
    const auto it = nodeDataRegistry_.find(nodeId.hashGet());
    if (it == nodeDataRegistry_.end()) return;
    TDmNodeData* module = it->second;
    nodeDataRegistry_.erase(it);  // before its destructor posts anything
    delete module;
}

TDmNodeData* TDmCore::nodeDataGet(const KyString& nodeId) const {
    const auto it = nodeDataRegistry_.find(nodeId.hashGet());
    return it == nodeDataRegistry_.end() ? nullptr : it->second;
}

void TDmCore::allNodeDataClose() {
    while (!nodeDataRegistry_.empty()) nodeDataClose(nodeDataRegistry_.begin()->second->idGet());
}

std::vector<KyString> TDmCore::nonHyperLinkedNodeDataGet(
    const std::vector<KyString>& classes) const {
    std::vector<KyString> ids;
    for (const auto& [hash, module] : nodeDataRegistry_) {
        if (module->isHyperLinked()) continue;
        const bool accepted = classes.empty() || std::any_of(classes.begin(), classes.end(),
                                                             [module](const KyString& c) {
                                                                 return module->ClassNameIs(c);
                                                             });
        if (accepted) ids.push_back(module->idGet());
    }
    return ids;
}

void TDmCore::onWsReloading(const KyVariant& workspace) {
    const KyVariant branches = workspace.propertyGet("branches");
    branchCount_ = int(branches.count());
    allHyperModulesClose();
    allNodeDataClose();
    for (size_t b = 0; b < branches.count(); ++b) {
        const KyVariant nodes = branches.item(b).propertyGet("allNodes");
        for (size_t n = 0; n < nodes.count(); ++n) {
            const KyVariant node = nodes.item(n);
            onDeviceAdded(node.propertyGet("id").asString(), node);
        }
    }
    // After the node-data modules: hyper modules restore their links to them.
    hyperModulesLoad();
    workspace.call("loadFinalize");
}

void TDmCore::workspaceSave(const KyString& path) const {
    auto stream =
        KyStreamXml::create(path.isEmpty() ? defaultWsPathGet() : path, KyStreamIntf::ModeWrite);
    hyperModulesSave(stream);
    ws_.save(stream);
    stream->commit();
}

void TDmCore::workspaceLoad(const KyString& path) {
    const KyString file = !path.isEmpty() && QFileInfo::exists(path) ? path : defaultWsPathGet();
    // The maintenance asks the workspace object from its own thread, so it
    // must not run while the object is replaced; its next run starts afresh
    // with the loaded workspace, also when loading failed.
    const bool maintaining = branchAutoMaintain_->stateGet() != KyThread::Idle;
    branchAutoMaintainStop();
    const auto resume = qScopeGuard([&] {
        if (maintaining) branchAutoMaintainStartIfAllowed();
    });
    ws_.load(KyStreamXml::create(file, KyStreamIntf::ModeRead));
}
