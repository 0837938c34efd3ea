/*
 * Builds the GRY-01 module with its live class, device requests and action pictures, and picks the
 * data table by view mode. When a reading's class changes, it swaps the whole live source: the old
 * one is emptied and deleted, and a new one is built for that class and given the reading. It then
 * posts the live-class-changed response with an empty collection, so the views can rebuild their
 * frames.
 */
#include "plugins/gry01_plg/logic/TDmNodeDataGry.h"

#include "core/events/TrovikEvents.h"
#include "kycore/KyClassInfo.h"
#include "kycore/KyReflectedClassContainerDataSource.h"

TDmNodeDataGry::TDmNodeDataGry(TComponent* owner, const KyString& nodeId, unsigned long devType,
                               unsigned long onlineState,
                               const KyIntfPtr<KyReflectedClassIntf>& node)
    : TDmNodeDataMeter(owner, nodeId, devType, onlineState, node,
                       {liveClassName, rpcOpmodeSet, rpcOpmodeGet, rpcLiveGet, true}) {
    imagesAdd(imagesFolder,
              {"actDataSave_", "actOpmodeBgndTrimSet_", "actOpmodeNormalSet_",
               "actOpmodeAutonomous_", "actNodeFindme_", "actVopmodeIllum_", "actVopmodeLum_"});
}

TDmNodeData* TDmNodeDataGry::create(TComponent* owner, const KyString& nodeId,
                                    unsigned long devType, unsigned long onlineState,
                                    const KyIntfPtr<KyReflectedClassIntf>& node) {
    return new TDmNodeDataGry(owner, nodeId, devType, onlineState, node);
}

KyString TDmNodeDataGry::dtableNameGet() const {
    // Any view mode other than 0 gives the luminance table, so 1 and an unexpected 5 both give
    // "luminance".
    return viewMode_ != viewModeIlluminance ? "luminance" : "illuminance";
}

void TDmNodeDataGry::liveObjectSet(const KyIntfPtr<KyReflectedClassIntf>& obj) {
    const KyString cls = obj ? obj->classInfoGet().nameGet() : KyString();
    if (!obj || cls == liveSource_->classNameGet()) {
        TDmNodeDataMeter::liveObjectSet(obj);
        return;
    }
    // The old source gives up its object before it is deleted, and the new one is made from the
    // reading's own class name and metadata before it receives the reading.
    liveSource_->objectSet({});
    delete liveSource_;
    liveSource_ = new KyReflectedClassContainerDataSource(this, cls, obj->metaGet());
    liveSource_->objectSet(obj);
    if (cls == liveClassNameWoBgnd) viewModeSet(viewModeIlluminance);
    KyVariant none = KyVariant::collection();
    dmResponsePost(TrovikEvents::FromDmNodeData::fromDmNodeDataLiveClassChanged, none);
}
