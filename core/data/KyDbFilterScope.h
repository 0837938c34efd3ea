#pragma once
// A pair of parentheses around one condition.
#include "core/data/KyDbFilterElement.h"

class KyDbFilterScope : public KyDbFilterElement {
public:
    explicit KyDbFilterScope(KyDbFilterBuilder& owner);

    KyDbFilterElementType typeGet() const override { return KyDbFilterElementType::Scope; }
    KyString nameGet() const override { return "()"; }
    bool childCheck(const KyDbFilterElement* child, unsigned slot, bool doThrow) const override;
    void doCopy(const KyDbFilterElement*) override {}

protected:
    // Without i18n an empty scope writes nothing; the display text shows its empty slot.
    void textAppend(Text& out, bool i18n) const override;
};
