/*
 * Implements the script's device object: the reflected class table, locked accessors for the path,
 * firmware id and capabilities, and the exchanges. Each exchange takes a copy of master and
 * address through pathGet, selects the address, runs the call without the lock, and records
 * success or failure through exchangeCount. evtHandle feeds toDevice requests into
 * requestRunAndPost, which posts the answer as a fromDevice event.
 */
#include "corescript/KysDevice.h"

#include "core/events/TrovikEvents.h"
#include "core/families/TrovikFamilies.h"
#include "corescript/KysDataObject.h"
#include "corescript/KysFirmwareId.h"
#include "kycomm/KyCommException.h"
#include "kycomm/KyRpcProtocol.h"
#include "kycore/KyEventDispatcher.h"
#include "kycore/KyException.h"

namespace corescript {

using TrovikEvents::FromDevice;
using TrovikEvents::itemOf;
using TrovikEvents::ToDevice;
using namespace KyRpcProtocol;

KysDevice::KysDevice(const KyVariant& fwId, const KyVariant& caps) : caps_(caps) {
    // Goes through set_fwId, so a value that is no firmware id throws here, and the node id is
    // taken from this first id.
    set_fwId(fwId);
}

const KyClassInfo& KysDevice::classInfoGetStatic() {
    using D = KysDevice;
    static const KyClassInfo info(
        className, "An instrument on a channel", nullptr, [](KyClassInfo& c) {
            c.classMethodAdd("new", 0,
                             [](const KyVariantArray&) { return KyVariant(kyMake<D>()); });
            c.propertyAdd("ioMaster", &D::get_ioMaster, &D::set_ioMaster).labelSet("I/O master");
            c.propertyAdd("ioAddr", &D::get_ioAddr, &D::set_ioAddr).labelSet("Bus address");
            // Registered with a getter only, as caps is below, so scripts cannot set it.
            c.propertyAdd("ioErrorCount", &D::get_ioErrorCount)
                .labelSet("Failed exchanges in a row");
            c.propertyAdd("fwId", &D::get_fwId, &D::set_fwId)
                .persistentSet()
                .labelSet("Firmware id");
            c.propertyAdd("caps", &D::get_caps).labelSet("Capabilities");
            c.methodAdd("fwIdQuery", &D::fwIdQuery)
                .descriptionSet("Read the firmware id from the device");
            c.methodAdd("fwIdSet", &D::fwIdSet).descriptionSet("Replace the firmware id");
            c.methodAdd("evtHandle", &D::evtHandle).descriptionSet("Carry out a device request");
        });
    return info;
}

KyString KysDevice::nodeIdGet() const {
    std::lock_guard<std::mutex> l(lock_);
    return nodeId_;
}

const KyDeviceFamily* KysDevice::familyGet() const {
    const auto id = get_fwId().asIntf<KysFirmwareId>();
    // Also null when no firmware id is set, as after the default constructor.
    return id ? TrovikFamilies::ofDevType(id->get_devType()) : nullptr;
}

KyVariant KysDevice::get_ioMaster() const {
    std::lock_guard<std::mutex> l(lock_);
    return master_ ? KyVariant(KyIntfPtr<KyBaseIntf>(master_)) : KyVariant();
}

void KysDevice::set_ioMaster(const KyVariant& master) {
    // Converted before taking the lock, so the lock covers only the assignments.
    auto m = master.asIntf<KyRpcMasterIntf>();
    std::lock_guard<std::mutex> l(lock_);
    master_ = m;
    errorCount_ = 0;
}

uint32_t KysDevice::get_ioAddr() const {
    std::lock_guard<std::mutex> l(lock_);
    return addr_;
}

void KysDevice::set_ioAddr(uint32_t addr) {
    // The limit matches the one-byte address that pathGet hands to the master.
    if (addr > 255) throw KyException("Bus address %d is out of range", (unsigned long long)addr);
    std::lock_guard<std::mutex> l(lock_);
    addr_ = addr;
    errorCount_ = 0;
}

uint32_t KysDevice::get_ioErrorCount() const {
    std::lock_guard<std::mutex> l(lock_);
    return errorCount_;
}

KyVariant KysDevice::get_fwId() const {
    std::lock_guard<std::mutex> l(lock_);
    return fwId_;
}

void KysDevice::set_fwId(const KyVariant& fwId) {
    const KyVariant id = KysFirmwareId::fromValue(fwId);
    const auto f = id.asIntf<KysFirmwareId>();
    if (!f) throw KyException("A device needs a firmware id");
    const KyString nodeId =
        f->asString(KysFirmwareId::DescrShort | KysFirmwareId::Serial | KysFirmwareId::Version);
    std::lock_guard<std::mutex> l(lock_);
    fwId_ = id;
    // Only the first firmware id names the node. Later ones replace fwId_ but keep the node id, so
    // events keep going to the same node.
    if (nodeId_.isEmpty()) nodeId_ = nodeId;
}

KyVariant KysDevice::get_caps() const {
    std::lock_guard<std::mutex> l(lock_);
    return caps_;
}

void KysDevice::fwIdSet(const KyVariant& fwId) {
    set_fwId(fwId);
}

std::pair<KyIntfPtr<KyRpcMasterIntf>, uint8_t> KysDevice::pathGet() const {
    std::lock_guard<std::mutex> l(lock_);
    if (!master_) throw KyException("Device '%s' has no I/O master", nodeId_);
    // Copies are returned so that the exchange runs without holding lock_; a master replaced
    // meanwhile does not affect an exchange already started.
    return {master_, uint8_t(addr_)};
}

void KysDevice::exchangeCount(bool ok) {
    std::lock_guard<std::mutex> l(lock_);
    errorCount_ = ok ? 0 : errorCount_ + 1;
}

KyVariant KysDevice::fwIdQuery() {
    const auto [master, addr] = pathGet();
    KyVariant rec;
    try {
        master->addressSelect(addr);
        rec = master->firmwareIdRead();
    } catch (const KyCommException& e) {
        // Only a device fault counts as a failed exchange and gives [false, empty]; any other
        // communication error, such as a port that is gone, propagates to the caller.
        if (!e.isDeviceFault()) throw;
        exchangeCount(false);
        return KyVariant::collection({false, KyVariant()});
    }
    exchangeCount(true);
    const KyVariant id = KysFirmwareId::fromValue(rec);
    // The exchange counts as good even when the answer is not a firmware-id record; ok is then
    // false and the id empty.
    return KyVariant::collection({!id.isEmpty(), id});
}

KyVariant KysDevice::requestRun(const KyVariant& key, const KyVariant& params, bool* answered) {
    // Set true up front, so only silence or a damaged answer clears it; a refusal or a propagated
    // error leaves it true.
    if (answered) *answered = true;
    const auto [master, addr] = pathGet();
    KyVariant answer;
    try {
        master->addressSelect(addr);
        answer = key.isString() ? master->rpcNamed(key.asString(), params)
                                : master->rpcNumbered(key.asUInt32(), params);
    } catch (const KyCommException& e) {
        if (e.kindGet() == KyCommException::Refused)
            return FromDevice::response(false, KyString(e.what()));
        if (!e.isDeviceFault()) throw;
        exchangeCount(false);
        if (answered) *answered = false;
        return FromDevice::response(false, KyString(e.what()));
    }
    exchangeCount(true);
    // Item 0 of the answer is the ok flag and item 1 the value, with any records in it turned into
    // data objects.
    return FromDevice::response(itemOf(answer, 0).asBool(),
                                KysDataObject::fromValue(itemOf(answer, 1)));
}

bool KysDevice::requestRunAndPost(const KyVariant& key, const KyVariant& params) {
    bool answered = true;
    const KyVariant response = requestRun(key, params, &answered);
    // Posted for failed responses too, so the requester gets an answer unless an exception
    // propagated. The event id follows the key kind: a text key is a custom request, a number an
    // RPC.
    KyEventDispatcher::eventPost(
        FromDevice::category,
        key.isString() ? FromDevice::fromDeviceCustomResponse : FromDevice::fromDeviceRpcResponse,
        FromDevice::payload(nodeIdGet(), KyVariant::collection({key, params}), response));
    return answered;
}

void KysDevice::evtHandle(uint32_t eventId, const KyVariant& payload) {
    if (eventId != ToDevice::toDeviceRpcRequest && eventId != ToDevice::toDeviceCustomRequest)
        return;
    const KyVariant key = ToDevice::requestKeyOf(payload);
    // Requests without a key are dropped, and no answer is posted.
    if (key.isEmpty()) return;
    requestRunAndPost(key, ToDevice::requestParamsOf(payload));
}

}  // namespace corescript
