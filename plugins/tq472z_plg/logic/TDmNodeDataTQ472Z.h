#pragma once
// The module of one TQ-472Z magnetic field meter. The device measures the
// constant (geomagnetic) and the 50 Hz field at once; which of them the
// program records and shows is its own choice, the view mode (0 constant,
// 1 50 Hz), never sent to the device and starting at 0 for every module.
// The view mode chooses the data table, so setting it prepares the local
// tags afresh. GUI thread only.
#include "coregui/meter/TDmNodeDataFieldMeter.h"

class TDmNodeDataTQ472Z : public TDmNodeDataFieldMeter {
    Q_OBJECT
public:
    // The translation domain of the plug-in's own texts.
    static constexpr const char* i18nDomain = "tq472z_plg";
    static constexpr const char* imagesFolder = ":/tq472z_plg";
    static constexpr uint32_t devTypeA = 32002;
    static constexpr uint32_t devTypeB = 32003;
    // Device requests.
    static constexpr uint32_t rpcOpmodeGet = 2051;
    static constexpr uint32_t rpcLiveGet = 2052;
    static constexpr const char* reqOutdoorsSave = "outdoorsSave";
    static constexpr const char* reqOutdoorsReset = "outdoorsReset";
    static constexpr const char* liveClassName = "Q4_72_1_2_Data";
    // From this working mode on the device measures: resets and the
    // background save are offered.
    static constexpr uint32_t opmodeMeasuring = 2;
    enum ViewMode : uint32_t { viewModeConst = 0, viewMode50Hz = 1 };

    TDmNodeDataTQ472Z(TComponent* owner, const KyString& nodeId, unsigned long devType,
                      unsigned long onlineState, const KyIntfPtr<KyReflectedClassIntf>& node);

    static TDmNodeData* create(TComponent* owner, const KyString& nodeId, unsigned long devType,
                               unsigned long onlineState,
                               const KyIntfPtr<KyReflectedClassIntf>& node);

    // "magnetic_alt" in the 50 Hz view mode, else "magnetic_const".
    KyString dtableNameGet() const override;
};
