#pragma once
// The device protocol's master over one channel it owns. Exchanges are
// serialised: the line is half duplex, so one request and its answer hold it.
// Reflected and persistent: its stream form is the channel as an object value
// (class name, "port", "speed"); a master read back is closed.
#include <atomic>
#include <mutex>

#include "kycomm/KyCommException.h"
#include "kycomm/KyRpcMasterIntf.h"
#include "kycore/KyReflectedObject.h"

class KyRpcMaster : public KyReflectedObject, public KyRpcMasterIntf {
public:
    static const KyClassInfo& classInfoGetStatic();
    const KyClassInfo& classInfoGet() const override { return classInfoGetStatic(); }

    KyRpcMaster();
    ~KyRpcMaster() override;
    static KyIntfPtr<KyRpcMaster> create();
    static KyString classNameGetStatic() { return "KyRpcMaster"; }

    void open() override;
    void close() override;
    bool isReady() const override;
    bool isActive() const override;
    void channelSet(const KyIntfPtr<KyChannelIoIntf>& channel) override;
    KyIntfPtr<KyChannelIoIntf> channel() const override;
    void replyTimeoutSet(int ms) override;
    int replyTimeoutGet() const override;
    void addressSelect(uint8_t addr) override;
    uint8_t addressGet() const override;
    bool probe() override;
    bool check() override;
    KyVariant capabilitiesRead() override;
    KyVariant firmwareIdRead() override;
    bool addressAssign(uint8_t newAddr) override;
    KyVariant rpcNumbered(uint32_t number, const KyVariant& params = KyVariant::null) override;
    KyVariant rpcNamed(const KyString& name, const KyVariant& params = KyVariant::null) override;
    KyRpcAnswer exchange(uint8_t addr, const KyRpcRequest& request) override;
    uint64_t frameErrorCountGet() const override { return frameErrors_.load(); }

    // The class of the channel; setting another class gives the master a new,
    // closed channel of that class.
    KyString channelClassGet() const;
    void channelClassSet(const KyString& className);

private:
    // The record of the given class in an OK answer; throws otherwise.
    KyVariant recordExchange(const KyRpcRequest& request, const char* className);
    KyRpcAnswer exchangeLocked(KyChannelIoIntf& ch, uint8_t addr, const KyRpcRequest& request);
    [[noreturn]] void fail(KyChannelIoIntf& ch, KyCommException::Kind kind, const char* fmt,
                           const KyString& what);
    KyIntfPtr<KyChannelIoIntf> channelRequire() const;

    mutable std::mutex lock_;  // guards the four members below
    KyIntfPtr<KyChannelIoIntf> channel_;
    int replyTimeoutMs_;
    uint8_t addr_;
    uint16_t seq_ = 0;

    // Held for a whole exchange (request out, answer in); taken before lock_
    // and never while lock_ is held.
    std::mutex exchangeLock_;
    std::atomic<uint64_t> frameErrors_{0};
};
