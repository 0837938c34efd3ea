#pragma once
// The engine functions of our core script, one table for both ways they are
// reached: registered with the engine (KyScriptIntf::functionCall) and as
// methods of the script host ("__scriptHost"."script").
#include <vector>

#include "kycore/KyVariant.h"

namespace corescript {

struct KysFunction {
    const char* name;
    unsigned argCount;
    KyVariant (*fn)(const KyVariantArray& args);
};

class KysFunctions {
public:
    static const std::vector<KysFunction>& tableGet();

    // "Enumeration$$Item" → the item's value (unsigned 32-bit); throws
    // KyException naming the text when it names no item of a registered enumeration.
    static KyVariant enumEval(const KyVariantArray& args);
    // (I/O master, "KyDeviceCaps" record) → the firmware-id object of a device
    // family we know, empty otherwise.
    static KyVariant deviceKnownCapsFwIdRead(const KyVariantArray& args);
    // (firmware id[, capabilities]) → a device object.
    static KyVariant devicesDeviceCreate(const KyVariantArray& args);
    // (branch weak reference, device, 0) → a node object, empty for no device object.
    static KyVariant workspaceNodeCreate(const KyVariantArray& args);
};

}  // namespace corescript
