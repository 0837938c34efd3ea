/*
 * Implements the reflected class table. Every look-up walks the class, then its ancestor chain,
 * then the shared table of common members that commonGet builds once. Members match on name and
 * exact argument count, and methods also on whether they are class methods. The first match wins,
 * so a class's own member hides an ancestor's or a common one with the same signature. methodCall
 * and classMethodCall look members up by the size of the argument array. Class attributes are kept
 * per class behind each class's own mutex. Registration hands the finished table to a registry.
 */
#include "kycore/KyClassInfo.h"

#include "kycore/KyClassRegistry.h"
#include "kycore/KyException.h"

namespace {

// Builds the translated text used in missing-method exceptions, for example "call with 3
// arguments".
KyString signatureText(const KyString& name, unsigned argCount) {
    return KyString::format(KyStringI18n::translate("%s with %d arguments"), name, argCount);
}

// The argument list of the generic call members: everything after the name.
KyVariantArray tailOf(const KyVariantArray& a) {
    // Needs a non-empty array. For example, call("f", x, y) arrives as three items, and f is then
    // called with the two items {x, y}.
    return KyVariantArray(a.begin() + 1, a.end());
}

}  // namespace

// declare runs after the members are initialised, so it can add members to a table that already
// knows its ancestor. An empty Declare leaves the class with no own members.
KyClassInfo::KyClassInfo(const KyString& name, const KyString& description,
                         const KyClassInfo* ancestor, const Declare& declare)
    : name_(name), description_(description), ancestor_(ancestor) {
    if (declare) declare(*this);
}

// Setting common_ stops look-ups on this table from falling back to commonGet() again, which would
// be the same table; without it, propertyNamesGet would list each common name twice. declare is
// called without a check, so it must be non-empty.
KyClassInfo::KyClassInfo(CommonTag, const Declare& declare)
    : name_("KyReflectedClass"), common_(true) {
    declare(*this);
}

