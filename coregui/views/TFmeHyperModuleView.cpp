#include "coregui/views/TFmeHyperModuleView.h"

#include "coregui/views/KyFrameI18n.h"

TFmeHyperModuleView::TFmeHyperModuleView(TComponent* owner) : TFrame(owner) {}

void TFmeHyperModuleView::hyperModuleSet(TDmHyperModule* hm) {
    hm_ = hm;
    if (hm) setObjectName(hm->idSafeGet().qt());
}

void TFmeHyperModuleView::i18nInit() {
    KyFrameI18n::bind(this, i18nScope_, [this](QObject* sender) { onI18nStringsUpdate(sender); });
}
