#pragma once
// The module of one GRY-01 light meter: the meter pattern over the GRY-01's
// logic (KyMeterLogicGry), which reads the working mode, keeps the view mode
// that chooses the data table and follows the reading's class into and out
// of background trimming. GUI thread only.
#include "core/families/TrovikFamilies.h"
#include "coregui/meter/TDmNodeDataMeter.h"
#include "plugins/gry01_plg/logic/KyMeterLogicGry.h"

class TDmNodeDataGry : public TDmNodeDataMeter {
    Q_OBJECT
public:
    using L = KyMeterLogicGry;
    static constexpr uint32_t opmodeNormal = L::opmodeNormal;
    static constexpr uint32_t opmodeAutonomous = L::opmodeAutonomous;
    static constexpr uint32_t opmodeBgndTrim = L::opmodeBgndTrim;
    static constexpr uint32_t viewModeIlluminance = L::viewModeIlluminance;
    static constexpr uint32_t viewModeLuminance = L::viewModeLuminance;
    // Device requests.
    static constexpr uint32_t rpcOpmodeSet = TrovikFamilies::kReqGryMuModeSet;
    static constexpr uint32_t rpcOpmodeGet = TrovikFamilies::kReqGryMuModeGet;
    static constexpr uint32_t rpcLiveGet = TrovikFamilies::kReqGryMuLiveGet;
    // The live-data classes of normal measurements and of trimming.
    static inline const char* const liveClassName = TrovikFamilies::gry01().liveClasses.at(0);
    static inline const char* const liveClassNameWoBgnd = TrovikFamilies::gry01().liveClasses.at(1);
    // The plug-in's translation domain.
    static constexpr const char* i18nDomain = "gry01_plg";

    TDmNodeDataGry(TComponent* owner, const KyString& nodeId, unsigned long devType,
                   unsigned long onlineState, const KyIntfPtr<KyReflectedClassIntf>& node);

    static TDmNodeData* create(TComponent* owner, const KyString& nodeId, unsigned long devType,
                               unsigned long onlineState,
                               const KyIntfPtr<KyReflectedClassIntf>& node);
};