// The local static is built once, and thread-safely, on first call. Its entries only forward to
// R's virtual functions with converted arguments. It has no ancestor and declares no class
// methods.
const KyClassInfo& KyClassInfo::commonGet() {
    using R = KyReflectedClassIntf;
    static const KyClassInfo info(CommonTag{}, [](KyClassInfo& c) {
        // Reads argument i as a string: index 0 is the member name, and index 1 is the attribute
        // name in the attribute queries.
        auto name = [](const KyVariantArray& a, size_t i = 0) { return a[i].asString(); };
        c.methodAdd("isKindOf", 1,
                    [](R& o, const KyVariantArray& a) {
                        // Accepts either an object or a class name; the name form goes through the
                        // string overload of isKindOf.
                        return KyVariant(a[0].isObject() ? o.isKindOf(a[0].asObject())
                                                         : o.isKindOf(a[0].asString()));
                    })
            .constSet()
            .descriptionSet("Return true if objects are of the same kinds");
        c.methodAdd("copyFrom", 1, [](R& o, const KyVariantArray& a) {
             o.copyFrom(a[0].asObject());
             return KyVariant();
         }).descriptionSet("Copy object from another object of the same type");
        c.methodAdd("asWeakReference", 0,
                    [](R& o, const KyVariantArray&) { return o.asWeakReference(); })
            .constSet()
            .descriptionSet("Return weak reference to the object itself");
        c.methodAdd("isIndexed", 0,
                    [](R& o, const KyVariantArray&) { return KyVariant(o.isIndexed()); })
            .constSet()
            .descriptionSet("Check if object supports indexing");
        c.methodAdd("isScripted", 0,
                    [](R& o, const KyVariantArray&) { return KyVariant(o.isScripted()); })
            .constSet()
            .descriptionSet("Check if object is implemented in script");
        c.methodAdd(
             "hasProperty", 1,
             [=](R& o, const KyVariantArray& a) { return KyVariant(o.hasProperty(name(a))); })
            .constSet()
            .descriptionSet("Check property existence");
        c.methodAdd(
             "propertyCanRead", 1,
             [=](R& o, const KyVariantArray& a) { return KyVariant(o.propertyCanRead(name(a))); })
            .constSet()
            .descriptionSet("Check property is readable");
        c.methodAdd(
             "propertyCanWrite", 1,
             [=](R& o, const KyVariantArray& a) { return KyVariant(o.propertyCanWrite(name(a))); })
            .constSet()
            .descriptionSet("Check property is writeable");
        c.methodAdd("propertyGet", 1,
                    [=](R& o, const KyVariantArray& a) { return o.propertyGet(name(a)); })
            .constSet()
            .descriptionSet("Get property value");
        c.methodAdd("propertySet", 2, [=](R& o, const KyVariantArray& a) {
             o.propertySet(name(a), a[1]);
             return KyVariant();
         }).descriptionSet("Set property value");
        c.methodAdd("propertyAttributeNamesGet", 1,
                    [=](R& o, const KyVariantArray& a) {
                        return KyVariant(o.propertyAttributeNamesGet(name(a)));
                    })
            .constSet()
            .descriptionSet("Acquire property attribute names");
        c.methodAdd("propertyHasAttribute", 2,
                    [=](R& o, const KyVariantArray& a) {
                        return KyVariant(o.propertyHasAttribute(name(a), name(a, 1)));
                    })
            .constSet()
            .descriptionSet("Check if attribute declared for property");
        c.methodAdd("propertyAttributeGet", 2,
                    [=](R& o, const KyVariantArray& a) {
                        return o.propertyAttributeGet(name(a), name(a, 1));
                    })
            .constSet()
            .descriptionSet("Get property attribute value");
        c.methodAdd(
             "propertyLabelGet", 1,
             [=](R& o, const KyVariantArray& a) { return KyVariant(o.propertyLabelGet(name(a))); })
            .constSet()
            .descriptionSet("Get property label");
        c.methodAdd("propertyDescriptionGet", 1,
                    [=](R& o, const KyVariantArray& a) {
                        return KyVariant(o.propertyDescriptionGet(name(a)));
                    })
            .constSet()
            .descriptionSet("Get property description");
        c.methodAdd(
             "hasAttribute", 1,
             [=](R& o, const KyVariantArray& a) { return KyVariant(o.hasAttribute(name(a))); })
            .constSet()
            .descriptionSet("Return true if attribute with this name exists, false otherwise");
        c.methodAdd("attributeGet", 1,
                    [=](R& o, const KyVariantArray& a) { return o.attributeGet(name(a)); })
            .constSet()
            .descriptionSet(
                "Return attribute by name. Throw Exception if attribute could not found");

        // These properties get no writer, so they are read-only through propertySet.
        c.propertyAdd("type", "KyString", [](const R& o) {
             return KyVariant(o.get_type());
         }).labelSet("Type name");
        c.propertyAdd("attributeNames", "KyStringArray", [](const R& o) {
             return KyVariant(o.get_attributeNames());
         }).labelSet("Object attribute names");
        c.propertyAdd("propertyNames", "KyStringArray", [](const R& o) {
             return KyVariant(o.get_propertyNames());
         }).labelSet("Object property names");
        c.propertyAdd("persistentPropertyNames", "KyStringArray", [](const R& o) {
             return KyVariant(o.get_persistentPropertyNames());
         }).labelSet("Object persistent property names");
        c.propertyAdd("weakReference", "KyVariant", [](const R& o) {
             return o.get_weakReference();
         }).labelSet("Weak reference to the object itself");

        // The second argument is the argument count; it is read as an unsigned 32-bit value
        // because look-up matches counts exactly.
        c.methodAdd("hasMethod", 2,
                    [=](R& o, const KyVariantArray& a) {
                        return KyVariant(o.hasMethod(name(a), a[1].asUInt32()));
                    })
            .constSet()
            .descriptionSet("Check if reflected method declared");
        c.methodAdd("hasClassMethod", 2,
                    [=](R& o, const KyVariantArray& a) {
                        return KyVariant(o.hasClassMethod(name(a), a[1].asUInt32()));
                    })
            .constSet()
            .descriptionSet("Check if reflected class method declared");
        // a[1] must be an array whose items become the argument list, for example callMethod("f",
        // [x, y]) runs f with 2 arguments. It is not marked const because the called method may
        // change the object.
        c.methodAdd("callMethod", 2, [=](R& o, const KyVariantArray& a) {
            return o.callMethod(name(a), a[1].items());
        });
        c.methodAdd("callClassMethod", 2, [=](R& o, const KyVariantArray& a) {
             return o.callClassMethod(name(a), a[1].items());
         }).constSet();
        // Look-up needs an exact argument count, so "call" and "classCall" are declared once for
        // each total of 1 to 7: the name plus 0 to 6 arguments. For example, call("f", x) matches
        // the entry with n = 2 and forwards {x}. Because n starts at 1, tailOf always gets a
        // non-empty array.
        for (unsigned n = 1; n <= 7; ++n) {
            c.methodAdd("call", n, [=](R& o, const KyVariantArray& a) {
                return o.callMethod(name(a), tailOf(a));
            });
            c.methodAdd("classCall", n, [=](R& o, const KyVariantArray& a) {
                 return o.callClassMethod(name(a), tailOf(a));
             }).constSet();
        }
    });
    return info;
}

