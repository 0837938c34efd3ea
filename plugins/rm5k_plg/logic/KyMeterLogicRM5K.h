#pragma once
// How the RM-05-K's answers are read. Its working mode packs the measurement
// kind (low nibble: 2 illuminance, 3 luminance, 0 and 1 none yet) and the
// modifier bits 0x10 (background trimming) and 0x20 (autonomous). The kind
// chooses the data table, so a change of kind rebuilds the local tags. A
// reading carries the mode it was taken in, which is taken first.
#include <memory>

#include "core/meter/KyMeterLogic.h"

class KyMeterLogicRM5K : public KyMeterLogic {
public:
    static constexpr uint32_t kindMask = KyFamilyDtableRule::opmodeKindMask;
    static constexpr uint32_t kindIlluminance = 2;
    static constexpr uint32_t kindLuminance = 3;
    static constexpr uint32_t modTrimming = 0x10;
    static constexpr uint32_t modAutonomous = 0x20;

    explicit KyMeterLogicRM5K(Host& host);
    static std::unique_ptr<KyMeterLogic> create(Host& host);

    // While the module holds its node, the reading's mode (its "opmode" OR
    // its "opmodeModifier") is taken first: a new one empties the source and
    // is announced; then the reading goes in.
    void liveObjectSet(const KyIntfPtr<KyReflectedClassIntf>& obj) override;

protected:
    void opmodeChanged(uint32_t oldMode) override;
};
