#pragma once
// A workspace branch: one communication channel with its I/O master, the
// device nodes met on it (online ones in the active container, remembered
// offline ones in the inactive container), the bus address pool and the
// worker thread that serves the channel while the branch is active.
//
// The core script's workspace object creates and drives branches through
// reflection only ("new", the properties and the methods "streamRead",
// "streamWrite", "evtPost", "nodeDiscard", "nodeRemove"); the rest of the
// system follows them through the "workspaceBranch" events they post.
//
// Threads: the reflected members run on whichever thread calls the script
// (the GUI thread, a branch worker, the maintenance thread); the worker runs
// on its own thread. Each member below names what guards it. No lock of the
// branch is held while it calls the master, a script object or the dispatcher.
//
// The owner (the workspace object) must deactivate a branch before it drops
// its last reference: the branch must never be destroyed on its own worker
// thread, which would still be running inside it.
#include <atomic>
#include <mutex>

#include "kycomm/KyNetAddressPool.h"
#include "kycomm/KyRpcMasterIntf.h"
#include "kycore/KyAssocContainer.h"
#include "kycore/KyEventSubscriberAsync.h"
#include "kycore/KyReflectedObject.h"
#include "kycore/KyThread.h"

class KyWorkspaceBranch : public KyReflectedObject {
public:
    // The branch's thread: the enter step opens the master and announces
    // `Activated`, the loop serves the channel, the exit step sets the nodes
    // offline, closes the master and announces `Deactivated`.
    class Worker : public KyThread {
    public:
        explicit Worker(KyWorkspaceBranch* branch) : KyThread(0), branch_(branch) {}
        ~Worker() override { stopAndWait(); }

    protected:
        void onEnterWorker() override;
        int worker() override;
        void onExitWorker() override;
        // Ends the loop's wait for an event.
        void onStopRequest() override;

    private:
        // Opens the master; a port held by another user is tried again
        // until kOpenBusyWaitMs have passed or a stop is requested.
        void masterOpen(KyRpcMasterIntf& master);

        KyWorkspaceBranch* const branch_;  // owns this worker and outlives its thread
        // The enter step tried to open the master: the exit step announces
        // the end, with the log, also when the open failed. Worker thread only.
        bool announceEnd_ = false;
    };

    // How long the worker waits for an event after a pass with nothing to
    // do: a request is served the moment it comes and a stop ends the wait,
    // so this only paces the background work of an idle branch (the health
    // check of a peer-to-peer node, the discovery while none is online).
    static constexpr int kIdleWaitMs = 200;
    // Another user may hold the port for a moment when the branch starts
    // (the branch maintenance checking it for an instrument, a system
    // service probing a port just plugged in): the start waits that long for
    // it, trying again at that pace, before it counts as failed.
    static constexpr int kOpenBusyWaitMs = 5000;
    static constexpr int kOpenBusyRetryMs = 100;
    // Categories of the branch's event queue.
    static constexpr const char* kQueueCategories = "toDevice,workspaceNodeRequest";

    KyWorkspaceBranch();
    // Reads the owner's "id" as the workspace id; throws when the owner has none.
    KyWorkspaceBranch(const KyString& name, const KyVariant& owner);
    ~KyWorkspaceBranch() override;

    static KyString classNameGetStatic() { return "KyWorkspaceBranch"; }
    static const KyClassInfo& classInfoGetStatic();
    const KyClassInfo& classInfoGet() const override { return classInfoGetStatic(); }

    // The class methods "new" with no arguments and with (name, owner).
    static KyVariant NEW();
    static KyVariant NEW(const KyVariant& name, const KyVariant& owner);

    // Flags and cursors back to their defaults, both containers emptied;
    // neither the worker, the name, the description nor the master is touched.
    void init();
    // Stops the worker and waits, switches the queue off and empties it and
    // both containers.
    void uninit();

