#include "coregui/views/TFmeNodeDataView.h"

#include "coregui/views/KyFrameI18n.h"

TFmeNodeDataView::TFmeNodeDataView(TComponent* owner) : TFrame(owner) {}

void TFmeNodeDataView::nodeDataSet(TDmNodeData* nodeData) {
    nodeData_ = nodeData;
    if (nodeData) setObjectName(nodeData->idSafeGet().qt());
}

void TFmeNodeDataView::i18nInit() {
    KyFrameI18n::bind(this, i18nScope_, [this](QObject* sender) { onI18nStringsUpdate(sender); });
}
