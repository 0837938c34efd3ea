#pragma once
// The module of one TQ-470F electrostatic field meter: the field-meter
// pattern (a reset after every saved reading) over the TQ-470F's logic
// (KyMeterLogicTQ470F). GUI thread only.
#include "core/families/TrovikFamilies.h"
#include "coregui/meter/TDmNodeDataFieldMeter.h"
#include "plugins/tq470f_plg/logic/KyMeterLogicTQ470F.h"

class TDmNodeDataTQ470F : public TDmNodeDataFieldMeter {
    Q_OBJECT
public:
    using L = KyMeterLogicTQ470F;
    // The translation domain of the plug-in's own texts.
    static constexpr const char* i18nDomain = "tq470f_plg";
    static inline const uint32_t devType = TrovikFamilies::tq470f().devTypes.at(0);
    // Device requests.
    static constexpr uint32_t rpcOpmodeGet = TrovikFamilies::kReqQ47ModeGet;
    static constexpr uint32_t rpcLiveGet = TrovikFamilies::kReqQ47LiveGet;
    static inline const char* const liveClassName = TrovikFamilies::tq470f().liveClasses.at(0);
    // The working mode from which on the device takes a reset from the tile.
    static constexpr uint32_t opmodeResettable = L::opmodeResettable;

    TDmNodeDataTQ470F(TComponent* owner, const KyString& nodeId, unsigned long devType,
                      unsigned long onlineState, const KyIntfPtr<KyReflectedClassIntf>& node);

    static TDmNodeData* create(TComponent* owner, const KyString& nodeId, unsigned long devType,
                               unsigned long onlineState,
                               const KyIntfPtr<KyReflectedClassIntf>& node);
};
