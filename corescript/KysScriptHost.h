#pragma once
// The script host that script objects hand out as "__scriptHost": its
// property "script" is the script machine, whose methods are the engine
// functions (KysFunctions). One static instance, stateless, safe from any thread.
#include "kycore/KyReflectedObject.h"

namespace corescript {

class KysScriptHost : public KyReflectedObject {
public:
    static KysScriptHost& instanceGet();
    static const KyClassInfo& classInfoGetStatic();
    const KyClassInfo& classInfoGet() const override { return classInfoGetStatic(); }

    KyVariant get_script() const;

private:
    KysScriptHost() { heapOwnedSet(false); }
};

}  // namespace corescript
