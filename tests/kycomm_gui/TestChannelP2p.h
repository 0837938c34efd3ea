#pragma once
// A channel class that declares the class attribute "p2p": its line carries
// one device only. It opens nothing; the dialog tests need its class table
// (three settings, an enumeration) and an object to configure.
#include "kycomm/KyChannelIoIntf.h"
#include "kycore/KyReflectedObject.h"

class TestChannelP2p : public KyReflectedObject, public KyChannelIoIntf {
public:
    static const KyClassInfo& classInfoGetStatic();
    const KyClassInfo& classInfoGet() const override { return classInfoGetStatic(); }
    static KyString classNameGetStatic() { return "TestChannelP2p"; }
    // The ports it offers.
    static KyVariant enumerate();

    KyString portGet() const { return port_; }
    void portSet(const KyString& port) { port_ = port; }
    bool echoGet() const { return echo_; }
    void echoSet(bool on) { echo_ = on; }

    KyString classNameGet() const override { return classNameGetStatic(); }
    KyString idGet() const override { return "p2p:" + port_; }
    bool open() override { return false; }
    void close() override {}
    bool isOpen() const override { return false; }
    bool isConfigured() const override { return !port_.isEmpty(); }
    KyString lastErrorGet() const override { return "a test channel does not open"; }
    void flush() override {}
    void write(const KyBinBuffer&) override {}
    size_t read(char*, size_t, int) override { return 0; }
    uint32_t speedGet() const override { return speed_; }
    void speedSet(uint32_t baud) override { speed_ = baud; }

private:
    // Set on the GUI thread only.
    KyString port_;
    uint32_t speed_ = 9600;
    bool echo_ = false;
};