// Compares by address, walking this class and then its ancestors. Two distinct tables that share a
// name do not match here. The common table is not part of the chain, so it never matches.
bool KyClassInfo::isKindOf(const KyClassInfo& other) const {
    for (const KyClassInfo* c = this; c; c = c->ancestor_)
        if (c == &other) return true;
    return false;
}

// Matches by name along the same chain; "KyReflectedClass" does not match an ordinary class,
// because the common table is no ancestor.
bool KyClassInfo::isKindOf(const KyString& className) const {
    for (const KyClassInfo* c = this; c; c = c->ancestor_)
        if (c->name_ == className) return true;
    return false;
}

// A linear scan of the declaration order; the first property declared with this name is returned.
const KyPropertyInfo* KyClassInfo::ownPropertyFind(const KyString& name) const {
    for (const auto& p : properties_)
        if (p.nameGet() == name) return &p;
    return nullptr;
}

// All three must match, so a method and a class method with the same name and count can both
// exist, as can overloads that differ only in argument count.
const KyMethodInfo* KyClassInfo::ownMethodFind(const KyString& name, unsigned argCount,
                                               bool classMethod) const {
    for (const auto& m : methods_)
        if (m.isClassMethod() == classMethod && m.argCountGet() == argCount && m.nameGet() == name)
            return &m;
    return nullptr;
}

// The class's own members come first, then the ancestors', then the common ones. So a class
// property named "type" hides the common one. The common_ check stops the common table from
// searching itself twice.
const KyPropertyInfo* KyClassInfo::propertyFind(const KyString& name) const {
    for (const KyClassInfo* c = this; c; c = c->ancestor_)
        if (const KyPropertyInfo* p = c->ownPropertyFind(name)) return p;
    return common_ ? nullptr : commonGet().ownPropertyFind(name);
}

const KyPropertyInfo& KyClassInfo::propertyInfoGet(const KyString& name) const {
    const KyPropertyInfo* p = propertyFind(name);
    // The message names this class even when the look-up also searched ancestors and the common
    // members.
    if (!p) throw KyException("Class '%s' has no property '%s'", name_, name);
    return *p;
}

// Recursing into the ancestor before the own loop gives a root-first order. Names are appended
// without removing duplicates.
void KyClassInfo::propertyNamesCollect(KyStringArray& out, bool persistentOnly) const {
    if (ancestor_) ancestor_->propertyNamesCollect(out, persistentOnly);
    for (const auto& p : properties_)
        if (!persistentOnly || p.isPersistent()) out.push_back(p.nameGet());
}

KyStringArray KyClassInfo::propertyNamesGet() const {
    KyStringArray out;
    // The common names come first, and only for ordinary tables; the common table lists its own
    // names once, through the call below.
    if (!common_) commonGet().propertyNamesCollect(out, false);
    propertyNamesCollect(out, false);
    return out;
}

KyStringArray KyClassInfo::persistentPropertyNamesGet() const {
    KyStringArray out;
    // The common members are not consulted; only this class and its ancestors contribute
    // persistent names.
    propertyNamesCollect(out, true);
    return out;
}

const KyMethodInfo* KyClassInfo::methodFind(const KyString& name, unsigned argCount) const {
    for (const KyClassInfo* c = this; c; c = c->ancestor_)
        if (const KyMethodInfo* m = c->ownMethodFind(name, argCount, false)) return m;
    // Methods fall back to the common table; class methods below do not, because the common table
    // declares none.
    return common_ ? nullptr : commonGet().ownMethodFind(name, argCount, false);
}

const KyMethodInfo* KyClassInfo::classMethodFind(const KyString& name, unsigned argCount) const {
    for (const KyClassInfo* c = this; c; c = c->ancestor_)
        if (const KyMethodInfo* m = c->ownMethodFind(name, argCount, true)) return m;
    return nullptr;
}

// hasProperty includes the common properties and hasAttribute includes the ancestors. The method
// loop ignores argument counts and includes class methods, but it checks only this class and its
// ancestors, not the common methods.
bool KyClassInfo::hasMember(const KyString& name) const {
    if (hasProperty(name) || hasAttribute(name)) return true;
    for (const KyClassInfo* c = this; c; c = c->ancestor_)
        for (const auto& m : c->methods_)
            if (m.nameGet() == name) return true;
    return false;
}

KyVariant KyClassInfo::methodCall(KyReflectedClassIntf& self, const KyString& name,
                                  const KyVariantArray& args) const {
    // The count comes from the array, for example methodCall(self, "f", {a, b}) looks up f with 2
    // arguments.
    const KyMethodInfo* m = methodFind(name, unsigned(args.size()));
    if (!m)
        throw KyException("Class '%s' has no method '%s'", name_,
                          signatureText(name, unsigned(args.size())));
    // The wrapper stored by methodAdd dereferences this pointer, so methods must always be invoked
    // through a real object.
    return m->invoke(&self, args);
}

