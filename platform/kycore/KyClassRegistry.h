#pragma once
// The process-wide table of reflected classes by name. It lives in
// libkycore.so, so the core, the plug-ins and the dlopen'ed core script all
// see the one registry. Registration is counted: a class registered by two
// packages stays until both have unregistered it.
#include <map>
#include <mutex>

#include "kycore/KyString.h"

class KyClassInfo;

class KyClassRegistry {
public:
    static KyClassRegistry& instanceGet();

    // Throws KyException when another class info already holds the name.
    void classAdd(const KyClassInfo& info);
    // Drops one registration of info; unknown classes are ignored.
    void classRemove(const KyClassInfo& info);
    // Null when no class of that name is registered.
    const KyClassInfo* classFind(const KyString& name) const;
    KyStringArray classNamesGet() const;

private:
    struct Entry {
        const KyClassInfo* info;
        int count;
    };
    mutable std::mutex lock_;            // guards classes_
    std::map<KyString, Entry> classes_;  // guarded by lock_
};
