#pragma once
// How the MU-01's answers are read: working mode 2 basic or 3 full (0 until
// the device reports one), every reading stored in "microclimate"; the
// family's row says all the rest.
#include <memory>

#include "core/meter/KyMeterLogic.h"

class KyMeterLogicMu : public KyMeterLogic {
public:
    static constexpr uint32_t opmodeBasic = 2;
    static constexpr uint32_t opmodeFull = 3;

    explicit KyMeterLogicMu(Host& host);
    static std::unique_ptr<KyMeterLogic> create(Host& host);
};
