// The VUN-01 plug-in: device types 0 and 40002 get the recording hub's
// module and its tile; the hub has no micro view.
#include "core/workspace/KyNodeDataFactory.h"
#include "coregui/shell/KyNodeDataViewFactory.h"
#include "plugins/vun01_plg/logic/TDmNodeDataVun.h"
#include "plugins/vun01_plg/views/TFmeNodeDataViewVun.h"

extern "C" __attribute__((visibility("default"))) void _vun01_plg_PlgRegister() {
    const KyVariant key = KyVariant::collection({0u, 40002u});
    KyNodeDataFactory::registerDmNodeData(key, &TDmNodeDataVun::create);
    KyNodeDataViewFactory::instanceGet()->registerView(key, &TFmeNodeDataViewVun::create, nullptr,
                                                       nullptr);
}
