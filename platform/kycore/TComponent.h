#pragma once
// The component base: an owner frees what it owns (the last created first) and
// keeps the owned components' names unique. Ownership is kept apart from Qt's
// parent, which stays the visual parent: a QObject or QWidget becomes a
// component by deriving from both (see TDataModule, TTimer).
//
// Components live on one thread (the GUI thread) and have no locks.
#include <vector>

#include "kycore/KyString.h"

class TComponent {
public:
    // Owned by `owner` when it is given.
    explicit TComponent(TComponent* owner = nullptr);
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;
    // Frees the owned components, the last created first, then leaves the owner.
    virtual ~TComponent();

    TComponent* ownerGet() const { return owner_; }
    const KyString& nameGet() const { return name_; }
    // Throws KyException when another component of the same owner has the
    // name (compared ignoring case); an empty name is never a duplicate.
    void nameSet(const KyString& name);

    int ComponentCount() const { return int(components_.size()); }
    // Throws KyException when i is out of range.
    TComponent* Components(int i) const;
    // The owned component of that name (ignoring case), or null.
    TComponent* FindComponent(const KyString& name) const;
    // The first owned component whose ClassName is className, or null.
    TComponent* FindComponentByClassName(const KyString& className) const;
    // Takes c over from its current owner. Throws KyException, changing
    // nothing, when c's name is taken here.
    void InsertComponent(TComponent* c);
    // c is no longer owned; the caller frees it.
    void RemoveComponent(TComponent* c);

    // The most derived class name, as written in the source (namespaces included).
    virtual KyString ClassName() const;
    bool ClassNameIs(const KyString& className) const { return ClassName() == className; }

private:
    TComponent* owner_ = nullptr;
    KyString name_;
    std::vector<TComponent*> components_;  // in order of insertion
};
