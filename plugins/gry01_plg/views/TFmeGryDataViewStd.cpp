/*
 * Builds the standard frame: an illuminance row and a luminance row, of which one shows at a time,
 * above the pulsation coefficient. All three are bound to the normal live class and get the
 * frame's source. showIlluminance swaps the two rows and records which one shows, and the tile's
 * view-mode actions read that record.
 */
#include "plugins/gry01_plg/views/TFmeGryDataViewStd.h"

#include <QLabel>
#include <QVBoxLayout>

#include "coregui/meter/KyMeterBind.h"
#include "coregui/views/TFmeLabelledValueView.h"
#include "plugins/gry01_plg/views/TDmNodeDataGry.h"

namespace {

TFmeLabelledValueView* valueAdd(TFmeDataSourceView* frame, QVBoxLayout* lay, const char* name,
                                const char* label, const QMargins& margins) {
    auto* v = new TFmeLabelledValueView(frame);
    v->setParent(frame->rArea_);
    v->setObjectName(name);
    v->setContentsMargins(margins);
    // The fixed height adds the margins to the row: the two main rows come to 40 + 2 + 4 = 46, and
    // the coefficient's to 40 + 0 + 2 = 42.
    v->setFixedHeight(TFmeGryDataViewStd::rowHeight + margins.top() + margins.bottom());
    v->lbl_->setText(label);
    lay->addWidget(v);
    return v;
}

}  // namespace

TFmeGryDataViewStd::TFmeGryDataViewStd(TComponent* owner) : TFmeDataSourceView(owner) {
    nameSet("FmeGryDataViewStd");
    auto* lay = new QVBoxLayout(rArea_);
    lay->setContentsMargins(4, 4, 4, 4);
    lay->setSpacing(0);
    viewLux_ = valueAdd(this, lay, "viewLux_", "E:", {2, 2, 2, 4});
    viewCdm_ = valueAdd(this, lay, "viewCdm_", "L:", {2, 2, 2, 4});
    viewP_ = valueAdd(this, lay, "viewP_", "K<sub>p</sub>:", {2, 0, 2, 2});
    for (auto* v : {viewLux_, viewCdm_}) v->setProperty("panelStyle", "labelled_val_view_main");
    lay->addStretch(1);
    // The tile's contents follow a frame's fixed height, not what its parts show.
    setFixedHeight(2 * rowHeight + 20);
    // The height set above is 2 × 40 + 20 = 100. Each row is bound to a property of the normal
    // live class.
    const KyString cls = TDmNodeDataGry::liveClassName;
    KyMeterBind::valueBind(viewLux_, cls, "luxStrMulti", 1, 2, 3);
    KyMeterBind::valueBind(viewCdm_, cls, "cdmStrMulti", 1, 2, 3);
    KyMeterBind::valueBind(viewP_, cls, "kpStrMulti", 0, -1, 1);
    // The frame starts on illuminance, in line with the initial value of illuminanceShown.
    showIlluminance(true);
}

void TFmeGryDataViewStd::sourceSet(KyReflectedClassDataSource* source) {
    TFmeDataSourceView::sourceSet(source);
    viewLux_->sourceSet(source);
    viewCdm_->sourceSet(source);
    viewP_->sourceSet(source);
}

void TFmeGryDataViewStd::showIlluminance(bool flag) {
    viewCdm_->setVisible(!flag);
    viewLux_->setVisible(flag);
    illuminanceShown = flag;
}
