// The logger plug-in: the hyper-module type "Logger", its tile and its pane.
#include "core/workspace/KyHyperModuleFactory.h"
#include "coregui/shell/KyHyperModuleViewFactory.h"
#include "plugins/logging_plg/TFmeLoggerConfig.h"
#include "plugins/logging_plg/logic/TDmHyperModuleLogger.h"
#include "plugins/logging_plg/views/TFmeHyperModuleViewLogger.h"

extern "C" __attribute__((visibility("default"))) void _logging_plg_PlgRegister() {
    KyHyperModuleFactory::moduleRegister(TDmHyperModuleLogger::typeName,
                                         &TDmHyperModuleLogger::create);
    KyHyperModuleViewFactory::instanceGet()->viewRegister(TDmHyperModuleLogger::typeName,
                                                          &TFmeHyperModuleViewLogger::create);
    KyHyperModuleViewFactory::instanceGet()->configRegister(TDmHyperModuleLogger::typeName,
                                                            &TFmeLoggerConfig::create);
}
