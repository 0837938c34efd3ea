// The TQ-470F plug-in: the TQ-470F's device type gets its module and views.
#include "core/families/TrovikFamilies.h"
#include "core/workspace/KyNodeDataFactory.h"
#include "coregui/shell/KyNodeDataViewFactory.h"
#include "plugins/tq470f_plg/TFmeNodeDataViewTQ470F_Micro.h"
#include "plugins/tq470f_plg/views/TDmNodeDataTQ470F.h"
#include "plugins/tq470f_plg/views/TFmeNodeDataViewTQ470F.h"

// Exported with C linkage and default visibility, so the loader can look it up by its plain name.
extern "C" __attribute__((visibility("default"))) void _tq470f_plg_PlgRegister() {
    // One key for all of the family's device types; the module and both views below are registered
    // under it.
    const KyVariant key = TrovikFamilies::tq470f().devTypesKey();
    KyNodeDataFactory::registerDmNodeData(key, &TDmNodeDataTQ470F::create);
    // Registers the full tile and the micro line, with the last slot left null.
    KyNodeDataViewFactory::instanceGet()->registerView(
        key, &TFmeNodeDataViewTQ470F::create, &TFmeNodeDataViewTQ470F_Micro::create, nullptr);
}
