/*
 * Builds a reflected enumeration of the workspace-branch event ids from the WorkspaceBranch
 * values. It gives the core script one shared instance, reachable through the class method
 * "instance" registered in the class info.
 */
#include "core/workspace/KyWorkspaceBranchEvent.h"

#include "core/events/TrovikEvents.h"

namespace KyReflection {

KyWorkspaceBranchEvent::KyWorkspaceBranchEvent(const KyString& name)
    : KyEnumeration(name, itemsInit()) {}

// Each item pairs the name a script asks for with the event id it stands for.
std::vector<KyEnumerationIntf::Item> KyWorkspaceBranchEvent::itemsInit() {
    using E = TrovikEvents::WorkspaceBranch;
    return {
        {"Added", E::Added, ""},
        {"Renamed", E::Renamed, ""},
        {"DescriptionChanged", E::DescriptionChanged, ""},
        {"Activated", E::Activated, ""},
        {"Deactivated", E::Deactivated, ""},
        {"IoMasterSet", E::IoMasterSet, ""},
        {"Removed", E::Removed, ""},
        {"AutoStartSet", E::AutoStartSet, ""},
        {"P2pSet", E::P2pSet, ""},
    };
}

const KyClassInfo& KyWorkspaceBranchEvent::classInfoGetStatic() {
    static const KyClassInfo info(
        classNameGetStatic(), "", &KyEnumeration::classInfoGetStatic(), [](KyClassInfo& c) {
            // Takes zero arguments, ignores the argument array and returns the shared instance as
            // a value.
            c.classMethodAdd("instance", 0, [](const KyVariantArray&) {
                 return instance();
             }).descriptionSet("Access KyWorkspaceBranchEvent enumeration instance");
        });
    return info;
}

KyIntfPtr<KyEnumerationIntf> KyWorkspaceBranchEvent::instanceGet() {
    // The static is built on the first call and outlives every returned pointer, as it is not
    // heap-allocated.
    static KyWorkspaceBranchEvent inst(classNameGetStatic());
    return KyIntfPtr<KyEnumerationIntf>(&inst);
}

KyVariant KyWorkspaceBranchEvent::instance() {
    return KyVariant(instanceGet());
}

}  // namespace KyReflection
