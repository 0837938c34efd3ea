#pragma once
// The view of a hyper module: the tile a plug-in derives its module's view
// from. Bound to its module once, by the view factory, which then binds its
// texts to the translation manager.
#include <QPointer>

#include "core/workspace/TDmHyperModule.h"
#include "kycore_gui/TFrame.h"

class KyI18nManagerScope;

class TFmeHyperModuleView : public TFrame {
    Q_OBJECT
public:
    explicit TFmeHyperModuleView(TComponent* owner = nullptr);

    // Binds the view to the module and names it after the module's safe id.
    virtual void hyperModuleSet(TDmHyperModule* hm);
    TDmHyperModule* hyperModuleGet() const { return hm_; }

    virtual void i18nInit();
    virtual void onI18nStringsUpdate(QObject* sender) {}

protected:
    KyI18nManagerScope* i18nScope_ = nullptr;

private:
    QPointer<TDmHyperModule> hm_;  // the module may be removed while the view lives
};
