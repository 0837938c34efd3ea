#pragma once
// Stand-ins for what a branch talks to, registered by class name so that
// streams and the script re-create them: an I/O master that needs no line,
// its channel, and node and device objects as the core script makes them.
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "kycomm/KyRpcMasterIntf.h"
#include "kycore/KyReflectedObject.h"

namespace wstest {

class FakeChannel : public KyChannelIoIntf {
public:
    explicit FakeChannel(const KyString& id) : id_(id) {}
    KyString classNameGet() const override { return "TstFakeChannel"; }
    KyString idGet() const override { return id_; }
    bool open() override { return true; }
    void close() override {}
    bool isOpen() const override { return true; }
    bool isConfigured() const override { return true; }
    KyString lastErrorGet() const override { return {}; }
    void flush() override {}
    void write(const KyBinBuffer&) override {}
    size_t read(char*, size_t, int) override { return 0; }
    uint32_t speedGet() const override { return 0; }
    void speedSet(uint32_t) override {}

private:
    const KyString id_;
};

// Persistent: "channelId", "ready" (default true), "openFails" (default false).
class FakeMaster : public KyReflectedObject, public KyRpcMasterIntf {
public:
    static const KyClassInfo& classInfoGetStatic();
    const KyClassInfo& classInfoGet() const override { return classInfoGetStatic(); }
    static KyIntfPtr<FakeMaster> make(const KyString& channelId, bool ready = true,
                                      bool openFails = false);

    void open() override;
    void close() override;
    bool isReady() const override { return ready_; }
    bool isActive() const override { return open_; }
    void channelSet(const KyIntfPtr<KyChannelIoIntf>&) override;
    KyIntfPtr<KyChannelIoIntf> channel() const override;
    void replyTimeoutSet(int) override {}
    int replyTimeoutGet() const override { return 1000; }
    void addressSelect(uint8_t a) override;
    uint8_t addressGet() const override { return selected_; }
    // A device answers at deviceAddr_ only; a silent address costs silentProbeMs_.
    bool probe() override;
    bool check() override { return true; }
    KyVariant capabilitiesRead() override;
    KyVariant firmwareIdRead() override;
    bool addressAssign(uint8_t) override { return false; }
    KyVariant rpcNumbered(uint32_t, const KyVariant&) override;
    KyVariant rpcNamed(const KyString&, const KyVariant&) override;
    KyRpcAnswer exchange(uint8_t, const KyRpcRequest&) override;
    uint64_t frameErrorCountGet() const override { return 0; }

    KyString channelIdGet() const;
    void channelIdSet(const KyString& id);

    std::atomic<bool> ready_{true};
    std::atomic<bool> openFails_{false};
    std::atomic<bool> open_{false};
    std::atomic<int> opens_{0};
    std::atomic<int> closes_{0};
    std::atomic<int> selected_{255};
    // Where the one device answers (none: -1) and the firmware id text that
    // its capabilities name ("caps:" and the text).
    std::atomic<int> deviceAddr_{-1};
    std::atomic<int> silentProbeMs_{0};
    std::atomic<int> silentProbes_{0};
    KyString deviceIdGet() const;
    void deviceIdSet(const KyString& id);
    // Every address selected, in order, until cleared.
    std::vector<int> selectsTake();
    // While closed, a capabilities read waits at the gate (capsWaiting_ set).
    void gateSet(bool open);
    std::atomic<bool> capsWaiting_{false};

private:
    mutable std::mutex lock_;  // guards channelId_, deviceId_, gateOpen_ and selects_
    std::condition_variable gateCv_;
    KyString channelId_;
    KyString deviceId_;
    bool gateOpen_ = true;
    std::vector<int> selects_;
};

// A firmware id: "asString" gives its text; two ids are equal when their
// texts are; "comparePartial" also compares the version.
class FakeFwId : public KyReflectedObject {
public:
    static const KyClassInfo& classInfoGetStatic();
    const KyClassInfo& classInfoGet() const override { return classInfoGetStatic(); }
    static KyVariant make(const KyString& text, const KyString& version = "1");

