// Entry of our compiled core script: checks the key, then registers the
// script's classes and functions with the engine that loads it.
#include "core/events/TrovikScriptKey.h"
#include "corescript/KysDataObject.h"
#include "corescript/KysDevice.h"
#include "corescript/KysFirmwareId.h"
#include "corescript/KysFunctions.h"
#include "corescript/KysNode.h"
#include "corescript/KysWorkspace.h"
#include "kyscript/KyScriptModuleHostIntf.h"

// Exported with C linkage and default visibility so the engine can find the entry by name. Returns
// false, registering nothing, when the key differs from kTrovikScriptKey, compared ignoring case.
extern "C" __attribute__((visibility("default"))) bool kyScriptModuleStart(
    const KyString& key, KyScriptModuleHostIntf& host) {
    if (key.qt().compare(QLatin1String(kTrovikScriptKey), Qt::CaseInsensitive) != 0) return false;
    host.classRegister(corescript::KysWorkspace::classInfoGetStatic());
    host.classRegister(corescript::KysFirmwareId::classInfoGetStatic());
    host.classRegister(corescript::KysFirmwareIdFmtFlag::classInfoGetStatic());
    host.classRegister(corescript::KysFirmwareIdCmpFlag::classInfoGetStatic());
    host.classRegister(corescript::KysDevice::classInfoGetStatic());
    host.classRegister(corescript::KysNode::classInfoGetStatic());
    // The data-object classes come from KysDataObject's own list. Then every function-table entry
    // is registered with its name and argument count.
    for (const KyClassInfo* info : corescript::KysDataObject::classInfosGet())
        host.classRegister(*info);
    for (const corescript::KysFunction& f : corescript::KysFunctions::tableGet())
        host.functionRegister(f.name, f.argCount, f.fn);
    return true;
}
