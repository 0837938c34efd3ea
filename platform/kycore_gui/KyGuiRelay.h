#pragma once
// Hands calls from any thread over to the thread of a receiver (the GUI
// thread for widgets). Once closed, nothing more is posted; a call posted
// before runs only while the receiver lives (Qt drops it with the receiver).
// Shared (std::shared_ptr) by the receiver and the callbacks that post.
#include <QObject>
#include <functional>
#include <mutex>

#include "kycore_gui/KyUtilities.h"

class KyGuiRelay {
public:
    explicit KyGuiRelay(QObject* receiver) : receiver_(receiver) {}

    // False when closed.
    bool post(std::function<void()> fn) {
        std::lock_guard<std::mutex> l(lock_);
        if (!receiver_) return false;
        // Run from the event loop: a failure is logged and shown, never let through.
        QMetaObject::invokeMethod(
            receiver_, [fn = std::move(fn)] { KyUtilities::guarded(fn); }, Qt::QueuedConnection);
        return true;
    }
    // Called by the receiver before it goes.
    void close() {
        std::lock_guard<std::mutex> l(lock_);
        receiver_ = nullptr;
    }

private:
    std::mutex lock_;
    QObject* receiver_;  // guarded by lock_; null once closed
};
