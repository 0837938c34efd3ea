/*
 * Keeps items in a vector of key/value pairs searched linearly, so order is insertion order and
 * each lookup scans from the start. Every member takes lock_ for its whole access to items_ or
 * owner_; keysGet, valuesGet and streamWrite work on a copy from snapshot and iterate unlocked.
 * Members that remove items move them into a local declared before the lock guard, so the values
 * are destroyed after the lock is released. classInfoGetStatic exposes creation, properties and
 * methods for reflection.
 */
#include "kycore/KyAssocContainer.h"

#include "kycore/KyException.h"

namespace {
KyVariant weakOf(const KyVariant& v) {
    // Only a weak reference to the object the value holds is kept, so the container does not keep
    // its owner alive.
    return KyVariant::weak(v.asObject().get());
}
KyString indexed(const char* key, size_t i) {
    // Builds the per-item stream entry names, such as "key2" or "object2", used by streamWrite and
    // streamRead.
    return KyString::format("%s%d", key, (unsigned long long)i);
}
}  // namespace

KyAssocContainer::KyAssocContainer(const KyVariant& owner) : owner_(weakOf(owner)) {}

const KyClassInfo& KyAssocContainer::classInfoGetStatic() {
    using C = KyAssocContainer;
    // A function-local static, built once on first use; the two "new" overloads give a container
    // without an owner or with a[0] as owner.
    static const KyClassInfo info("KyAssocContainer", "", nullptr, [](KyClassInfo& c) {
        c.classMethodAdd("new", 0, [](const KyVariantArray&) { return KyVariant(kyMake<C>()); });
        c.classMethodAdd("new", 1,
                         [](const KyVariantArray& a) { return KyVariant(kyMake<C>(a[0])); });
        c.propertyAdd("owner", &C::ownerGet, &C::ownerSet).labelSet("Owner");
        c.propertyAdd("count", &C::count).labelSet("Number of items");
        c.propertyAdd("isEmpty", &C::isEmpty).labelSet("No items");
        c.propertyAdd("keys", &C::keysGet).labelSet("Keys");
        c.propertyAdd("values", &C::valuesGet).labelSet("Values");
        c.methodAdd("itemAt", &C::itemAt).descriptionSet("Item at an index as [key, value]");
        c.methodAdd("deleteAt", &C::deleteAt).descriptionSet("Delete the item at an index");
        c.methodAdd("append", &C::append).descriptionSet("Append an item with a new key");
        c.methodAdd("indexOf", &C::indexOf).descriptionSet("Index of a key, empty when absent");
        // A member pointer carries no default argument, so the one-argument form is registered
        // separately and passes an empty default.
        c.methodAdd("valueOf", 1, [](KyReflectedClassIntf& o, const KyVariantArray& a) {
             return dynamic_cast<C&>(o).valueOf(a[0].asString());
         }).descriptionSet("Value of a key, empty when absent");
        c.methodAdd("valueOf", &C::valueOf).descriptionSet("Value of a key, or the default");
        c.methodAdd("hasKey", &C::hasKey).descriptionSet("Check key existence");
        c.methodAdd("keyDelete", &C::keyDelete).descriptionSet("Delete the item of a key");
        c.methodAdd("clear", &C::clear).descriptionSet("Delete all items");
    });
    return info;
}

int KyAssocContainer::find(const Items& items, const KyString& key) {
    // Returns the first match's index, or -1 when no key matches; append and streamRead keep keys
    // unique, so there is at most one match.
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].first == key) return int(i);
    return -1;
}

void KyAssocContainer::outOfRange(size_t i, size_t n) const {
    throw KyException("Item index %d is out of range (count %d)", (unsigned long long)i,
                      (unsigned long long)n);
}

KyAssocContainer::Items KyAssocContainer::snapshot() const {
    // Copies the items under the lock, so callers can iterate without holding it.
    std::lock_guard<std::mutex> l(lock_);
    return items_;
}

KyVariant KyAssocContainer::ownerGet() const {
    std::lock_guard<std::mutex> l(lock_);
    return owner_;
}

void KyAssocContainer::ownerSet(const KyVariant& owner) {
    // The weak reference is made before locking, so no call into the owner object runs under
    // lock_.
    KyVariant w = weakOf(owner);
    std::lock_guard<std::mutex> l(lock_);
    owner_ = w;
}

