#pragma once
// The core's process-wide factories of node-data and hyper modules as each
// test (and suite) found them: tests register their own module types.
#include "core/workspace/KyHyperModuleFactory.h"
#include "core/workspace/KyNodeDataFactory.h"
#include "tests/common/ProcessState.h"

namespace coretest {

inline const bool kFactoriesKept = testutil::processStateKeep([] {
    const KyNodeDataFactory nodes = *KyNodeDataFactory::instanceGet();
    const KyHyperModuleFactory hyper = *KyHyperModuleFactory::instanceGet();
    return testutil::StateRestore([nodes, hyper] {
        *KyNodeDataFactory::instanceGet() = nodes;
        *KyHyperModuleFactory::instanceGet() = hyper;
    });
});

}  // namespace coretest
