// The branch's node operations: discovery, identification, health checks and
// recovery of lost nodes. They run on the worker, one at a time, and call the
// master and the core script's objects without holding a branch lock.
#include <set>

#include "core/events/TrovikEvents.h"
#include "core/workspace/KyWorkspaceBranch.h"
#include "kycore/KyException.h"

using TrovikEvents::itemOf;
using TrovikEvents::WorkspaceNode;

bool KyWorkspaceBranch::isStopping() const {
    return worker_.stateGet() == KyThread::Stopping;
}

uint64_t KyWorkspaceBranch::modeGenerationGet() const {
    std::lock_guard<std::mutex> l(moveLock_);
    return modeGeneration_;
}

KyVariant KyWorkspaceBranch::scriptEnumGet(const KyVariant& script, const char* item) const {
    return script.call("enumEval", KyString(item));
}

void KyWorkspaceBranch::nodeTryAddNew() {
    if (p2p_)
        nodeTryAddNewP2P();
    else
        nodeTryAddNewNet();
}

void KyWorkspaceBranch::nodeTryAddNewP2P() {
    if (KyIntfPtr<KyAssocContainerIntf>(activeNodes_)->isEmpty()) nodeAddNew(kAddrNew);
}

void KyWorkspaceBranch::nodeTryAddNewNet() {
    if (pool_.isEmpty()) return;
    const uint32_t address = pool_.peek();
    const KyIntfPtr<KyRpcMasterIntf> master = ioMaster_;
    if (!master) return;
    // A free address of the pool may still be held by a device: addresses
    // live in the devices' RAM, and the pool starts empty at every
    // activation. Whatever answers there is identified and keeps the
    // address, so a new device is never handed an address in use.
    master->addressSelect(uint8_t(address));
    if (master->probe()) {
        if (isStopping() || !nodeAddNew(address)) pool_.lease(address);
        return;
    }
    if (isStopping()) return;
    master->addressSelect(kAddrNew);
    // Whatever a device at 255 sent late must not be read as the answer to
    // the hand-over.
    if (const KyIntfPtr<KyChannelIoIntf> channel = master->channel()) channel->flush();
    if (!master->addressAssign(uint8_t(address))) return;
    // From here a device sits at the address: it stays leased also when it
    // gives no firmware id, or the next new device would be handed it too.
    if (isStopping() || !nodeAddNew(address)) pool_.lease(address);
}

bool KyWorkspaceBranch::nodeAddNew(unsigned long address) {
    const uint64_t generation = modeGenerationGet();
    const KyIntfPtr<KyRpcMasterIntf> master = ioMaster_;
    if (!master) return false;
    master->addressSelect(uint8_t(address));
    if (!master->probe() || isStopping()) return false;
    KyVariant caps;
    try {
        caps = master->capabilitiesRead();
    } catch (const KyException&) {
        // No capabilities: the device is not one of ours. A port that has
        // gone fails the next exchange all the same.
    }
    if (caps.isEmpty() || isStopping()) return false;
    const KyVariant script = scriptAccess();
    const KyVariant fwId =
        script.call("deviceKnownCapsFwIdRead", KyVariant(KyIntfPtr<KyBaseIntf>(master)), caps);
    if (fwId.isEmpty()) return false;
    const KyVariant flags = scriptEnumGet(script, "KyFirmwareIdFmtFlag$$DescrShort") |
                            scriptEnumGet(script, "KyFirmwareIdFmtFlag$$Serial") |
                            scriptEnumGet(script, "KyFirmwareIdFmtFlag$$Version");
    const KyString nodeId = fwId.call("asString", flags).asString();

    // Leased before the node can be seen online: another branch's worker
    // that takes the node over from then on gives the address back
    // (nodeDiscard), and a lease after that would never be released.
    pool_.lease(address);
    // Online already: a bus device that was power-cycled answers at 255
    // before its node reaches the offline threshold and took a new address.
    // The node keeps its object (no second node, no "added" event).
    if (!nodeMovedOnline(nodeId, address)) {
        if (KyIntfPtr<KyAssocContainerIntf>(inactiveNodes_)->indexOf(nodeId).isEmpty())
            nodeOnlineAddIn(fwId, caps, address, generation);
        else if (!nodeRestoreOnlineIn(nodeId, address, generation))
            pool_.release(address);  // the p2p mode changed meanwhile: a new pool
    }
    recoveryCursor_ = 0;
    return true;
}

bool KyWorkspaceBranch::nodeMovedOnline(const KyString& nodeId, unsigned long address) {
    const KyVariant node = KyIntfPtr<KyAssocContainerIntf>(activeNodes_)->valueOf(nodeId);
    if (node.isEmpty()) return false;
    const KyVariant device = node.propertyGet("device");
    const uint32_t old = device.propertyGet("ioAddr").asUInt32();
    if (old != address) {
        pool_.release(old);
        device.propertySet("ioAddr", uint32_t(address));
    }
    // It lost its settings with the power: fetch everything again.
    nodeOnlineStart(node);
    return true;
}

void KyWorkspaceBranch::nodeOnlineAdd(const KyVariant& fwId, const KyVariant& caps,
                                      unsigned long address) {
    nodeOnlineAddIn(fwId, caps, address, kAnyGeneration);
}

