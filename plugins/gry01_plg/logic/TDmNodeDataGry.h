#pragma once
// The module of one GRY-01 light meter. The meter reports illuminance,
// luminance and the pulsation coefficient in one reading; the program's own
// view mode (0 illuminance, 1 luminance) chooses the data table. Background
// trimming shows itself as readings of another class: the module then
// replaces its whole live source, and trimming readings are illuminance.
// Working modes: 2 normal, 3 autonomous, 4 background trimming. GUI thread only.
#include "coregui/meter/TDmNodeDataMeter.h"

class TDmNodeDataGry : public TDmNodeDataMeter {
    Q_OBJECT
public:
    static constexpr uint32_t opmodeNormal = 2;
    static constexpr uint32_t opmodeAutonomous = 3;
    static constexpr uint32_t opmodeBgndTrim = 4;
    static constexpr uint32_t viewModeIlluminance = 0;
    static constexpr uint32_t viewModeLuminance = 1;
    // Device requests.
    static constexpr uint32_t rpcOpmodeSet = 2056;
    static constexpr uint32_t rpcOpmodeGet = 2057;
    static constexpr uint32_t rpcLiveGet = 2058;
    // The live-data classes of normal measurements and of trimming.
    static constexpr const char* liveClassName = "GRY01_Data";
    static constexpr const char* liveClassNameWoBgnd = "GRY01_DataWoBgnd";
    // The plug-in's translation domain and its pictures' resource folder.
    static constexpr const char* i18nDomain = "gry01_plg";
    static constexpr const char* imagesFolder = ":/gry01_plg";

    TDmNodeDataGry(TComponent* owner, const KyString& nodeId, unsigned long devType,
                   unsigned long onlineState, const KyIntfPtr<KyReflectedClassIntf>& node);

    static TDmNodeData* create(TComponent* owner, const KyString& nodeId, unsigned long devType,
                               unsigned long onlineState,
                               const KyIntfPtr<KyReflectedClassIntf>& node);

    KyString dtableNameGet() const override;

protected:
    // A reading of another class than the source's replaces the source (the
    // views' links leave the old one as it goes) and announces the new class,
    // response 11; the first trimming reading switches to illuminance first.
    void liveObjectSet(const KyIntfPtr<KyReflectedClassIntf>& obj) override;
};
