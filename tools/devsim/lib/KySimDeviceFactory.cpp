/*
 * Builds simulated instruments from a fixed table that pairs each family row with a maker: it
 * finds the row by key, checks the requested device type against the rows, and calls the maker.
 * The generic instrument accepts only the types that no other row claims.
 */
#include "tools/devsim/lib/KySimDeviceFactory.h"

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
    // Reorders the arguments for the family constructors, which take the device type last so that
    // it can have a default.
    return [](uint32_t type, uint32_t serial, uint64_t seed, std::shared_ptr<KySimClock> c) {
        return std::make_unique<T>(serial, seed, std::move(c), type);
    };
}

// A simulated family: its row (the key is the family's name here) and its maker.
struct Family {
    const KyDeviceFamily& row;
    Maker make;
};

const std::vector<Family>& families() {
    // Built once on first use; this order is also the order familiesGet reports.
    static const std::vector<Family> f = {
        {TrovikFamilies::rm5k(), makerOf<KySimDeviceRM5K>()},
        {TrovikFamilies::gry01(), makerOf<KySimDeviceGRY01>()},
        {TrovikFamilies::tq470f(), makerOf<KySimDeviceTQ470F>()},
        {TrovikFamilies::tq472z(), makerOf<KySimDeviceTQ472Z>()},
        {TrovikFamilies::mu01(), makerOf<KySimDeviceMU01>()},
        {TrovikFamilies::vun01(), makerOf<KySimDeviceVUN01>()},
        {TrovikFamilies::generic(), makerOf<KySimDeviceGeneric>()},
    };
    return f;
}

bool isGeneric(const Family& f) {
    // Compares the row's address, not its key.
    return &f.row == &TrovikFamilies::generic();
}

bool carries(const Family& f, uint32_t devType) {
    return f.row.hasDevType(devType);
}

// A family carries only its own types; the generic instrument only types no family claims.
bool isTypeOk(const Family& family, uint32_t devType) {
    if (!isGeneric(family)) return carries(family, devType);
    // Example: a type listed by the rm5k row is refused for generic, while a type no row lists is
    // accepted.
    return std::none_of(families().begin(), families().end(),
                        [&](const Family& f) { return !isGeneric(f) && carries(f, devType); });
}
}  // namespace

std::unique_ptr<KySimDevice> KySimDeviceFactory::create(const KyString& family, uint32_t devType,
                                                        uint32_t serial, uint64_t seed,
                                                        std::shared_ptr<KySimClock> clock) {
    for (const Family& f : families()) {
        if (!(family == f.row.key)) continue;
        // Example: create("gry01", 0, ...) builds the first type of the gry01 row, while a type
        // from another row throws below.
        const uint32_t type = devType ? devType : f.row.devTypes.front();
        if (!isTypeOk(f, type))
            throw KyException("Device type %u does not fit the family '%s'", type, family);
        return f.make(type, serial, seed, std::move(clock));
    }
    throw KyException("Unknown device family '%s'", family);
}

KyStringArray KySimDeviceFactory::familiesGet() {
    KyStringArray names;
    for (const Family& f : families()) names.push_back(f.row.key);
    return names;
}
