#pragma once
// An infix operator over two operands: logical ("AND", "OR") over conditions, or a
// comparison, list, null or like test of a field or literal against another.
#include "core/data/KyDbFilterElement.h"
#include "kycore/KyString.h"

class KyDbFilterOperatorBinary : public KyDbFilterElement {
public:
    KyDbFilterOperatorBinary(KyDbFilterBuilder& owner, const KyString& op);

    KyDbFilterElementType typeGet() const override { return KyDbFilterElementType::Binary; }
    bool isOk() const override;
    KyString nameGet() const override { return op_; }
    const KyString& opGet() const { return op_; }
    bool childCheck(const KyDbFilterElement* child, unsigned slot, bool doThrow) const override;
    void doCopy(const KyDbFilterElement* src) override;

    // The known names in their fixed order (the index is knownOpIndexGet's result).
    static const KyStringArray& knownOpListGet();
    static unsigned knownOpIndexGet(const KyString& op);
    static void opNameCheck(const KyString& op);
    void opSet(const KyString& op);

    static bool isCompOp(const KyString& op);
    static bool isListOp(const KyString& op);
    static bool isLogicalOp(const KyString& op);
    static bool isLikeOp(const KyString& op);
    static bool isNullOp(const KyString& op);
    bool isComp() const;
    bool isList() const;
    bool isLogical() const;
    bool isLike() const;
    bool isNull() const;

    static const KyString& defaultLogicalOpGet();
    static const KyString& defaultCompOpGet();

protected:
    // A list operator writes its list in parentheses.
    void textAppend(Text& out, bool i18n) const override;

private:
    KyString op_;
    int index_;  // op_'s place in the known list
};
