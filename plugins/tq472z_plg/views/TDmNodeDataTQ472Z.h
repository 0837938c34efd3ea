#pragma once
// The module of one TQ-472Z magnetic field meter: the field-meter pattern (a
// reset after every saved reading) over the TQ-472Z's logic
// (KyMeterLogicTQ472Z), whose view mode chooses the data table, so setting it
// prepares the local tags afresh. GUI thread only.
#include "core/families/TrovikFamilies.h"
#include "coregui/meter/TDmNodeDataFieldMeter.h"
#include "plugins/tq472z_plg/logic/KyMeterLogicTQ472Z.h"

class TDmNodeDataTQ472Z : public TDmNodeDataFieldMeter {
    Q_OBJECT
public:
    using L = KyMeterLogicTQ472Z;
    // The translation domain of the plug-in's own texts.
    static constexpr const char* i18nDomain = "tq472z_plg";
    using ViewMode = L::ViewMode;
    static constexpr ViewMode viewModeConst = L::viewModeConst;
    static constexpr ViewMode viewMode50Hz = L::viewMode50Hz;
    static inline const uint32_t devTypeA = TrovikFamilies::tq472z().devTypes.at(0);
    static inline const uint32_t devTypeB = TrovikFamilies::tq472z().devTypes.at(1);
    // Device requests.
    static constexpr uint32_t rpcOpmodeGet = TrovikFamilies::kReqQ47ModeGet;
    static constexpr uint32_t rpcLiveGet = TrovikFamilies::kReqQ47LiveGet;
    static constexpr const char* reqOutdoorsSave = TrovikFamilies::kReqOutdoorsSave;
    static constexpr const char* reqOutdoorsReset = TrovikFamilies::kReqOutdoorsReset;
    static inline const char* const liveClassName = TrovikFamilies::tq472z().liveClasses.at(0);
    // From this working mode on the device measures: resets and the
    // background save are offered.
    static constexpr uint32_t opmodeMeasuring = L::opmodeMeasuring;

    TDmNodeDataTQ472Z(TComponent* owner, const KyString& nodeId, unsigned long devType,
                      unsigned long onlineState, const KyIntfPtr<KyReflectedClassIntf>& node);

    static TDmNodeData* create(TComponent* owner, const KyString& nodeId, unsigned long devType,
                               unsigned long onlineState,
                               const KyIntfPtr<KyReflectedClassIntf>& node);
};
