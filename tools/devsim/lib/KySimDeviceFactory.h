#pragma once
// Makes simulated instruments by family name, as the command line and the
// control channel name them: rm5k, gry01, tq470f, tq472z, mu01, vun01, generic.
#include <memory>

#include "tools/devsim/lib/KySimDevice.h"

class KySimDeviceFactory {
public:
    // devType 0 picks the family's first type; a type the family does not
    // carry, or an unknown family, throws KyException.
    static std::unique_ptr<KySimDevice> create(const KyString& family, uint32_t devType,
                                               uint32_t serial, uint64_t seed,
                                               std::shared_ptr<KySimClock> clock);
    static KyStringArray familiesGet();
};
