/*
 * Simulates the recording hub. Every named request it knows goes to the file system object, which
 * is built from the serial, the seed and the clock's wall time at construction; every numbered
 * request is unknown.
 */
#include "tools/devsim/lib/KySimDeviceVUN01.h"

#include "core/families/TrovikFamilies.h"

using namespace KyRpcProtocol;
using namespace TrovikFamilies;

// The clock is copied into the base rather than moved because it is used again for the file
// system's start time.
KySimDeviceVUN01::KySimDeviceVUN01(uint32_t serial, uint64_t seed,
                                   std::shared_ptr<KySimClock> clock, uint32_t devType)
    : KySimDevice(devType, serial, seed, clock), fs_(serial, seed, clock->wallGet()) {
    onPowerOn();
}

KyStringArray KySimDeviceVUN01::namedListGet() const {
    return {kReqDataFilesEnumerate, kReqDataFileDownload, kReqFileSysFreeSpaceInfoGet};
}

KySimAnswer KySimDeviceVUN01::onNamed(const KyString& name, const KyVariant& params) {
    if (name == kReqDataFilesEnumerate) return KySimAnswer::ok(fs_.treeGet());
    if (name == kReqFileSysFreeSpaceInfoGet)
        return KySimAnswer::ok(fs_.spaceInfoGet(clockGet()->wallGet()));
    if (name == kReqDataFileDownload) {
        KyVariant path = paramFirst(params);
        // A first parameter that is not a string fails before the file system is asked.
        if (!path.isString()) return KySimAnswer::failed("File path expected");
        return fs_.download(path.asString());
    }
    return KySimAnswer::unknown();
}
