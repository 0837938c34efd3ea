/*
 * Implements an enumeration's item lookups by name and by value, and the reflected class table
 * that exposes its name, its item names and four lookup methods to the registry; every lookup
 * scans the fixed item vector in order.
 */
#include "kycore/KyEnumeration.h"

#include "kycore/KyException.h"

KyEnumeration::KyEnumeration(const KyString& name, std::vector<Item> items)
    : name_(name), items_(std::move(items)) {
    // Opts the instance out of heap ownership, in line with each enumeration being a single static
    // instance.
    heapOwnedSet(false);
}

const KyClassInfo& KyEnumeration::classInfoGetStatic() {
    // Built on first call as a function-local static, so every enumeration shares this one table.
    static const KyClassInfo info("KyEnumeration", "", nullptr, [](KyClassInfo& c) {
        c.propertyAdd("name", &KyEnumeration::enumerationNameGet).labelSet("Enumeration name");
        // Computed on each read from the item vector; the dynamic_cast throws std::bad_cast if the
        // object is not a KyEnumeration.
        c.propertyAdd("itemNames", "KyStringArray", [](const KyReflectedClassIntf& o) {
             KyStringArray names;
             for (const auto& i : dynamic_cast<const KyEnumeration&>(o).itemsGet())
                 names.push_back(i.name);
             return KyVariant(names);
         }).labelSet("Item names");
        c.methodAdd("hasItem", &KyEnumeration::hasItem).descriptionSet("Check item existence");
        c.methodAdd("valueGet", &KyEnumeration::itemValueGet).descriptionSet("Get item value");
        c.methodAdd("labelGet", &KyEnumeration::itemLabelGet).descriptionSet("Get item label");
        c.methodAdd("nameGet", &KyEnumeration::itemNameGet)
            .descriptionSet("Get the name of the item with this value");
    });
    return info;
}

// Linear scan; with duplicate names the first item wins, and null means no item has the name.
const KyEnumeration::Item* KyEnumeration::itemFind(const KyString& name) const {
    for (const auto& i : items_)
        if (i.name == name) return &i;
    return nullptr;
}

const KyEnumeration::Item& KyEnumeration::itemGet(const KyString& name) const {
    const Item* i = itemFind(name);
    // The message names both the enumeration and the missing item, so value and label lookups fail
    // the same way.
    if (!i) throw KyException("Enumeration '%s' has no item '%s'", name_, name);
    return *i;
}

uint32_t KyEnumeration::itemValueGet(const KyString& name) const {
    return itemGet(name).value;
}

KyString KyEnumeration::itemLabelGet(const KyString& name) const {
    return itemGet(name).label;
}

// Linear scan by value; the first of several items sharing a value is returned.
KyString KyEnumeration::itemNameGet(uint32_t value) const {
    for (const auto& i : items_)
        if (i.value == value) return i.name;
    return {};
}
