#include "coregui/meter/TDmNodeDataMeter.h"

#include <QFile>

#include "core/app/TDmCore.h"
#include "core/events/TrovikEvents.h"
#include "core/workspace/KyWorkspace.h"
#include "coregui/common/TDmCoreGuiImages.h"
#include "db/TFDMemTable.h"
#include "kycore/KyReflectedClassContainerDataSource.h"
#include "kycore_gui/KyImageList.h"

using namespace TrovikEvents;

TDmNodeDataMeter::TDmNodeDataMeter(TComponent* owner, const KyString& nodeId, unsigned long devType,
                                   unsigned long onlineState,
                                   const KyIntfPtr<KyReflectedClassIntf>& node,
                                   const Family& family)
    : TDmNodeDataGui(owner, nodeId, devType, onlineState, node),
      liveSource_(
          new KyReflectedClassContainerDataSource(this, family.liveClassName, node->metaGet())),
      family_(family) {}

TDmNodeDataMeter::~TDmNodeDataMeter() {
    liveSource_->objectSet({});
    delete liveSource_;
}

bool TDmNodeDataMeter::canSave() const {
    return isActive() && liveSource_ && liveSource_->validGet();
}

KyReflectedClassDataSource* TDmNodeDataMeter::liveDataSourceGet() {
    return liveSource_;
}

void TDmNodeDataMeter::doLocalTagsPrepare() {
    TDmCore::localTagValueSet(tblTags_, "appliance_id", idEssentialGet(), true, true);
    TDmCore::localTagValueSet(tblTags_, "hub_id", hubId, true, true);
}

KyIntfPtr<KyReflectedClassIntf> TDmNodeDataMeter::objectToSaveGet() const {
    if (objectToSave_.isObject()) return objectToSave_.asIntf<KyReflectedClassIntf>();
    return liveSource_->objectGet();
}

void TDmNodeDataMeter::imagesAdd(const QString& folder,
                                 const std::vector<const char*>& actionNames) {
    static const QString shared = ":/meter";
    for (const char* name : actionNames) {
        const bool own = QFile::exists(QStringLiteral("%1/%2.svg").arg(folder, name));
        TDmCoreGuiImages::listFill(imgsSmall_, {name}, {16, 24}, own ? folder : shared);
    }
    devicePictureSet(folder);
}

void TDmNodeDataMeter::doSave(int64_t sessionId, TFDDataSet* tags) {
    DmCore->dataObjectSave(sessionId, objectToSaveGet(), tags, dtableNameGet());
}

bool TDmNodeDataMeter::tryInterpretDataResponse(const KyVariant& request, const KyVariant& response,
                                                bool custom) {
    if (TDmNodeData::tryInterpretDataResponse(request, response, custom) || custom) return true;
    if (!FromDevice::isOk(response)) return true;
    const KyVariant number = itemOf(request, 0);
    if (!number.isNumeric()) return true;
    const KyVariant value = FromDevice::valueOf(response);
    const uint32_t n = number.asUInt32();
    if (n == 0) return true;
    if (n == family_.rpcOpmodeGet) {
        opmodeUpdate(value.asUInt32());
    } else if (n == family_.rpcLiveGet) {
        liveObjectSet(value.isObject() ? value.asIntf<KyReflectedClassIntf>()
                                       : KyIntfPtr<KyReflectedClassIntf>());
    }
    return true;
}

void TDmNodeDataMeter::onDmRequest(unsigned long id, const std::vector<KyVariant>& payload) {
    const uint32_t arg = payload.size() > 1 ? payload[1].asUInt32() : 0;
    switch (id) {
        case ToDmNodeData::toDmNodeDataOpmodeSet:
            opmodeRpcPost(arg);
            break;
        case ToDmNodeData::toDmNodeDataOpmodeQuery:
            opmodeResponsePost();
            break;
        case ToDmNodeData::toDmNodeDataViewModeSet:
            if (family_.viewModes) viewModeSet(arg);
            break;
        case ToDmNodeData::toDmNodeDataViewModeQuery:
            if (family_.viewModes) viewModeResponsePost();
            break;
        default:
            break;
    }
}

void TDmNodeDataMeter::opmodeRpcPost(unsigned long mode) {
    if (family_.rpcOpmodeSet == 0) return;
    KyWorkspace::rpcRequestPost(idGet(), family_.rpcOpmodeSet, uint32_t(mode));
}

void TDmNodeDataMeter::viewModeSet(unsigned long mode) {
    viewMode_ = uint32_t(mode);
    localTagsPrepare();
    viewModeResponsePost();
}

void TDmNodeDataMeter::opmodeUpdate(unsigned long mode) {
    if (mode == opmode_) return;
    const uint32_t old = opmode_;
    opmode_ = uint32_t(mode);
    opmodeChanged(old);
    liveObjectSet({});
    opmodeResponsePost();
}

void TDmNodeDataMeter::liveObjectSet(const KyIntfPtr<KyReflectedClassIntf>& obj) {
    liveSource_->objectSet(obj);
}

void TDmNodeDataMeter::opmodeResponsePost() {
    KyVariant payload = KyVariant::collection({opmode_});
    dmResponsePost(FromDmNodeData::fromDmNodeDataOpmode, payload);
}

void TDmNodeDataMeter::viewModeResponsePost() {
    KyVariant payload = KyVariant::collection({viewMode_});
    dmResponsePost(FromDmNodeData::fromDmNodeDataViewMode, payload);
}
