/*
 * Answers class questions by name by looking the class up in the process-wide class registry on
 * every call; the metaclass itself holds no state. objectNew and objectCreate both create through
 * the class method "new". objectNew throws for an unknown class, while objectCreate, the stream's
 * factory path, returns empty instead.
 */
#include "kycore/KyMetaclass.h"

#include "kycore/KyClassInfo.h"
#include "kycore/KyClassRegistry.h"
#include "kycore/KyException.h"

KyMetaclass& KyMetaclass::get() {
    // A function-local static, built once on the first call; C++ makes that first initialisation
    // thread-safe.
    static KyMetaclass meta;
    return meta;
}

const KyClassInfo* KyMetaclass::classInfoFind(const KyString& className) const {
    return KyClassRegistry::instanceGet().classFind(className);
}

bool KyMetaclass::hasClass(const KyString& className) const {
    return classInfoFind(className) != nullptr;
}

bool KyMetaclass::classHasMember(const KyString& className, const KyString& memberName) const {
    const KyClassInfo* info = classInfoFind(className);
    return info && info->hasMember(memberName);
}

KyVariant KyMetaclass::objectNew(const KyString& className, const KyVariantArray& args) const {
    const KyClassInfo* info = classInfoFind(className);
    if (!info) throw KyException("Class '%s' is not registered", className);
    return info->classMethodCall("new", args);
}

KyIntfPtr<KyBaseIntf> KyMetaclass::objectCreate(const KyString& className) {
    const KyClassInfo* info = classInfoFind(className);
    // Checking for a zero-argument "new" first means an unsuitable class yields an empty pointer
    // here rather than a thrown exception.
    if (!info || !info->hasClassMethod("new", 0)) return {};
    return info->classMethodCall("new", {}).asObject();
}
