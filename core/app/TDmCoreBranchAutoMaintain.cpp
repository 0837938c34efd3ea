#include "core/app/TDmCoreBranchAutoMaintain.h"

#include <algorithm>

#include "kycomm/KyChannelIoFactory.h"
#include "kycomm/KyChannelIoPalink.h"
#include "kycomm/KyChannelIoUart.h"
#include "kycomm/KyRpcMaster.h"
#include "kycore/KyException.h"
#include "kycore/KyLog.h"

// The two kinds of channel differ only in these points.
struct TDmCore::BranchAutoMaintain::ChannelKind {
    KyString (*classNameGet)();
    KyVariant (Environment::*enumerate)();
    KyString (*idStringFormat)(const KyString& name);
    const char* nameProperty;  // the channel property that takes the entry's name
    bool mayNeedRs232;         // a first-generation interface talks RS-232
    KyVariantArray BranchAutoMaintain::*known;
};

const TDmCore::BranchAutoMaintain::ChannelKind TDmCore::BranchAutoMaintain::kinds_[2] = {
    {&KyChannelIoUart::classNameGetStatic, &Environment::serialPortsEnumerate,
     &KyChannelIoUart::idStringFormat, "port", false, &BranchAutoMaintain::knownSerialPorts_},
    {&KyChannelIoPalink::classNameGetStatic, &Environment::interfaceDevicesEnumerate,
     &KyChannelIoPalink::idStringFormat, "device", true,
     &BranchAutoMaintain::knownInterfaceDevices_},
};

namespace {
KyString entryNameGet(const KyVariant& entry) {
    return entry.item(0).asString();
}

// The first entry of the list with that name, or end.
KyVariantArray::const_iterator entryFind(const KyVariantArray& list, const KyString& name) {
    return std::find_if(list.begin(), list.end(), [&](const KyVariant& e) {
        return entryNameGet(e).compare(name, false) == 0;
    });
}

// Whether an entry of the list names the channel of that id under another name.
bool entryHasChannel(const KyVariantArray& list, KyString (*idStringFormat)(const KyString&),
                     const KyString& channelId) {
    return std::any_of(list.begin(), list.end(), [&](const KyVariant& e) {
        return idStringFormat(entryNameGet(e)) == channelId;
    });
}
}  // namespace

// ---- environment ------------------------------------------------------------

KyVariant TDmCore::BranchAutoMaintain::Environment::serialPortsEnumerate() {
    return KyChannelIoUart::enumerate(true, true);
}

KyVariant TDmCore::BranchAutoMaintain::Environment::interfaceDevicesEnumerate() {
    return KyChannelIoPalink::enumerate(true);
}

KyIntfPtr<KyChannelIoIntf> TDmCore::BranchAutoMaintain::Environment::channelCreate(
    const KyString& className) {
    return KyChannelIoFactory::channelCreate(className);
}

KyIntfPtr<KyRpcMasterIntf> TDmCore::BranchAutoMaintain::Environment::masterCreate() {
    return KyIntfPtr<KyRpcMasterIntf>(KyRpcMaster::create().get());
}

bool TDmCore::BranchAutoMaintain::Environment::channelHasBranch(const KyString& channelId) {
    return core_.ws().alreadyHaveBranchWithChannelId(channelId, false);
}

KyString TDmCore::BranchAutoMaintain::Environment::branchNameByChannelGet(
    const KyString& channelId) {
    return core_.ws().branchNameFindByChannelId(channelId);
}

// ---- thread -----------------------------------------------------------------

TDmCore::BranchAutoMaintain::BranchAutoMaintain(TDmCore* core)
    : KyThread(0), core_(core), env_(std::make_shared<Environment>(*core)) {}

TDmCore::BranchAutoMaintain::~BranchAutoMaintain() {
    stopAndWait();
}

void TDmCore::BranchAutoMaintain::environmentSet(std::shared_ptr<Environment> env) {
    if (stateGet() != Idle) throw KyException("The branch maintenance is running");
    env_ = env ? std::move(env) : std::make_shared<Environment>(*core_);
}

int TDmCore::BranchAutoMaintain::worker() {
    // A new run forgets what the previous one handled.
    knownSerialPorts_.clear();
    knownInterfaceDevices_.clear();
    while (!checkForStopping(lookIntervalMs)) {
        // A failure skips the rest of this look only; the next one comes as usual.
        try {
            for (const ChannelKind& kind : kinds_) channelPass(kind, this->*kind.known);
        } catch (...) {
            KyLog::error("Automatic branch maintenance: a look failed: %s",
                         KyException::currentMessageGet());
        }
    }
    return 0;
}

void TDmCore::BranchAutoMaintain::channelPass(const ChannelKind& kind, KyVariantArray& known) {
    const KyVariant found = ((*env_).*kind.enumerate)();
    const KyVariantArray entries = found.isEmpty() ? KyVariantArray() : found.items();

    for (const KyVariant& entry : entries) {
        const KyString name = entryNameGet(entry);
        if (entryFind(known, name) != known.end()) continue;
        if (checkForStopping(0)) break;
        if (channelTry(kind, name, known)) known.push_back(entry);
    }

    // A copy: entries leave the list while it is walked.
    const KyVariantArray knownBefore = known;
    for (const KyVariant& entry : knownBefore) {
        const KyString name = entryNameGet(entry);
        if (entryFind(entries, name) != entries.end()) continue;
        if (checkForStopping(0)) break;
        const KyString branch = env_->branchNameByChannelGet(kind.idStringFormat(name));
        // Without a branch of this channel the entry stays known: nothing to remove.
        if (branch.isEmpty()) continue;
        core_->branchRemove(branch);
        known.erase(entryFind(known, name));
    }
}

bool TDmCore::BranchAutoMaintain::channelTry(const ChannelKind& kind, const KyString& name,
                                             const KyVariantArray& known) {
    const KyIntfPtr<KyChannelIoIntf> channel = env_->channelCreate(kind.classNameGet());
    if (!channel)
        throw KyException("No channel of the class %s can be created", kind.classNameGet());
    const KyVariant ch(channel);
    ch.propertySet(kind.nameProperty, name);
    if (kind.mayNeedRs232 && ch.propertyGet("isPalink1").asBool()) ch.propertySet("useRS232", true);

    // A branch this run asked for may not be in the workspace yet: another
    // name of its port must not get a second one meanwhile.
    const KyString channelId = ch.call("idGet").asString();
    if (env_->channelHasBranch(channelId) || entryHasChannel(known, kind.idStringFormat, channelId))
        return false;
    if (!ch.call("open").asBool()) return false;

    const KyIntfPtr<KyRpcMasterIntf> master = env_->masterCreate();
    master->channelSet(channel);
    master->replyTimeoutSet(checkReplyTimeoutMs);
    if (!master->check()) {
        ch.call("close");
        return false;
    }
    // The branch opens the master again when it starts.
    master->close();
    // A branch that came while the port was checked (the user's) owns it.
    if (env_->channelHasBranch(channelId)) return false;
    core_->branchAdd(core_->autoBranchNameGet(), KyString(), master, true, true);
    return true;
}
