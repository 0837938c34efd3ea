/*
 * Fills the shared B layout for the 50 Hz mode: a taller main row with a translated label, the
 * three cells bound to the b50 properties of the live reading, and heights fitted to the contents;
 * each later style pass refits them.
 */
#include "plugins/tq472z_plg/views/TFmeQ472Z_View50Hz.h"

#include <QLabel>

#include "coregui/views/TFmeLabelledValueView.h"
#include "coregui/views/TFmeLabelledValueViewSimple.h"
#include "coregui/meter/KyMeterI18n.h"
#include "plugins/tq472z_plg/views/TDmNodeDataTQ472Z.h"

// 156 is the details' left column width in pixels.
TFmeQ472Z_View50Hz::TFmeQ472Z_View50Hz(TComponent* owner) : TFmeQ472Z_ViewBase(owner, 156) {
    viewB_->setFixedHeight(70);
    viewB_->lbl_->setText(
        KyMeterI18n::translate("B<sub>50Hz</sub>:", TDmNodeDataTQ472Z::i18nDomain).qt());
    cellBind(viewB_, "b50StrMulti");
    cellBind(viewBmin_, "b50MinStrMulti");
    cellBind(viewBmax_, "b50MaxStrMulti");
    heightsFit();
}

void TFmeQ472Z_View50Hz::sourceSet(KyReflectedClassDataSource* src) {
    // The base gets the source first, then each cell.
    TFmeDataSourceView::sourceSet(src);
    viewB_->sourceSet(src);
    viewBmin_->sourceSet(src);
    viewBmax_->sourceSet(src);
    viewDuration_->sourceSet(src);
}

void TFmeQ472Z_View50Hz::doApplyStyles() {
    heightsFit();
}
