#pragma once
// The micro view of a node-data module: the small tile a hyper-module view
// shows for a linked node. Bound to its module once, by the view factory,
// which then binds its texts to the translation manager.
#include <QPointer>

#include "core/workspace/TDmNodeData.h"
#include "kycore_gui/TFrame.h"

class KyI18nManagerScope;

class TFmeNodeDataViewMicro : public TFrame {
    Q_OBJECT
public:
    explicit TFmeNodeDataViewMicro(TComponent* owner = nullptr);

    // Binds the view to the module and names it after the module's safe id.
    virtual void nodeDataSet(TDmNodeData* nodeData);
    TDmNodeData* nodeDataGet() const { return nodeData_; }

    // Binds the texts to the core's translation manager.
    virtual void i18nInit();
    // A subclass re-reads the texts it builds in code.
    virtual void onI18nStringsUpdate(QObject* sender) {}

protected:
    KyI18nManagerScope* i18nScope_ = nullptr;

private:
    QPointer<TDmNodeData> nodeData_;  // the module goes first when its node leaves
};
