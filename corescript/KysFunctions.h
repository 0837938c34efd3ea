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
};

}  // namespace corescript
