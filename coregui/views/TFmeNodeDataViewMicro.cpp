#include "coregui/views/TFmeNodeDataViewMicro.h"

#include "coregui/views/KyFrameI18n.h"

TFmeNodeDataViewMicro::TFmeNodeDataViewMicro(TComponent* owner) : TFrame(owner) {}

void TFmeNodeDataViewMicro::nodeDataSet(TDmNodeData* nodeData) {
    nodeData_ = nodeData;
    if (nodeData) setObjectName(nodeData->idSafeGet().qt());
}

void TFmeNodeDataViewMicro::i18nInit() {
    KyFrameI18n::bind(this, i18nScope_, [this](QObject* sender) { onI18nStringsUpdate(sender); });
}
