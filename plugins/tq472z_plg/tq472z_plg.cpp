// The TQ-472Z plug-in: device types 32002 and 32003 get the TQ-472Z module and its views.
#include "core/workspace/KyNodeDataFactory.h"
#include "coregui/shell/KyNodeDataViewFactory.h"
#include "plugins/tq472z_plg/TFmeNodeDataViewTQ472Z_Micro.h"
#include "plugins/tq472z_plg/logic/TDmNodeDataTQ472Z.h"
#include "plugins/tq472z_plg/views/TFmeNodeDataViewTQ472Z.h"

extern "C" __attribute__((visibility("default"))) void _tq472z_plg_PlgRegister() {
    const KyVariant key =
        KyVariant::collection({TDmNodeDataTQ472Z::devTypeA, TDmNodeDataTQ472Z::devTypeB});
    KyNodeDataFactory::registerDmNodeData(key, &TDmNodeDataTQ472Z::create);
    KyNodeDataViewFactory::instanceGet()->registerView(
        key, &TFmeNodeDataViewTQ472Z::create, &TFmeNodeDataViewTQ472Z_Micro::create, nullptr);
}
