// The logger plug-in: the hyper-module type "Logger", its tile, its pane and
// its dialogs.
#include "core/workspace/KyHyperModuleFactory.h"
#include "coregui/shell/KyHyperModuleViewFactory.h"
#include "plugins/logging_plg/logic/TDmHyperModuleLogger.h"
#include "plugins/logging_plg/views/KyLoggerPrompts.h"
#include "plugins/logging_plg/views/TFmeHyperModuleViewLogger.h"
#include "plugins/logging_plg/views/TFmeLoggerConfig.h"

extern "C" __attribute__((visibility("default"))) void _logging_plg_PlgRegister() {
    // The prompt is set first; without it, promptGet throws as soon as a logger tries to settle
    // its session.
    TDmHyperModuleLogger::promptSet(&KyLoggerPrompts::instanceGet());
    // The module, tile and configuration factories are all keyed by the one type name.
    KyHyperModuleFactory::moduleRegister(TDmHyperModuleLogger::typeName,
                                         &TDmHyperModuleLogger::create);
    KyHyperModuleViewFactory::instanceGet()->viewRegister(TDmHyperModuleLogger::typeName,
                                                          &TFmeHyperModuleViewLogger::create);
    // The configuration pane is registered apart from the tile.
    KyHyperModuleViewFactory::instanceGet()->configRegister(TDmHyperModuleLogger::typeName,
                                                            &TFmeLoggerConfig::create);
}
