#pragma once
// A task of a progress monitor, made by the operation it reports on.
#include <mutex>

#include "kycore/KyProgressMonitorIntf.h"

class KyProgressMonitorTask : public KyProgressMonitorTaskIntf {
public:
    // `position` is where the task starts (usually 0). Attach it to a monitor to show it.
    static KyIntfPtr<KyProgressMonitorTaskIntf> create(const KyString& id, const KyString& text,
                                                       int64_t total, int64_t position);
    ~KyProgressMonitorTask() override;

    KyString idGet() const override { return id_; }
    KyString textGet() const override;
    void textSet(const KyString& text) override;
    int64_t totalGet() const override { return total_; }
    int64_t positionGet() const override;
    void positionSet(int64_t position) override;
    void done() override;
    void cancelRequest() override;
    bool isCancelRequested() const override;

    void monitorSet(const KyBaseIntf* monitor) override;

private:
    KyProgressMonitorTask(const KyString& id, const KyString& text, int64_t total, int64_t position)
        : id_(id), total_(total), text_(text), position_(position) {}
    // The monitor while it lives; callers use it without holding lock_.
    KyIntfPtr<KyProgressMonitorIntf> monitorGet() const;
    void changed() const;

    const KyString id_;
    const int64_t total_;
    mutable std::mutex lock_;  // guards the members below
    KyString text_;            // guarded by lock_
    int64_t position_;         // guarded by lock_
    bool cancel_ = false;      // guarded by lock_
    KyWeakRef monitor_;        // guarded by lock_
};
