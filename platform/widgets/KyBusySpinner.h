#pragma once
// A circular busy indicator: an arc that turns while it is animating. It
// takes no mouse input, so it can sit over a button. Its timer runs only
// while it is animating and shown: a hidden spinner costs nothing. GUI thread
// only.
#include <QWidget>

class QTimer;

class KyBusySpinner : public QWidget {
    Q_OBJECT
public:
    static constexpr int kStepMs = 40;
    static constexpr int kStepDegrees = 15;

    explicit KyBusySpinner(QWidget* parent = nullptr);

    void animatingSet(bool on);
    bool isAnimating() const;
    // Where the arc starts, in degrees; moves on while animating.
    int angleGet() const { return angle_; }

protected:
    void paintEvent(QPaintEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    // Runs the timer when animating and shown, stops it otherwise.
    void timerUpdate();

    QTimer* timer_;
    bool animating_ = false;
    int angle_ = 0;
};
