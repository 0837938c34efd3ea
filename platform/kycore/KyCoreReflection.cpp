#include "kycore/KyCoreReflection.h"

#include "kycore/KyAssocContainer.h"

namespace kycore {

void reflectionInit() {
    // Registration is counted by the registry: register once per process.
    static const bool registered = (KyAssocContainer::classInfoGetStatic().doRegister(), true);
    (void)registered;
}

}  // namespace kycore
