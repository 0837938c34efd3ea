#pragma once
// Hands calls from any thread over to the thread of a receiver (the GUI
// thread for widgets). Once closed, nothing more is posted; a call posted
// before runs only while the receiver lives (it goes with the receiver).
// Shared (std::shared_ptr) by the receiver and the callbacks that post.
#include <QObject>
#include <functional>
#include <mutex>

class KyGuiRelay {
public:
    // Made on the receiver's thread: the calls go to a child of the receiver.
    explicit KyGuiRelay(QObject* receiver);

    // False when closed. Run from the event loop: a failure is logged and
    // shown, never let through.
    bool post(std::function<void()> fn);
    // Called by the receiver before it goes.
    void close();

private:
    std::mutex lock_;
    QObject* agent_;  // guarded by lock_; runs the calls; null once closed
};
