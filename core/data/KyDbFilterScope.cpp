#include "core/data/KyDbFilterScope.h"

#include "kycore/KyException.h"

KyDbFilterScope::KyDbFilterScope(KyDbFilterBuilder& owner) : KyDbFilterElement(owner) {
    slotsAppend(1);
}

KyString KyDbFilterScope::asString() const {
    const KyDbFilterElement* c = childGet(0);
    return c ? "(" + c->asString() + ")" : KyString();
}

KyString KyDbFilterScope::asStringI18n() const {
    return "(" + childStrI18nGet(0) + ")";
}

bool KyDbFilterScope::childCheck(const KyDbFilterElement* child, unsigned slot,
                                 bool doThrow) const {
    if (!child) return false;
    if (child->isCompound()) return true;
    if (doThrow) throw KyException("Only compound elements are allowed in '%s'", nameI18nGet());
    return false;
}
