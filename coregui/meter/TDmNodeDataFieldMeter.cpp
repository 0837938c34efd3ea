#include "coregui/meter/TDmNodeDataFieldMeter.h"

#include "core/app/TDmCore.h"
#include "core/workspace/KyWorkspace.h"
#include "db/TFDDataSet.h"

void TDmNodeDataFieldMeter::doSave(int64_t sessionId, TFDDataSet* tags) {
    // Throws when nothing was stored: the device keeps what it measured.
    TDmNodeDataMeter::doSave(sessionId, tags);
    // By node id: the module may be gone when the commit comes.
    const KyString nodeId = idGet();
    DmCore->afterCommitActionAdd(
        [nodeId] { KyWorkspace::customRequestPost(nodeId, reqMeasurementsReset); });
}

void TDmNodeDataFieldMeter::measurementsReset() {
    KyWorkspace::customRequestPost(idGet(), reqMeasurementsReset);
}
