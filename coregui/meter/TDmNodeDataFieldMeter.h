#pragma once
// What the field meters (TQ-470F, TQ-472Z) add to the meter pattern: the
// device keeps a minimum, a maximum and a measurement duration, which the
// program resets on demand and after every saved reading.
//
// The reset after a save goes out only once the outermost transaction
// holding the save has committed (the module's own, or a hyper module's
// around it), and never after its rollback: the branch worker sends a posted
// request at once, and a device reset before a failed commit would lose those
// values with nothing stored. GUI thread only.
#include "coregui/meter/TDmNodeDataMeter.h"

class TDmNodeDataFieldMeter : public TDmNodeDataMeter {
    Q_OBJECT
public:
    static constexpr const char* reqMeasurementsReset = TrovikFamilies::kReqMeasurementsReset;

    using TDmNodeDataMeter::TDmNodeDataMeter;

    // Stores the reading like every meter; a stored row is followed, after
    // the commit, by the reset of the device's measurements.
    void doSave(int64_t sessionId, TFDDataSet* tags) override;
    // Asks the device now to restart its minimum, maximum and duration; the
    // answer is not read.
    void measurementsReset();
};
