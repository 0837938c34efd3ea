#pragma once
// The TQ-472Z's reading in the 50 Hz view mode: the alternating field with
// its minimum, maximum and the measurement duration.
#include "plugins/tq472z_plg/views/TFmeQ472Z_ViewBase.h"

class TFmeQ472Z_View50Hz : public TFmeQ472Z_ViewBase {
    Q_OBJECT
public:
    explicit TFmeQ472Z_View50Hz(TComponent* owner = nullptr);

    void sourceSet(KyReflectedClassDataSource* src) override;
    void doApplyStyles() override;
};
