#pragma once
// A named enumeration of items (name, value, label), reflected so the core
// script reaches it by name ("enumEval" with "Enum$$Item"). An enumeration
// derives from KyEnumeration, is a single static instance (never freed by
// reference counting) and declares its own class table with this one as the
// ancestor and a class method "instance" that returns the instance.
#include <vector>

#include "kycore/KyReflectedObject.h"

class KyEnumerationIntf : public virtual KyBaseIntf {
public:
    struct Item {
        KyString name;
        uint32_t value;
        KyString label;
    };

    virtual KyString enumerationNameGet() const = 0;
    virtual const std::vector<Item>& itemsGet() const = 0;
    virtual bool hasItem(const KyString& name) const = 0;
    // Throws KyException naming the item when the enumeration has none of that name.
    virtual uint32_t itemValueGet(const KyString& name) const = 0;
    virtual KyString itemLabelGet(const KyString& name) const = 0;
    // The first item with this value; empty when none has it.
    virtual KyString itemNameGet(uint32_t value) const = 0;
};

class KyEnumeration : public KyReflectedObject, public KyEnumerationIntf {
public:
    KyEnumeration(const KyString& name, std::vector<Item> items);

    static const KyClassInfo& classInfoGetStatic();
    const KyClassInfo& classInfoGet() const override { return classInfoGetStatic(); }

    KyString enumerationNameGet() const override { return name_; }
    const std::vector<Item>& itemsGet() const override { return items_; }
    bool hasItem(const KyString& name) const override { return itemFind(name) != nullptr; }
    uint32_t itemValueGet(const KyString& name) const override;
    KyString itemLabelGet(const KyString& name) const override;
    KyString itemNameGet(uint32_t value) const override;

private:
    const Item* itemFind(const KyString& name) const;
    const Item& itemGet(const KyString& name) const;

    const KyString name_;
    const std::vector<Item> items_;  // fixed at construction
};
