/*
 * Shows a label, a value and, at its right, a column holding a multiplier over a unit. The
 * constructor builds the row and hides the column, while KyValueRowFit hands room to the value in
 * a narrow cell. linksAutoCreate shows the column, and each text in it, only when that text has a
 * tag string, then links the Text of all four.
 */
#include "coregui/views/TFmeLabelledValueView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "coregui/views/KyFitLabel.h"
#include "coregui/views/KyValueRowFit.h"
#include "coregui/views/KyValueText.h"
#include "kycore_gui/KyControl.h"

namespace {
// The column's 50 plus the 4-pixel left margin set below.
constexpr int kExtraWidth = 50 + 4;  // the unit's column and its left margin
}  // namespace

TFmeLabelledValueView::TFmeLabelledValueView(TComponent* owner) : TFmeDataSourceView(owner) {
    const KyValueText::Row row = KyValueText::rowCreate(rArea_);
    lbl_ = row.lbl;
    val_ = row.val;

    extra_ = new QWidget(rArea_);
    extra_->setObjectName("extra_");
    extra_->setFixedWidth(kExtraWidth);
    extra_->hide();
    auto* col = new QVBoxLayout(extra_);
    col->setContentsMargins(4, 0, 0, 0);
    col->setSpacing(0);
    mul_ = KyValueText::create(extra_, "mul_", "extra_txt", Qt::AlignLeft);
    mul_->setFixedHeight(30);
    mul_->hide();
    col->addWidget(mul_);
    unit_ = KyValueText::create(extra_, "unit_", "unit_txt", Qt::AlignLeft);
    col->addWidget(unit_, 1);
    row.layout->addWidget(extra_);
    // In a narrow cell the label, then the unit, give up room to the value.
    new KyValueRowFit(rArea_, row.val,
                      {{lbl_, KyValueText::labelWidth, {lbl_}}, {extra_, kExtraWidth, {mul_, unit_}}});
}

void TFmeLabelledValueView::linksAutoCreate() {
    checkCreateRttiLink(lbl_, "Text");
    checkCreateRttiLink(val_, "Text");
    // A text with no tag string stays hidden; with neither present the whole column stays hidden.
    const bool hasMul = !KyControl::tagStringGet(mul_).isEmpty();
    const bool hasUnit = !KyControl::tagStringGet(unit_).isEmpty();
    if (hasMul || hasUnit) {
        extra_->show();
        if (hasMul) mul_->show();
        if (hasUnit) unit_->show();
    }
    checkCreateRttiLink(mul_, "Text");
    checkCreateRttiLink(unit_, "Text");
}
