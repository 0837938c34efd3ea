#pragma once
// The script's device object (script class "KyDevice"): one instrument on a
// branch's channel, reached through the branch's I/O master at its bus
// address. It runs the exchanges for "toDevice" requests and the node's
// polls and answers with "fromDevice" events carrying its node id; records
// in answers become data objects. "ioErrorCount" counts the exchanges that
// failed in a row (silence or a damaged answer); a good exchange resets it,
// and so does setting "ioMaster" or "ioAddr" (a new path to the device).
// A port that is not open or has gone is not the device's fault: that
// exception is passed on, so it ends the branch's worker.
//
// Exchanges run on the branch's worker only; properties are read from other
// threads too: `lock_` guards the fields and is never held during an exchange.
#include <mutex>

#include "core/families/KyDeviceFamily.h"
#include "kycomm/KyRpcMasterIntf.h"
#include "kycomm/KyRpcProtocol.h"
#include "kycore/KyReflectedObject.h"

namespace corescript {

class KysDevice : public KyReflectedObject {
public:
    static constexpr const char* className = "KyDevice";

    KysDevice() = default;
    KysDevice(const KyVariant& fwId, const KyVariant& caps);

    static const KyClassInfo& classInfoGetStatic();
    const KyClassInfo& classInfoGet() const override { return classInfoGetStatic(); }

    // The node id this device answers under: its firmware id's text when it
    // was made (a refreshed firmware id does not rename the node).
    KyString nodeIdGet() const;
    // The family of its device type (TrovikFamilies), or null for one we do not know.
    const KyDeviceFamily* familyGet() const;

    KyVariant get_ioMaster() const;
    void set_ioMaster(const KyVariant& master);
    uint32_t get_ioAddr() const;
    void set_ioAddr(uint32_t addr);
    uint32_t get_ioErrorCount() const;
    KyVariant get_fwId() const;
    void set_fwId(const KyVariant& fwId);
    KyVariant get_caps() const;

    // [ok, firmware id read from the instrument]; [false, empty] when it did not answer.
    KyVariant fwIdQuery();
    void fwIdSet(const KyVariant& fwId);

    // One request: [ok, value] with records turned into data objects, or
    // [false, reason] when the device refused or did not answer. answered
    // (when given) is false after silence or a damaged answer.
    KyVariant requestRun(const KyVariant& key, const KyVariant& params, bool* answered = nullptr);
    // Runs the request and posts its "fromDevice" answer; false when the
    // device did not answer usably.
    bool requestRunAndPost(const KyVariant& key, const KyVariant& params);
    // toDeviceRpcRequest and toDeviceCustomRequest (payload [target,
    // [request, params]]); the caller has checked the target.
    void evtHandle(uint32_t eventId, const KyVariant& payload);

private:
    // The master and address under the lock; throws when there is no master.
    std::pair<KyIntfPtr<KyRpcMasterIntf>, uint8_t> pathGet() const;
    void exchangeCount(bool ok);

    mutable std::mutex lock_;                  // guards every field below
    KyIntfPtr<KyRpcMasterIntf> master_;        // guarded by lock_
    uint32_t addr_ = KyRpcProtocol::kAddrNew;  // guarded by lock_
    uint32_t errorCount_ = 0;                  // guarded by lock_
    KyVariant fwId_;                           // guarded by lock_
    KyVariant caps_;                           // guarded by lock_
    KyString nodeId_;                          // guarded by lock_
};

}  // namespace corescript
