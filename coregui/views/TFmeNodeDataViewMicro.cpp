#include "coregui/views/TFmeNodeDataViewMicro.h"

TFmeNodeDataViewMicro::TFmeNodeDataViewMicro(TComponent* owner) : TFmeModuleViewBase(owner) {}

void TFmeNodeDataViewMicro::nodeDataSet(TDmNodeData* nodeData) {
    nodeData_ = nodeData;
    if (!nodeData) return;
    id_ = nodeData->idGet();
    setObjectName(nodeData->idSafeGet().qt());
}
