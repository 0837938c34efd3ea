/*
 * Builds the dialog that wraps the labelled-value layout frame and opens it for one data view.
 * `create` looks the dialog up among the owner's components by a fixed name, so a single instance
 * is reused. It fills the frame from the view only when the dialog is not already showing, then
 * shows it modally with the caller's close handler. `apply` forwards to the frame, so the close
 * handler decides when the user's choices take effect.
 */
#include "coregui/views/TDlgLabelledValueViewConfig.h"

#include <QVBoxLayout>

#include "coregui/views/TFmeDataSourceView.h"
#include "coregui/views/TFmeLabelledValueViewConfig.h"

namespace {
constexpr const char* kClassName = "TDlgLabelledValueViewConfig";
}

TDlgLabelledValueViewConfig::TDlgLabelledValueViewConfig(TComponent* owner) : TDlgBase(owner) {
    cfg_ = new TFmeLabelledValueViewConfig(this, layContents_);
    cfg_->setObjectName("cfg_");
    cfg_->setMinimumSize(480, 249);
    contentsLayoutGet()->addWidget(cfg_);
    // 488x293 is the frame's 480x249 minimum plus 8 px across and 44 px down.
    clientSizeDesignSet(488, 293);
}

TDlgLabelledValueViewConfig* TDlgLabelledValueViewConfig::create(TComponent* owner,
                                                                 TFmeDataSourceView* view,
                                                                 CloseHandler handler) {
    // The dynamic_cast yields null when no component has that name or another type holds it; then
    // a new dialog is made and given the name, so the next call finds it.
    auto* dlg = dynamic_cast<TDlgLabelledValueViewConfig*>(owner->FindComponent(kClassName));
    if (!dlg) {
        dlg = new TDlgLabelledValueViewConfig(owner);
        dlg->nameSet(kClassName);
    }
    // Open already: the user's moves stay (showModal logs the second opening).
    if (!dlg->isVisible()) dlg->cfg_->prepare(view);
    showModal(dlg, view, std::move(handler));
    return dlg;
}

void TDlgLabelledValueViewConfig::i18nInit() {
    cfg_->i18nInit();
    // The frame's strings are translated before the base dialog's own.
    TDlgBase::i18nInit();
}

void TDlgLabelledValueViewConfig::apply() {
    cfg_->apply();
}
