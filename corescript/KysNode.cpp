/*
 * Implements the node object: id, device type, instrument id and data classes are all read through
 * the device it holds, and the owner branch is held only as a weak reference. A change of online
 * state posts a node event. The two poll event ids become device requests run in order, stopping
 * at the first one the device does not answer. Each accessor copies what it needs under lock_ and
 * releases the lock before calling the device, the owner or the event dispatcher.
 */
#include "corescript/KysNode.h"

#include "core/events/TrovikEvents.h"
#include "corescript/KysDevice.h"
#include "corescript/KysFirmwareId.h"
#include "kycomm/KyRpcProtocol.h"
#include "kycore/KyEventDispatcher.h"
#include "kycore/KyException.h"

namespace corescript {

using TrovikEvents::WorkspaceNode;
using TrovikEvents::WorkspaceNodeRequest;

// Unlike set_owner, this stores the owner as given. set_device throws when device is no device
// object.
KysNode::KysNode(const KyVariant& owner, const KyVariant& device) : owner_(owner) {
    set_device(device);
}

const KyClassInfo& KysNode::classInfoGetStatic() {
    using N = KysNode;
    static const KyClassInfo info(
        className, "A device node of a branch", nullptr, [](KyClassInfo& c) {
            // A node made by "new" has no device, so id, devType and idEssential stay empty or 0
            // until "device" is set or read from a stream.
            c.classMethodAdd("new", 0,
                             [](const KyVariantArray&) { return KyVariant(kyMake<N>()); });
            c.propertyAdd("id", &N::get_id).labelSet("Node id");
            c.propertyAdd("devType", &N::get_devType).labelSet("Device type");
            c.propertyAdd("device", &N::get_device, &N::set_device)
                .persistentSet()
                .labelSet("Device");
            c.propertyAdd("owner", &N::get_owner, &N::set_owner).labelSet("Owner branch");
            c.propertyAdd("ownerName", &N::get_ownerName).labelSet("Owner branch name");
            c.propertyAdd("idEssential", &N::get_idEssential).labelSet("Instrument id");
            c.propertyAdd("autoDataObjectNames", &N::get_autoDataObjectNames)
                .labelSet("Data classes delivered by the node itself");
            c.propertyAdd("onlineState", &N::get_onlineState, &N::set_onlineState)
                .labelSet("Online state");
            c.methodAdd("evtPost", &N::evtPost).descriptionSet("Post a node event");
            c.methodAdd("evtHandle", &N::evtHandle).descriptionSet("Carry out a node poll");
            c.methodAdd("requestAll", &N::requestAll)
                .descriptionSet("Ask the device for all of its data");
        });
    return info;
}

KyIntfPtr<KysDevice> KysNode::deviceGet() const {
    std::lock_guard<std::mutex> l(lock_);
    // Only the pointer is copied under the lock, so callers use the device without holding lock_.
    return device_.asIntf<KysDevice>();
}

KyString KysNode::get_id() const {
    const auto dev = deviceGet();
    return dev ? dev->nodeIdGet() : KyString();
}

uint32_t KysNode::get_devType() const {
    const auto dev = deviceGet();
    // 0 when there is no device or its "fwId" is no firmware-id object.
    const auto id = dev ? dev->get_fwId().asIntf<KysFirmwareId>() : KyIntfPtr<KysFirmwareId>();
    return id ? id->get_devType() : 0;
}

KyVariant KysNode::get_device() const {
    std::lock_guard<std::mutex> l(lock_);
    return device_;
}

void KysNode::set_device(const KyVariant& device) {
    // Checked before locking, so a rejected value leaves the previous device in place.
    if (!device.asIntf<KysDevice>()) throw KyException("A node needs a device object");
    std::lock_guard<std::mutex> l(lock_);
    device_ = device;
}

KyVariant KysNode::get_owner() const {
    std::lock_guard<std::mutex> l(lock_);
    return owner_;
}

void KysNode::set_owner(const KyVariant& owner) {
    // Kept weak: the branch owns its nodes, never the other way round.
    const KyVariant weak =
        owner.kind() == KyVariant::Kind::Object ? KyVariant::weak(owner.asObject().get()) : owner;
    // A value that is not an object, such as an empty variant, is stored unchanged.
    std::lock_guard<std::mutex> l(lock_);
    owner_ = weak;
}

KyString KysNode::get_ownerName() const {
    const KyIntfPtr<KyBaseIntf> owner = get_owner().asObject();
    if (!owner) return {};  // the branch is gone
    return KyVariant(owner).propertyGet("name").asString();
}

KyString KysNode::get_idEssential() const {
    const auto dev = deviceGet();
    const auto id = dev ? dev->get_fwId().asIntf<KysFirmwareId>() : KyIntfPtr<KysFirmwareId>();
    // DescrShort|Serial gives "RM-05-K #1234" for the id whose node id is "RM-05-K #1234 v2.04".
    // The version, which a firmware update changes, is left out.
    return id ? id->asString(KysFirmwareId::DescrShort | KysFirmwareId::Serial) : KyString();
}

KyStringArray KysNode::get_autoDataObjectNames() const {
    // Only what the node-data base takes itself: the live classes belong to
    // the device modules, which read the working mode from them first.
    const auto dev = deviceGet();
    const KyDeviceFamily* family = dev ? dev->familyGet() : nullptr;
    KyStringArray names;
    // Empty when there is no device, no family, or the family has no power status.
    if (family && family->hasPowerStatus) names.push_back(KyRpcProtocol::kClassPowerStatus);
    return names;
}

uint32_t KysNode::get_onlineState() const {
    std::lock_guard<std::mutex> l(lock_);
    return state_;
}

void KysNode::set_onlineState(uint32_t state) {
    // States from 0 to WorkspaceNode::stateOnline are accepted. A larger value throws before
    // anything changes.
    if (state > WorkspaceNode::stateOnline)
        throw KyException("Online state %d is out of range", (unsigned long long)state);
    {
        std::lock_guard<std::mutex> l(lock_);
        // Setting the current state again changes nothing and posts no event.
        if (state_ == state) return;
        state_ = state;
    }
    // Posted after the lock is released, because evtPost calls get_owner and get_id, which take
    // lock_ again; holding the non-recursive mutex here would deadlock.
    evtPost(WorkspaceNode::idOfState(state), KyVariant::null);
}

void KysNode::evtPost(uint32_t id, const KyVariant& extra) const {
    KyString wsId, branchName;
    // Once the branch is gone, the workspace id and branch name are posted empty.
    if (const KyIntfPtr<KyBaseIntf> owner = get_owner().asObject()) {
        wsId = KyVariant(owner).propertyGet("workspaceId").asString();
        branchName = KyVariant(owner).propertyGet("name").asString();
    }
    KyVariant payload = WorkspaceNode::payload(
        wsId, branchName, get_id(), KyVariant(KyIntfPtr<KyBaseIntf>(const_cast<KysNode*>(this))));
    // The extra value is appended after the four items only when it is neither empty nor null.
    if (!extra.isEmpty() && !extra.isNull()) payload.append(extra);
    KyEventDispatcher::eventPost(WorkspaceNode::category, id, payload);
}

// A device that did not answer one request of a poll is not asked the rest:
// each silent exchange holds the branch's worker (and a deactivation that
// waits for it) for a whole reply timeout.
bool KysNode::regularPoll(KysDevice& dev) {
    const KyDeviceFamily* family = dev.familyGet();
    // No family, or a family without a regular poll, counts as answered.
    if (!family || !family->hasRegularPoll()) return true;
    // The && skips the live-data request when the working-mode request got no answer.
    return dev.requestRunAndPost(family->rpcOpmodeGet, KyVariant::null) &&
           dev.requestRunAndPost(family->rpcLiveGet, KyVariant::null);
}

bool KysNode::powerPoll(KysDevice& dev) {
    const KyDeviceFamily* family = dev.familyGet();
    // No family, or no power status, counts as answered, so requestAll still goes on to the
    // regular poll.
    if (!family || !family->hasPowerStatus) return true;
    return dev.requestRunAndPost(KyRpcProtocol::kReqPowerStatus, KyVariant::null);
}

void KysNode::evtHandle(uint32_t eventId, const KyVariant& nodeId) {
    // Every node receives each request, and only the node whose id matches the payload's node id
    // acts on it.
    if (WorkspaceNodeRequest::nodeIdOf(nodeId) != get_id()) return;
    const auto dev = deviceGet();
    if (!dev) return;
    // Other event ids are ignored, and the polls' results are not used here.
    if (eventId == WorkspaceNodeRequest::workspaceNodeRequestRegular)
        regularPoll(*dev);
    else if (eventId == WorkspaceNodeRequest::workspaceNodeRequestRare)
        powerPoll(*dev);
}

void KysNode::requestAll() {
    const auto dev = deviceGet();
    if (!dev) return;
    // Power status comes first, and the regular poll is skipped when the device did not answer it.
    if (powerPoll(*dev)) regularPoll(*dev);
}

}  // namespace corescript
