/*
 * Exposes the engine function table as methods of one static host object that is not heap-owned.
 * Its "script" property returns the host itself, so "__scriptHost"."script" reaches those same
 * methods.
 */
#include "corescript/KysScriptHost.h"

#include "corescript/KysFunctions.h"

namespace corescript {

KysScriptHost& KysScriptHost::instanceGet() {
    static KysScriptHost host;
    return host;
}

const KyClassInfo& KysScriptHost::classInfoGetStatic() {
    static const KyClassInfo info("KyScriptHost", "", nullptr, [](KyClassInfo& c) {
        c.propertyAdd("script", &KysScriptHost::get_script).labelSet("Script machine");
        // Each table entry becomes a method with the entry's name and argument count. The lambda
        // ignores the object it is called on and passes only the arguments to the function.
        for (const KysFunction& f : KysFunctions::tableGet())
            c.methodAdd(
                f.name, f.argCount,
                [fn = f.fn](KyReflectedClassIntf&, const KyVariantArray& a) { return fn(a); });
    });
    return info;
}

KyVariant KysScriptHost::get_script() const {
    return KyVariant(KyIntfPtr<KyBaseIntf>(const_cast<KysScriptHost*>(this)));
}

}  // namespace corescript
