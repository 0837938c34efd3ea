#include "plugins/rm5k_plg/views/TFmeRM5KdataViewNoBgnd.h"

#include <QLabel>
#include <QLayout>

#include "coregui/views/TFmeLabelledValueView.h"
#include "kycore/KyStringI18n.h"
#include "kycore_gui/KyClosurePropertyLink.h"

TFmeRM5KdataViewNoBgnd::TFmeRM5KdataViewNoBgnd(TComponent* owner, unsigned long mode)
    : TFmeRM5KdataViewStd(owner, mode) {
    nameSet("FmeRM5KdataViewNoBgnd");
    linkAdd(new KyClosurePropertyLink(this, "bgndEta",
                                      [this](const KyVariant& v) { countdownShow(v); }));
    viewOrgVal_ = valueAdd(0, 2);
    viewOrgVal_->setObjectName("viewOrgVal_");
    viewOrgP_ = valueAdd(1, 1);
    viewOrgP_->setObjectName("viewOrgP_");
    viewOrgP_->lbl_->setText("K<sub>p org</sub>:");
    viewBgndVal_ = valueAdd(0, 1);
    viewBgndVal_->setObjectName("viewBgndVal_");
    valueBind(viewOrgVal_, "valOrgStrMulti", 1, 2, 3);
    valueBind(viewOrgP_, "kpiOrgStrMulti", 0, -1, 1);
    valueBind(viewBgndVal_, "valBgndStrMulti", 1, 2, 3);
    const QString q = quantityLetterGet(mode).qt();
    viewOrgVal_->lbl_->setText(q + "<sub>org</sub>:");
    viewBgndVal_->lbl_->setText(q + "<sub>bgnd</sub>:");

    txtPrompt_ = new QLabel(rArea_);
    txtPrompt_->setObjectName("txtPrompt_");
    txtPrompt_->setTextFormat(Qt::RichText);
    txtPrompt_->setWordWrap(true);
    txtPrompt_->setAlignment(Qt::AlignCenter);
    rArea_->layout()->addWidget(txtPrompt_);
    txtPrompt_->setText(KyStringI18n::translate("Preparing background trimming...").qt());
    layData_->hide();
    resize(width(), 3 * 52 + 8);
}

KyString TFmeRM5KdataViewNoBgnd::countdownTextGet(unsigned long seconds) {
    return KyString::format(
        KyStringI18n::translate(
            "Preparing background trimming, please, wait, <b>%d (sec)</b> left..."),
        int(seconds));
}

void TFmeRM5KdataViewNoBgnd::countdownShow(const KyVariant& seconds) {
    const unsigned long left = seconds.asUInt32();
    if (left == 0) {
        txtPrompt_->hide();
        layData_->show();
        return;
    }
    layData_->hide();
    txtPrompt_->setText(countdownTextGet(left).qt());
    txtPrompt_->show();
}

void TFmeRM5KdataViewNoBgnd::sourceSet(KyReflectedClassDataSource* source) {
    TFmeRM5KdataViewStd::sourceSet(source);
    viewOrgVal_->sourceSet(source);
    viewOrgP_->sourceSet(source);
    viewBgndVal_->sourceSet(source);
}
