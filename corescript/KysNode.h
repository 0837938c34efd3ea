#pragma once
// The script's node object (script class "KyWorkspaceNode"): a device as a
// branch keeps it. Its id is the device's firmware id as text (short name,
// serial, version), the key the core and the events use. Every change of
// "onlineState" posts "workspaceNode" stalled, offline or online. The polls
// ("workspaceNodeRequest") run the device's requests on the branch's worker:
// the regular one asks for the working mode before the live data (a mode
// change empties the live source in the modules, so the mode must arrive
// first), the rare one for the power status. Its stream form is its id and
// its device; the owner is set again after a read.
//
// Read from the GUI thread while the worker changes it: `lock_` guards the
// fields and is never held while posting or calling the device.
#include <mutex>

#include "kycore/KyReflectedObject.h"

namespace corescript {

class KysDevice;

class KysNode : public KyReflectedObject {
public:
    static constexpr const char* className = "KyWorkspaceNode";

    KysNode() = default;
    // owner: a weak reference to the branch, device: a device object.
    KysNode(const KyVariant& owner, const KyVariant& device);

    static const KyClassInfo& classInfoGetStatic();
    const KyClassInfo& classInfoGet() const override { return classInfoGetStatic(); }

    KyString get_id() const;
    uint32_t get_devType() const;
    KyVariant get_device() const;
    void set_device(const KyVariant& device);
    KyVariant get_owner() const;
    void set_owner(const KyVariant& owner);
    // The branch's name; empty once the branch is gone.
    KyString get_ownerName() const;
    // Short name and serial: stays the same over firmware updates.
    KyString get_idEssential() const;
    KyStringArray get_autoDataObjectNames() const;
    uint32_t get_onlineState() const;
    void set_onlineState(uint32_t state);

    // Posts "workspaceNode" id with [workspace id, branch name, node id, this node].
    void evtPost(uint32_t id, const KyVariant& extra) const;
    // "workspaceNodeRequest" 1 (rare) and 2 (regular) for this node's id.
    void evtHandle(uint32_t eventId, const KyVariant& nodeId);
    // Everything the device reports: power status, working mode, live data.
    void requestAll();

private:
    KyIntfPtr<KysDevice> deviceGet() const;
    // False when the device did not answer.
    bool regularPoll(KysDevice& dev);
    bool powerPoll(KysDevice& dev);

    mutable std::mutex lock_;  // guards every field below
    KyVariant owner_;          // weak reference to the branch; guarded by lock_
    KyVariant device_;         // guarded by lock_
    uint32_t state_ = 0;       // guarded by lock_
};

}  // namespace corescript
