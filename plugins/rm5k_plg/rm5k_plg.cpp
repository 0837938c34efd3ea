// The RM-05-K plug-in: the RM-05-K's device type gets its module and views.
#include "core/families/TrovikFamilies.h"
#include "core/workspace/KyNodeDataFactory.h"
#include "coregui/shell/KyNodeDataViewFactory.h"
#include "plugins/rm5k_plg/TFmeNodeDataViewRM5Kmicro.h"
#include "plugins/rm5k_plg/views/TDmNodeDataRM5K.h"
#include "plugins/rm5k_plg/views/TFmeNodeDataViewRM5K.h"

// extern "C" and default visibility keep the registration function's name unmangled and visible
// outside the shared object.
extern "C" __attribute__((visibility("default"))) void _rm5k_plg_PlgRegister() {
    // One key, taken from the RM-05-K family, ties the module to the views.
    const KyVariant key = TrovikFamilies::rm5k().devTypesKey();
    KyNodeDataFactory::registerDmNodeData(key, &TDmNodeDataRM5K::create);
    // The third view slot is left empty (nullptr), so only the full tile and the micro line are
    // registered.
    KyNodeDataViewFactory::instanceGet()->registerView(key, &TFmeNodeDataViewRM5K::create,
                                                       &TFmeNodeDataViewRM5Kmicro::create, nullptr);
}
