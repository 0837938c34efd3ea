#pragma once
// The module of one RM-05-K light meter. Its working mode packs the
// measurement kind (low nibble: 2 illuminance, 3 luminance, 0 and 1 none yet)
// and the modifier bits 0x10 (background trimming) and 0x20 (autonomous).
// The kind chooses the data table; a change of kind rebuilds the local tags.
// Every change of mode empties the live source and is announced to the views
// as response 1. GUI thread only.
#include "coregui/views/TDmNodeDataGui.h"

class KyReflectedClassContainerDataSource;

class TDmNodeDataRM5K : public TDmNodeDataGui {
    Q_OBJECT
public:
    static constexpr uint32_t kindMask = 0x0F;
    static constexpr uint32_t kindIlluminance = 2;
    static constexpr uint32_t kindLuminance = 3;
    static constexpr uint32_t modTrimming = 0x10;
    static constexpr uint32_t modAutonomous = 0x20;
    // Device requests.
    static constexpr uint32_t rpcFindMe = 20;
    static constexpr uint32_t rpcOpmodeSet = 2080;
    static constexpr uint32_t rpcOpmodeGet = 2081;
    static constexpr uint32_t rpcLiveGet = 2082;
    static constexpr const char* liveClassName = "RM5K_Data";

    TDmNodeDataRM5K(TComponent* owner, const KyString& nodeId, unsigned long devType,
                    unsigned long onlineState, const KyIntfPtr<KyReflectedClassIntf>& node);
    ~TDmNodeDataRM5K() override;

    static TDmNodeData* create(TComponent* owner, const KyString& nodeId, unsigned long devType,
                               unsigned long onlineState,
                               const KyIntfPtr<KyReflectedClassIntf>& node);

    KyString dtableNameGet() const override;
    bool canSave() const override;
    KyReflectedClassDataSource* liveDataSourceGet() override;
    void doLocalTagsPrepare() override;
    void doSave(int64_t sessionId, TFDDataSet* tags) override;
    bool tryInterpretDataResponse(const KyVariant& request, const KyVariant& response,
                                  bool custom) override;
    void onDmRequest(unsigned long id, const std::vector<KyVariant>& payload) override;

    uint32_t opmodeGet() const { return opmode_; }
    // Asks the device for the working mode; the answer is not read: the
    // device reports the new mode with its next reading.
    void opmodeRpcPost(unsigned long mode);

private:
    void liveObjectSet(const KyIntfPtr<KyReflectedClassIntf>& obj);
    void opmodeUpdate(unsigned long mode);
    void opmodeResponsePost();

    uint32_t opmode_ = 0;
    KyReflectedClassContainerDataSource* liveSource_ = nullptr;  // owned
};
