/*
 * Lays out what both TQ-472Z data views share inside rArea_: the main B row, a details area of two
 * columns holding the minimum and maximum, and the duration row, plus helpers for binding and
 * fitting heights. The subclasses add their own cells, bind them with cellBind, and call
 * heightsFit after any change in what is visible, so the view's fixed height keeps up with its
 * contents.
 */
#include "plugins/tq472z_plg/views/TFmeQ472Z_ViewBase.h"

#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>

#include "core/app/TDmCore.h"
#include "coregui/meter/KyFieldMeterRows.h"
#include "coregui/meter/KyMeterBind.h"
#include "coregui/views/TFmeLabelledValueView.h"
#include "coregui/views/TFmeLabelledValueViewSimple.h"
#include "kycore_gui/KyClosurePropertyLink.h"
#include "plugins/tq472z_plg/views/TDmNodeDataTQ472Z.h"

TFmeQ472Z_ViewBase::TFmeQ472Z_ViewBase(TComponent* owner, int leftWidth)
    : TFmeDataSourceView(owner) {
    auto* lay = new QVBoxLayout(rArea_);
    // Zero margins and spacing, so the rows sit flush against rArea_'s edges.
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    const KyFieldMeterRows::Rows rows =
        KyFieldMeterRows::create(this, rArea_, lay, 0, leftWidth, KyFieldMeterRows::gap);
    lay->addStretch(1);  // room beyond the contents stays below them
    // The main row's height and label are left to each subclass.
    viewB_ = rows.main;
    viewB_->setObjectName("viewB_");
    layDetails_ = rows.details;
    layLeftCol_ = rows.leftCol;
    layRightCol_ = rows.rightCol;
    viewDuration_ = rows.duration;
    viewDuration_->setFixedHeight(36);
    viewBmin_ = KyFieldMeterRows::cellAdd<TFmeLabelledValueView>(this, layLeftCol_, "viewBmin_");
    viewBmin_->setFixedHeight(cellHeight);
    viewBmin_->lbl_->setText("B<sub>min</sub>:");
    viewBmax_ = KyFieldMeterRows::cellAdd<TFmeLabelledValueView>(this, layRightCol_, "viewBmax_");
    viewBmax_->setFixedHeight(cellHeight);
    viewBmax_->lbl_->setText("B<sub>max</sub>:");
    viewDuration_->linkAdd(new KyClosurePropertyLink(
        viewDuration_, "duration", [this](const KyVariant& v) { durationShow(v); }));
}

void TFmeQ472Z_ViewBase::cellBind(TFmeLabelledValueView* cell, const KyString& property) {
    KyMeterBind::valueBind(cell, TDmNodeDataTQ472Z::liveClassName, property, 1, -1, 2);
}

void TFmeQ472Z_ViewBase::durationShow(const KyVariant& value) {
    // The duration arrives as seconds and is shown as a formatted span.
    viewDuration_->val_->setText(TDmCore::secondsSpanFmt(value.asUInt32()).qt());
}

void TFmeQ472Z_ViewBase::heightsFit() {
    // The details area takes the height of the taller column; for example, a left column measuring
    // 80 and a right one measuring 104 give 104.
    layDetails_->setFixedHeight(std::max(KyFieldMeterRows::contentsHeightGet(layLeftCol_),
                                         KyFieldMeterRows::contentsHeightGet(layRightCol_)));
    // The details area is fixed first, because the view's own height is measured from rArea_'s
    // contents, which include it.
    setFixedHeight(KyFieldMeterRows::contentsHeightGet(rArea_));
}
