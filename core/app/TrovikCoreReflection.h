#pragma once
// The package functions of libtrovik_core that make its reflected classes
// (KyWorkspaceBranch and the enumeration KyWorkspaceBranchEvent) known to the
// class registry, also exported under C names for hosts that load the
// library at run time. Called from one thread, at start and at end.
#include "kycore/KyClassInfo.h"

namespace trovik_core {

// Builds both class tables and registers them: with the remembered registry
// accessor when there is one, else with the process-wide registry (once; the
// library's unloading removes them again).
void reflectionInit();
// Remembers the accessor, then reflectionInit.
void reflectionInitDynamic(KyClassRegistryAccessor accessor);
// Only after reflectionInitDynamic: unregisters from that registry in the
// reverse order of registration and forgets the accessor; errors are
// swallowed (and logged).
void reflectionUninitDynamic();

}  // namespace trovik_core

extern "C" {
void __trovik_core_reflectionInit();
void __trovik_core_reflectionInitDynamic(KyClassRegistryAccessor accessor);
void __trovik_core_reflectionUninitDynamic();
}
