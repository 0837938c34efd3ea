#pragma once
// The GRY-01's readings while it trims its background: the compensated
// illuminance and pulsation coefficient with their uncompensated values and
// the background; a prompt with the seconds left ("eta") covers them until
// the background is known.
#include "coregui/views/TFmeDataSourceView.h"

class QLabel;
class TFmeLabelledValueView;

class TFmeGryDataViewNoBgnd : public TFmeDataSourceView {
    Q_OBJECT
public:
    explicit TFmeGryDataViewNoBgnd(TComponent* owner = nullptr);

    void sourceSet(KyReflectedClassDataSource* source) override;
    // The prompt's text for that many seconds left.
    static KyString countdownTextGet(unsigned long seconds);

    TFmeLabelledValueView* viewLux_ = nullptr;
    TFmeLabelledValueView* viewP_ = nullptr;
    QWidget* layExtra_ = nullptr;
    TFmeLabelledValueView* viewOrgLux_ = nullptr;
    QWidget* layLeftCol_ = nullptr;
    QWidget* layRightCol_ = nullptr;
    TFmeLabelledValueView* viewOrgP_ = nullptr;
    TFmeLabelledValueView* viewBgndLux_ = nullptr;
    QWidget* layData_ = nullptr;
    QLabel* txtPrompt_ = nullptr;

private:
    void countdownShow(const KyVariant& seconds);
    TFmeLabelledValueView* valueAdd(QWidget* parent, const char* name, const char* label);
};
