#pragma once
// An ordered map from text keys to values (a branch's nodes by node id). Keys
// are unique. It holds a non-owning reference to its owner, is reflected as
// "KyAssocContainer" and streams itself with its items (object items through
// the stream's object persistence). Internally locked: any thread may use it;
// no call leaves the container while its lock is held, and items it drops are
// released after the lock.
#include <mutex>
#include <utility>
#include <vector>

#include "kycore/KyReflectedObject.h"

class KyAssocContainerIntf : public virtual KyBaseIntf {
public:
    virtual KyVariant ownerGet() const = 0;
    virtual void ownerSet(const KyVariant& owner) = 0;

    virtual bool isEmpty() const = 0;
    virtual size_t count() const = 0;
    // [key, value]; throws KyException when i is out of range.
    virtual KyVariant itemAt(size_t i) const = 0;
    // Later items move down by one; throws when i is out of range.
    virtual void deleteAt(size_t i) = 0;
    // Throws KyException when the key is already held.
    virtual void append(const KyString& key, const KyVariant& value) = 0;
    // The index as an unsigned value; empty when the key is not held.
    virtual KyVariant indexOf(const KyString& key) const = 0;
    virtual KyVariant valueOf(const KyString& key, const KyVariant& def = {}) const = 0;
    virtual bool hasKey(const KyString& key) const = 0;
    // Drops the key's item in one step; false when the key is not held.
    virtual bool keyDelete(const KyString& key) = 0;
    // Collections of the keys (text) and of the values, in order.
    virtual KyVariant keysGet() const = 0;
    virtual KyVariant valuesGet() const = 0;
    virtual void clear() = 0;
};

class KyAssocContainer : public KyReflectedObject, public KyAssocContainerIntf {
public:
    // owner: kept as a weak reference, whatever the value holds.
    explicit KyAssocContainer(const KyVariant& owner = {});

    static const KyClassInfo& classInfoGetStatic();
    const KyClassInfo& classInfoGet() const override { return classInfoGetStatic(); }

    KyVariant ownerGet() const override;
    void ownerSet(const KyVariant& owner) override;
    bool isEmpty() const override;
    size_t count() const override;
    KyVariant itemAt(size_t i) const override;
    void deleteAt(size_t i) override;
    void append(const KyString& key, const KyVariant& value) override;
    KyVariant indexOf(const KyString& key) const override;
    KyVariant valueOf(const KyString& key, const KyVariant& def = {}) const override;
    bool hasKey(const KyString& key) const override;
    bool keyDelete(const KyString& key) override;
    KyVariant keysGet() const override;
    KyVariant valuesGet() const override;
    void clear() override;

    // Stream form: "count", then per item "key<i>" and "object<i>" (an object
    // value) or "value<i>". Reading replaces the items; a damaged or repeated
    // entry throws and leaves the items as they were.
    void streamWrite(KyStreamIntf& stream) const override;
    void streamRead(KyStreamIntf& stream) override;

private:
    using Items = std::vector<std::pair<KyString, KyVariant>>;
    static int find(const Items& items, const KyString& key);
    void outOfRange(size_t i, size_t n) const;
    Items snapshot() const;

    mutable std::mutex lock_;  // guards owner_ and items_
    KyVariant owner_;          // weak reference; guarded by lock_
    Items items_;              // guarded by lock_
};
