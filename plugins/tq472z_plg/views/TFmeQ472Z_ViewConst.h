#pragma once
// The TQ-472Z's reading in the constant (geomagnetic) field view mode: the
// field with its minimum, maximum and the measurement duration, and, while
// the device holds an outdoor background ("hasOutdoors"), the background
// field and the attenuation against it with its largest value.
#include "plugins/tq472z_plg/views/TFmeQ472Z_ViewBase.h"

class TFmeQ472Z_ViewConst : public TFmeQ472Z_ViewBase {
    Q_OBJECT
public:
    explicit TFmeQ472Z_ViewConst(TComponent* owner = nullptr);

    void sourceSet(KyReflectedClassDataSource* src) override;
    void doApplyStyles() override;
    // Shows or hides the three outdoor cells; the view grows or shrinks with them.
    void outdoorsShow(bool show);

    TFmeLabelledValueView* viewBaux_ = nullptr;
    TFmeLabelledValueViewSimple* viewAtt_ = nullptr;
    TFmeLabelledValueViewSimple* viewAttMax_ = nullptr;
    bool outdoorsShown = false;
};
