#pragma once
// How the TQ-472Z's answers are read. The device measures the constant
// (geomagnetic) and the 50 Hz field at once; which of them the program
// records and shows is its own choice, the view mode (0 constant, 1 50 Hz),
// never sent to the device and starting at 0. The view mode chooses the data
// table (the family's row). From working mode 2 on the device measures.
#include <memory>

#include "core/meter/KyMeterLogic.h"

class KyMeterLogicTQ472Z : public KyMeterLogic {
public:
    enum ViewMode : uint32_t { viewModeConst = 0, viewMode50Hz = 1 };
    // From this working mode on the device measures: resets and the
    // background save are offered.
    static constexpr uint32_t opmodeMeasuring = 2;

    explicit KyMeterLogicTQ472Z(Host& host);
    static std::unique_ptr<KyMeterLogic> create(Host& host);
};
