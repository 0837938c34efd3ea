/*
 * Builds an MU-01 data view as a column of labelled value cells, one per field the caller names,
 * in that order. A fixed table maps each field to its label, its live-class property and the
 * member it fills; an unknown field throws. Data source changes and layout save and load go to
 * every cell. A layout update shows only cells with a visible link and fits the frame's height to
 * the column.
 */
#include "plugins/mu01_plg/views/TFmeMuDataView.h"

#include <QLabel>
#include <QVBoxLayout>
#include <cstring>

#include "coregui/meter/KyMeterBind.h"
#include "coregui/views/TFmeLabelledValueView.h"
#include "kycore/KyException.h"
#include "plugins/mu01_plg/views/TDmNodeDataMu.h"

namespace {

constexpr int kCellHeight = 40;
constexpr int kCellGap = 4;

struct Cell {
    const char* field;
    const char* label;
    const char* property;  // [0] the value, [1] the unit
    // The member the new cell is stored through: field "rH_" fills rH_.
    TFmeLabelledValueView* TFmeMuDataView::*member;
};

const Cell kCells[] = {
    {"tA_", "T<sub>A</sub>:", "tAstrMulti", &TFmeMuDataView::tA_},
    {"rH_", "RH:", "rHstrMulti", &TFmeMuDataView::rH_},
    {"tD_", "T<sub>D</sub>:", "tDstrMulti", &TFmeMuDataView::tD_},
    {"tW_", "T<sub>W</sub>:", "tWstrMulti", &TFmeMuDataView::tW_},
    {"tG_", "T<sub>G</sub>:", "tGstrMulti", &TFmeMuDataView::tG_},
    {"wBgt_", "WBGT:", "wBgtStrMulti", &TFmeMuDataView::wBgt_},
    {"wBgts_", "WBGTs:", "wBgtsStrMulti", &TFmeMuDataView::wBgts_},
    {"tR_", "T<sub>R</sub>:", "tRstrMulti", &TFmeMuDataView::tR_},
    {"t0_", "T<sub>0</sub>:", "t0strMulti", &TFmeMuDataView::t0_},
    {"w_", "W:", "wStrMulti", &TFmeMuDataView::w_},
    {"u_", "V:", "uStrMulti", &TFmeMuDataView::u_},
    {"p_", "P:", "pStrMulti", &TFmeMuDataView::p_},
};

const Cell& cellOf(const char* field) {
    for (const Cell& c : kCells)
        if (std::strcmp(c.field, field) == 0) return c;
    throw KyException("The MU-01 reading has no cell '%s'", KyString(field));
}

}  // namespace

TFmeMuDataView::TFmeMuDataView(TComponent* owner, const char* name,
                               const std::vector<const char*>& fields)
    : TFmeDataSourceView(owner) {
    nameSet(name);  // one layout file for every MU-01 tile
    auto* column = new QVBoxLayout(rArea_);
    column->setContentsMargins(0, 0, 0, kCellGap);
    column->setSpacing(kCellGap);
    for (const char* f : fields) column->addWidget(cellMake(f));
    column->addStretch(1);
    doLayoutUpdate();
}

TFmeLabelledValueView* TFmeMuDataView::cellMake(const char* field) {
    const Cell& c = cellOf(field);
    auto* v = new TFmeLabelledValueView(this);
    v->setParent(rArea_);
    v->setObjectName(c.field);
    v->setFixedHeight(kCellHeight);
    v->lbl_->setText(c.label);
    KyMeterBind::valueBind(v, TDmNodeDataMu::liveClassName, c.property, 0, -1, 1);
    v->val_->setText("--");
    // The member gives direct access to one cell, while cells_ keeps every cell in creation order
    // for the loops below.
    this->*c.member = v;
    cells_.push_back(v);
    return v;
}

void TFmeMuDataView::sourceSet(KyReflectedClassDataSource* source) {
    TFmeDataSourceView::sourceSet(source);
    for (TFmeLabelledValueView* c : cells_) c->sourceSet(source);
}

void TFmeMuDataView::doLayoutSave(const KyIntfPtr<KyStreamIntf>& stream) const {
    // Cells write in cells_ order and load reads them back in that order, so the field list must
    // match between save and load.
    for (TFmeLabelledValueView* c : cells_) c->doLayoutSave(stream);
}

void TFmeMuDataView::doLayoutLoad(const KyIntfPtr<KyStreamIntf>& stream) {
    for (TFmeLabelledValueView* c : cells_) c->doLayoutLoad(stream);
}

void TFmeMuDataView::doLayoutUpdate() {
    for (TFmeLabelledValueView* c : cells_) {
        bool visible = false;
        // A cell is shown when any of its links is visible; a cell with no links stays hidden.
        for (auto* link : c->linksGet()) visible = visible || link->visibleGet();
        c->setVisible(visible);
    }
    QLayout* column = rArea_->layout();
    column->invalidate();
    // Invalidating first makes the size hint follow the new visibility: three visible cells need
    // 120 pixels, plus the 4-pixel gaps and the bottom margin.
    setFixedHeight(column->sizeHint().height());
}
