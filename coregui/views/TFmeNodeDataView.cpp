#include "coregui/views/TFmeNodeDataView.h"

TFmeNodeDataView::TFmeNodeDataView(TComponent* owner) : TFmeModuleViewPane(owner) {}

void TFmeNodeDataView::nodeDataSet(TDmNodeData* nodeData) {
    nodeData_ = nodeData;
    if (!nodeData) return;
    id_ = nodeData->idGet();
    setObjectName(nodeData->idSafeGet().qt());
}
