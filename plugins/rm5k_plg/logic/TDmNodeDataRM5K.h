#pragma once
// The module of one RM-05-K light meter. Its working mode packs the
// measurement kind (low nibble: 2 illuminance, 3 luminance, 0 and 1 none yet)
// and the modifier bits 0x10 (background trimming) and 0x20 (autonomous).
// The kind chooses the data table; a change of kind rebuilds the local tags.
// A reading carries the mode it was taken in. GUI thread only.
#include "coregui/meter/TDmNodeDataMeter.h"

class TDmNodeDataRM5K : public TDmNodeDataMeter {
    Q_OBJECT
public:
    static constexpr uint32_t kindMask = 0x0F;
    static constexpr uint32_t kindIlluminance = 2;
    static constexpr uint32_t kindLuminance = 3;
    static constexpr uint32_t modTrimming = 0x10;
    static constexpr uint32_t modAutonomous = 0x20;
    // Device requests.
    static constexpr uint32_t rpcOpmodeSet = 2080;
    static constexpr uint32_t rpcOpmodeGet = 2081;
    static constexpr uint32_t rpcLiveGet = 2082;
    static constexpr const char* liveClassName = "RM5K_Data";
    // The plug-in's translation domain and its pictures' resource folder.
    static constexpr const char* i18nDomain = "rm5k_plg";
    static constexpr const char* imagesFolder = ":/rm5k_plg";

    TDmNodeDataRM5K(TComponent* owner, const KyString& nodeId, unsigned long devType,
                    unsigned long onlineState, const KyIntfPtr<KyReflectedClassIntf>& node);

    static TDmNodeData* create(TComponent* owner, const KyString& nodeId, unsigned long devType,
                               unsigned long onlineState,
                               const KyIntfPtr<KyReflectedClassIntf>& node);

    KyString dtableNameGet() const override;

protected:
    void opmodeChanged(uint32_t oldMode) override;
    // The reading's mode is taken first: a new one empties the source and is
    // announced, then the reading goes in.
    void liveObjectSet(const KyIntfPtr<KyReflectedClassIntf>& obj) override;
};
