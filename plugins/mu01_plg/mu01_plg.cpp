// The MU-01 plug-in: device type 4 gets the MU-01 module and its views.
#include "core/workspace/KyNodeDataFactory.h"
#include "coregui/shell/KyNodeDataViewFactory.h"
#include "plugins/mu01_plg/TFmeNodeDataViewMuMicro.h"
#include "plugins/mu01_plg/logic/TDmNodeDataMu.h"
#include "plugins/mu01_plg/views/TFmeNodeDataViewMu.h"

extern "C" __attribute__((visibility("default"))) void _mu01_plg_PlgRegister() {
    KyNodeDataFactory::registerDmNodeData(TDmNodeDataMu::devType, &TDmNodeDataMu::create);
    KyNodeDataViewFactory::instanceGet()->registerView(TDmNodeDataMu::devType,
                                                       &TFmeNodeDataViewMu::create,
                                                       &TFmeNodeDataViewMuMicro::create, nullptr);
}
