#include "kycomm/KyChannelIoPalink.h"

#include "kycomm/KyCommException.h"

namespace {
const char* kUnsupported = "Palink interface devices are not supported on this system";
}

KyString KyChannelIoPalink::idStringFormat(const KyString& device) {
    return "palink:" + device;
}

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

bool KyChannelIoPalink::open() {
    return false;
}

KyString KyChannelIoPalink::lastErrorGet() const {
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

KyVariant KyChannelIoPalink::propertyGet(const KyString& name) const {
    if (name == "device") return deviceGet();
    if (name == "isPalink1") return isPalink1();
    if (name == "useRS232") return useRS232Get();
    throw KyException("Channel '%s' has no property '%s'", classNameGet(), name);
}

void KyChannelIoPalink::propertySet(const KyString& name, const KyVariant& value) {
    if (name == "device") return deviceSet(value.asString());
    if (name == "useRS232") return useRS232Set(value.asBool());
    throw KyException("Channel '%s' has no property '%s'", classNameGet(), name);
}

void KyChannelIoPalink::settingsWrite(KyStreamIntf& stream) const {
    stream.valueWrite("device", deviceGet());
    stream.valueWrite("useRS232", useRS232Get());
}

void KyChannelIoPalink::settingsRead(KyStreamIntf& stream) {
    deviceSet(stream.stringRead("device"));
    useRS232Set(stream.boolRead("useRS232", false));
}
