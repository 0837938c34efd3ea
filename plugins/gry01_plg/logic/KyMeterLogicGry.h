#pragma once
// How the GRY-01's answers are read. The meter reports illuminance,
// luminance and the pulsation coefficient in one reading; the program's own
// view mode (0 illuminance, 1 luminance) chooses the data table. Background
// trimming shows itself as readings of another class (the row's second live
// class): the live source is then made anew for it, and trimming readings
// are illuminance. Working modes: 2 normal, 3 autonomous, 4 background
// trimming.
#include <memory>

#include "core/meter/KyMeterLogic.h"

class KyMeterLogicGry : public KyMeterLogic {
public:
    static constexpr uint32_t opmodeNormal = 2;
    static constexpr uint32_t opmodeAutonomous = 3;
    static constexpr uint32_t opmodeBgndTrim = 4;
    static constexpr uint32_t viewModeIlluminance = 0;
    static constexpr uint32_t viewModeLuminance = 1;

    explicit KyMeterLogicGry(Host& host);
    static std::unique_ptr<KyMeterLogic> create(Host& host);

    // A reading of another class than the source's replaces the source and
    // announces the new class; the first trimming reading switches the view
    // mode to illuminance before that.
    void liveObjectSet(const KyIntfPtr<KyReflectedClassIntf>& obj) override;
};
