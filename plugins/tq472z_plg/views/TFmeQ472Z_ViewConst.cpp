/*
 * Fills the shared B layout for the constant (geomagnetic) mode. The main row is styled as the
 * main value; the outdoor extras are B_aux in the left column and the attenuation and its maximum
 * in the right. Every cell is bound to a property of the live reading. The view's hasOutdoors
 * property decides whether the outdoor cells show, and each change refits the heights.
 */
#include "plugins/tq472z_plg/views/TFmeQ472Z_ViewConst.h"

#include <QLabel>

#include "coregui/meter/KyFieldMeterRows.h"
#include "coregui/meter/KyMeterI18n.h"
#include "coregui/views/TFmeLabelledValueView.h"
#include "coregui/views/TFmeLabelledValueViewSimple.h"
#include "kycore_gui/KyClosurePropertyLink.h"
#include "kycore_gui/KyControl.h"
#include "plugins/tq472z_plg/views/TDmNodeDataTQ472Z.h"

using M = TDmNodeDataTQ472Z;

namespace {

// A cell showing a plain text property of the reading.
void textBind(TFmeLabelledValueViewSimple* cell, const char* property) {
    // The cell carries the live class name, and its value label the property name, as tags before
    // linksAutoCreate is called.
    KyControl::tagStringSet(cell, M::liveClassName);
    KyControl::tagStringSet(cell->val_, property);
    cell->linksAutoCreate();
}

}  // namespace

TFmeQ472Z_ViewConst::TFmeQ472Z_ViewConst(TComponent* owner) : TFmeQ472Z_ViewBase(owner, 154) {
    viewB_->setFixedHeight(50);
    // Gives the main row the main-value style, which the 50 Hz view does not set.
    KyControl::styleNameSet(viewB_->rArea_, "labelled_val_view_main");
    viewB_->lbl_->setText("B:");
    viewBaux_ = KyFieldMeterRows::cellAdd<TFmeLabelledValueView>(this, layLeftCol_, "viewBaux_");
    viewBaux_->setFixedHeight(cellHeight);
    viewBaux_->lbl_->setText("B<sub>aux</sub>:");
    viewAtt_ =
        KyFieldMeterRows::cellAdd<TFmeLabelledValueViewSimple>(this, layRightCol_, "viewAtt_");
    viewAtt_->setFixedHeight(cellSimpleHeight);
    viewAtt_->lbl_->setText(KyMeterI18n::translate("Att.:", M::i18nDomain).qt());
    viewAttMax_ =
        KyFieldMeterRows::cellAdd<TFmeLabelledValueViewSimple>(this, layRightCol_, "viewAttMax_");
    viewAttMax_->setFixedHeight(cellSimpleHeight);
    viewAttMax_->lbl_->setText(KyMeterI18n::translate("Att<sub>max</sub>:", M::i18nDomain).qt());

    cellBind(viewB_, "b0StrMulti");
    cellBind(viewBmin_, "b0MinStrMulti");
    cellBind(viewBmax_, "b0MaxStrMulti");
    cellBind(viewBaux_, "bOutdoorsStrMulti");
    textBind(viewAtt_, "attStr");
    textBind(viewAttMax_, "attMaxStr");
    // Changes to this view's hasOutdoors property show or hide the outdoor cells.
    linkAdd(new KyClosurePropertyLink(this, "hasOutdoors",
                                      [this](const KyVariant& v) { outdoorsShow(v.asBool()); }));
    // Set to true first so the call below is not skipped. The cells start visible, and the call
    // hides them and fits the heights; with a starting false, the guard would match false and
    // leave them shown.
    outdoorsShown = true;
    outdoorsShow(false);
}

void TFmeQ472Z_ViewConst::sourceSet(KyReflectedClassDataSource* src) {
    // The base gets the source first, then each of the seven cells.
    TFmeDataSourceView::sourceSet(src);
    viewB_->sourceSet(src);
    viewBmin_->sourceSet(src);
    viewBmax_->sourceSet(src);
    viewBaux_->sourceSet(src);
    viewAtt_->sourceSet(src);
    viewAttMax_->sourceSet(src);
    viewDuration_->sourceSet(src);
}

void TFmeQ472Z_ViewConst::doApplyStyles() {
    heightsFit();
}

void TFmeQ472Z_ViewConst::outdoorsShow(bool show) {
    // Repeated values are skipped, so getting the same hasOutdoors twice does no layout work.
    if (show == outdoorsShown) return;
    outdoorsShown = show;
    // Updates are paused while the three cells change, so the details area is not redrawn between
    // them.
    layDetails_->setUpdatesEnabled(false);
    viewBaux_->setVisible(show);
    viewAtt_->setVisible(show);
    viewAttMax_->setVisible(show);
    layDetails_->setUpdatesEnabled(true);
    // For example, hiding the outdoor cells leaves only B_min and B_max in the details, and the
    // view shrinks to match.
    heightsFit();
}
