/*
 * Builds a label and value row inside rArea_ with KyValueText, turns off hit testing on both
 * labels, and attaches a KyValueRowFit that fits the row using the label width. linksAutoCreate
 * then binds each label's Text property.
 */
#include "coregui/views/TFmeLabelledValueViewSimple.h"

#include <QLabel>

#include "coregui/views/KyFitLabel.h"
#include "coregui/views/KyValueRowFit.h"
#include "coregui/views/KyValueText.h"
#include "kycore_gui/KyControl.h"

TFmeLabelledValueViewSimple::TFmeLabelledValueViewSimple(TComponent* owner)
    : TFmeDataSourceView(owner) {
    const KyValueText::Row row = KyValueText::rowCreate(rArea_);
    lbl_ = row.lbl;
    val_ = row.val;
    KyControl::hitTestSet(lbl_, false);
    KyControl::hitTestSet(val_, false);
    new KyValueRowFit(rArea_, row.val, {{lbl_, KyValueText::labelWidth, {lbl_}}});
}

void TFmeLabelledValueViewSimple::linksAutoCreate() {
    checkCreateRttiLink(lbl_, "Text");
    checkCreateRttiLink(val_, "Text");
}
