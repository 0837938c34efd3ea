// The GRY-01 plug-in: the GRY-01's device types get its module and views.
#include "core/families/TrovikFamilies.h"
#include "core/workspace/KyNodeDataFactory.h"
#include "coregui/shell/KyNodeDataViewFactory.h"
#include "plugins/gry01_plg/TFmeNodeDataViewGryMicro.h"
#include "plugins/gry01_plg/views/TDmNodeDataGry.h"
#include "plugins/gry01_plg/views/TFmeNodeDataViewGry.h"

extern "C" __attribute__((visibility("default"))) void _gry01_plg_PlgRegister() {
    // The GRY-01 family's device-type key; both registrations below are filed under it, so the
    // module and its views are found by the same key.
    const KyVariant key = TrovikFamilies::gry01().devTypesKey();
    KyNodeDataFactory::registerDmNodeData(key, &TDmNodeDataGry::create);
    // The workspace tile and the hyper-module tile line are registered, and the last factory is
    // given as null.
    KyNodeDataViewFactory::instanceGet()->registerView(key, &TFmeNodeDataViewGry::create,
                                                       &TFmeNodeDataViewGryMicro::create, nullptr);
}
