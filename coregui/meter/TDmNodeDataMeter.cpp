/*
 * Implements the meter module base, which owns the live data source and the family's logic. It
 * sends device answers and view requests to that logic, and the logic acts back on the module
 * through a private host. The host exists before the logic, which receives it at creation. The
 * live source is built after both, because its class name comes from the logic. Saving stores the
 * snapshot or the live object into the logic's table, and it throws when nothing was stored.
 */
#include "coregui/meter/TDmNodeDataMeter.h"

#include <QFile>

#include "core/app/TDmCore.h"
#include "core/events/TrovikEvents.h"
#include "core/workspace/KyWorkspace.h"
#include "coregui/common/TDmCoreGuiImages.h"
#include "db/TFDMemTable.h"
#include "kycore/KyClassInfo.h"
#include "kycore/KyException.h"
#include "kycore/KyReflectedClassContainerDataSource.h"
#include "kycore_gui/KyImageList.h"

using namespace TrovikEvents;

// What the logic decides, carried out on the module.
class TDmNodeDataMeter::LogicHost : public KyMeterLogic::Host {
public:
    // Holds only a reference. logic_ is declared after host_, so it is destroyed first, and the
    // host outlives every call the logic can make.
    explicit LogicHost(TDmNodeDataMeter& m) : m_(m) {}
    void liveSourceObjectSet(const KyIntfPtr<KyReflectedClassIntf>& obj) override {
        m_.liveSource_->objectSet(obj);
    }
    // The views' links leave the old source as it goes.
    void liveSourceReplace(const KyIntfPtr<KyReflectedClassIntf>& obj) override {
        // The old source is emptied before it is deleted, so views let go of it first. obj is
        // dereferenced for its class name and meta, so this path needs a non-null object.
        m_.liveSource_->objectSet({});
        delete m_.liveSource_;
        m_.liveSource_ = new KyReflectedClassContainerDataSource(&m_, obj->classInfoGet().nameGet(),
                                                                 obj->metaGet());
        m_.liveSource_->objectSet(obj);
    }
    void localTagsRebuild() override { m_.localTagsPrepare(); }
    void opmodeAnnounce() override { m_.opmodeResponsePost(); }
    void viewModeAnnounce() override { m_.viewModeResponsePost(); }
    void liveClassAnnounce() override {
        // The class change is announced with an empty collection as payload.
        KyVariant none = KyVariant::collection();
        m_.dmResponsePost(FromDmNodeData::fromDmNodeDataLiveClassChanged, none);
    }
    bool hasNode() const override { return bool(m_.nodeGet()); }

private:
    TDmNodeDataMeter& m_;  // owns this host
};

// Members initialise in declaration order, so *host_ already exists when logicCreate receives it.
TDmNodeDataMeter::TDmNodeDataMeter(TComponent* owner, const KyString& nodeId, unsigned long devType,
                                   unsigned long onlineState,
                                   const KyIntfPtr<KyReflectedClassIntf>& node,
                                   LogicCreator logicCreate)
    : TDmNodeDataGui(owner, nodeId, devType, onlineState, node),
      host_(std::make_unique<LogicHost>(*this)),
      logic_(logicCreate(*host_)) {
    // node is dereferenced for its meta, so the constructor needs a non-null node.
    liveSource_ =
        new KyReflectedClassContainerDataSource(this, logic_->liveClassNameGet(), node->metaGet());
}

TDmNodeDataMeter::~TDmNodeDataMeter() {
    // The source is emptied before it is deleted, matching the order in liveSourceReplace.
    liveSource_->objectSet({});
    delete liveSource_;
}

KyString TDmNodeDataMeter::dtableNameGet() const {
    return logic_->dtableNameGet();
}

bool TDmNodeDataMeter::canSave() const {
    // Saving needs an active module and a live source that reports itself valid.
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
    // A snapshot that holds an object wins. Otherwise the live source's current object is saved,
    // which may be null.
    if (objectToSave_.isObject()) return objectToSave_.asIntf<KyReflectedClassIntf>();
    return liveSource_->objectGet();
}

