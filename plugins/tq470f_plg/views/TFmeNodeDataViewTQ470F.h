#pragma once
// The TQ-470F's workspace tile: the field strength E, its minimum and
// maximum side by side, and the measurement duration, bound to the module's
// live reading; the battery in the status area; "Save" and "Reset" (the
// device's minimum, maximum and duration, while it measures). GUI thread only.
#include "coregui/meter/TFmeNodeDataViewMeter.h"

class QWidget;
class TDmNodeDataTQ470F;
class TFmeLabelledValueView;
class TFmeLabelledValueViewSimple;
class KyReflectedClassDataSource;

class TFmeNodeDataViewTQ470F : public TFmeNodeDataViewMeter {
    Q_OBJECT
public:
    explicit TFmeNodeDataViewTQ470F(TComponent* owner = nullptr);
    static TFrame* create(TComponent* owner);

    // With node data the values follow its live reading and the tile asks
    // for the working mode (toDmNodeDataOpmodeQuery); without, they are unbound.
    void onNodeDataSet() override;

    void dataViewsSourceSet(KyReflectedClassDataSource* src);
    void durationShow(const KyVariant& value);

    TFmeLabelledValueView* viewE_ = nullptr;
    QWidget* layDetails_ = nullptr;
    QWidget* layLeftCol_ = nullptr;
    TFmeLabelledValueView* viewEmin_ = nullptr;
    QWidget* layRightCol_ = nullptr;
    TFmeLabelledValueView* viewEmax_ = nullptr;
    TFmeLabelledValueViewSimple* viewDuration_ = nullptr;
    KyAction* actActionReset_ = nullptr;

private:
    void contentsCreate();
    void actionsCreate();
    // The module when it is a TQ-470F and online, else null.
    TDmNodeDataTQ470F* meterTQ470FonlineGet() const;
};