    KyString asString(uint32_t) const { return textGet(); }
    uint32_t comparePartial(const KyVariant& other, uint32_t flags) const;
    bool isEqual(const KyBaseIntf* other) const override;
    KyString textGet() const;
    void textSet(const KyString& t);
    KyString versionGet() const;
    void versionSet(const KyString& v);

private:
    mutable std::mutex lock_;  // guards text_ and version_
    KyString text_;
    KyString version_;
};

// Persistent: "ioAddr", "fwId"; "ioMaster" is set by the branch. Its "fwIdQuery"
// answers [true, its firmware id] unless a reply is set; its error count is
// set by the tests; "evtHandle" keeps the requests it was given.
class FakeDevice : public KyReflectedObject {
public:
    static const KyClassInfo& classInfoGetStatic();
    const KyClassInfo& classInfoGet() const override { return classInfoGetStatic(); }

    uint32_t ioAddrGet() const { return ioAddr_; }
    void ioAddrSet(uint32_t a) { ioAddr_ = a; }
    KyIntfPtr<KyBaseIntf> ioMasterGet() const { return ioMaster_; }
    void ioMasterSet(const KyIntfPtr<KyBaseIntf>& m) { ioMaster_ = m; }
    KyVariant fwIdGet() const;
    void fwIdSet(const KyVariant& id);
    KyVariant fwIdQuery();
    void queryReplySet(const KyVariant& reply);
    void evtHandle(uint32_t id, const KyVariant& payload);
    std::vector<KyVariant> handledGet() const;

    std::atomic<uint32_t> ioErrorCount_{0};
    std::atomic<int> queries_{0};

private:
    std::atomic<uint32_t> ioAddr_{255};
    KyIntfPtr<KyBaseIntf> ioMaster_;  // the pointer's own lock
    mutable std::mutex lock_;         // guards fwId_, queryReply_ and handled_
    KyVariant fwId_;
    KyVariant queryReply_;  // empty: [true, fwId_]
    std::vector<KyVariant> handled_;
};

// Persistent: "id" and "device". "evtPost" posts "workspaceNode" as the
// script's nodes do and keeps the ids it was called with.
class FakeNode : public KyReflectedObject {
public:
    static const KyClassInfo& classInfoGetStatic();
    const KyClassInfo& classInfoGet() const override { return classInfoGetStatic(); }
    // A node with a device at address 255.
    static KyVariant make(const KyString& id);

    KyString idGet() const;
    void idSet(const KyString& id);
    KyIntfPtr<KyBaseIntf> deviceGet() const { return device_; }
    void deviceSet(const KyIntfPtr<KyBaseIntf>& d) { device_ = d; }
    KyVariant ownerGet() const;
    void ownerSet(const KyVariant& owner);
    uint32_t onlineStateGet() const { return onlineState_; }
    void onlineStateSet(uint32_t s) { onlineState_ = s; }
    void evtPost(uint32_t id, const KyVariant& payload);
    void requestAll() { ++requestAlls_; }
    std::vector<uint32_t> postedGet() const;
    // Node polls: [event id, node id] each.
    void evtHandle(uint32_t id, const KyVariant& nodeId);
    std::vector<KyVariant> polledGet() const;

    std::atomic<int> requestAlls_{0};

private:
    mutable std::mutex lock_;  // guards id_, owner_, posted_ and polled_
    KyString id_;
    KyVariant owner_;
    std::vector<uint32_t> posted_;
    std::vector<KyVariant> polled_;
    KyIntfPtr<KyBaseIntf> device_;  // the pointer's own lock
    std::atomic<uint32_t> onlineState_{0};
};

// A branch owner without the script: "id", and "__scriptHost" and "script",
// which both give the owner itself; "enumEval" gives 1 for every item,
// "nodeCheckAndDiscard" false; "deviceKnownCapsFwIdRead" turns "caps:ID"
// into a firmware id, "devicesDeviceCreate" and "workspaceNodeCreate" make
// the fake device and node for it.
class FakeOwner : public KyReflectedObject {
public:
    static const KyClassInfo& classInfoGetStatic();
    const KyClassInfo& classInfoGet() const override { return classInfoGetStatic(); }
    static KyVariant make(const KyString& id);
    KyString idGet() const { return id_; }

private:
    KyString id_;  // set once by make
};

// Registers the fakes for a scope.
struct FakesRegistered {
    FakesRegistered();
    ~FakesRegistered();
};

}  // namespace wstest
