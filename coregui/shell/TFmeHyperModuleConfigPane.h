#pragma once
// The base of a hyper-module type's parameters pane in the hyper-module
// dialog: the pane copies the module's settings into its controls and back.
// Not bound to a module.
#include "kycore_gui/TFrame.h"

class KyI18nManagerScope;
class TDmHyperModule;

class TFmeHyperModuleConfigPane : public TFrame {
    Q_OBJECT
public:
    explicit TFmeHyperModuleConfigPane(TComponent* owner = nullptr);

    // Binds the texts to the core's translation manager.
    virtual void i18nInit();
    // Writes the controls into the module.
    virtual void controlsToModule(TDmHyperModule* hm) = 0;
    // Fills the controls from the module.
    virtual void moduleToControls(TDmHyperModule* hm) = 0;
    // A subclass re-reads the texts it builds in code.
    virtual void onI18nStringsUpdate(QObject* sender) {}

protected:
    KyI18nManagerScope* i18nScope_ = nullptr;
};
