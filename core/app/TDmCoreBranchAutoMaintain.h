#pragma once
// The core's automatic branch maintenance: while running, it looks at the
// serial ports and the interface devices every 2000 ms, asks for a branch for
// each new channel where an instrument answers, and asks for the removal of
// the branches it asked for once their channel is gone. Branches that were
// there before this run (loaded with the workspace, added by the user) are
// never removed by it.
//
// It changes nothing itself: the requests leave as posted "workspaceRequest"
// events. A failing pass is logged and skipped; the thread never touches the
// GUI. Start and stop are called only from the GUI thread.
#include <memory>

#include "core/app/TDmCore.h"
#include "kycomm/KyChannelIoIntf.h"
#include "kycomm/KyRpcMasterIntf.h"
#include "kycore/KyThread.h"

class TDmCore::BranchAutoMaintain : public KyThread {
public:
    static constexpr int lookIntervalMs = 2000;
    // How long a new channel's instrument has to answer the master's check.
    static constexpr int checkReplyTimeoutMs = 1000;

    // What the passes look at and create. The defaults are the real channel
    // classes and the core's workspace; tests replace single members.
    class Environment {
    public:
        explicit Environment(TDmCore& core) : core_(core) {}
        virtual ~Environment() = default;
        // Entries [name, ...] of the serial ports and of the interface devices.
        virtual KyVariant serialPortsEnumerate();
        virtual KyVariant interfaceDevicesEnumerate();
        // A new, closed channel of the class; empty for an unknown class.
        virtual KyIntfPtr<KyChannelIoIntf> channelCreate(const KyString& className);
        virtual KyIntfPtr<KyRpcMasterIntf> masterCreate();
        // The workspace's answers, asked from the maintenance thread.
        virtual bool channelHasBranch(const KyString& channelId);
        virtual KyString branchNameByChannelGet(const KyString& channelId);

    protected:
        TDmCore& core_;
    };

    explicit BranchAutoMaintain(TDmCore* core);
    ~BranchAutoMaintain() override;

    // Replaces what the passes use; only while the thread is idle.
    void environmentSet(std::shared_ptr<Environment> env);

protected:
    int worker() override;

private:
    struct ChannelKind;
    static const ChannelKind kinds_[2];

    void channelPass(const ChannelKind& kind, KyVariantArray& known);
    // Opens the channel of a new entry and checks for an instrument; true when
    // a branch was requested. A channel that has a branch, or is known under
    // another name, is left alone.
    bool channelTry(const ChannelKind& kind, const KyString& name, const KyVariantArray& known);

    TDmCore* core_;
    // Set while idle on the GUI thread, read by the thread body: start and
    // stopAndWait order the two, so it needs no lock.
    std::shared_ptr<Environment> env_;
    // Touched by the thread body only: entries whose branch this run requested.
    KyVariantArray knownSerialPorts_;
    KyVariantArray knownInterfaceDevices_;
};
