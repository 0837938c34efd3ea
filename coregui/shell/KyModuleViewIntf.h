#pragma once
// What the view factories need of a module's view, so that they know no view
// class: the view takes its module, then binds its texts. Every module view
// implements it (TFmeModuleViewBase). GUI thread only.
class TDmModule;

class KyModuleViewIntf {
public:
    virtual ~KyModuleViewIntf() = default;

    // Binds the view to the module; false (nothing changed) when the view shows
    // no module of that kind.
    virtual bool moduleBind(TDmModule* module) = 0;
    // Binds the texts to the core's translation manager, once the module is set.
    virtual void i18nInit() = 0;
};
