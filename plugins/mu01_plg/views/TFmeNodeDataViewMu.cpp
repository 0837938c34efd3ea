/*
 * Makes the MU-01 tile's actions and swaps its data view as the module reports the working mode.
 * Setting node data posts a mode query. The module's fromDmNodeDataOpmode answer then reaches
 * onDmResponse, which calls dataFrameCreate with the reported mode. Every other response goes to
 * the meter base. The working-mode and Configure actions recompute their enabled state from the
 * current module and frame each time they are updated, so they need no signal of their own.
 */
#include "plugins/mu01_plg/views/TFmeNodeDataViewMu.h"

#include "core/events/TrovikEvents.h"
#include "plugins/mu01_plg/views/TDmNodeDataMu.h"
#include "plugins/mu01_plg/views/TFmeMuDataViewBasic.h"
#include "plugins/mu01_plg/views/TFmeMuDataViewFull.h"

using namespace TrovikEvents;

TFmeNodeDataViewMu::TFmeNodeDataViewMu(TComponent* owner)
    : TFmeNodeDataViewMeter(owner, Power::none) {
    i18nDomainSet(TDmNodeDataMu::i18nDomain);
    actDataSaveMake("Save data");
    actOpmodeBasicSet_ = opmodeActionMake("actOpmodeBasicSet_", "Basic mode",
                                          "Enter basic working mode", TDmNodeDataMu::opmodeBasic);
    actOpmodeFullSet_ = opmodeActionMake("actOpmodeFullSet_", "Full mode",
                                         "Enter full working mode", TDmNodeDataMu::opmodeFull);
    // Configure is enabled only while a data view is placed, so its handler's null check matters
    // only if the action fires between an update and a frame swap.
    actConfigLayout_ = actionMake(
        "actConfigLayout_", "Configure", "Layout", "Configure view layout",
        [this](KyAction*) {
            if (TFmeMuDataView* f = dataFrameGet()) f->layoutConfigure();
        },
        [this](KyAction* a) { a->setEnabled(dataFrameGet() != nullptr); });
}

TFrame* TFmeNodeDataViewMu::create(TComponent* owner) {
    return new TFmeNodeDataViewMu(owner);
}

// Both working-mode actions come from here and differ only in the mode they carry. The click posts
// that mode straight to the device through the module. The update disables the action when the
// module already reports that mode. For example, in basic mode Basic is disabled and Full is
// enabled.
KyAction* TFmeNodeDataViewMu::opmodeActionMake(const char* name, const char* text, const char* hint,
                                               uint32_t mode) {
    return actionMake(
        name, "Working mode", text, hint,
        [this, mode](KyAction*) {
            if (TDmNodeDataMu* m = muOnlineGet()) m->opmodeRpcPost(mode);
        },
        [this, mode](KyAction* a) {
            TDmNodeDataMu* m = muOnlineGet();
            a->setEnabled(m && m->opmodeGet() != mode);
        });
}

TDmNodeDataMu* TFmeNodeDataViewMu::muOnlineGet() const {
    // dynamic_cast yields null when no meter is online or when it is not an MU-01, so callers need
    // only one null check.
    return dynamic_cast<TDmNodeDataMu*>(meterOnlineGet());
}

TFmeMuDataView* TFmeNodeDataViewMu::dataFrameGet() const {
    // The cast holds because this class only ever places TFmeMuDataView frames or null.
    return static_cast<TFmeMuDataView*>(TFmeNodeDataViewMeter::dataFrameGet());
}

void TFmeNodeDataViewMu::onNodeDataSet() {
    TFmeNodeDataViewMeter::onNodeDataSet();
    if (!nodeDataGet()) return;
    // The query carries no arguments, so an empty collection is sent.
    KyVariant none = KyVariant::collection();
    dmRequestPost(ToDmNodeData::toDmNodeDataOpmodeQuery, none);
}

void TFmeNodeDataViewMu::onNodeDataStateChange(unsigned long state) {
    TFmeNodeDataViewMeter::onNodeDataStateChange(state);
    // When the reported mode had no view, dataFrameCreate placed null, and the prompt is shown
    // again after the base has handled the state.
    if (!dataFrameGet()) noDataPromptShow(true);
}

void TFmeNodeDataViewMu::onDmResponse(unsigned long id, const std::vector<KyVariant>& payload) {
    if (id != FromDmNodeData::fromDmNodeDataOpmode) {
        TFmeNodeDataViewMeter::onDmResponse(id, payload);
        return;
    }
    // The mode is the second payload item. A short payload gives 0, which matches neither mode, so
    // the tile is left without a view.
    dataFrameCreate(payload.size() > 1 ? payload[1].asUInt32() : 0);
}

// The layout is stored when the user changes it (Configure's OK), never here: the tiles of a kind
// share one file, and a tile going last would write its older copy over another tile's choice, or
// "every cell shown" over a file it could not read.
void TFmeNodeDataViewMu::dataFrameRelease() {
    dataFramePlace(nullptr);
}

// The old view is released first, so at most one frame exists. The layout is loaded before
// placing, so the new frame appears already arranged. Any mode other than opmodeBasic or
// opmodeFull places null.
void TFmeNodeDataViewMu::dataFrameCreate(unsigned long mode) {
    dataFrameRelease();
    TFmeMuDataView* frame = nullptr;
    if (mode == TDmNodeDataMu::opmodeBasic) frame = new TFmeMuDataViewBasic(this);
    if (mode == TDmNodeDataMu::opmodeFull) frame = new TFmeMuDataViewFull(this);
    if (frame) frame->layoutLoad();
    dataFramePlace(frame);
}
