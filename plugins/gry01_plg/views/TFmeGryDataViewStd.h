#pragma once
// The GRY-01's readings in normal and autonomous measurements: illuminance or
// luminance (by the module's view mode) over the pulsation coefficient.
#include "coregui/views/TFmeDataSourceView.h"

class TFmeLabelledValueView;

class TFmeGryDataViewStd : public TFmeDataSourceView {
    Q_OBJECT
public:
    static constexpr int rowHeight = 40;  // of every labelled value of the GRY-01's frames

    explicit TFmeGryDataViewStd(TComponent* owner = nullptr);

    void sourceSet(KyReflectedClassDataSource* source) override;
    // True shows the illuminance and hides the luminance; false the reverse.
    void showIlluminance(bool flag);

    TFmeLabelledValueView* viewLux_ = nullptr;
    TFmeLabelledValueView* viewP_ = nullptr;
    TFmeLabelledValueView* viewCdm_ = nullptr;
    bool illuminanceShown = true;
};
