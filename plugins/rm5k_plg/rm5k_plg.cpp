// The RM-05-K plug-in: device type 10 gets the RM-05-K module and its views.
#include "core/workspace/KyNodeDataFactory.h"
#include "coregui/shell/KyNodeDataViewFactory.h"
#include "plugins/rm5k_plg/TFmeNodeDataViewRM5Kmicro.h"
#include "plugins/rm5k_plg/logic/TDmNodeDataRM5K.h"
#include "plugins/rm5k_plg/views/TFmeNodeDataViewRM5K.h"

extern "C" __attribute__((visibility("default"))) void _rm5k_plg_PlgRegister() {
    const KyVariant key = KyVariant::collection({10u});
    KyNodeDataFactory::registerDmNodeData(key, &TDmNodeDataRM5K::create);
    KyNodeDataViewFactory::instanceGet()->registerView(key, &TFmeNodeDataViewRM5K::create,
                                                       &TFmeNodeDataViewRM5Kmicro::create, nullptr);
}
