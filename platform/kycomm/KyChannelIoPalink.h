#pragma once
// The maker's USB interface devices. None exist on this system: enumeration
// gives no device and open() fails with a clear reason. The class is kept so
// that the channel choices and the automatic branch pass stay the same.
#include <mutex>

#include "kycomm/KyChannelIoIntf.h"
#include "kycore/KyReflectedObject.h"

class KyChannelIoPalink : public KyReflectedObject, public KyChannelIoIntf {
public:
    static const KyClassInfo& classInfoGetStatic();
    const KyClassInfo& classInfoGet() const override { return classInfoGetStatic(); }

    static KyString classNameGetStatic() { return "KyChannelIoPalink"; }
    static KyString idStringFormat(const KyString& device);
    // Always an empty collection.
    static KyVariant enumerate(bool onlyFree);

    KyString deviceGet() const;
    void deviceSet(const KyString& device);
    // A first-generation interface (never, here).
    bool isPalink1() const { return false; }
    bool useRS232Get() const;
    void useRS232Set(bool on);

    KyString classNameGet() const override { return classNameGetStatic(); }
    KyString idGet() const override { return idStringFormat(deviceGet()); }
    bool open() override;
    void close() override {}
    bool isOpen() const override { return false; }
    bool isConfigured() const override { return !deviceGet().isEmpty(); }
    KyString lastErrorGet() const override;
    void flush() override {}
    void write(const KyBinBuffer& bytes) override;
    size_t read(char* buf, size_t max, int timeoutMs) override;
    uint32_t speedGet() const override { return 0; }
    void speedSet(uint32_t) override {}

private:
    [[noreturn]] void throwNotOpen() const;
    mutable std::mutex lock_;  // guards device_, useRS232_
    KyString device_;
    bool useRS232_ = false;
};
