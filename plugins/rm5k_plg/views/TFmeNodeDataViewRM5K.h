#pragma once
// The RM-05-K's workspace tile: the data frame for the module's working mode
// (rebuilt on every fromDmNodeDataOpmode), the kind and working-mode
// actions, and the command bar with Save, Illuminance and Luminance.
// GUI thread only.
#include "coregui/meter/TFmeNodeDataViewMeter.h"

class TDmNodeDataRM5K;
class TFmeRM5KdataViewStd;

class TFmeNodeDataViewRM5K : public TFmeNodeDataViewMeter {
    Q_OBJECT
public:
    explicit TFmeNodeDataViewRM5K(TComponent* owner = nullptr);
    static TFrame* create(TComponent* owner);

    void onNodeDataSet() override;
    void onDmResponse(unsigned long id, const std::vector<KyVariant>& payload) override;

    // The frame for the mode: none while the kind is unknown, the trimming
    // frame with bit 0x10, else the standard one.
    void dataFrameCreate(unsigned long mode);
    TFmeRM5KdataViewStd* dataFrameGet() const;

    KyAction* actOpmodeIlluminanceSet_ = nullptr;
    KyAction* actOpmodeLuminanceSet_ = nullptr;
    KyAction* actOpmodeNormalSet_ = nullptr;
    KyAction* actOpmodeBgndTrimSet_ = nullptr;
    KyAction* actOpmodeAutonomous_ = nullptr;

private:
    void actionsCreate();
    // The module when it is an RM-05-K and online, else null.
    TDmNodeDataRM5K* meterRM5KonlineGet() const;
    // The kind goes through the module's toDmNodeDataOpmodeSet; the modifiers
    // straight to the device.
    void kindRequest(uint32_t kind);
    void modifierSet(uint32_t modifier);
    // An update handler: enabled while the module is an online RM-05-K whose mode passes the rule.
    KyAction::Handler enabledBy(bool (*rule)(uint32_t mode));
};
