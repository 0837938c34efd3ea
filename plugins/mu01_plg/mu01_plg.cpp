// The MU-01 plug-in: the MU-01's device type gets its module and views.
#include "core/families/TrovikFamilies.h"
#include "core/workspace/KyNodeDataFactory.h"
#include "coregui/shell/KyNodeDataViewFactory.h"
#include "plugins/mu01_plg/TFmeNodeDataViewMuMicro.h"
#include "plugins/mu01_plg/views/TDmNodeDataMu.h"
#include "plugins/mu01_plg/views/TFmeNodeDataViewMu.h"

// C linkage and default visibility keep this name findable in the built plug-in. It registers the
// module factory and the full and micro view factories under the family's device-type key.
extern "C" __attribute__((visibility("default"))) void _mu01_plg_PlgRegister() {
    const KyVariant key = TrovikFamilies::mu01().devTypesKey();
    KyNodeDataFactory::registerDmNodeData(key, &TDmNodeDataMu::create);
    KyNodeDataViewFactory::instanceGet()->registerView(key, &TFmeNodeDataViewMu::create,
                                                       &TFmeNodeDataViewMuMicro::create, nullptr);
}
