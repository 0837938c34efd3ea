/*
 * Implements the interface-device channel as one that never opens. open() reports failure, reads
 * and writes throw NotOpen, and the device and RS-232 settings are only stored under lock_, so
 * saved settings still load and save through reflection.
 */
#include "kycomm/KyChannelIoPalink.h"

#include "kycomm/KyCommException.h"

namespace {
const char* kUnsupported = "Palink interface devices are not supported on this system";
}

const KyClassInfo& KyChannelIoPalink::classInfoGetStatic() {
    // Built once, on the first call. It registers construction, the class methods, the two
    // persistent settings and the callable methods, so this class is offered the same way as the
    // serial one.
    static const KyClassInfo info(
        "KyChannelIoPalink", "Palink interface device", nullptr, [](KyClassInfo& c) {
            c.classMethodAdd("new", 0, [](const KyVariantArray&) {
                return KyVariant(kyMake<KyChannelIoPalink>());
            });
            c.classMethodAdd("enumerate", &KyChannelIoPalink::enumerate);
            c.classMethodAdd("idStringFormat", &KyChannelIoPalink::idStringFormat);
            c.propertyAdd("device", &KyChannelIoPalink::deviceGet, &KyChannelIoPalink::deviceSet)
                .persistentSet()
                .labelSet("Device");
            c.propertyAdd("isPalink1", &KyChannelIoPalink::isPalink1);
            c.propertyAdd("useRS232", &KyChannelIoPalink::useRS232Get,
                          &KyChannelIoPalink::useRS232Set)
                .persistentSet()
                .defaultSet(false)
                .labelSet("Use RS-232");
            c.propertyAdd("active", &KyChannelIoPalink::isOpen);
            c.methodAdd("idGet", &KyChannelIoPalink::idGet);
            c.methodAdd("open", &KyChannelIoPalink::open);
            c.methodAdd("close", &KyChannelIoPalink::close);
            c.methodAdd("flush", &KyChannelIoPalink::flush);
        });
    return info;
}

// Unlike the serial id, the device name is used as given and no links are followed; an empty name
// gives just the prefix.
KyString KyChannelIoPalink::idStringFormat(const KyString& device) {
    return "palink:" + device;
}

// The filter flag is ignored because there is never a device to list.
KyVariant KyChannelIoPalink::enumerate(bool) {
    return KyVariant::collection();
}

KyString KyChannelIoPalink::deviceGet() const {
    std::lock_guard g(lock_);
    return device_;
}

void KyChannelIoPalink::deviceSet(const KyString& device) {
    std::lock_guard g(lock_);
    device_ = device;
}

bool KyChannelIoPalink::useRS232Get() const {
    std::lock_guard g(lock_);
    return useRS232_;
}

void KyChannelIoPalink::useRS232Set(bool on) {
    std::lock_guard g(lock_);
    useRS232_ = on;
}

// Changes no state, so isOpen stays false and lastErrorGet keeps its text.
bool KyChannelIoPalink::open() {
    return false;
}

KyString KyChannelIoPalink::lastErrorGet() const {
    // The same fixed reason is returned whether or not open was tried.
    return KyStringI18n::translate(kUnsupported);
}

void KyChannelIoPalink::throwNotOpen() const {
    throw KyCommException(KyCommException::NotOpen, "Device '%s' is not open", deviceGet());
}

void KyChannelIoPalink::write(const KyBinBuffer&) {
    throwNotOpen();
}

size_t KyChannelIoPalink::read(char*, size_t, int) {
    throwNotOpen();
}
