#pragma once
// A map from text keys to values that keeps its items in the order they were
// added (look-up lists filled from query rows keep the rows' order). Keys are
// unique and compare exactly. A plain value type: not shared between threads.
#include <QHash>
#include <utility>
#include <vector>

#include "kycore/KyVariant.h"

class KyStringIndexedMap {
public:
    bool isEmpty() const { return items_.empty(); }
    size_t count() const { return items_.size(); }

    // Adds the item at the end. When the key is already held, replace sets its
    // value in place and the call returns true; without replace nothing changes
    // and the call returns false.
    bool itemAdd(const KyString& key, const KyVariant& value, bool replace = true);
    bool itemExists(const KyString& key) const { return index_.contains(key.qt()); }
    // The key's value; empty when the key is not held.
    KyVariant itemGet(const KyString& key) const;
    // False when the key is not held.
    bool itemDelete(const KyString& key);
    void clear();

    // Items by position (0 .. count-1); throws KyException when out of range.
    const KyString& keyAt(size_t i) const;
    const KyVariant& valueAt(size_t i) const;
    // The keys in order.
    KyStringArray keysGet() const;

private:
    void rangeCheck(size_t i) const;
    std::vector<std::pair<KyString, KyVariant>> items_;
    QHash<QString, size_t> index_;  // key -> position in items_
};
