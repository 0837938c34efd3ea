#pragma once
// The full view of a node-data module: the tile a device plug-in derives its
// view from. Bound to its module once, by the view factory, which then binds
// its texts to the translation manager.
#include <QPointer>

#include "core/workspace/TDmNodeData.h"
#include "coregui/views/TFmeModuleViewPane.h"

class TFmeNodeDataView : public TFmeModuleViewPane {
    Q_OBJECT
public:
    explicit TFmeNodeDataView(TComponent* owner = nullptr);

    // Binds the view to the module and names it after the module's safe id.
    virtual void nodeDataSet(TDmNodeData* nodeData);
    TDmNodeData* nodeDataGet() const { return nodeData_; }
    // The node id; kept when the module goes.
    const KyString& idGet() const override { return id_; }

private:
    QPointer<TDmNodeData> nodeData_;  // the module goes first when its node leaves
    KyString id_;
};
