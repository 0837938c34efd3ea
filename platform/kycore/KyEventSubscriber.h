#pragma once
// A synchronous subscriber: notify runs on the thread that calls
// KyEventDispatcher::process, for each event whose category is one of the
// items of its comma-separated list (whole items: "workspace" does not take
// "workspaceBranch"). Active from construction.
//
// Create and destroy a synchronous subscriber on the thread that runs
// process() (or while no process() call runs): a notify running on another
// thread would reach a derived part that is not built yet or already gone.
// Posting threads never touch synchronous subscribers.
#include <memory>

#include "kycore/KyEventIntf.h"

class KyEventSlot;

class KyEventSubscriber {
public:
    // `param` is kept for the caller and not used by the dispatcher.
    KyEventSubscriber(const KyString& categories, int param);
    KyEventSubscriber(const KyEventSubscriber&) = delete;
    KyEventSubscriber& operator=(const KyEventSubscriber&) = delete;
    // Unsubscribes; waits for a notify of this subscriber running on another thread.
    virtual ~KyEventSubscriber();

    virtual void notify(KyEventIntf& evt) {}
    // An inactive subscriber receives (or queues) nothing.
    void activeSet(bool on);
    bool isActive() const;
    int paramGet() const { return param_; }

protected:
    KyEventSubscriber(const KyString& categories, int param, bool async);
    const std::shared_ptr<KyEventSlot> slot_;  // shared with the dispatcher; thread-safe itself

private:
    const int param_;
};
