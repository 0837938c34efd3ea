/*
 * Builds the TQ-470F tile. The constructor lays out the E row, the minimum and maximum cells and
 * the duration row, binds them to the live reading class, and then makes the save and reset
 * actions. When node data arrives, the cells get its live data source and the tile asks the module
 * for its working mode. The reset action reaches the module only through meterTQ470FonlineGet, so
 * it does nothing while the module is offline or of another type.
 */
#include "plugins/tq470f_plg/views/TFmeNodeDataViewTQ470F.h"

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/app/TDmCore.h"
#include "core/events/TrovikEvents.h"
#include "coregui/meter/KyFieldMeterRows.h"
#include "coregui/meter/KyMeterBind.h"
#include "coregui/views/TFmeLabelledValueView.h"
#include "coregui/views/TFmeLabelledValueViewSimple.h"
#include "kycore_gui/KyClosurePropertyLink.h"
#include "kycore_gui/KyControl.h"
#include "plugins/tq470f_plg/views/TDmNodeDataTQ470F.h"

using namespace TrovikEvents;
using M = TDmNodeDataTQ470F;

TFmeNodeDataViewTQ470F::TFmeNodeDataViewTQ470F(TComponent* owner)
    : TFmeNodeDataViewMeter(owner, Power::shown) {
    i18nDomainSet(TDmNodeDataTQ470F::i18nDomain);
    contentsCreate();
    actionsCreate();
}

TFrame* TFmeNodeDataViewTQ470F::create(TComponent* owner) {
    return new TFmeNodeDataViewTQ470F(owner);
}

void TFmeNodeDataViewTQ470F::contentsCreate() {
    QWidget* box = layContents_->widget();
    const KyFieldMeterRows::Rows rows =
        KyFieldMeterRows::create(this, box, static_cast<QVBoxLayout*>(box->layout()), 0, 150, 0);
    viewE_ = rows.main;
    viewE_->setObjectName("viewE_");
    // Fixed heights: 50 for the main row, 40 for the details area and each cell, 36 for the
    // duration row.
    viewE_->setFixedHeight(50);
    viewE_->lbl_->setText("E:");
    layDetails_ = rows.details;
    layDetails_->setFixedHeight(40);
    layLeftCol_ = rows.leftCol;
    layRightCol_ = rows.rightCol;
    viewEmin_ = KyFieldMeterRows::cellAdd<TFmeLabelledValueView>(this, layLeftCol_, "viewEmin_");
    viewEmin_->lbl_->setText("E<sub>min</sub>:");
    viewEmin_->setFixedHeight(40);
    viewEmax_ = KyFieldMeterRows::cellAdd<TFmeLabelledValueView>(this, layRightCol_, "viewEmax_");
    viewEmax_->lbl_->setText("E<sub>max</sub>:");
    viewEmax_->setFixedHeight(40);
    viewDuration_ = rows.duration;
    viewDuration_->setFixedHeight(36);

    // Uses the same arguments as TFmeQ472Z_ViewBase::cellBind, whose header reads them as items 1
    // (value) and 2 (unit) of the indexed string property.
    KyMeterBind::valueBind(viewE_, M::liveClassName, "eStrMulti", 1, -1, 2);
    KyMeterBind::valueBind(viewEmin_, M::liveClassName, "eMinStrMulti", 1, -1, 2);
    KyMeterBind::valueBind(viewEmax_, M::liveClassName, "eMaxStrMulti", 1, -1, 2);
    // Each new duration value goes to durationShow, which writes it as a formatted span rather
    // than the raw number.
    viewDuration_->linkAdd(new KyClosurePropertyLink(
        viewDuration_, "duration", [this](const KyVariant& v) { durationShow(v); }));
}

void TFmeNodeDataViewTQ470F::actionsCreate() {
    actDataSaveMake("Save current live data");
    actActionReset_ = actionMake(
        "actActionReset_", "Action", "Reset", "Reset current measurements",
        [this](KyAction*) {
            if (TDmNodeDataTQ470F* m = meterTQ470FonlineGet()) m->measurementsReset();
        },
        [this](KyAction* a) {
            TDmNodeDataTQ470F* m = meterTQ470FonlineGet();
            // Enabled only for an online module in working mode 2 or above; in mode 0 or 1, or
            // while offline, the button is greyed out.
            a->setEnabled(m && m->opmodeGet() >= M::opmodeResettable);
        });
}

TDmNodeDataTQ470F* TFmeNodeDataViewTQ470F::meterTQ470FonlineGet() const {
    // dynamic_cast gives null when there is no online meter or it is not a TQ-470F, and every
    // caller checks for that.
    return dynamic_cast<TDmNodeDataTQ470F*>(meterOnlineGet());
}

void TFmeNodeDataViewTQ470F::onNodeDataSet() {
    TFmeNodeDataViewMeter::onNodeDataSet();
    TDmNodeData* nd = nodeDataGet();
    // Without node data the cells are given null and so unbound; this happens before the early
    // return.
    dataViewsSourceSet(nd ? nd->liveDataSourceGet() : nullptr);
    if (!nd) return;
    KyVariant none;
    dmRequestPost(ToDmNodeData::toDmNodeDataOpmodeQuery, none);
}

void TFmeNodeDataViewTQ470F::dataViewsSourceSet(KyReflectedClassDataSource* src) {
    viewE_->sourceSet(src);
    viewEmin_->sourceSet(src);
    viewEmax_->sourceSet(src);
    viewDuration_->sourceSet(src);
}

void TFmeNodeDataViewTQ470F::durationShow(const KyVariant& value) {
    // The value is read as an unsigned 32-bit count of seconds and shown in the value label as a
    // formatted span.
    viewDuration_->val_->setText(TDmCore::secondsSpanFmt(value.asUInt32()).qt());
}
