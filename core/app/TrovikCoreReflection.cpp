#include "core/app/TrovikCoreReflection.h"

#include <algorithm>
#include <vector>

#include "core/workspace/KyWorkspaceBranch.h"
#include "core/workspace/KyWorkspaceBranchEvent.h"
#include "kycore/KyClassRegistry.h"
#include "kycore/KyException.h"
#include "kycore/KyLog.h"

namespace {

// What the package has registered, and where. Built when the library loads,
// after the class tables it points to, so it is destroyed before them.
class Package {
public:
    static Package& get() {
        static Package p;
        return p;
    }

    void init() {
        for (const KyClassInfo* info : classesGet()) {
            const Registration r{info, accessor_};
            if (std::find(registered_.begin(), registered_.end(), r) != registered_.end()) continue;
            info->doRegister(accessor_);
            registered_.push_back(r);
        }
    }

    void initDynamic(KyClassRegistryAccessor accessor) {
        accessor_ = accessor;
        init();
    }

    void uninitDynamic() {
        if (!accessor_) return;
        try {
            unregisterAll(accessor_);
        } catch (...) {
            KyLog::error("Unregistering the core's classes failed: %s",
                         KyException::currentMessageGet());
        }
        accessor_ = nullptr;
    }

private:
    struct Registration {
        const KyClassInfo* info;
        KyClassRegistryAccessor accessor;  // null: the process-wide registry
        bool operator==(const Registration&) const = default;
    };

    Package() { classesGet(); }
    // The library goes: whatever is still in the process-wide registry leaves
    // it; a host's own registry is the host's to clean up.
    ~Package() {
        try {
            unregisterAll(nullptr);
        } catch (...) {
        }
    }

    static const std::vector<const KyClassInfo*>& classesGet() {
        static const std::vector<const KyClassInfo*> classes = {
            &KyWorkspaceBranch::classInfoGetStatic(),
            &KyReflection::KyWorkspaceBranchEvent::classInfoGetStatic(),
        };
        return classes;
    }

    // Last registered first.
    void unregisterAll(KyClassRegistryAccessor accessor) {
        for (auto it = registered_.end(); it != registered_.begin();) {
            --it;
            if (it->accessor != accessor) continue;
            const Registration r = *it;
            it = registered_.erase(it);
            r.info->unregister(r.accessor);
        }
    }

    KyClassRegistryAccessor accessor_ = nullptr;
    std::vector<Registration> registered_;
};

// Builds the class tables and the package record when the library loads.
const bool packageBuilt = (Package::get(), true);

}  // namespace

namespace trovik_core {

void reflectionInit() {
    Package::get().init();
}

void reflectionInitDynamic(KyClassRegistryAccessor accessor) {
    Package::get().initDynamic(accessor);
}

void reflectionUninitDynamic() {
    Package::get().uninitDynamic();
}

}  // namespace trovik_core

void __trovik_core_reflectionInit() {
    trovik_core::reflectionInit();
}

void __trovik_core_reflectionInitDynamic(KyClassRegistryAccessor accessor) {
    trovik_core::reflectionInitDynamic(accessor);
}

void __trovik_core_reflectionUninitDynamic() {
    trovik_core::reflectionUninitDynamic();
}
