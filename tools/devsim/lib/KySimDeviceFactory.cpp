#include "tools/devsim/lib/KySimDeviceFactory.h"

#include <algorithm>
#include <functional>

#include "kycore/KyException.h"
#include "tools/devsim/lib/KySimDeviceGRY01.h"
#include "tools/devsim/lib/KySimDeviceGeneric.h"
#include "tools/devsim/lib/KySimDeviceMU01.h"
#include "tools/devsim/lib/KySimDeviceRM5K.h"
#include "tools/devsim/lib/KySimDeviceTQ470F.h"
#include "tools/devsim/lib/KySimDeviceTQ472Z.h"
#include "tools/devsim/lib/KySimDeviceVUN01.h"

namespace {
using Maker = std::function<std::unique_ptr<KySimDevice>(uint32_t, uint32_t, uint64_t,
                                                         std::shared_ptr<KySimClock>)>;

template <class T>
Maker makerOf() {
    return [](uint32_t type, uint32_t serial, uint64_t seed, std::shared_ptr<KySimClock> c) {
        return std::make_unique<T>(serial, seed, std::move(c), type);
    };
}

struct Family {
    const char* name;
    std::vector<uint32_t> devTypes;  // the first is the default
    Maker make;
};

const std::vector<Family>& families() {
    static const std::vector<Family> f = {
        {"rm5k", {KySimDeviceRM5K::kDevType}, makerOf<KySimDeviceRM5K>()},
        {"gry01",
         {KySimDeviceGRY01::kDevType, KySimDeviceGRY01::kDevTypeAlt},
         makerOf<KySimDeviceGRY01>()},
        {"tq470f", {KySimDeviceTQ470F::kDevType}, makerOf<KySimDeviceTQ470F>()},
        {"tq472z",
         {KySimDeviceTQ472Z::kDevType, KySimDeviceTQ472Z::kDevTypeAlt},
         makerOf<KySimDeviceTQ472Z>()},
        {"mu01", {KySimDeviceMU01::kDevType}, makerOf<KySimDeviceMU01>()},
        {"vun01",
         {KySimDeviceVUN01::kDevType, KySimDeviceVUN01::kDevTypeAlt},
         makerOf<KySimDeviceVUN01>()},
        {"generic", {KySimDeviceGeneric::kDevType}, makerOf<KySimDeviceGeneric>()},
    };
    return f;
}

bool isGeneric(const Family& f) {
    return KyString(f.name) == "generic";
}

bool carries(const Family& f, uint32_t devType) {
    return std::find(f.devTypes.begin(), f.devTypes.end(), devType) != f.devTypes.end();
}

// A family carries only its own types; the generic instrument only types no family claims.
bool isTypeOk(const Family& family, uint32_t devType) {
    if (!isGeneric(family)) return carries(family, devType);
    return std::none_of(families().begin(), families().end(),
                        [&](const Family& f) { return !isGeneric(f) && carries(f, devType); });
}
}  // namespace

std::unique_ptr<KySimDevice> KySimDeviceFactory::create(const KyString& family, uint32_t devType,
                                                        uint32_t serial, uint64_t seed,
                                                        std::shared_ptr<KySimClock> clock) {
    for (const Family& f : families()) {
        if (!(family == f.name)) continue;
        const uint32_t type = devType ? devType : f.devTypes.front();
        if (!isTypeOk(f, type))
            throw KyException("Device type %u does not fit the family '%s'", type, family);
        return f.make(type, serial, seed, std::move(clock));
    }
    throw KyException("Unknown device family '%s'", family);
}

KyStringArray KySimDeviceFactory::familiesGet() {
    KyStringArray names;
    for (const Family& f : families()) names.push_back(f.name);
    return names;
}
