#pragma once
// The RM-05-K's line in a hyper-module tile.
#include "coregui/views/TFmeNodeDataViewMicro.h"

class TFmeNodeDataViewRM5Kmicro : public TFmeNodeDataViewMicro {
    Q_OBJECT
public:
    using TFmeNodeDataViewMicro::TFmeNodeDataViewMicro;
    static TFrame* create(TComponent* owner);
    void nodeDataSet(TDmNodeData* nodeData) override;
};
