// The progress view: tasks changed on a worker thread show on the GUI thread,
// with activity while they exist and idle once when the last has gone.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTreeWidget>
#include <atomic>
#include <thread>

#include "kycore/KyProgressMonitor.h"
#include "kycore/KyProgressMonitorTask.h"
#include "kycore_gui/TFmeProgressMonitorView.h"
#include "tests/common/GuiUtil.h"
#include "tests/common/TestUtil.h"

namespace {

// Flattens each top-level row to "column 0 | column 1", so a task at 100 of 200 reads "Loading
// records | 50 %".
QStringList rowsOf(const QTreeWidget* tv) {
    QStringList out;
    for (int i = 0; i < tv->topLevelItemCount(); ++i)
        out << tv->topLevelItem(i)->text(0) + " | " + tv->topLevelItem(i)->text(1);
    return out;
}

}  // namespace

TEST(ProgressView, WorkerTaskShowsAndIdleFollowsOnce) {
    auto monitor = KyProgressMonitor::create("ws");
    TFmeProgressMonitorView view;
    // The spies are attached before the monitor is bound, so signals raised by the binding itself
    // are counted too.
    QSignalSpy activity(&view, &TFmeProgressMonitorView::activity);
    QSignalSpy idle(&view, &TFmeProgressMonitorView::idle);
    view.monitorSet(monitor);
    EXPECT_EQ(view.tvTasks_->topLevelItemCount(), 0);

    std::atomic<bool> finish = false;
    std::thread worker([&] {
        // The task's total is 200, so its last position, 100, is expected in the view as 50 %.
        auto task = KyProgressMonitorTask::create("load", "Loading records", 200, 0);
        monitor->taskAttach(task);
        task->positionSet(50);
        task->positionSet(100);
        while (!finish) std::this_thread::yield();
        task->done();
    });
    ASSERT_TRUE(testutil::waitFor(
        [&] { return rowsOf(view.tvTasks_) == QStringList{"Loading records | 50 %"}; }));
    EXPECT_GE(activity.count(), 1);
    EXPECT_EQ(idle.count(), 0);

    finish = true;
    worker.join();
    // done() removes the last task, so idle is expected exactly once; the later drain checks that
    // queued updates raise no second idle.
    ASSERT_TRUE(testutil::waitFor([&] { return idle.count() == 1; }));
    EXPECT_EQ(view.tvTasks_->topLevelItemCount(), 0);
    testutil::guiDrain();
    EXPECT_EQ(idle.count(), 1);
}

TEST(ProgressView, AViewGoneBeforeTheWorkerStopsIsSafe) {
    auto monitor = KyProgressMonitor::create("ws");
    auto view = std::make_unique<TFmeProgressMonitorView>();
    view->monitorSet(monitor);
    std::atomic<bool> stop = false;
    std::thread worker([&] {
        auto task = KyProgressMonitorTask::create("t", "Working", 1000, 0);
        monitor->taskAttach(task);
        // Keeps moving the position through 0 to 999 without pause, so updates are still being
        // raised while the view is destroyed; the test passes if nothing crashes.
        for (int i = 0; !stop; i = (i + 1) % 1000) task->positionSet(i);
    });
    ASSERT_TRUE(testutil::waitFor([&] { return view->tvTasks_->topLevelItemCount() == 1; }));
    view.reset();
    testutil::guiDrain();
    stop = true;
    worker.join();
}
