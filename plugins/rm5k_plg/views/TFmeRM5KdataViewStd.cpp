/*
 * Builds the standard RM-05-K readings frame. A vertical layout in rArea_ holds layData_, whose
 * two-column grid receives the cells from valueAdd. Each cell is bound by valueBind to items of an
 * indexed "…StrMulti" property and shows "--" until a reading arrives. The label letter is fixed
 * from the mode passed at construction, so a new kind needs a new frame. sourceSet passes the
 * source to the base first and then to each cell.
 */
#include "plugins/rm5k_plg/views/TFmeRM5KdataViewStd.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "coregui/meter/KyMeterBind.h"
#include "coregui/views/TFmeLabelledValueView.h"
#include "plugins/rm5k_plg/views/TDmNodeDataRM5K.h"

TFmeRM5KdataViewStd::TFmeRM5KdataViewStd(TComponent* owner, unsigned long mode)
    : TFmeDataSourceView(owner), opmode(uint32_t(mode)) {
    nameSet("FmeRM5KdataViewStd");  // one layout file for every RM-05-K tile
    auto* outer = new QVBoxLayout(rArea_);
    outer->setContentsMargins(2, 2, 2, 2);
    layData_ = new QWidget(rArea_);
    layData_->setObjectName("layData_");
    grid_ = new QGridLayout(layData_);
    grid_->setContentsMargins(0, 0, 0, 0);
    // Equal stretch splits the width evenly between the two columns.
    grid_->setColumnStretch(0, 1);
    grid_->setColumnStretch(1, 1);
    outer->addWidget(layData_);
    // One row of 52 plus 8 gives a height of 60. Subclasses reset it for more rows.
    setFixedHeight(rowHeight + 8);
    viewVal_ = valueAdd(0, 0);
    viewVal_->setObjectName("viewVal_");
    viewVal_->setProperty("panelStyle", "labelled_val_view_main");
    viewP_ = valueAdd(1, 0);
    viewP_->setObjectName("viewP_");
    viewP_->lbl_->setText("K<sub>p</sub>:");
    valueBind(viewVal_, "valStrMulti", 1, 2, 3);
    valueBind(viewP_, "kpiStrMulti", 0, -1, 1);
    viewVal_->lbl_->setText(quantityLetterGet(mode).qt() + ":");
}

KyString TFmeRM5KdataViewStd::quantityLetterGet(unsigned long mode) {
    // Only kind 3 gives "L". For example, 0x13 gives L, while 0x12 and 0x10 give E.
    return (mode & TDmNodeDataRM5K::kindMask) == TDmNodeDataRM5K::kindLuminance ? "L" : "E";
}

TFmeLabelledValueView* TFmeRM5KdataViewStd::valueAdd(int column, int row) {
    auto* v = new TFmeLabelledValueView(this);
    // Parenting the cell to layData_ means hiding the grid also hides every cell.
    v->setParent(layData_);
    v->setFixedHeight(rowHeight);
    grid_->addWidget(v, row, column);
    return v;
}

void TFmeRM5KdataViewStd::valueBind(TFmeLabelledValueView* v, const KyString& prop, int val,
                                    int mul, int unit) {
    KyMeterBind::valueBind(v, TDmNodeDataRM5K::liveClassName, prop, val, mul, unit);
    // Set after binding, so the placeholder shows until the first reading overwrites it.
    v->val_->setText("--");
}

void TFmeRM5KdataViewStd::sourceSet(KyReflectedClassDataSource* source) {
    TFmeDataSourceView::sourceSet(source);
    viewVal_->sourceSet(source);
    viewP_->sourceSet(source);
}
