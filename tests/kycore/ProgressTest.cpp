#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "kycore/KyProgressMonitor.h"
#include "kycore/KyProgressMonitorTask.h"

TEST(KyProgressMonitor, TaskLivesWhileItsMakerHoldsIt) {
    auto monitor = KyProgressMonitor::create("trovik");
    EXPECT_EQ(monitor->nameGet(), "trovik");
    std::vector<size_t> seen;  // task count at each notice
    monitor->listenerAdd([&] { seen.push_back(monitor->tasksGet().size()); });

    // Batched deletion of 1234 records: positions 0, 500, 1000.
    auto task =
        KyProgressMonitorTask::create("tsk_persistent_del", "Deleting data records...", 1234, 0);
    monitor->taskAttach(task);
    ASSERT_EQ(monitor->tasksGet().size(), 1u);
    EXPECT_EQ(monitor->tasksGet()[0]->idGet(), "tsk_persistent_del");
    EXPECT_EQ(monitor->tasksGet()[0]->totalGet(), 1234);
    for (int64_t p : {0, 500, 1000}) task->positionSet(p);
    EXPECT_EQ(task->positionGet(), 1000);
    EXPECT_FALSE(task->isCancelRequested());
    monitor->tasksGet()[0]->cancelRequest();  // the view's Cancel button
    EXPECT_TRUE(task->isCancelRequested());

    task.reset();  // the operation drops its task: the monitor goes idle
    EXPECT_TRUE(monitor->tasksGet().empty());
    EXPECT_EQ(seen, (std::vector<size_t>{1, 1, 1, 1, 1, 0}));

    auto early = KyProgressMonitorTask::create("t2", "x", 10, 0);
    monitor->taskAttach(early);
    early->done();
    EXPECT_TRUE(monitor->tasksGet().empty());
    seen.clear();
    early->positionSet(5);  // no longer reported
    EXPECT_TRUE(seen.empty());
}

TEST(KyProgressMonitor, TasksFromManyThreads) {
    auto monitor = KyProgressMonitor::create("trovik");
    std::atomic<int> notices{0};
    const int id = monitor->listenerAdd([&] { notices++; });
    std::atomic<bool> stop{false};
    std::thread viewer([&] {  // a view reading while workers report
        while (!stop) {
            for (const auto& t : monitor->tasksGet()) (void)t->positionGet();
        }
    });
    std::vector<std::thread> workers;
    for (int w = 0; w < 4; ++w) {
        workers.emplace_back([&, w] {
            auto task = KyProgressMonitorTask::create(KyString::format("w%d", w), "work", 500, 0);
            monitor->taskAttach(task);
            for (int i = 1; i <= 500; ++i) task->positionSet(i);
        });
    }
    for (auto& t : workers) t.join();
    // The viewer may hold the last reference to a task; its end is reported
    // when that copy goes, so stop the viewer before counting.
    stop = true;
    viewer.join();
    monitor->listenerRemove(id);
    const int after = notices.load();
    auto extra = KyProgressMonitorTask::create("late", "x", 1, 0);
    monitor->taskAttach(extra);
    EXPECT_GE(after, 4 * 502);  // attach, 500 positions and the end of each task
    EXPECT_EQ(notices.load(), after) << "a removed listener is not called";
    EXPECT_EQ(monitor->tasksGet().size(), 1u);
}
