#pragma once
// The ids of the "workspaceBranch" events as a reflected enumeration, so the
// core script reaches them by name ("enumEval" with
// "KyWorkspaceBranchEvent$$Added"). One instance, built on first use and never
// freed by reference counting.
#include "kycore/KyEnumeration.h"

namespace KyReflection {

class KyWorkspaceBranchEvent : public KyEnumeration {
public:
    static KyString classNameGetStatic() { return "KyWorkspaceBranchEvent"; }
    static const KyClassInfo& classInfoGetStatic();
    const KyClassInfo& classInfoGet() const override { return classInfoGetStatic(); }
    KyString classNameGet() const { return classNameGetStatic(); }
    KyString typeNameGet() const override { return enumerationNameGet(); }

    static KyIntfPtr<KyEnumerationIntf> instanceGet();
    // The instance as a value; the class method "instance".
    static KyVariant instance();

private:
    explicit KyWorkspaceBranchEvent(const KyString& name);
    // Added ... P2pSet in value order, each with an empty label.
    static std::vector<Item> itemsInit();
};

}  // namespace KyReflection
