#pragma once
// The micro view of a node-data module: the small tile a hyper-module view
// shows for a linked node. Bound to its module once, by the view factory,
// which then binds its texts to the translation manager.
#include <QPointer>

#include "core/workspace/TDmNodeData.h"
#include "coregui/views/TFmeModuleViewBase.h"

class TFmeNodeDataViewMicro : public TFmeModuleViewBase {
    Q_OBJECT
public:
    explicit TFmeNodeDataViewMicro(TComponent* owner = nullptr);

    // Binds the view to the module and names it after the module's safe id.
    virtual void nodeDataSet(TDmNodeData* nodeData);
    TDmNodeData* nodeDataGet() const { return nodeData_; }
    // The node id; kept when the module goes.
    const KyString& idGet() const override { return id_; }

private:
    QPointer<TDmNodeData> nodeData_;  // the module goes first when its node leaves
    KyString id_;
};
