#pragma once
// The module of one MU-01 microclimate meter: the meter pattern over the
// MU-01's logic (KyMeterLogicMu). The meter is mains powered, so only the
// regular poll runs: it is never asked for a battery state. GUI thread only.
#include "core/families/TrovikFamilies.h"
#include "coregui/meter/TDmNodeDataMeter.h"
#include "plugins/mu01_plg/logic/KyMeterLogicMu.h"

class TDmNodeDataMu : public TDmNodeDataMeter {
    Q_OBJECT
public:
    using L = KyMeterLogicMu;
    // The translation domain of the plug-in's own texts.
    static constexpr const char* i18nDomain = "mu01_plg";
    static inline const uint32_t devType = TrovikFamilies::mu01().devTypes.at(0);
    static constexpr uint32_t opmodeBasic = L::opmodeBasic;
    static constexpr uint32_t opmodeFull = L::opmodeFull;
    // Device requests.
    static constexpr uint32_t rpcOpmodeSet = TrovikFamilies::kReqGryMuModeSet;
    static constexpr uint32_t rpcOpmodeGet = TrovikFamilies::kReqGryMuModeGet;
    static constexpr uint32_t rpcLiveGet = TrovikFamilies::kReqGryMuLiveGet;
    static inline const char* const liveClassName = TrovikFamilies::mu01().liveClasses.at(0);

    TDmNodeDataMu(TComponent* owner, const KyString& nodeId, unsigned long devType,
                  unsigned long onlineState, const KyIntfPtr<KyReflectedClassIntf>& node);

    static TDmNodeData* create(TComponent* owner, const KyString& nodeId, unsigned long devType,
                               unsigned long onlineState,
                               const KyIntfPtr<KyReflectedClassIntf>& node);

    // Switches the regular poll only; the rare one stays off.
    void requestsAllow(bool allow) override;
};
