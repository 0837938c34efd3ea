#pragma once
// The reflected-object interface: everything the core script and the views use
// to reach an object by name — its class table, properties with their
// metadata, methods and class methods by name and argument count (0 to 6
// arguments), kind tests, copying, weak self references and class
// attributes. KyReflectedObject implements it over a KyClassInfo; a class
// only declares its table. From a KyVariant holding the object, use
// KyVariant::propertyGet / propertySet / call.
#include <optional>

#include "kycore/KyBaseIntf.h"
#include "kycore/KyPropertyInfo.h"
#include "kycore/KyVariant.h"

class KyClassInfo;
class KyMetaclassIntf;

class KyReflectedClassIntf : public virtual KyBaseIntf {
public:
    virtual const KyClassInfo& classInfoGet() const = 0;
    // The process-wide metaclass (class look-up and creation by name).
    virtual KyMetaclassIntf& metaGet() const = 0;

    // False for an empty or unreflected object; else whether this object's
    // class is the other's class or derives from it.
    virtual bool isKindOf(const KyIntfPtr<KyBaseIntf>& other) const = 0;
    virtual bool isKindOf(const KyString& className) const = 0;
    virtual bool isKindOf(const KyClassInfo& info) const = 0;
    // Copies the persistent properties of an object of this kind; throws
    // "Could not copy from object of different type" otherwise.
    virtual void copyFrom(const KyIntfPtr<KyBaseIntf>& source) = 0;
    // A reference to this object that does not keep it alive; it reads as
    // empty once the object is gone.
    virtual KyVariant asWeakReference() const = 0;
    virtual bool isIndexed() const = 0;
    virtual bool isScripted() const = 0;

    // Properties (inherited ones included). Unknown names throw KyException
    // naming the property; so does reading a write-only or writing a
    // read-only property.
    virtual KyStringArray propertyNamesGet() const = 0;
    virtual KyStringArray persistentPropertyNamesGet() const = 0;
    virtual bool hasProperty(const KyString& name) const = 0;
    virtual bool propertyCanRead(const KyString& name) const = 0;
    virtual bool propertyCanWrite(const KyString& name) const = 0;
    virtual KyVariant propertyGet(const KyString& name) const = 0;
    // The value of the property, or nothing when the class has none of that
    // name: one look-up where hasProperty and propertyGet take two.
    virtual std::optional<KyVariant> propertyFind(const KyString& name) const = 0;
    virtual void propertySet(const KyString& name, const KyVariant& value) = 0;
    virtual KyStringArray propertyAttributeNamesGet(const KyString& name) const = 0;
    virtual bool propertyHasAttribute(const KyString& name, const KyString& attr) const = 0;
    virtual KyVariant propertyAttributeGet(const KyString& name, const KyString& attr) const = 0;
    virtual KyString propertyLabelGet(const KyString& name) const = 0;
    virtual KyString propertyDescriptionGet(const KyString& name) const = 0;
    // The declared default; empty when the property declares none.
    virtual KyVariant propertyDefaultGet(const KyString& name) const = 0;

    // Methods and class methods, by name and number of arguments.
    virtual bool hasMethod(const KyString& name, unsigned argCount) const = 0;
    virtual bool hasClassMethod(const KyString& name, unsigned argCount) const = 0;
    // A missing method throws KyException naming it and the argument count.
    virtual KyVariant callMethod(const KyString& name, const KyVariantArray& args) = 0;
    virtual KyVariant callClassMethod(const KyString& name, const KyVariantArray& args) const = 0;
    template <class... A>
    KyVariant call(const KyString& name, const A&... args) {
        static_assert(sizeof...(A) <= 6, "reflected calls take at most 6 arguments");
        return callMethod(name, KyVariantArray{KyVariant(args)...});
    }
    template <class... A>
    KyVariant classCall(const KyString& name, const A&... args) const {
        static_assert(sizeof...(A) <= 6, "reflected calls take at most 6 arguments");
        return callClassMethod(name, KyVariantArray{KyVariant(args)...});
    }

    // Attributes of the class (shared by all its objects).
    virtual void attributesAssign(const KyAttributeList& attributes) = 0;
    virtual void attributeAdd(const KyString& name, const KyVariant& value) = 0;
    virtual bool hasAttribute(const KyString& name) const = 0;
    virtual KyStringArray attributeNamesGet() const = 0;
    // A missing attribute throws KyException::ThrowAttributeDoesNotExist.
    virtual KyVariant attributeGet(const KyString& name) const = 0;

    // Readers of the reflected properties every object has.
    KyString get_type() const { return typeNameGet(); }
    KyStringArray get_attributeNames() const { return attributeNamesGet(); }
    KyStringArray get_propertyNames() const { return propertyNamesGet(); }
    KyStringArray get_persistentPropertyNames() const { return persistentPropertyNamesGet(); }
    KyVariant get_weakReference() const { return asWeakReference(); }
};
