// The TQ-470F plug-in: device type 32001 gets the TQ-470F module and its views.
#include "core/workspace/KyNodeDataFactory.h"
#include "coregui/shell/KyNodeDataViewFactory.h"
#include "plugins/tq470f_plg/TFmeNodeDataViewTQ470F_Micro.h"
#include "plugins/tq470f_plg/logic/TDmNodeDataTQ470F.h"
#include "plugins/tq470f_plg/views/TFmeNodeDataViewTQ470F.h"

extern "C" __attribute__((visibility("default"))) void _tq470f_plg_PlgRegister() {
    const unsigned long key = TDmNodeDataTQ470F::devType;
    KyNodeDataFactory::registerDmNodeData(key, &TDmNodeDataTQ470F::create);
    KyNodeDataViewFactory::instanceGet()->registerView(
        key, &TFmeNodeDataViewTQ470F::create, &TFmeNodeDataViewTQ470F_Micro::create, nullptr);
}
