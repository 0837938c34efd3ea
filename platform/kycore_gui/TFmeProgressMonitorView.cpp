/*
 * Lists a progress monitor's tasks in a two-column tree and rebuilds every row on each reported
 * change. The listener may run on any thread and only posts a refresh through the relay.
 * refreshPosted_ keeps a burst of changes down to one pending refresh. refresh, on the GUI thread,
 * emits activity whenever tasks exist and idle once when they run out.
 */
#include "kycore_gui/TFmeProgressMonitorView.h"

#include <QHeaderView>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "kycore_gui/KyGuiRelay.h"

TFmeProgressMonitorView::TFmeProgressMonitorView(TComponent* owner, QWidget* parent)
    : TFrame(owner, parent), relay_(std::make_shared<KyGuiRelay>(this)) {
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    tvTasks_ = new QTreeWidget(this);
    tvTasks_->setObjectName("tvTasks_");
    tvTasks_->setColumnCount(2);
    tvTasks_->setHeaderHidden(true);
    tvTasks_->setRootIsDecorated(false);
    tvTasks_->header()->setStretchLastSection(false);
    tvTasks_->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    tvTasks_->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    lay->addWidget(tvTasks_);
}

TFmeProgressMonitorView::~TFmeProgressMonitorView() {
    monitorRelease();
    relay_->close();
}

void TFmeProgressMonitorView::monitorRelease() {
    // Once removed, the listener neither runs nor is called again.
    if (monitor_ && listenerId_) monitor_->listenerRemove(listenerId_);
    listenerId_ = 0;
    monitor_ = {};
}

void TFmeProgressMonitorView::monitorSet(const KyIntfPtr<KyProgressMonitorIntf>& monitor) {
    monitorRelease();
    monitor_ = monitor;
    if (monitor_)
        listenerId_ = monitor_->listenerAdd([this] {
            // exchange returns the old flag, so only the first change after a refresh posts one.
            // Later changes rely on that pending refresh.
            if (!refreshPosted_.exchange(true)) relay_->post([this] { refresh(); });
        });
    refresh();
}

void TFmeProgressMonitorView::refresh() {
    // The flag is cleared before the tasks are read, so a change during the read posts another
    // refresh and is not missed.
    refreshPosted_ = false;
    const auto tasks =
        monitor_ ? monitor_->tasksGet() : std::vector<KyIntfPtr<KyProgressMonitorTaskIntf>>{};
    tvTasks_->clear();
    for (const auto& t : tasks) {
        const int64_t total = t->totalGet();
        // A zero total shows 0. Otherwise position 37 of 200 gives 3700 / 200 = 18, truncated.
        const int64_t percent = total > 0 ? t->positionGet() * 100 / total : 0;
        auto* item = new QTreeWidgetItem(tvTasks_);
        item->setText(0, t->textGet());
        item->setText(1, QString("%1 %").arg(percent));
        item->setData(0, Qt::UserRole, t->idGet().qt());
    }
    if (!tasks.empty()) {
        active_ = true;
        emit activity();
    } else if (active_) {
        active_ = false;
        emit idle();
    }
}
