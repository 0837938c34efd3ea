#include "coregui/views/TFmeHyperModuleView.h"

TFmeHyperModuleView::TFmeHyperModuleView(TComponent* owner) : TFmeModuleViewPane(owner) {}

void TFmeHyperModuleView::hyperModuleSet(TDmHyperModule* hm) {
    hm_ = hm;
    if (!hm) return;
    id_ = hm->idGet();
    setObjectName(hm->idSafeGet().qt());
}
