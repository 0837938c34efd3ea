/*
 * Extends the standard RM-05-K frame for background trimming. The constructor adds three cells
 * below the base's row and a rich-text prompt, and grows the frame to three rows. While trimming
 * runs, the data grid is hidden. Each "bgndEta" change from the source passes the seconds left to
 * KyMeterTrimPrompt together with the prompt and the grid. sourceSet binds the base's cells first,
 * then the three added ones.
 */
#include "plugins/rm5k_plg/views/TFmeRM5KdataViewNoBgnd.h"

#include <QLabel>
#include <QLayout>

#include "coregui/meter/KyMeterI18n.h"
#include "coregui/meter/KyMeterTrimPrompt.h"
#include "coregui/views/TFmeLabelledValueView.h"
#include "kycore_gui/KyClosurePropertyLink.h"
#include "plugins/rm5k_plg/views/TDmNodeDataRM5K.h"

namespace {
QString textOf(const char* text) {
    return KyMeterI18n::translate(text, TDmNodeDataRM5K::i18nDomain).qt();
}
}  // namespace

TFmeRM5KdataViewNoBgnd::TFmeRM5KdataViewNoBgnd(TComponent* owner, unsigned long mode)
    : TFmeRM5KdataViewStd(owner, mode) {
    nameSet("FmeRM5KdataViewNoBgnd");
    // The closure link routes each "bgndEta" value to countdownShow instead of a widget.
    linkAdd(new KyClosurePropertyLink(this, "bgndEta",
                                      [this](const KyVariant& v) { countdownShow(v); }));
    // Together with the base's cells, the grid becomes: row 0 the value and Kp, row 1 the
    // background value and original Kp, row 2 the original value in column 0.
    viewOrgVal_ = valueAdd(0, 2);
    viewOrgVal_->setObjectName("viewOrgVal_");
    viewOrgP_ = valueAdd(1, 1);
    viewOrgP_->setObjectName("viewOrgP_");
    viewOrgP_->lbl_->setText(textOf("K<sub>p org</sub>:"));
    viewBgndVal_ = valueAdd(0, 1);
    viewBgndVal_->setObjectName("viewBgndVal_");
    // Values bind item 1, multiplier item 2 and unit item 3. Kp binds item 0 with no multiplier
    // and unit item 1.
    valueBind(viewOrgVal_, "valOrgStrMulti", 1, 2, 3);
    valueBind(viewOrgP_, "kpiOrgStrMulti", 0, -1, 1);
    valueBind(viewBgndVal_, "valBgndStrMulti", 1, 2, 3);
    // The letter follows the mode the frame was built for: L for kind 3, otherwise E.
    const QString q = quantityLetterGet(mode).qt();
    viewOrgVal_->lbl_->setText(q + textOf("<sub>org</sub>:"));
    viewBgndVal_->lbl_->setText(q + textOf("<sub>bgnd</sub>:"));

    txtPrompt_ = new QLabel(rArea_);
    txtPrompt_->setObjectName("txtPrompt_");
    txtPrompt_->setTextFormat(Qt::RichText);
    txtPrompt_->setWordWrap(true);
    txtPrompt_->setAlignment(Qt::AlignCenter);
    // rArea_'s layout is the base's QVBoxLayout, so the prompt stacks below the grid.
    rArea_->layout()->addWidget(txtPrompt_);
    txtPrompt_->setText(
        KyMeterI18n::translate("Preparing background trimming...", TDmNodeDataRM5K::i18nDomain)
            .qt());
    layData_->hide();
    // The grid's rows have a fixed height; the prompt takes their place.
    setFixedHeight(3 * rowHeight + 8);
}

KyString TFmeRM5KdataViewNoBgnd::countdownTextGet(unsigned long seconds) {
    return KyMeterTrimPrompt::textGet(seconds, TDmNodeDataRM5K::i18nDomain);
}

void TFmeRM5KdataViewNoBgnd::countdownShow(const KyVariant& seconds) {
    KyMeterTrimPrompt::show(txtPrompt_, layData_, seconds.asUInt32(), TDmNodeDataRM5K::i18nDomain);
}

void TFmeRM5KdataViewNoBgnd::sourceSet(KyReflectedClassDataSource* source) {
    TFmeRM5KdataViewStd::sourceSet(source);
    viewOrgVal_->sourceSet(source);
    viewOrgP_->sourceSet(source);
    viewBgndVal_->sourceSet(source);
}
