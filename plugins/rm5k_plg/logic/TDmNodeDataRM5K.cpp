#include "plugins/rm5k_plg/logic/TDmNodeDataRM5K.h"

#include "core/app/TDmCore.h"
#include "core/events/TrovikEvents.h"
#include "core/workspace/KyWorkspace.h"
#include "db/TFDMemTable.h"
#include "kycore/KyReflectedClassContainerDataSource.h"

using namespace TrovikEvents;

namespace {
constexpr const char* kHubId = "trovik";
}  // namespace

TDmNodeDataRM5K::TDmNodeDataRM5K(TComponent* owner, const KyString& nodeId, unsigned long devType,
                                 unsigned long onlineState,
                                 const KyIntfPtr<KyReflectedClassIntf>& node)
    : TDmNodeDataGui(owner, nodeId, devType, onlineState, node),
      liveSource_(new KyReflectedClassContainerDataSource(this, liveClassName, node->metaGet())) {}

TDmNodeDataRM5K::~TDmNodeDataRM5K() {
    liveObjectSet({});
    delete liveSource_;
}

TDmNodeData* TDmNodeDataRM5K::create(TComponent* owner, const KyString& nodeId,
                                     unsigned long devType, unsigned long onlineState,
                                     const KyIntfPtr<KyReflectedClassIntf>& node) {
    return new TDmNodeDataRM5K(owner, nodeId, devType, onlineState, node);
}

KyString TDmNodeDataRM5K::dtableNameGet() const {
    return (opmode_ & kindMask) == kindLuminance ? "luminance" : "illuminance";
}

bool TDmNodeDataRM5K::canSave() const {
    return isActive() && liveSource_ && liveSource_->validGet();
}

KyReflectedClassDataSource* TDmNodeDataRM5K::liveDataSourceGet() {
    return liveSource_;
}

void TDmNodeDataRM5K::doLocalTagsPrepare() {
    TDmCore::localTagValueSet(tblTags_, "appliance_id", idEssentialGet(), true, true);
    TDmCore::localTagValueSet(tblTags_, "hub_id", kHubId, true, true);
}

void TDmNodeDataRM5K::doSave(int64_t sessionId, TFDDataSet* tags) {
    KyIntfPtr<KyReflectedClassIntf> obj = objectToSave_.isObject()
                                              ? objectToSave_.asIntf<KyReflectedClassIntf>()
                                              : liveSource_->objectGet();
    DmCore->dataObjectSave(sessionId, obj, tags, dtableNameGet());
}

bool TDmNodeDataRM5K::tryInterpretDataResponse(const KyVariant& request, const KyVariant& response,
                                               bool custom) {
    if (TDmNodeData::tryInterpretDataResponse(request, response, custom) || custom) return true;
    if (!FromDevice::isOk(response)) return true;
    const KyVariant value = FromDevice::valueOf(response);
    const KyVariant number = itemOf(request, 0);
    if (!number.isNumeric()) return true;
    switch (number.asUInt32()) {
        case rpcOpmodeGet:
            opmodeUpdate(value.asUInt32());
            break;
        case rpcLiveGet:
            liveObjectSet(value.isObject() ? value.asIntf<KyReflectedClassIntf>()
                                           : KyIntfPtr<KyReflectedClassIntf>());
            break;
        default:
            break;
    }
    return true;
}

void TDmNodeDataRM5K::onDmRequest(unsigned long id, const std::vector<KyVariant>& payload) {
    switch (id) {
        case ToDmNodeData::toDmNodeDataOpmodeSet:
            opmodeRpcPost(payload.size() > 1 ? payload[1].asUInt32() : 0);
            break;
        case ToDmNodeData::toDmNodeDataOpmodeQuery:
            opmodeResponsePost();
            break;
        default:
            break;
    }
}

void TDmNodeDataRM5K::opmodeRpcPost(unsigned long mode) {
    KyWorkspace::rpcRequestPost(idGet(), rpcOpmodeSet, uint32_t(mode));
}

void TDmNodeDataRM5K::liveObjectSet(const KyIntfPtr<KyReflectedClassIntf>& obj) {
    if (nodeGet() && obj) {
        opmodeUpdate(obj->propertyGet("opmode").asUInt32() |
                     obj->propertyGet("opmodeModifier").asUInt32());
    }
    liveSource_->objectSet(obj);
}

void TDmNodeDataRM5K::opmodeUpdate(unsigned long mode) {
    if (mode == opmode_) return;
    const uint32_t old = opmode_;
    opmode_ = uint32_t(mode);
    if ((old ^ opmode_) & kindMask) localTagsPrepare();
    liveObjectSet({});
    opmodeResponsePost();
}

void TDmNodeDataRM5K::opmodeResponsePost() {
    KyVariant payload = KyVariant::collection({opmode_});
    dmResponsePost(FromDmNodeData::fromDmNodeDataOpmode, payload);
}
