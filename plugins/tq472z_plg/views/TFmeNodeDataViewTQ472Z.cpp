/*
 * Runs the TQ-472Z tile. The constructor makes only the actions; the data view is built later,
 * from the module's view-mode answer. On new node data the tile queries the working mode and the
 * view mode. onDmResponse passes the view mode to viewModeShow, which rebuilds the data view only
 * when the mode differs from shownViewMode_; going offline sets that field to -1, so the next
 * answer always rebuilds. The actions reach the module through meterTQ472ZonlineGet and do nothing
 * while it is offline, and their update steps read its working and view modes.
 */
#include "plugins/tq472z_plg/views/TFmeNodeDataViewTQ472Z.h"

#include "core/events/TrovikEvents.h"
#include "core/workspace/KyWorkspace.h"
#include "plugins/tq472z_plg/views/TDmNodeDataTQ472Z.h"
#include "plugins/tq472z_plg/views/TFmeQ472Z_View50Hz.h"
#include "plugins/tq472z_plg/views/TFmeQ472Z_ViewConst.h"

using namespace TrovikEvents;
using M = TDmNodeDataTQ472Z;

TFmeNodeDataViewTQ472Z::TFmeNodeDataViewTQ472Z(TComponent* owner)
    : TFmeNodeDataViewMeter(owner, Power::hidden) {
    i18nDomainSet(TDmNodeDataTQ472Z::i18nDomain);
    actionsCreate();
}

TFrame* TFmeNodeDataViewTQ472Z::create(TComponent* owner) {
    return new TFmeNodeDataViewTQ472Z(owner);
}

void TFmeNodeDataViewTQ472Z::actionsCreate() {
    // Both mode actions share one update step, which tells them apart by the sender.
    auto modeUpdate = [this](KyAction* a) { actMode_Update(a); };
    actModeConstGeo_ = actionMake(
        "actModeConstGeo_", "Mode", "Const./Geo.", "Const. magnetic/Geomagnetic field mode",
        [this](KyAction*) {
            // Sets only the module's view mode; the tile rebuilds its data view when a view-mode
            // answer arrives, not here.
            if (M* m = meterTQ472ZonlineGet()) m->viewModeSet(M::viewModeConst);
        },
        modeUpdate);
    actMode50Hz_ = actionMake(
        "actMode50Hz_", "Mode", "50 Hz", "50Hz alternating magnetic field",
        [this](KyAction*) {
            if (M* m = meterTQ472ZonlineGet()) m->viewModeSet(M::viewMode50Hz);
        },
        modeUpdate);
    actActionReset_ = actionMake(
        "actActionReset_", "Action", "Reset", "Reset measurements",
        [this](KyAction*) {
            if (M* m = meterTQ472ZonlineGet()) m->measurementsReset();
        },
        [this](KyAction* a) {
            M* m = meterTQ472ZonlineGet();
            // The reset needs working mode 2 or above; the view mode does not matter.
            a->setEnabled(m && m->opmodeGet() >= M::opmodeMeasuring);
        });
    actActionBgndSave_ = actionMake(
        "actActionBgndSave_", "Action", "Bgnd. save", "Save background (outdoors) field",
        [this](KyAction*) { deviceRequestPost(M::reqOutdoorsSave); },
        [this](KyAction* a) {
            M* m = meterTQ472ZonlineGet();
            // The background save needs a measuring device (mode 2 or above) and the constant view
            // mode, the one whose view shows the outdoor value.
            a->setEnabled(m && m->opmodeGet() >= M::opmodeMeasuring &&
                          m->viewModeGet() == M::viewModeConst);
        });
    actDataSaveMake("Save current data");
    actActionBgndReset_ = actionMake(
        "actActionBgndReset_", "Action", "Bgnd. reset", "Reset background (outdoors) data",
        [this](KyAction*) { deviceRequestPost(M::reqOutdoorsReset); },
        [this](KyAction* a) {
            M* m = meterTQ472ZonlineGet();
            // The background reset checks only the view mode, so it stays enabled while the device
            // is not measuring.
            a->setEnabled(m && m->viewModeGet() == M::viewModeConst);
        });
}

void TFmeNodeDataViewTQ472Z::actMode_Update(KyAction* sender) {
    M* m = meterTQ472ZonlineGet();
    // Any sender other than actMode50Hz_ counts as the constant action. For example, in view mode
    // 1 the 50 Hz action is disabled and the constant one enabled.
    const uint32_t own = sender == actMode50Hz_ ? M::viewMode50Hz : M::viewModeConst;
    sender->setEnabled(m && m->viewModeGet() != own);
}

TDmNodeDataTQ472Z* TFmeNodeDataViewTQ472Z::meterTQ472ZonlineGet() const {
    // dynamic_cast gives null when there is no online meter or it is not a TQ-472Z; every caller
    // checks.
    return dynamic_cast<TDmNodeDataTQ472Z*>(meterOnlineGet());
}

void TFmeNodeDataViewTQ472Z::deviceRequestPost(const char* name) {
    // Posted with this tile's id; without an online TQ-472Z the request is dropped.
    if (meterTQ472ZonlineGet()) KyWorkspace::customRequestPost(idGet(), name);
}

void TFmeNodeDataViewTQ472Z::onNodeDataSet() {
    TFmeNodeDataViewMeter::onNodeDataSet();
    // Without node data no queries are sent.
    if (!nodeDataGet()) return;
    // Each request gets its own payload: posting puts the node id into it.
    for (uint32_t id :
         {ToDmNodeData::toDmNodeDataOpmodeQuery, ToDmNodeData::toDmNodeDataViewModeQuery}) {
        KyVariant none;
        dmRequestPost(id, none);
    }
}

void TFmeNodeDataViewTQ472Z::onNodeDataStateChange(unsigned long state) {
    TFmeNodeDataViewMeter::onNodeDataStateChange(state);
    // The data view stays until the next announcement replaces it.
    if (state == TDmNodeData::stateOffline) shownViewMode_ = -1;
}

void TFmeNodeDataViewTQ472Z::onDmResponse(unsigned long id, const std::vector<KyVariant>& payload) {
    switch (id) {
        case FromDmNodeData::fromDmNodeDataOpmode:
            break;  // the working mode is not shown
        case FromDmNodeData::fromDmNodeDataViewMode:
            // The mode is read from item 1, so any payload with fewer than two items is ignored.
            if (payload.size() > 1) viewModeShow(payload[1].asUInt32());
            break;
        default:
            TFmeNodeDataViewMeter::onDmResponse(id, payload);
    }
}

void TFmeNodeDataViewTQ472Z::viewModeShow(unsigned long mode) {
    // The -1 sentinel never matches a real mode. For example, mode 0 arriving after an offline
    // period compares 0 with -1, so the view is rebuilt.
    if (int32_t(mode) == shownViewMode_) return;
    shownViewMode_ = int32_t(mode);
    dataFrameCreate(mode);
}

void TFmeNodeDataViewTQ472Z::dataFrameCreate(unsigned long mode) {
    dataFramePlace(nullptr);
    if (mode != M::viewModeConst)
        dataFramePlace(new TFmeQ472Z_View50Hz(this));
    else
        dataFramePlace(new TFmeQ472Z_ViewConst(this));
}
