#pragma once
// A circular busy indicator: an arc that turns while it is animating. It
// takes no mouse input, so it can sit over a button. GUI thread only.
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

private:
    QTimer* timer_;
    int angle_ = 0;
};
