/*
 * Holds a prefix operator name checked against a one-entry known list, and limits what its single
 * slot accepts. The constructor and every setter throw on an unknown name.
 */
#include "core/data/KyDbFilterOperatorUnary.h"

#include "core/data/KyDbFilterLiteral.h"
#include "kycore/KyException.h"

KyDbFilterOperatorUnary::KyDbFilterOperatorUnary(KyDbFilterBuilder& owner, const KyString& op)
    : KyDbFilterElement(owner), op_(op) {
    opNameCheck(op);
    slotsAppend(1);
}

bool KyDbFilterOperatorUnary::childCheck(const KyDbFilterElement* child, unsigned slot,
                                         bool doThrow) const {
    if (!child) return false;
    // Any element that is not a literal is accepted, fields included; a literal is accepted only
    // when its value is empty, that is NULL.
    if (child->typeGet() != KyDbFilterElementType::Literal) return true;
    if (static_cast<const KyDbFilterLiteral*>(child)->valueGet().isEmpty()) return true;
    if (doThrow) throw KyException("Only NULL literal elements are allowed as unary operands");
    return false;
}

void KyDbFilterOperatorUnary::doCopy(const KyDbFilterElement* src) {
    op_ = static_cast<const KyDbFilterOperatorUnary*>(src)->op_;
}

const KyStringArray& KyDbFilterOperatorUnary::knownOpListGet() {
    static const KyStringArray s_ops{"NOT"};
    return s_ops;
}

unsigned KyDbFilterOperatorUnary::knownOpIndexGet(const KyString& op) {
    // Checking first means indexOf never returns a missing index here.
    opNameCheck(op);
    return unsigned(knownOpListGet().indexOf(op));
}

void KyDbFilterOperatorUnary::opNameCheck(const KyString& op) {
    if (!knownOpListGet().contains(op)) throw KyException("Unknown unary operator '%s'", op);
}

void KyDbFilterOperatorUnary::opSet(const KyString& op) {
    // op_ is replaced only after the name passes the check.
    opNameCheck(op);
    op_ = op;
}