void TDmNodeDataMeter::imagesAdd(const QString& folder,
                                 const std::vector<const char*>& actionNames) {
    static const QString shared = ":/meter";
    for (const char* name : actionNames) {
        // For each name, the family folder is checked first. With folder ":/x" and name "save",
        // ":/x/save.svg" is used if it exists, else ":/meter/save.svg", rendered at 16 px with a
        // 24 px variant.
        const bool own = QFile::exists(QStringLiteral("%1/%2.svg").arg(folder, name));
        TDmCoreGuiImages::listFill(imgsSmall_, {name}, {16, 24}, own ? folder : shared);
    }
    devicePictureSet(folder);
}

void TDmNodeDataMeter::doSave(int64_t sessionId, TFDDataSet* tags) {
    // The core stores no reading without a time stamp, and none at all: the
    // prompt that asked for the save, or the logger, must learn of it.
    if (DmCore->dataObjectSave(sessionId, objectToSaveGet(), tags, dtableNameGet()) < 0)
        throw KyException("Data of module '%s' was not saved: there is no reading to save",
                          idEssentialGet());
}

bool TDmNodeDataMeter::tryInterpretDataResponse(const KyVariant& request, const KyVariant& response,
                                                bool custom) {
    // When the base handles the answer, or the request is custom, the logic is skipped. Every
    // answer is reported as handled either way.
    if (TDmNodeData::tryInterpretDataResponse(request, response, custom) || custom) return true;
    logic_->responseInterpret(request, response);
    return true;
}

void TDmNodeDataMeter::onDmRequest(unsigned long id, const std::vector<KyVariant>& payload) {
    // Item 1 of the payload carries the argument, and a payload with fewer than two items gives 0.
    const uint32_t arg = payload.size() > 1 ? payload[1].asUInt32() : 0;
    const bool viewModes = familyGet().viewModes;
    switch (id) {
        case ToDmNodeData::toDmNodeDataOpmodeSet:
            opmodeRpcPost(arg);
            break;
        case ToDmNodeData::toDmNodeDataOpmodeQuery:
            opmodeResponsePost();
            break;
        case ToDmNodeData::toDmNodeDataViewModeSet:
            // View-mode requests are dropped for families without viewModes.
            if (viewModes) viewModeSet(arg);
            break;
        case ToDmNodeData::toDmNodeDataViewModeQuery:
            if (viewModes) viewModeResponsePost();
            break;
        default:
            break;
    }
}

void TDmNodeDataMeter::opmodeRpcPost(unsigned long mode) {
    const uint32_t number = familyGet().rpcOpmodeSet;
    // A request number of 0 means the family has no set-working-mode request, so nothing is
    // posted.
    if (number == 0) return;
    KyWorkspace::rpcRequestPost(idGet(), number, uint32_t(mode));
}

void TDmNodeDataMeter::viewModeSet(unsigned long mode) {
    logic_->viewModeSet(uint32_t(mode));
}

void TDmNodeDataMeter::opmodeUpdate(unsigned long mode) {
    logic_->opmodeUpdate(uint32_t(mode));
}

void TDmNodeDataMeter::liveObjectSet(const KyIntfPtr<KyReflectedClassIntf>& obj) {
    logic_->liveObjectSet(obj);
}

void TDmNodeDataMeter::opmodeResponsePost() {
    // The payload is a one-item collection holding the current mode.
    KyVariant payload = KyVariant::collection({opmodeGet()});
    dmResponsePost(FromDmNodeData::fromDmNodeDataOpmode, payload);
}

void TDmNodeDataMeter::viewModeResponsePost() {
    KyVariant payload = KyVariant::collection({viewModeGet()});
    dmResponsePost(FromDmNodeData::fromDmNodeDataViewMode, payload);
}
