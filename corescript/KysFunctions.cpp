#include "corescript/KysFunctions.h"

#include "kycore/KyClassInfo.h"
#include "kycore/KyEnumeration.h"
#include "kycore/KyException.h"
#include "kycore/KyMetaclass.h"

namespace corescript {

const std::vector<KysFunction>& KysFunctions::tableGet() {
    // Device, node and data-object functions join this table with the devices.
    static const std::vector<KysFunction> table = {
        {"enumEval", 1, &KysFunctions::enumEval},
    };
    return table;
}

KyVariant KysFunctions::enumEval(const KyVariantArray& args) {
    const KyString text = args.at(0).asString();
    const int sep = text.qt().indexOf("$$");
    if (sep <= 0) throw KyException("'%s' does not name an enumeration item", text);
    const KyString enumName = text.qt().left(sep);
    const KyString itemName = text.qt().mid(sep + 2);
    const KyClassInfo* info = KyMetaclass::get().classInfoFind(enumName);
    if (!info || !info->isKindOf("KyEnumeration"))
        throw KyException("'%s' names no registered enumeration", text);
    auto e = info->classMethodCall("instance", {}).asIntf<KyEnumerationIntf>();
    if (!e) throw KyException("'%s' names no registered enumeration", text);
    return KyVariant(e->itemValueGet(itemName));
}

}  // namespace corescript