void KyWorkspaceBranch::nodeOnlineAddIn(const KyVariant& fwId, const KyVariant& caps,
                                        unsigned long address, uint64_t generation) {
    const KyVariant script = scriptAccess();
    const KyVariant device = script.call("devicesDeviceCreate", fwId, caps);
    const KyVariant node = script.call("workspaceNodeCreate", asWeakReference(), device, 0u);
    if (node.isEmpty()) return;
    const KyString nodeId = node.propertyGet("id").asString();
    const bool migrated = owner_.call("nodeCheckAndDiscard", nodeId, get_name()).asBool();
    bool online;
    {
        std::lock_guard<std::mutex> l(moveLock_);
        // Found in the mode before a p2p change: remembered, found again later.
        online = generation == kAnyGeneration || generation == modeGeneration_;
        KyIntfPtr<KyAssocContainerIntf>(online ? activeNodes_ : inactiveNodes_)
            ->append(nodeId, node);
    }
    if (online) {
        device.propertySet("ioMaster", KyVariant(get_ioMaster()));
        device.propertySet("ioAddr", uint32_t(address));
    }
    node.call("evtPost",
              uint32_t(migrated ? WorkspaceNode::workspaceNodeMigrated
                                : WorkspaceNode::workspaceNodeAdded),
              KyVariant::null);
    if (online) nodeOnlineStart(node);
}

void KyWorkspaceBranch::nodeOfflineAdd(const KyVariant& fwId) {
    const KyVariant script = scriptAccess();
    const KyVariant device = script.call("devicesDeviceCreate", fwId);
    const KyVariant node = script.call("workspaceNodeCreate", asWeakReference(), device, 0u);
    if (node.isEmpty()) return;
    KyIntfPtr<KyAssocContainerIntf>(inactiveNodes_)
        ->append(node.propertyGet("id").asString(), node);
    node.call("evtPost", uint32_t(WorkspaceNode::workspaceNodeAdded), KyVariant::null);
}

void KyWorkspaceBranch::activeNodesCheck() {
    KyVariant item;
    {
        // One step against moves by other threads (a p2p change, a discard).
        std::lock_guard<std::mutex> l(moveLock_);
        const KyIntfPtr<KyAssocContainerIntf> active = activeNodes_;
        if (active->isEmpty()) return;
        if (healthCheckCursor_ >= active->count()) healthCheckCursor_ = 0;
        item = active->itemAt(healthCheckCursor_);
    }
    const KyVariant node = item.item(1);
    const KyVariant device = node.propertyGet("device");
    const KyVariant storedId = device.propertyGet("fwId");
    if (deviceCommErrorCountHandle(node, device)) return;
    const KyVariant reply = device.call("fwIdQuery");
    if (!itemOf(reply, 0).asBool()) {
        // The cursor stays: this node is checked again in the next pass.
        deviceCommErrorCountHandle(node, device);
        return;
    }
    const uint32_t state = node.propertyGet("onlineState").asUInt32();
    const KyVariant readId = itemOf(reply, 1);
    const KyVariant all = scriptEnumGet(scriptAccess(), "KyFirmwareIdCmpFlag$$All");
    if (storedId.call("comparePartial", readId, all).asInt64() != 0) {
        if (!(storedId == readId)) {
            // Another instrument answers at this node's address. The cursor
            // stays: the next node has moved to this index.
            nodeOfflineSetChecked(healthCheckCursor_, node);
            return;
        }
        device.call("fwIdSet", readId);  // the same instrument with new firmware
    }
    ++healthCheckCursor_;
    if (state == WorkspaceNode::stateStalled) {
        worked_ = true;
        node.propertySet("onlineState", uint32_t(WorkspaceNode::stateOnline));
    }
}

bool KyWorkspaceBranch::deviceCommErrorCountHandle(const KyVariant& node, const KyVariant& device) {
    const uint32_t errors = device.propertyGet("ioErrorCount").asUInt32();
    const uint32_t state = node.propertyGet("onlineState").asUInt32();
    if (errors >= kErrorsOffline) {
        if (state == WorkspaceNode::stateOffline) return false;
        nodeOfflineSetChecked(healthCheckCursor_, node);
        return true;
    }
    if (errors >= kErrorsStalled) {
        if (state == WorkspaceNode::stateStalled) return false;
        nodeStalledSet(node);
        return true;
    }
    return false;
}

void KyWorkspaceBranch::nodeStalledSet(const KyVariant& node) {
    worked_ = true;
    node.propertySet("onlineState", uint32_t(WorkspaceNode::stateStalled));
}

void KyWorkspaceBranch::lostNodesTryRecover() {
    if (pool_.isEmpty()) return;
    if (recoveryCursor_ >= pool_.availableAddressesCountGet()) recoveryCursor_ = 0;
    // Never wraps within one call: the next call starts again at index 0.
    std::set<uint32_t> addresses;
    for (int i = 0; i < 2 && recoveryCursor_ < pool_.availableAddressesCountGet(); ++i)
        addresses.insert(pool_.peekAt(recoveryCursor_++));
    for (const uint32_t address : addresses) {
        if (isStopping()) return;
        nodeAddNew(address);
    }
}
