/*
 * Builds the GRY-01 tile: it sets the plug-in's translation domain, makes the actions and places
 * the standard data frame at once. Binding to a module posts working-mode and view-mode queries.
 * The module's answers show the view mode on the standard frame, or replace the frame when the
 * live class changes. Working-mode actions call the online module's request directly, while
 * view-mode actions post a request. Each action's handler enables it from the module and the
 * current frame.
 */
#include "plugins/gry01_plg/views/TFmeNodeDataViewGry.h"

#include "core/events/TrovikEvents.h"
#include "coregui/meter/KyMeterI18n.h"
#include "kycore/KyException.h"
#include "kycore/KyReflectedClassDataSource.h"
#include "plugins/gry01_plg/views/TDmNodeDataGry.h"
#include "plugins/gry01_plg/views/TFmeGryDataViewNoBgnd.h"
#include "plugins/gry01_plg/views/TFmeGryDataViewStd.h"

using namespace TrovikEvents;
using M = TDmNodeDataGry;

TFmeNodeDataViewGry::TFmeNodeDataViewGry(TComponent* owner) : TFmeNodeDataViewMeter(owner) {
    i18nDomainSet(M::i18nDomain);
    actionsCreate();
    // An empty class gives the standard frame, so the tile shows readings before it learns the
    // module's live class.
    dataFrameCreate("");
}

TFrame* TFmeNodeDataViewGry::create(TComponent* owner) {
    return new TFmeNodeDataViewGry(owner);
}

void TFmeNodeDataViewGry::actionsCreate() {
    // A view-mode action is enabled only while the other quantity shows; Illuminance, for example,
    // is enabled while luminance is shown (false).
    actVopmodeIllum_ = actionMake(
        "actVopmodeIllum_", "Working mode", "Illuminance", "Illuminance measurements",
        [this](KyAction*) { viewModeRequest(M::viewModeIlluminance); },
        viewModeEnabledWhile(false));
    actVopmodeLum_ = actionMake(
        "actVopmodeLum_", "Working mode", "Luminance", "Luminance measurements",
        [this](KyAction*) { viewModeRequest(M::viewModeLuminance); }, viewModeEnabledWhile(true));
    actDataSaveMake("Save data");
    actOpmodeNormalSet_ = actionMake(
        "actOpmodeNormalSet_", "Working mode", "Normal mode", "Resume normal working mode",
        [this](KyAction*) { opmodeSet(M::opmodeNormal); }, opmodeEnabledUnless(M::opmodeNormal));
    actOpmodeBgndTrimSet_ = actionMake(
        "actOpmodeBgndTrimSet_", "Working mode", "Trim bgnd.", "Enter background trimming mode",
        [this](KyAction*) { opmodeSet(M::opmodeBgndTrim); },
        opmodeEnabledUnless(M::opmodeBgndTrim));
    actOpmodeAutonomous_ = actionMake(
        "actOpmodeAutonomous_", "Working mode", "Autonomous mode",
        "Start measurements in autonomous mode",
        [this](KyAction*) { opmodeSet(M::opmodeAutonomous); },
        opmodeEnabledUnless(M::opmodeAutonomous));
    actNodeFindmeMake("Send \"Find Me\" command to audibly identify device");
}

KyAction::Handler TFmeNodeDataViewGry::viewModeEnabledWhile(bool illuminanceShown) {
    // Read from the frame each time: the trimming frame has no view mode.
    return [this, illuminanceShown](KyAction* a) {
        // Both are fetched anew on each call. While the trimming frame is in place, frame is null,
        // so both view-mode actions are disabled.
        TDmNodeData* nd = nodeDataGet();
        TFmeGryDataViewStd* frame = stdFrameGet();
        a->setEnabled(nd && nd->isActive() && frame && frame->illuminanceShown == illuminanceShown);
    };
}

KyAction::Handler TFmeNodeDataViewGry::opmodeEnabledUnless(uint32_t mode) {
    return [this, mode](KyAction* a) {
        // Disabled while no GRY-01 is online; otherwise only the current mode's action is
        // disabled, for example Normal in mode 2.
        TDmNodeDataGry* m = meterGryOnlineGet();
        a->setEnabled(m && m->opmodeGet() != mode);
    };
}

TDmNodeDataGry* TFmeNodeDataViewGry::meterGryOnlineGet() const {
    // Null when the online meter is of another type.
    return dynamic_cast<TDmNodeDataGry*>(meterOnlineGet());
}

void TFmeNodeDataViewGry::viewModeRequest(uint32_t viewMode) {
    // The frame is left as it is here; only the view-mode response shows a mode on it.
    KyVariant p = KyVariant::collection({viewMode});
    dmRequestPost(ToDmNodeData::toDmNodeDataViewModeSet, p);
}

void TFmeNodeDataViewGry::opmodeSet(uint32_t mode) {
    if (TDmNodeDataGry* m = meterGryOnlineGet()) m->opmodeRpcPost(mode);
}

void TFmeNodeDataViewGry::onNodeDataSet() {
    TFmeNodeDataViewMeter::onNodeDataSet();
    if (!nodeDataGet()) return;
    // Each request gets its own payload: posting puts the node id into it.
    KyVariant opmodeQuery;
    dmRequestPost(ToDmNodeData::toDmNodeDataOpmodeQuery, opmodeQuery);
    KyVariant viewModeQuery;
    dmRequestPost(ToDmNodeData::toDmNodeDataViewModeQuery, viewModeQuery);
}

void TFmeNodeDataViewGry::onDmResponse(unsigned long id, const std::vector<KyVariant>& payload) {
    switch (id) {
        case FromDmNodeData::fromDmNodeDataOpmode:
            break;  // the actions read the working mode from the module
        case FromDmNodeData::fromDmNodeDataViewMode:
            // The mode is the payload's second element; a shorter payload shows view mode 0, which
            // is illuminance.
            viewModeShow(payload.size() > 1 ? payload[1].asUInt32() : 0);
            break;
        case FromDmNodeData::fromDmNodeDataLiveClassChanged:
            // The frame is rebuilt from the module's current live source class, not from the
            // payload.
            if (TDmNodeData* nd = nodeDataGet())
                dataFrameCreate(nd->liveDataSourceGet()->classNameGet());
            break;
        default:
            TFmeNodeDataViewMeter::onDmResponse(id, payload);
    }
}

void TFmeNodeDataViewGry::dataFrameRelease() {
    dataFramePlace(nullptr);
}

void TFmeNodeDataViewGry::dataFrameCreate(const KyString& liveClassName) {
    // The old frame goes first, so an unknown class leaves the tile with no frame when the
    // exception is thrown.
    dataFrameRelease();
    if (liveClassName.isEmpty() || liveClassName == M::liveClassName) {
        dataFramePlace(new TFmeGryDataViewStd(this));
    } else if (liveClassName == M::liveClassNameWoBgnd) {
        dataFramePlace(new TFmeGryDataViewNoBgnd(this));
    } else {
        throw KyException::plain(KyString::format(
            KyMeterI18n::translate("Unsupported live data class '%s'", M::i18nDomain),
            liveClassName));
    }
}

void TFmeNodeDataViewGry::viewModeShow(unsigned long viewMode) {
    // A mode that arrives while trimming is not kept, and a rebuilt standard frame starts on
    // illuminance.
    if (TFmeGryDataViewStd* frame = stdFrameGet())
        frame->showIlluminance(viewMode == M::viewModeIlluminance);
}

TFmeGryDataViewStd* TFmeNodeDataViewGry::stdFrameGet() const {
    return dynamic_cast<TFmeGryDataViewStd*>(dataFrameGet());
}
