/*
 * Implements reflection and stream persistence for an object by passing nearly every query to the
 * class table that classInfoGet returns, so the object itself keeps no reflection state. Property
 * reads go through propertyRead, which checks that the property can be read, and propertySet
 * checks that it can be written before it writes. copyFrom, streamWrite and streamRead walk the
 * persistent property names and move each value with propertyGet and propertySet, so those checks
 * also apply to copies and to streams. The static stream helpers send object values through the
 * stream's object persistence and send all other values as plain values.
 */
#include "kycore/KyReflectedObject.h"

#include "kycore/KyException.h"
#include "kycore/KyMetaclass.h"

KyString KyReflectedObject::typeNameGet() const {
    return classInfoGet().nameGet();
}

KyMetaclassIntf& KyReflectedObject::metaGet() const {
    return KyMetaclass::get();
}

// Gives false, not an exception, when other lacks KyReflectedClassIntf; otherwise asks whether
// this object's class is of the other object's class.
bool KyReflectedObject::isKindOf(const KyIntfPtr<KyBaseIntf>& other) const {
    auto r = other.query<KyReflectedClassIntf>();
    return r && classInfoGet().isKindOf(r->classInfoGet());
}

bool KyReflectedObject::isKindOf(const KyString& className) const {
    return classInfoGet().isKindOf(className);
}

bool KyReflectedObject::isKindOf(const KyClassInfo& info) const {
    return classInfoGet().isKindOf(info);
}

// The check asks whether this object's class is of the source's class. The names copied are this
// object's persistent properties, and a non-persistent property keeps its value.
void KyReflectedObject::copyFrom(const KyIntfPtr<KyBaseIntf>& source) {
    auto src = source.query<KyReflectedClassIntf>();
    if (!src || !isKindOf(source))
        throw KyException("Could not copy from object of different type");
    // Each value passes through the source's propertyGet, which throws for a property that cannot
    // be read, and then through propertySet here, which throws for a read-only one.
    for (const auto& name : persistentPropertyNamesGet()) propertySet(name, src->propertyGet(name));
}

KyVariant KyReflectedObject::asWeakReference() const {
    return KyVariant::weak(this);
}

bool KyReflectedObject::isIndexed() const {
    return classInfoGet().isIndexed();
}

KyStringArray KyReflectedObject::propertyNamesGet() const {
    return classInfoGet().propertyNamesGet();
}

KyStringArray KyReflectedObject::persistentPropertyNamesGet() const {
    return classInfoGet().persistentPropertyNamesGet();
}

bool KyReflectedObject::hasProperty(const KyString& name) const {
    return classInfoGet().hasProperty(name);
}

bool KyReflectedObject::propertyCanRead(const KyString& name) const {
    return classInfoGet().propertyInfoGet(name).canRead();
}

bool KyReflectedObject::propertyCanWrite(const KyString& name) const {
    return classInfoGet().propertyInfoGet(name).canWrite();
}

// Unlike propertyFind, which returns nullopt when the class table has no such property, this looks
// the property up with propertyInfoGet.
KyVariant KyReflectedObject::propertyGet(const KyString& name) const {
    return propertyRead(classInfoGet().propertyInfoGet(name));
}

// Only an unknown name gives nullopt; a known property that cannot be read still throws in
// propertyRead.
std::optional<KyVariant> KyReflectedObject::propertyFind(const KyString& name) const {
    const KyPropertyInfo* p = classInfoGet().propertyFind(name);
    if (!p) return std::nullopt;
    return propertyRead(*p);
}

// Shared by propertyGet and propertyFind, so both report an unreadable property with the same
// message naming the property and the class.
KyVariant KyReflectedObject::propertyRead(const KyPropertyInfo& p) const {
    if (!p.canRead())
        throw KyException("Property '%s' of class '%s' cannot be read", p.nameGet(),
                          typeNameGet());
    return p.read(*this);
}

// The value goes unchanged to the property's writer; a read-only property throws before anything
// is written.
void KyReflectedObject::propertySet(const KyString& name, const KyVariant& value) {
    const KyPropertyInfo& p = classInfoGet().propertyInfoGet(name);
    if (!p.canWrite())
        throw KyException("Property '%s' of class '%s' is read-only", name, typeNameGet());
    p.write(*this, value);
}

// Names come in the order attributesGet yields them; the values are dropped.
KyStringArray KyReflectedObject::propertyAttributeNamesGet(const KyString& name) const {
    KyStringArray out;
    for (const auto& [n, v] : classInfoGet().propertyInfoGet(name).attributesGet())
        out.push_back(n);
    return out;
}

// Builds the full name list and searches it, so the cost grows with the property's attribute
// count.
bool KyReflectedObject::propertyHasAttribute(const KyString& name, const KyString& attr) const {
    return propertyAttributeNamesGet(name).contains(attr);
}

