/*
 * Keeps the name-to-table map behind one mutex, which each call holds for its whole body.
 * instanceGet builds the registry on first use with two framework classes already added. Adding
 * the same table again raises its count; each remove undoes one add.
 */
#include "kycore/KyClassRegistry.h"

#include "kycore/KyAssocContainer.h"
#include "kycore/KyClassInfo.h"
#include "kycore/KyEnumeration.h"
#include "kycore/KyException.h"

KyClassRegistry& KyClassRegistry::instanceGet() {
    // The framework's own reflected classes are known from the start, so the
    // stream can re-create containers before any package registers anything.
    static KyClassRegistry* registry = [] {
        auto* r = new KyClassRegistry;
        r->classAdd(KyEnumeration::classInfoGetStatic());
        r->classAdd(KyAssocContainer::classInfoGetStatic());
        return r;
    }();
    return *registry;
}

void KyClassRegistry::classAdd(const KyClassInfo& info) {
    std::lock_guard<std::mutex> l(lock_);
    auto it = classes_.find(info.nameGet());
    if (it == classes_.end()) {
        // A new name starts with a count of 1.
        classes_.emplace(info.nameGet(), Entry{&info, 1});
        return;
    }
    // Identity is by address: the same table again only raises the count, while another table with
    // the same name throws.
    if (it->second.info != &info)
        throw KyException("Another class is already registered as '%s'", info.nameGet());
    ++it->second.count;
}

void KyClassRegistry::classRemove(const KyClassInfo& info) {
    std::lock_guard<std::mutex> l(lock_);
    auto it = classes_.find(info.nameGet());
    // A table that does not own the name is ignored, so it cannot drop another class's entry.
    if (it == classes_.end() || it->second.info != &info) return;
    // For example, two adds followed by two removes erase the entry.
    if (--it->second.count == 0) classes_.erase(it);
}

const KyClassInfo* KyClassRegistry::classFind(const KyString& name) const {
    std::lock_guard<std::mutex> l(lock_);
    auto it = classes_.find(name);
    return it == classes_.end() ? nullptr : it->second.info;
}

KyStringArray KyClassRegistry::classNamesGet() const {
    std::lock_guard<std::mutex> l(lock_);
    KyStringArray out;
    // std::map iterates in key order, so the names come out sorted.
    for (const auto& [name, e] : classes_) out.push_back(name);
    return out;
}
