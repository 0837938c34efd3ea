#pragma once
// A pair of parentheses around one condition.
#include "core/data/KyDbFilterElement.h"

class KyDbFilterScope : public KyDbFilterElement {
public:
    explicit KyDbFilterScope(KyDbFilterBuilder& owner);

    KyDbFilterElementType typeGet() const override { return KyDbFilterElementType::Scope; }
    KyString nameGet() const override { return "()"; }
    KyString asString() const override;
    KyString asStringI18n() const override;
    bool childCheck(const KyDbFilterElement* child, unsigned slot, bool doThrow) const override;
    void doCopy(const KyDbFilterElement*) override {}
};