// Returns the value of the first attribute named attr. When none matches it throws, naming the
// owner as class.property: attribute 'unit' on property 'width' of class 'Box' is reported against
// 'Box.width'.
KyVariant KyReflectedObject::propertyAttributeGet(const KyString& name,
                                                  const KyString& attr) const {
    for (const auto& [n, v] : classInfoGet().propertyInfoGet(name).attributesGet())
        if (n == attr) return v;
    KyException::ThrowAttributeDoesNotExist(attr, typeNameGet() + "." + name);
}

KyString KyReflectedObject::propertyLabelGet(const KyString& name) const {
    return classInfoGet().propertyInfoGet(name).labelGet();
}

KyString KyReflectedObject::propertyDescriptionGet(const KyString& name) const {
    return classInfoGet().propertyInfoGet(name).descriptionGet();
}

KyVariant KyReflectedObject::propertyDefaultGet(const KyString& name) const {
    return classInfoGet().propertyInfoGet(name).defaultGet();
}

bool KyReflectedObject::hasMethod(const KyString& name, unsigned argCount) const {
    return classInfoGet().hasMethod(name, argCount);
}

bool KyReflectedObject::hasClassMethod(const KyString& name, unsigned argCount) const {
    return classInfoGet().hasClassMethod(name, argCount);
}

KyVariant KyReflectedObject::callMethod(const KyString& name, const KyVariantArray& args) {
    return classInfoGet().methodCall(*this, name, args);
}

KyVariant KyReflectedObject::callClassMethod(const KyString& name,
                                             const KyVariantArray& args) const {
    return classInfoGet().classMethodCall(name, args);
}

// These attribute methods forward to the class table that classInfoGet returns and keep no storage
// in the object.
void KyReflectedObject::attributesAssign(const KyAttributeList& attributes) {
    classInfoGet().attributesAssign(attributes);
}

void KyReflectedObject::attributeAdd(const KyString& name, const KyVariant& value) {
    classInfoGet().attributeAdd(name, value);
}

bool KyReflectedObject::hasAttribute(const KyString& name) const {
    return classInfoGet().hasAttribute(name);
}

KyStringArray KyReflectedObject::attributeNamesGet() const {
    return classInfoGet().attributeNamesGet();
}

KyVariant KyReflectedObject::attributeGet(const KyString& name) const {
    return classInfoGet().attributeGet(name);
}

// The class table's name, the same text typeNameGet gives, is the name the stream's factory
// re-creates the object by.
KyString KyReflectedObject::streamClassNameGet() const {
    return classInfoGet().nameGet();
}

// Follows the class table's order of persistent names. Each property must be readable, or
// propertyGet throws, and an object value that is not streamable throws in valueStreamWrite.
void KyReflectedObject::streamWrite(KyStreamIntf& stream) const {
    for (const auto& name : persistentPropertyNamesGet())
        valueStreamWrite(stream, name, propertyGet(name));
}

void KyReflectedObject::streamRead(KyStreamIntf& stream) {
    const KyClassInfo& info = classInfoGet();
    for (const auto& name : persistentPropertyNamesGet()) {
        const KyPropertyInfo& p = info.propertyInfoGet(name);
        // Object-typed properties are always read through objectRead. Other properties prefer a
        // plain value and fall back to objectRead, which covers a KyVariant property that held an
        // object when it was written.
        KyVariant v = valueStreamRead(stream, name, p.isObjectType());
        // An empty result comes from a missing key or a stored empty value. For example, a
        // property 'size' absent from the file with default 10 is set to 10; without a default the
        // property is skipped and keeps its current value.
        if (v.kind() == KyVariant::Kind::Empty) {
            if (!p.hasDefault()) continue;
            v = p.defaultGet();
        }
        // Throws for a persistent property that is read-only.
        propertySet(name, v);
    }
}

KyVariant KyReflectedObject::streamAsVariant(KyStreamIntf& stream) {
    return KyVariant(KyIntfPtr<KyStreamIntf>(&stream));
}

void KyReflectedObject::valueStreamWrite(KyStreamIntf& stream, const KyString& key,
                                         const KyVariant& value) {
    // An object variant that is not streamable throws, unless the variant is empty. An empty one
    // writes nothing, so the key stays absent and reads back empty.
    if (value.isObject()) {
        auto obj = value.asIntf<KyStreamableIntf>();
        if (obj)
            stream.objectWrite(key, *obj);
        else if (!value.isEmpty())
            throw KyException("The object of value '%s' cannot be written to a stream", key);
        return;
    }
    stream.valueWrite(key, value);
}

KyVariant KyReflectedObject::valueStreamRead(KyStreamIntf& stream, const KyString& key,
                                             bool asObject) {
    // A plain value wins when present. Otherwise, and always for object-typed properties,
    // objectRead is tried, and it yields an empty variant when the key is missing.
    if (!asObject && stream.hasValue(key)) return stream.valueRead(key);
    auto obj = stream.objectRead(key);
    return obj ? KyVariant(obj) : KyVariant();
}
