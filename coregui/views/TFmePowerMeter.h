#pragma once
// The device's battery level as a ring that grows counter-clockwise from
// twelve o'clock, with the percentage inside; grey with "--" while offline.
// Bound to the "level" property of the device's "KyPowerStatus" source. The
// colours are properties a style sheet can set on the meter
// (TFmePowerMeter { qproperty-lvl_critical: #c00000; }); they show at the
// next update.
#include <QColor>

#include "coregui/views/TFmeDataSourceView.h"

class KyArc;
class KyCircle;
class QLabel;

class TFmePowerMeter : public TFmeDataSourceView {
    Q_OBJECT
    Q_PROPERTY(QColor lvl READ offlineColorGet WRITE offlineColorSet)
    Q_PROPERTY(QColor lvl_critical READ criticalColorGet WRITE criticalColorSet)
    Q_PROPERTY(QColor lvl_low READ lowColorGet WRITE lowColorSet)
    Q_PROPERTY(QColor lvl_full READ fullColorGet WRITE fullColorSet)
    Q_PROPERTY(QColor lvl_text READ textColorGet WRITE textColorSet)
public:
    explicit TFmePowerMeter(TComponent* owner = nullptr);

    // The setter of the "level" link: a level that is not a number throws
    // KyException and changes nothing.
    void levelSet(const KyVariant& level);
    void indicatorUpdate();
    void onlineSet(bool online);
    bool onlineGet() const { return online_; }
    void lvl_Resize(QObject* sender);

    QColor levelColorGet() const { return levelColor_; }
    float sweepGet() const { return sweep_; }
    const KyString& levelTextGet() const { return levelText_; }

    QColor offlineColorGet() const { return offlineColor_; }
    void offlineColorSet(const QColor& c) { offlineColor_ = c; }
    QColor criticalColorGet() const { return criticalColor_; }
    void criticalColorSet(const QColor& c) { criticalColor_ = c; }
    QColor lowColorGet() const { return lowColor_; }
    void lowColorSet(const QColor& c) { lowColor_ = c; }
    QColor fullColorGet() const { return fullColor_; }
    void fullColorSet(const QColor& c) { fullColor_ = c; }
    QColor textColorGet() const { return textColor_; }
    void textColorSet(const QColor& c) { textColor_ = c; }

    KyCircle* bounds_ = nullptr;
    KyArc* meter_ = nullptr;  // inside bounds_
    QLabel* lvl_ = nullptr;   // inside meter_, as large as it

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    bool online_ = false;
    QColor levelColor_ = QColor::fromRgba(0xFF808080);
    QColor textColor_ = QColor::fromRgba(0xFF000000);
    QColor offlineColor_ = QColor::fromRgba(0xFF808080);
    QColor criticalColor_ = QColor::fromRgba(0xFFFF0000);
    QColor lowColor_ = QColor::fromRgba(0xFFFFA500);
    QColor fullColor_ = QColor::fromRgba(0xFF008000);
    float sweep_ = 5.0f;
    KyString levelText_ = "--";
};
