// The GRY-01 plug-in: device types 1 and 40001 get the GRY-01 module and its views.
#include "core/workspace/KyNodeDataFactory.h"
#include "coregui/shell/KyNodeDataViewFactory.h"
#include "plugins/gry01_plg/TFmeNodeDataViewGryMicro.h"
#include "plugins/gry01_plg/logic/TDmNodeDataGry.h"
#include "plugins/gry01_plg/views/TFmeNodeDataViewGry.h"

extern "C" __attribute__((visibility("default"))) void _gry01_plg_PlgRegister() {
    const KyVariant key = KyVariant::collection({1u, 40001u});
    KyNodeDataFactory::registerDmNodeData(key, &TDmNodeDataGry::create);
    KyNodeDataViewFactory::instanceGet()->registerView(key, &TFmeNodeDataViewGry::create,
                                                       &TFmeNodeDataViewGryMicro::create, nullptr);
}
