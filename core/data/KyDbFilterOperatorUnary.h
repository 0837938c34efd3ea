/*
 * Declares the NOT operator element: a name in op_ that the constructor and opSet check against
 * knownOpListGet, one operand slot, and a copy that carries only the name.
 */
#pragma once
// A prefix operator over one operand: "NOT".
#include "core/data/KyDbFilterElement.h"
#include "kycore/KyString.h"

class KyDbFilterOperatorUnary : public KyDbFilterElement {
public:
    KyDbFilterOperatorUnary(KyDbFilterBuilder& owner, const KyString& op);

    KyDbFilterElementType typeGet() const override { return KyDbFilterElementType::Unary; }
    KyString nameGet() const override { return op_; }
    const KyString& opGet() const { return op_; }
    bool childCheck(const KyDbFilterElement* child, unsigned slot, bool doThrow) const override;
    void doCopy(const KyDbFilterElement* src) override;

    // The known names, fixed and in index order.
    static const KyStringArray& knownOpListGet();
    static unsigned knownOpIndexGet(const KyString& op);
    static void opNameCheck(const KyString& op);
    void opSet(const KyString& op);

private:
    KyString op_;
};
