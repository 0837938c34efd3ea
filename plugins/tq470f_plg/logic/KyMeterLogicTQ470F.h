#pragma once
// How the TQ-470F's answers are read: the working mode the device reports
// (above 1 it measures, and takes a reset of its minimum, maximum and
// duration) and the live reading of the field strength E, stored in
// "electrostatic"; the family's row says all the rest.
#include <memory>

#include "core/meter/KyMeterLogic.h"

class KyMeterLogicTQ470F : public KyMeterLogic {
public:
    // The working mode from which on the device takes a reset.
    static constexpr uint32_t opmodeResettable = 2;

    explicit KyMeterLogicTQ470F(Host& host);
    static std::unique_ptr<KyMeterLogic> create(Host& host);
};
