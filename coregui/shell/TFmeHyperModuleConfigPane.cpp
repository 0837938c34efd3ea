/*
 * Starts at 320 by 240 and binds the pane's texts, so each language change reaches
 * onI18nStringsUpdate.
 */
#include "coregui/shell/TFmeHyperModuleConfigPane.h"

#include "coregui/common/KyFrameI18n.h"

TFmeHyperModuleConfigPane::TFmeHyperModuleConfigPane(TComponent* owner) : TFrame(owner) {
    resize(320, 240);
}

void TFmeHyperModuleConfigPane::i18nInit() {
    KyFrameI18n::bind(this, i18nScope_, [this](QObject* sender) { onI18nStringsUpdate(sender); });
}
