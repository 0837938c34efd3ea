#pragma once
// The reflected table of one class: name, description, ancestor, properties,
// methods and class methods, and the class attributes. A class builds its
// table once, on first use, in a function-local static:
//
//   const KyClassInfo& KyFoo::classInfoGetStatic() {
//       static const KyClassInfo info("KyFoo", "", nullptr, [](KyClassInfo& c) {
//           c.classMethodAdd("new", 0, [](const KyVariantArray&) {
//               return KyVariant(kyMake<KyFoo>());
//           });
//           c.propertyAdd("name", &KyFoo::get_name, &KyFoo::set_name).persistentSet();
//           c.methodAdd("evtPost", &KyFoo::evtPost);   // argument count from the signature
//       });
//       return info;
//   }
//
// and registers it (doRegister) when its package starts. Arguments and
// results of bound member functions convert through KyVariantCast.h.
// Look-up goes through the class's own members, then its ancestors', then the
// members every reflected object has (isKindOf, propertyGet, call, ...).
// Members are told apart by name and argument count. After construction the
// table is only read; the class attributes, which may change later, have their
// own lock.
#include <deque>
#include <mutex>
#include <utility>

#include "kycore/KyMethodInfo.h"
#include "kycore/KyPropertyInfo.h"
#include "kycore/KyVariantCast.h"

class KyClassRegistry;
using KyClassRegistryAccessor = KyClassRegistry& (*)();

class KyClassInfo {
public:
    using Declare = std::function<void(KyClassInfo&)>;
    using ClassInvoker = std::function<KyVariant(const KyVariantArray& args)>;
    using MethodInvoker =
        std::function<KyVariant(KyReflectedClassIntf& self, const KyVariantArray& args)>;

    KyClassInfo(const KyString& name, const KyString& description, const KyClassInfo* ancestor,
                const Declare& declare = {});
    KyClassInfo(const KyClassInfo&) = delete;
    KyClassInfo& operator=(const KyClassInfo&) = delete;

    const KyString& nameGet() const { return name_; }
    const KyString& descriptionGet() const { return description_; }
    const KyClassInfo* ancestorGet() const { return ancestor_; }
    // True for this class and every class derived from it.
    bool isKindOf(const KyClassInfo& other) const;
    bool isKindOf(const KyString& className) const;
    bool isIndexed() const { return indexed_; }

    // Properties, inherited ones included. Names list the members every
    // reflected object has first, then the ancestors' and the class's own.
    const KyPropertyInfo* propertyFind(const KyString& name) const;
    // Throws KyException naming the class and the property when it is missing.
    const KyPropertyInfo& propertyInfoGet(const KyString& name) const;
    bool hasProperty(const KyString& name) const { return propertyFind(name) != nullptr; }
    KyStringArray propertyNamesGet() const;
    KyStringArray persistentPropertyNamesGet() const;

    // Methods and class methods by name and argument count.
    const KyMethodInfo* methodFind(const KyString& name, unsigned argCount) const;
    const KyMethodInfo* classMethodFind(const KyString& name, unsigned argCount) const;
    bool hasMethod(const KyString& name, unsigned argCount) const {
        return methodFind(name, argCount) != nullptr;
    }
    bool hasClassMethod(const KyString& name, unsigned argCount) const {
        return classMethodFind(name, argCount) != nullptr;
    }
    // True when a property, method, class method or class attribute has this name.
    bool hasMember(const KyString& name) const;
    // Run a method on self or a class method; a missing one throws KyException
    // naming the class, the member and the argument count.
    KyVariant methodCall(KyReflectedClassIntf& self, const KyString& name,
                         const KyVariantArray& args) const;
    KyVariant classMethodCall(const KyString& name, const KyVariantArray& args) const;

    // Class attributes (inherited ones included in the look-up).
    void attributesAssign(const KyAttributeList& attributes) const;
    void attributeAdd(const KyString& name, const KyVariant& value) const;
    bool hasAttribute(const KyString& name) const;
    KyStringArray attributeNamesGet() const;
    // Throws KyException::ThrowAttributeDoesNotExist when it is missing.
    KyVariant attributeGet(const KyString& name) const;

    // The class registry (the process-wide one when no accessor is given).
    void doRegister(KyClassRegistryAccessor accessor = nullptr) const;
    void unregister(KyClassRegistryAccessor accessor = nullptr) const;

    // --- Declaration, inside the Declare function ---
    void indexedSet(bool on) { indexed_ = on; }
    KyPropertyInfo& propertyAdd(const KyString& name, const KyString& typeName,
                                KyPropertyInfo::Reader reader, KyPropertyInfo::Writer writer = {});
    KyMethodInfo& methodAdd(const KyString& name, unsigned argCount, MethodInvoker invoker);
    KyMethodInfo& classMethodAdd(const KyString& name, unsigned argCount, ClassInvoker invoker);

