#pragma once
// The module of one RM-05-K light meter: the meter pattern over the RM-05-K's
// logic (KyMeterLogicRM5K), which reads the working mode, its kind and
// modifier bits, and the data table it chooses. GUI thread only.
#include "core/families/TrovikFamilies.h"
#include "coregui/meter/TDmNodeDataMeter.h"
#include "plugins/rm5k_plg/logic/KyMeterLogicRM5K.h"

class TDmNodeDataRM5K : public TDmNodeDataMeter {
    Q_OBJECT
public:
    using L = KyMeterLogicRM5K;
    static constexpr uint32_t kindMask = L::kindMask;
    static constexpr uint32_t kindIlluminance = L::kindIlluminance;
    static constexpr uint32_t kindLuminance = L::kindLuminance;
    static constexpr uint32_t modTrimming = L::modTrimming;
    static constexpr uint32_t modAutonomous = L::modAutonomous;
    // Device requests.
    static constexpr uint32_t rpcOpmodeSet = TrovikFamilies::kReqRm5kModeSet;
    static constexpr uint32_t rpcOpmodeGet = TrovikFamilies::kReqRm5kModeGet;
    static constexpr uint32_t rpcLiveGet = TrovikFamilies::kReqRm5kLiveGet;
    static inline const char* const liveClassName = TrovikFamilies::rm5k().liveClasses.at(0);
    // The plug-in's translation domain.
    static constexpr const char* i18nDomain = "rm5k_plg";

    TDmNodeDataRM5K(TComponent* owner, const KyString& nodeId, unsigned long devType,
                    unsigned long onlineState, const KyIntfPtr<KyReflectedClassIntf>& node);

    static TDmNodeData* create(TComponent* owner, const KyString& nodeId, unsigned long devType,
                               unsigned long onlineState,
                               const KyIntfPtr<KyReflectedClassIntf>& node);
};
