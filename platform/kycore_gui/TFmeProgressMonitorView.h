#pragma once
// Shows the tasks of a progress monitor: one row per task with its text and
// per cent. Changes made on any thread reach the GUI thread queued (several
// changes in a row are shown once). Notifies activity after each change while
// tasks exist, and idle once when the last task has gone.
#include <atomic>
#include <memory>

#include "kycore/KyProgressMonitorIntf.h"
#include "kycore_gui/TFrame.h"

class KyGuiRelay;
class QTreeWidget;

class TFmeProgressMonitorView : public TFrame {
    Q_OBJECT
public:
    explicit TFmeProgressMonitorView(TComponent* owner = nullptr, QWidget* parent = nullptr);
    ~TFmeProgressMonitorView() override;

    // The monitor to show (empty: none).
    void monitorSet(const KyIntfPtr<KyProgressMonitorIntf>& monitor);
    KyIntfPtr<KyProgressMonitorIntf> monitorGet() const { return monitor_; }

    QTreeWidget* tvTasks_ = nullptr;

signals:
    void activity();
    void idle();

private:
    void monitorRelease();
    void refresh();

    KyIntfPtr<KyProgressMonitorIntf> monitor_;
    int listenerId_ = 0;
    std::shared_ptr<KyGuiRelay> relay_;
    std::atomic<bool> refreshPosted_ = false;  // set by the listener, cleared on the GUI thread
    bool active_ = false;
};
