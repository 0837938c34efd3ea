#pragma once
// The module of one TQ-470F electrostatic field meter: the working mode the
// device reports (above 1 it measures, and a reset is allowed), the live
// reading of the field strength E with its minimum, maximum and duration, and
// its rows in "electrostatic". GUI thread only.
#include "coregui/meter/TDmNodeDataFieldMeter.h"

class TDmNodeDataTQ470F : public TDmNodeDataFieldMeter {
    Q_OBJECT
public:
    // The translation domain of the plug-in's own texts.
    static constexpr const char* i18nDomain = "tq470f_plg";
    static constexpr const char* imagesFolder = ":/tq470f_plg";
    static constexpr uint32_t devType = 32001;
    // Device requests.
    static constexpr uint32_t rpcOpmodeGet = 2051;
    static constexpr uint32_t rpcLiveGet = 2052;
    static constexpr const char* liveClassName = "Q4_70F_Data";
    // The working mode from which on the device takes a reset from the tile.
    static constexpr uint32_t opmodeResettable = 2;

    TDmNodeDataTQ470F(TComponent* owner, const KyString& nodeId, unsigned long devType,
                      unsigned long onlineState, const KyIntfPtr<KyReflectedClassIntf>& node);

    static TDmNodeData* create(TComponent* owner, const KyString& nodeId, unsigned long devType,
                               unsigned long onlineState,
                               const KyIntfPtr<KyReflectedClassIntf>& node);

    KyString dtableNameGet() const override;
};
