#pragma once
// A painted arc on the largest circle centred in the widget (a ring, a band, a
// circle with a sweep of 360): no fill, the circle's stroke, square or round
// caps, and an opacity. Angles are in degrees, clockwise from three o'clock
// (-90 is twelve o'clock), as the callers store them; painting converts them for
// QPainter, whose angles run counter-clockwise. A negative sweep runs
// counter-clockwise; 0 draws nothing. The values are properties, so style
// sheets and animations set them.
#include <utility>

#include "kycore_gui/KyCircle.h"

class KyArc : public KyCircle {
    Q_OBJECT
    Q_PROPERTY(qreal startAngle READ startAngleGet WRITE startAngleSet)
    Q_PROPERTY(qreal endAngle READ endAngleGet WRITE endAngleSet)
    Q_PROPERTY(qreal opacity READ opacityGet WRITE opacitySet)
    Q_PROPERTY(bool roundCap READ isRoundCap WRITE roundCapSet)
public:
    explicit KyArc(QWidget* parent = nullptr);

    void startAngleSet(qreal degrees);
    qreal startAngleGet() const { return start_; }
    // The sweep from the start angle, clockwise for a positive value.
    void endAngleSet(qreal degrees);
    qreal endAngleGet() const { return sweep_; }
    void opacitySet(qreal o);
    qreal opacityGet() const { return opacity_; }
    void roundCapSet(bool on);
    bool isRoundCap() const { return roundCap_; }

    // QPainter's start and span, in sixteenths of a degree, for a start and a
    // sweep measured clockwise.
    static std::pair<int, int> qtAnglesGet(qreal start, qreal sweep);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    qreal start_ = 0;
    qreal sweep_ = 360;
    qreal opacity_ = 1;
    bool roundCap_ = false;
};