KyVariant KyClassInfo::classMethodCall(const KyString& name, const KyVariantArray& args) const {
    const KyMethodInfo* m = classMethodFind(name, unsigned(args.size()));
    if (!m)
        throw KyException("Class '%s' has no class method '%s'", name_,
                          signatureText(name, unsigned(args.size())));
    // The class method wrapper ignores its self parameter, so null is passed.
    return m->invoke(nullptr, args);
}

// Replaces the whole list under the lock. It is const because attributes_ is mutable, so it works
// on the static const table after construction.
void KyClassInfo::attributesAssign(const KyAttributeList& attributes) const {
    std::lock_guard<std::mutex> l(attributesLock_);
    attributes_ = attributes;
}

// An existing name keeps its position and only gets the new value; a new name is appended at the
// end.
void KyClassInfo::attributeAdd(const KyString& name, const KyVariant& value) const {
    std::lock_guard<std::mutex> l(attributesLock_);
    for (auto& [n, v] : attributes_)
        if (n == name) {
            v = value;
            return;
        }
    attributes_.emplace_back(name, value);
}

// Each class's lock is taken in turn and released before moving to the ancestor, so no two
// attribute locks are ever held at once.
bool KyClassInfo::hasAttribute(const KyString& name) const {
    for (const KyClassInfo* c = this; c; c = c->ancestor_) {
        std::lock_guard<std::mutex> l(c->attributesLock_);
        for (const auto& [n, v] : c->attributes_)
            if (n == name) return true;
    }
    return false;
}

// The own names come first, then the ancestors'. A name an ancestor also has is listed once, at
// the derived class's position.
KyStringArray KyClassInfo::attributeNamesGet() const {
    KyStringArray out;
    for (const KyClassInfo* c = this; c; c = c->ancestor_) {
        std::lock_guard<std::mutex> l(c->attributesLock_);
        for (const auto& [n, v] : c->attributes_)
            if (!out.contains(n)) out.push_back(n);
    }
    return out;
}

// The nearest class wins, so a derived class's attribute shadows an ancestor's. The value is
// copied into the result before the lock guard releases.
KyVariant KyClassInfo::attributeGet(const KyString& name) const {
    for (const KyClassInfo* c = this; c; c = c->ancestor_) {
        std::lock_guard<std::mutex> l(c->attributesLock_);
        for (const auto& [n, v] : c->attributes_)
            if (n == name) return v;
    }
    KyException::ThrowAttributeDoesNotExist(name, name_);
}

// Adding the same table to the same registry again only raises its registration count there.
void KyClassInfo::doRegister(KyClassRegistryAccessor accessor) const {
    (accessor ? accessor() : KyClassRegistry::instanceGet()).classAdd(*this);
}

void KyClassInfo::unregister(KyClassRegistryAccessor accessor) const {
    (accessor ? accessor() : KyClassRegistry::instanceGet()).classRemove(*this);
}

// The deque keeps the addresses of earlier elements when new ones are added. The returned
// reference, and the pointers handed out by the find functions, therefore stay valid, and callers
// can chain labelSet and similar setters onto the result.
KyPropertyInfo& KyClassInfo::propertyAdd(const KyString& name, const KyString& typeName,
                                         KyPropertyInfo::Reader reader,
                                         KyPropertyInfo::Writer writer) {
    return properties_.emplace_back(name, typeName, std::move(reader), std::move(writer));
}

// Adapts the invoker to KyMethodInfo's pointer-taking form and dereferences self, so self must be
// non-null; methodCall always passes &self.
KyMethodInfo& KyClassInfo::methodAdd(const KyString& name, unsigned argCount,
                                     MethodInvoker invoker) {
    return methods_.emplace_back(
        name, argCount, false,
        [invoker = std::move(invoker)](KyReflectedClassIntf* self, const KyVariantArray& args) {
            return invoker(*self, args);
        });
}

// Class methods share methods_ with ordinary methods and are told apart by the true flag; the self
// pointer is dropped.
KyMethodInfo& KyClassInfo::classMethodAdd(const KyString& name, unsigned argCount,
                                          ClassInvoker invoker) {
    return methods_.emplace_back(
        name, argCount, true,
        [invoker = std::move(invoker)](KyReflectedClassIntf*, const KyVariantArray& args) {
            return invoker(args);
        });
}

// Reached from self<T> when the object is not a T; the message names the object's actual type.
void KyClassInfo::throwWrongClass(const KyString& className) {
    throw KyException("The object of class '%s' does not have this member", className);
}
