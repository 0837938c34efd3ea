// The TQ-472Z plug-in: the TQ-472Z's device types get its module and views.
#include "core/families/TrovikFamilies.h"
#include "core/workspace/KyNodeDataFactory.h"
#include "coregui/shell/KyNodeDataViewFactory.h"
#include "plugins/tq472z_plg/TFmeNodeDataViewTQ472Z_Micro.h"
#include "plugins/tq472z_plg/views/TDmNodeDataTQ472Z.h"
#include "plugins/tq472z_plg/views/TFmeNodeDataViewTQ472Z.h"

// Exported with C linkage and default visibility, so it can be found by name once the library is
// loaded.
extern "C" __attribute__((visibility("default"))) void _tq472z_plg_PlgRegister() {
    // One key for all of the family's device types (the module declares two), so both types get
    // the same module and views.
    const KyVariant key = TrovikFamilies::tq472z().devTypesKey();
    KyNodeDataFactory::registerDmNodeData(key, &TDmNodeDataTQ472Z::create);
    // Registers the full tile and the micro line, with the last slot left null.
    KyNodeDataViewFactory::instanceGet()->registerView(
        key, &TFmeNodeDataViewTQ472Z::create, &TFmeNodeDataViewTQ472Z_Micro::create, nullptr);
}
