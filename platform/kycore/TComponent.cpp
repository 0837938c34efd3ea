/*
 * Keeps each owned-component list and the owner pointer of its members in step: InsertComponent,
 * RemoveComponent and the destructor each update both sides. Sibling names are checked ignoring
 * case both when a name is set and when a component is inserted. ClassName demangles the runtime
 * type name.
 */
#include "kycore/TComponent.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "kycore/KyException.h"

TComponent::TComponent(TComponent* owner) {
    if (owner) owner->InsertComponent(this);
}

TComponent::~TComponent() {
    // An owned component's destructor may free a sibling; take one at a time.
    while (!components_.empty()) {
        TComponent* c = components_.back();
        components_.pop_back();
        // Clearing owner_ first keeps the child's destructor from calling RemoveComponent on the
        // list being emptied.
        c->owner_ = nullptr;
        delete c;
    }
    if (owner_) owner_->RemoveComponent(this);
}

void TComponent::nameSet(const KyString& name) {
    if (name == name_) return;
    if (owner_ && !name.isEmpty()) {
        TComponent* other = owner_->FindComponent(name);
        // other == this lets a component change only the case of its own name, "a" to "A".
        if (other && other != this)
            throw KyException("A component named '%s' already exists", name);
    }
    name_ = name;
}

TComponent* TComponent::Components(int i) const {
    if (i < 0 || i >= ComponentCount()) throw KyException("Component index out of range (%d)", i);
    return components_[size_t(i)];
}

TComponent* TComponent::FindComponent(const KyString& name) const {
    if (name.isEmpty()) return nullptr;
    for (TComponent* c : components_)
        if (c->name_.sameText(name)) return c;
    return nullptr;
}

TComponent* TComponent::FindComponentByClassName(const KyString& className) const {
    for (TComponent* c : components_)
        if (c->ClassNameIs(className)) return c;
    return nullptr;
}

void TComponent::InsertComponent(TComponent* c) {
    // A component already owned here is left as it is, so inserting twice never adds a duplicate
    // entry.
    if (!c || c->owner_ == this) return;
    if (FindComponent(c->name_))
        throw KyException("A component named '%s' already exists", c->name_);
    // The name check comes before this removal, so a throw leaves c with its old owner.
    if (c->owner_) c->owner_->RemoveComponent(c);
    components_.push_back(c);
    c->owner_ = this;
}

void TComponent::RemoveComponent(TComponent* c) {
    auto it = std::find(components_.begin(), components_.end(), c);
    if (it == components_.end()) return;
    components_.erase(it);
    c->owner_ = nullptr;
}

KyString TComponent::ClassName() const {
    const char* mangled = typeid(*this).name();
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> name(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), &std::free);
    // If demangling fails, the mangled name is returned; the buffer is released with std::free.
    return KyString(status == 0 && name ? name.get() : mangled);
}
