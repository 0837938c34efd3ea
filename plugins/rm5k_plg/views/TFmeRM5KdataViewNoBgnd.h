#pragma once
// The RM-05-K's readings while it trims its background: the compensated,
// original and background values; until the trimming is done a prompt with
// the seconds left ("bgndEta") covers them.
#include "plugins/rm5k_plg/views/TFmeRM5KdataViewStd.h"

class QLabel;

class TFmeRM5KdataViewNoBgnd : public TFmeRM5KdataViewStd {
    Q_OBJECT
public:
    TFmeRM5KdataViewNoBgnd(TComponent* owner, unsigned long mode);

    void sourceSet(KyReflectedClassDataSource* source) override;
    // The prompt's text for that many seconds left.
    static KyString countdownTextGet(unsigned long seconds);

    TFmeLabelledValueView* viewOrgVal_ = nullptr;
    TFmeLabelledValueView* viewOrgP_ = nullptr;
    TFmeLabelledValueView* viewBgndVal_ = nullptr;
    QLabel* txtPrompt_ = nullptr;

private:
    void countdownShow(const KyVariant& seconds);
};
