#pragma once
// The module of one MU-01 microclimate meter: working mode 2 basic or 3 full
// (0 until the device reports one), every reading stored in "microclimate".
// The meter is mains powered, so only the regular poll runs: it is never
// asked for a battery state. GUI thread only.
#include "coregui/meter/TDmNodeDataMeter.h"

class TDmNodeDataMu : public TDmNodeDataMeter {
    Q_OBJECT
public:
    // The translation domain of the plug-in's own texts.
    static constexpr const char* i18nDomain = "mu01_plg";
    static constexpr const char* imagesFolder = ":/mu01_plg";
    static constexpr uint32_t devType = 4;
    static constexpr uint32_t opmodeBasic = 2;
    static constexpr uint32_t opmodeFull = 3;
    // Device requests.
    static constexpr uint32_t rpcOpmodeSet = 2056;
    static constexpr uint32_t rpcOpmodeGet = 2057;
    static constexpr uint32_t rpcLiveGet = 2058;
    static constexpr const char* liveClassName = "MU01_Data";

    TDmNodeDataMu(TComponent* owner, const KyString& nodeId, unsigned long devType,
                  unsigned long onlineState, const KyIntfPtr<KyReflectedClassIntf>& node);

    static TDmNodeData* create(TComponent* owner, const KyString& nodeId, unsigned long devType,
                               unsigned long onlineState,
                               const KyIntfPtr<KyReflectedClassIntf>& node);

    KyString dtableNameGet() const override { return "microclimate"; }
    // Switches the regular poll only; the rare one stays off.
    void requestsAllow(bool allow) override;
};
