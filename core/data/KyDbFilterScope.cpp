/*
 * Wraps one compound condition in parentheses in its text, and refuses field and literal children.
 */
#include "core/data/KyDbFilterScope.h"

#include "kycore/KyException.h"

KyDbFilterScope::KyDbFilterScope(KyDbFilterBuilder& owner) : KyDbFilterElement(owner) {
    slotsAppend(1);
}

void KyDbFilterScope::textAppend(Text& out, bool i18n) const {
    if (!i18n && !childGet(0)) return;
    out += u'(';
    childTextAppend(out, 0, i18n);
    out += u')';
}

bool KyDbFilterScope::childCheck(const KyDbFilterElement* child, unsigned slot,
                                 bool doThrow) const {
    if (!child) return false;
    // isCompound alone decides acceptance, so a bare field or literal is refused.
    if (child->isCompound()) return true;
    if (doThrow) throw KyException("Only compound elements are allowed in '%s'", nameI18nGet());
    return false;
}
