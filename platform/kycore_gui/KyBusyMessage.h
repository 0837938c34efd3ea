#pragma once
// A busy message: covers the owner's window with a text and a running
// indicator and takes that window's input while shown. No event loop of its
// own: showWaitable returns at once and the program keeps running; while
// shown, the probe runs every 250 ms on the GUI thread and may call hide, or
// even destroy the covered window (which frees the message with it).
#include <QObject>
#include <QPointer>
#include <functional>

#include "kycore/KyString.h"

class QLabel;
class QWidget;

class KyBusyMessage : public QObject {
    Q_OBJECT
public:
    static constexpr int kProbeIntervalMs = 250;

    // Freed with the owner.
    explicit KyBusyMessage(QWidget* owner);
    ~KyBusyMessage() override;

    void probeSet(std::function<void()> probe) { probe_ = std::move(probe); }
    // Shows text over the owner's window. The two numbers are a delay before
    // showing and a time limit, both in ms; 0 is the only value callers pass
    // and means none, which is all this supports.
    void showWaitable(const KyString& text, int delayMs, int timeoutMs);
    void hide();
    bool isShown() const { return shown_; }
    // The covering widget while shown, else null.
    QWidget* overlayGet() const { return overlay_; }

protected:
    void timerEvent(QTimerEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void overlayFit();

    QPointer<QWidget> owner_;
    QPointer<QWidget> overlay_;
    QLabel* lblText_ = nullptr;
    std::function<void()> probe_;
    int timerId_ = 0;
    bool shown_ = false;
};
