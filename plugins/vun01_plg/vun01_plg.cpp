// The VUN-01 plug-in: the recording hub's device types get its module and
// its tile; the hub has no micro view.
#include "core/families/TrovikFamilies.h"
#include "core/workspace/KyNodeDataFactory.h"
#include "coregui/shell/KyNodeDataViewFactory.h"
#include "plugins/vun01_plg/views/TDmNodeDataVun.h"
#include "plugins/vun01_plg/views/TFmeNodeDataViewVun.h"

extern "C" __attribute__((visibility("default"))) void _vun01_plg_PlgRegister() {
    const KyVariant key = TrovikFamilies::vun01().devTypesKey();
    KyNodeDataFactory::registerDmNodeData(key, &TDmNodeDataVun::create);
    KyNodeDataViewFactory::instanceGet()->registerView(key, &TFmeNodeDataViewVun::create, nullptr,
                                                       nullptr);
}