    // Property accessors. A writer given the current value changes nothing
    // and posts nothing, except set_ioMaster, which always posts IoMasterSet.
    virtual KyString get_workspaceId() const;
    virtual KyString get_name() const;
    virtual void set_name(const KyString& name);
    virtual KyString get_description() const;
    virtual void set_description(const KyString& description);
    virtual bool get_p2p() const;
    virtual void set_p2p(bool on);
    // Inactive, with a master that is ready and not open.
    virtual bool get_canActivate() const;
    virtual bool get_active() const;
    // true starts the worker and returns at once; false stops it and returns
    // once its exit step is done.
    virtual void set_active(bool on);
    virtual bool get_autoStart() const;
    virtual void set_autoStart(bool on);
    virtual KyIntfPtr<KyBaseIntf> get_ioMaster() const;
    // An object without the master interface leaves the branch without one.
    virtual void set_ioMaster(const KyIntfPtr<KyBaseIntf>& master);
    virtual KyVariant get_activeIds() const;
    virtual KyVariant get_activeNodes() const;
    virtual KyVariant get_inactiveIds() const;
    virtual KyVariant get_inactiveNodes() const;
    virtual KyVariant get_allIds() const;
    virtual KyVariant get_allNodes() const;

    // Posts "workspaceBranch" id with [workspace id, name, this branch (not
    // for Removed), extra (unless empty or null)].
    void evtPost(uint32_t id, const KyVariant& extra) const;

    // Stream form: "name", "p2p", "autoStart", "description", "ioMaster"
    // (object), "nodes" (the inactive container with its node objects).
    // Reading resets the branch first and starts nothing; missing values read
    // as "", true, true, "", no master and no nodes.
    void streamWrite(KyStreamIntf& stream) const override;
    void streamRead(KyStreamIntf& stream) override;

    // Drops the node from whichever container holds it, posting nothing;
    // false when neither does.
    bool nodeDiscard(const KyString& nodeId);
    // Removes an offline node and has it announce its removal; throws for an
    // online node; an unknown id is ignored.
    void nodeRemove(const KyString& nodeId);
    // The script machine: the owner's "__scriptHost", then its "script".
    KyVariant scriptAccess() const;

    // A remembered node answers again at address: it moves back to the active
    // container, its device gets the address and the master, and it turns
    // online and asks for all its data. An id that is not remembered does nothing.
    void nodeRestoreOnline(const KyString& nodeId, unsigned long address);
    // Sets the node at that index of the active container offline: its
    // address goes back to the pool and it moves to the inactive container.
    // An index beyond the container does nothing.
    void nodeOfflineSet(unsigned long index);
    // Every online node offline.
    void allNodesOfflineSet();

    // The node operations of the worker's passes; they run on the worker
    // (tests call them directly on a branch without a running worker).
    //
    // Discovery: in peer-to-peer mode the single device at 255 while no node
    // is online, on a bus a new device at 255 handed the first free address.
    void nodeTryAddNew();
    void nodeTryAddNewP2P();
    void nodeTryAddNewNet();
    // Identifies whatever answers at address and keeps it as an online node:
    // new, remembered (brought back) or already online elsewhere on this bus
    // (moved to this address). True when a firmware id was obtained.
    bool nodeAddNew(unsigned long address);
    // A node never seen by this branch, online at address.
    void nodeOnlineAdd(const KyVariant& fwId, const KyVariant& caps, unsigned long address);
    // A node remembered offline for a firmware id, without a device exchange.
    void nodeOfflineAdd(const KyVariant& fwId);
    // Checks the online node under the health-check cursor: its error count,
    // then a firmware-id query.
    void activeNodesCheck();
    // Moves the node to stalled (error count 4 or 5) or offline (6 or more);
    // true when it changed the node.
    bool deviceCommErrorCountHandle(const KyVariant& node, const KyVariant& device);
    void nodeStalledSet(const KyVariant& node);
    // Probes up to two free bus addresses for nodes that were lost.
    void lostNodesTryRecover();

