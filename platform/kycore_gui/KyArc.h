#pragma once
// A painted arc on the largest circle centred in the widget. Angles are in
// degrees, clockwise from three o'clock, as the platform gives them: the arc
// starts at startAngle and runs endAngle degrees on (a negative endAngle runs
// counter-clockwise); 0 draws nothing.
#include "kycore_gui/KyCircle.h"

class KyArc : public KyCircle {
    Q_OBJECT
public:
    explicit KyArc(QWidget* parent = nullptr);

    qreal startAngleGet() const { return startAngle_; }
    void startAngleSet(qreal degrees);
    qreal endAngleGet() const { return endAngle_; }
    void endAngleSet(qreal degrees);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    qreal startAngle_ = 0;
    qreal endAngle_ = 0;
};
