#pragma once
// The MU-01's workspace tile: the basic or full data view of the working mode
// the module announces (rebuilt on every fromDmNodeDataOpmode, keeping
// the shared layout of its kind), the working-mode and layout actions, and
// "Save". The meter is mains powered: no battery. GUI thread only.
#include "coregui/meter/TFmeNodeDataViewMeter.h"

class TDmNodeDataMu;
class TFmeMuDataView;

class TFmeNodeDataViewMu : public TFmeNodeDataViewMeter {
    Q_OBJECT
public:
    explicit TFmeNodeDataViewMu(TComponent* owner = nullptr);
    static TFrame* create(TComponent* owner);

    // With node data: asks the module for the working mode (toDmNodeDataOpmodeQuery).
    void onNodeDataSet() override;
    // Without a data view the prompt stays, online or not.
    void onNodeDataStateChange(unsigned long state) override;
    void onDmResponse(unsigned long id, const std::vector<KyVariant>& payload) override;

    // The data view of the mode (2 basic, 3 full, none for others), made
    // afresh with its stored layout; the one before is freed.
    void dataFrameCreate(unsigned long mode);
    // Unbinds and frees the data view; its layout file is left as it is.
    void dataFrameRelease();
    TFmeMuDataView* dataFrameGet() const;

    KyAction* actOpmodeBasicSet_ = nullptr;
    KyAction* actOpmodeFullSet_ = nullptr;
    KyAction* actConfigLayout_ = nullptr;

private:
    // The module when it is an MU-01 and online, else null.
    TDmNodeDataMu* muOnlineGet() const;
    // An action that asks the device for the mode; enabled while the module
    // is an online MU-01 in another mode.
    KyAction* opmodeActionMake(const char* name, const char* text, const char* hint, uint32_t mode);
};
