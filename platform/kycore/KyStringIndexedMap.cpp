/*
 * Keeps items in a vector in insertion order, with a hash from key to vector position for lookup.
 * Every change must keep the two in step.
 */
#include "kycore/KyStringIndexedMap.h"

#include "kycore/KyException.h"

bool KyStringIndexedMap::itemAdd(const KyString& key, const KyVariant& value, bool replace) {
    const auto it = index_.constFind(key.qt());
    if (it != index_.constEnd()) {
        if (!replace) return false;
        // Replacing keeps the item's original position.
        items_[*it].second = value;
        return true;
    }
    index_.insert(key.qt(), items_.size());
    items_.emplace_back(key, value);
    return true;
}

KyVariant KyStringIndexedMap::itemGet(const KyString& key) const {
    const auto it = index_.constFind(key.qt());
    return it == index_.constEnd() ? KyVariant() : items_[*it].second;
}

bool KyStringIndexedMap::itemDelete(const KyString& key) {
    const auto it = index_.constFind(key.qt());
    if (it == index_.constEnd()) return false;
    const size_t pos = *it;
    index_.erase(it);
    items_.erase(items_.begin() + std::ptrdiff_t(pos));
    // Removing shifts every later item down by one, so their stored positions are lowered too.
    // Deleting position 1 of 3 moves the last item from 2 to 1. The cost is linear in the count.
    for (auto& p : index_)
        if (p > pos) --p;
    return true;
}

void KyStringIndexedMap::clear() {
    items_.clear();
    index_.clear();
}

void KyStringIndexedMap::rangeCheck(size_t i) const {
    if (i >= items_.size())
        throw KyException("Index %s is out of range (count %s)",
                          KyString::number((unsigned long long)i),
                          KyString::number((unsigned long long)items_.size()));
}

const KyString& KyStringIndexedMap::keyAt(size_t i) const {
    rangeCheck(i);
    return items_[i].first;
}

const KyVariant& KyStringIndexedMap::valueAt(size_t i) const {
    rangeCheck(i);
    return items_[i].second;
}

KyStringArray KyStringIndexedMap::keysGet() const {
    KyStringArray keys;
    keys.reserve(items_.size());
    for (const auto& p : items_) keys.push_back(p.first);
    return keys;
}