bool KyAssocContainer::isEmpty() const {
    return count() == 0;
}

size_t KyAssocContainer::count() const {
    std::lock_guard<std::mutex> l(lock_);
    return items_.size();
}

KyVariant KyAssocContainer::itemAt(size_t i) const {
    std::lock_guard<std::mutex> l(lock_);
    if (i >= items_.size()) outOfRange(i, items_.size());
    return KyVariant::collection({items_[i].first, items_[i].second});
}

void KyAssocContainer::deleteAt(size_t i) {
    // Declared before the guard, so the removed value is destroyed after the lock is released; if
    // the index throws, it stays empty.
    KyVariant dropped;
    std::lock_guard<std::mutex> l(lock_);
    if (i >= items_.size()) outOfRange(i, items_.size());
    dropped = std::move(items_[i].second);  // released after the lock (declared first)
    items_.erase(items_.begin() + i);
}

void KyAssocContainer::append(const KyString& key, const KyVariant& value) {
    std::lock_guard<std::mutex> l(lock_);
    // A duplicate key throws before anything is added, leaving the items unchanged.
    if (find(items_, key) >= 0) throw KyException("The container already holds the key '%s'", key);
    items_.emplace_back(key, value);
}

KyVariant KyAssocContainer::indexOf(const KyString& key) const {
    std::lock_guard<std::mutex> l(lock_);
    const int i = find(items_, key);
    // The third item gives 2; an absent key gives an empty value rather than -1.
    return i < 0 ? KyVariant() : KyVariant(uint32_t(i));
}

KyVariant KyAssocContainer::valueOf(const KyString& key, const KyVariant& def) const {
    std::lock_guard<std::mutex> l(lock_);
    const int i = find(items_, key);
    return i < 0 ? def : items_[i].second;
}

bool KyAssocContainer::hasKey(const KyString& key) const {
    std::lock_guard<std::mutex> l(lock_);
    return find(items_, key) >= 0;
}

bool KyAssocContainer::keyDelete(const KyString& key) {
    KyVariant dropped;
    std::lock_guard<std::mutex> l(lock_);
    const int i = find(items_, key);
    if (i < 0) return false;
    dropped = std::move(items_[i].second);
    items_.erase(items_.begin() + i);
    return true;
}

KyVariant KyAssocContainer::keysGet() const {
    KyVariant out = KyVariant::collection();
    for (const auto& [k, v] : snapshot()) out.append(k);
    return out;
}

KyVariant KyAssocContainer::valuesGet() const {
    KyVariant out = KyVariant::collection();
    for (const auto& [k, v] : snapshot()) out.append(v);
    return out;
}

void KyAssocContainer::clear() {
    // Swapping into a local declared before the guard destroys all the old items after the lock is
    // released.
    Items dropped;
    std::lock_guard<std::mutex> l(lock_);
    dropped.swap(items_);
}

void KyAssocContainer::streamWrite(KyStreamIntf& stream) const {
    const Items items = snapshot();
    // Items [("a", 5), ("b", obj)] write count 2, key0 "a", value0 5, key1 "b", object1.
    stream.valueWrite("count", uint32_t(items.size()));
    for (size_t i = 0; i < items.size(); ++i) {
        stream.valueWrite(indexed("key", i), items[i].first);
        const KyVariant& v = items[i].second;
        valueStreamWrite(stream, indexed(v.isObject() ? "object" : "value", i), v);
    }
}

void KyAssocContainer::streamRead(KyStreamIntf& stream) {
    Items read;
    const uint32_t n = stream.uintRead("count", 0);
    // Builds into a local list, so a repeated key or a failed read throws before items_ is
    // touched.
    for (size_t i = 0; i < n; ++i) {
        const KyString key = stream.stringRead(indexed("key", i));
        if (find(read, key) >= 0)
            throw KyException("The container already holds the key '%s'", key);
        KyVariant v;
        // The presence of "value<i>" chooses a plain value; otherwise the item is read as
        // "object<i>".
        if (stream.hasValue(indexed("value", i)))
            v = stream.valueRead(indexed("value", i));
        else
            v = valueStreamRead(stream, indexed("object", i), true);
        read.emplace_back(key, v);
    }
    std::lock_guard<std::mutex> l(lock_);
    // The old items end up in `read`, declared before the guard, so they are destroyed after the
    // lock is released.
    read.swap(items_);
}
