#include "KySimDeviceFactory.h"

#include <algorithm>
#include <functional>

#include "KySimDeviceGeneric.h"
#include "KySimDeviceGry.h"
#include "KySimDeviceMu.h"
#include "KySimDeviceRM5K.h"
#include "KySimDeviceTQ470F.h"
#include "KySimDeviceTQ472Z.h"
#include "KySimDeviceVun.h"
#include "kycore/KyException.h"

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
    uint32_t firstType;
    Maker make;
};

const std::vector<Family>& families() {
    static const std::vector<Family> f = {
        {"rm5k", KySimDeviceRM5K::kDevType, makerOf<KySimDeviceRM5K>()},
        {"gry01", KySimDeviceGry::kDevType, makerOf<KySimDeviceGry>()},
        {"tq470f", KySimDeviceTQ470F::kDevType, makerOf<KySimDeviceTQ470F>()},
        {"tq472z", KySimDeviceTQ472Z::kDevType, makerOf<KySimDeviceTQ472Z>()},
        {"mu01", KySimDeviceMu::kDevType, makerOf<KySimDeviceMu>()},
        {"vun01", KySimDeviceVun::kDevType, makerOf<KySimDeviceVun>()},
        {"generic", KySimDeviceGeneric::kDevType, makerOf<KySimDeviceGeneric>()},
    };
    return f;
}
// A family carries only its own types; the generic instrument only types no family claims.
bool isTypeOk(const KySimDevice& dev, bool generic) {
    static const uint32_t kClaimed[] = {0, 1, 4, 10, 32001, 32002, 32003, 40001, 40002};
    const uint32_t t = dev.devTypeGet();
    if (generic)
        return std::find(std::begin(kClaimed), std::end(kClaimed), t) == std::end(kClaimed);
    auto types = dev.devTypesGet();
    return std::find(types.begin(), types.end(), t) != types.end();
}
}  // namespace

std::unique_ptr<KySimDevice> KySimDeviceFactory::create(const KyString& family, uint32_t devType,
                                                        uint32_t serial, uint64_t seed,
                                                        std::shared_ptr<KySimClock> clock) {
    for (const Family& f : families()) {
        if (!(family == f.name)) continue;
        auto dev = f.make(devType ? devType : f.firstType, serial, seed, std::move(clock));
        if (!isTypeOk(*dev, family == "generic"))
            throw KyException("Device type %u does not fit the family '%s'", dev->devTypeGet(),
                              family);
        return dev;
    }
    throw KyException("Unknown device family '%s'", family);
}

KyStringArray KySimDeviceFactory::familiesGet() {
    KyStringArray names;
    for (const Family& f : families()) names.push_back(f.name);
    return names;
}