    // Bind member functions of T: a reader `R get() const` and a writer `void set(A)`.
    template <class T, class R>
    KyPropertyInfo& propertyAdd(const KyString& name, R (T::*get)() const) {
        return propertyAdd(name, kyTypeNameOf<std::decay_t<R>>(), readerOf(get));
    }
    template <class T, class R, class A>
    KyPropertyInfo& propertyAdd(const KyString& name, R (T::*get)() const, void (T::*set)(A)) {
        return propertyAdd(name, kyTypeNameOf<std::decay_t<R>>(), readerOf(get),
                           [set](KyReflectedClassIntf& o, const KyVariant& v) {
                               (self<T>(o).*set)(kyVariantTo<std::decay_t<A>>(v));
                           });
    }
    template <class T, class R, class... A>
    KyMethodInfo& methodAdd(const KyString& name, R (T::*fn)(A...)) {
        return methodAdd(name, sizeof...(A),
                         [fn](KyReflectedClassIntf& o, const KyVariantArray& a) {
                             return invoke<R, A...>(
                                 [&](auto&&... x) { return (self<T>(o).*fn)(x...); }, a,
                                 std::index_sequence_for<A...>{});
                         })
            .resultTypeSet(kyTypeNameOf<std::decay_t<R>>());
    }
    template <class T, class R, class... A>
    KyMethodInfo& methodAdd(const KyString& name, R (T::*fn)(A...) const) {
        return methodAdd(name, sizeof...(A),
                         [fn](KyReflectedClassIntf& o, const KyVariantArray& a) {
                             return invoke<R, A...>(
                                 [&](auto&&... x) { return (self<T>(o).*fn)(x...); }, a,
                                 std::index_sequence_for<A...>{});
                         })
            .constSet()
            .resultTypeSet(kyTypeNameOf<std::decay_t<R>>());
    }
    template <class R, class... A>
    KyMethodInfo& classMethodAdd(const KyString& name, R (*fn)(A...)) {
        return classMethodAdd(name, sizeof...(A),
                              [fn](const KyVariantArray& a) {
                                  return invoke<R, A...>([&](auto&&... x) { return fn(x...); }, a,
                                                         std::index_sequence_for<A...>{});
                              })
            .resultTypeSet(kyTypeNameOf<std::decay_t<R>>());
    }

private:
    template <class T>
    static T& self(KyReflectedClassIntf& o);
    template <class T>
    static const T& self(const KyReflectedClassIntf& o) {
        return self<T>(const_cast<KyReflectedClassIntf&>(o));
    }
    template <class T, class R>
    static KyPropertyInfo::Reader readerOf(R (T::*get)() const) {
        return [get](const KyReflectedClassIntf& o) { return KyVariant((self<T>(o).*get)()); };
    }
    template <class R, class... A, class F, size_t... I>
    static KyVariant invoke(F&& f, const KyVariantArray& a, std::index_sequence<I...>) {
        if constexpr (std::is_void_v<R>) {
            f(kyVariantTo<std::decay_t<A>>(a[I])...);
            return {};
        } else {
            return KyVariant(f(kyVariantTo<std::decay_t<A>>(a[I])...));
        }
    }
    [[noreturn]] static void throwWrongClass(const KyString& className);

    // The table of the members every reflected object has.
    static const KyClassInfo& commonGet();
    struct CommonTag {};
    KyClassInfo(CommonTag, const Declare& declare);
    // Own members only.
    const KyPropertyInfo* ownPropertyFind(const KyString& name) const;
    const KyMethodInfo* ownMethodFind(const KyString& name, unsigned argCount,
                                      bool classMethod) const;
    void propertyNamesCollect(KyStringArray& out, bool persistentOnly) const;

    KyString name_;
    KyString description_;
    const KyClassInfo* ancestor_ = nullptr;
    bool indexed_ = false;
    bool common_ = false;
    std::deque<KyPropertyInfo> properties_;  // stable addresses; fixed after construction
    std::deque<KyMethodInfo> methods_;       // methods and class methods
    mutable std::mutex attributesLock_;      // guards attributes_
    mutable KyAttributeList attributes_;     // guarded by attributesLock_
};

#include "kycore/KyReflectedClassIntf.h"

template <class T>
T& KyClassInfo::self(KyReflectedClassIntf& o) {
    T* t = dynamic_cast<T*>(&o);
    if (!t) throwWrongClass(o.typeNameGet());
    return *t;
}
