#pragma once
// The view of a hyper module: the tile a plug-in derives its module's view
// from. Bound to its module once, by the view factory, which then binds its
// texts to the translation manager.
#include <QPointer>

#include "core/workspace/TDmHyperModule.h"
#include "coregui/views/TFmeModuleViewPane.h"

class TFmeHyperModuleView : public TFmeModuleViewPane {
    Q_OBJECT
public:
    explicit TFmeHyperModuleView(TComponent* owner = nullptr);

    // Binds the view to the module and names it after the module's safe id.
    virtual void hyperModuleSet(TDmHyperModule* hm);
    TDmHyperModule* hyperModuleGet() const { return hm_; }
    // The module's id; kept when the module goes.
    const KyString& idGet() const override { return id_; }

private:
    QPointer<TDmHyperModule> hm_;  // the module may be removed while the view lives
    KyString id_;
};