    // Thresholds of a device's failed exchanges in a row.
    static constexpr uint32_t kErrorsStalled = 4;
    static constexpr uint32_t kErrorsOffline = 6;
    static constexpr uint32_t kAddrNew = 255;
    // On a bus, a pass waits out a reply timeout at every silent address it
    // probes, so it can last seconds while each module polls every second:
    // serving one event per step would let the queue, and the age of the
    // readings, grow without end. The bound keeps a flood of requests from
    // starving the node operations.
    static constexpr int kEventsPerStepMax = 32;

private:
    friend class Worker;

    KyIntfPtr<KyAssocContainerIntf> containerNew() const;
    // One pass of the worker's loop; false when it routed no event and
    // changed no node, so the loop may wait before the next one.
    bool workerPass();
    // Takes at most one queued event, waiting up to waitMs for one, and
    // routes it; false when none came.
    bool evtProcess(int waitMs = 0);
    // Routes queued events, up to kEventsPerStepMax, before a node operation;
    // false when none was queued.
    bool eventsServe();
    // A stop of the running worker was requested. The node operations look
    // between their exchanges, so a stop waits for one exchange at most.
    bool isStopping() const;
    // Generation of the p2p mode (see modeGeneration_); kAnyGeneration skips the check.
    static constexpr uint64_t kAnyGeneration = ~uint64_t(0);
    uint64_t modeGenerationGet() const;
    void nodeOnlineAddIn(const KyVariant& fwId, const KyVariant& caps, unsigned long address,
                         uint64_t generation);
    // False when the mode changed since generation: the node stays offline.
    bool nodeRestoreOnlineIn(const KyString& nodeId, unsigned long address, uint64_t generation);
    // The expected node offline, found at index or, when another thread has moved the
    // items meanwhile, wherever it is now in the active container.
    void nodeOfflineSetChecked(unsigned long index, const KyVariant& expected);
    // Routing of the two queued categories.
    void deviceRequestRoute(KyEventIntf& evt);
    void nodeRequestRoute(KyEventIntf& evt);
    // nodeId is online: its device moved to address (a power-cycled bus
    // device that took a new address); the old address goes back to the pool.
    // False when nodeId is not online.
    bool nodeMovedOnline(const KyString& nodeId, unsigned long address);
    // The node shows online and asks its device for everything it reports.
    void nodeOnlineStart(const KyVariant& node);
    // The value of an enumeration item of the core script ("Enum$$Item").
    KyVariant scriptEnumGet(const KyVariant& script, const char* item) const;

    const KyVariant owner_;         // the workspace object (as given); fixed at construction
    const KyString workspaceId_;    // fixed at construction
    KyEventSubscriberAsync queue_;  // thread-safe itself; only the worker takes events
    // Both containers are thread-safe themselves; each pointer has its own
    // lock for taking and replacing it. moveLock_ makes a move between the
    // two containers (or a look in both) one step for other threads.
    KyIntfPtr<KyAssocContainerIntf> activeNodes_;
    KyIntfPtr<KyAssocContainerIntf> inactiveNodes_;
    mutable std::mutex moveLock_;
    KyNetAddressPool pool_;                       // thread-safe itself
    KyIntfPtr<KyRpcMasterIntf> ioMaster_;         // the pointer's own lock; may be empty
    mutable std::mutex textLock_;                 // guards name_ and description_
    KyString name_;                               // guarded by textLock_
    KyString description_;                        // guarded by textLock_
    std::atomic<uint32_t> recoveryCursor_{0};     // written by the worker and init
    std::atomic<uint32_t> healthCheckCursor_{0};  // written by the worker and init
    std::atomic<bool> p2p_{true};
    std::atomic<bool> autoStart_{false};
    std::atomic<bool> active_{false};  // written by the worker's steps and init
    // Bumped under moveLock_ by each p2p change: a node that the worker
    // identified in the previous mode is stored offline, not online.
    uint64_t modeGeneration_ = 0;  // guarded by moveLock_
    // A node operation changed a node (added, moved, stalled, offline); the
    // worker clears it before each pass.
    std::atomic<bool> worked_{false};
    Worker worker_;  // last: stopped before the members above go
};
