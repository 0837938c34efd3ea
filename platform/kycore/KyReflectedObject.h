#pragma once
// Base of reflected classes: implements KyReflectedClassIntf over the class
// table that classInfoGet returns, and stream persistence of the persistent
// properties. A class declares
//
//   static const KyClassInfo& classInfoGetStatic();   // its table, see KyClassInfo.h
//   const KyClassInfo& classInfoGet() const override { return classInfoGetStatic(); }
//
// and overrides streamWrite/streamRead only when its stream form is more than
// its persistent properties.
#include "kycore/KyClassInfo.h"
#include "kycore/KyReflectedClassIntf.h"
#include "kycore/KyStreamIntf.h"

class KyReflectedObject : public KyReflectedClassIntf, public KyStreamableIntf {
public:
    KyString typeNameGet() const override;

    KyMetaclassIntf& metaGet() const override;
    bool isKindOf(const KyIntfPtr<KyBaseIntf>& other) const override;
    bool isKindOf(const KyString& className) const override;
    bool isKindOf(const KyClassInfo& info) const override;
    void copyFrom(const KyIntfPtr<KyBaseIntf>& source) override;
    KyVariant asWeakReference() const override;
    bool isIndexed() const override;
    bool isScripted() const override { return false; }

    KyStringArray propertyNamesGet() const override;
    KyStringArray persistentPropertyNamesGet() const override;
    bool hasProperty(const KyString& name) const override;
    bool propertyCanRead(const KyString& name) const override;
    bool propertyCanWrite(const KyString& name) const override;
    KyVariant propertyGet(const KyString& name) const override;
    std::optional<KyVariant> propertyFind(const KyString& name) const override;
    void propertySet(const KyString& name, const KyVariant& value) override;
    KyStringArray propertyAttributeNamesGet(const KyString& name) const override;
    bool propertyHasAttribute(const KyString& name, const KyString& attr) const override;
    KyVariant propertyAttributeGet(const KyString& name, const KyString& attr) const override;
    KyString propertyLabelGet(const KyString& name) const override;
    KyString propertyDescriptionGet(const KyString& name) const override;
    KyVariant propertyDefaultGet(const KyString& name) const override;

    bool hasMethod(const KyString& name, unsigned argCount) const override;
    bool hasClassMethod(const KyString& name, unsigned argCount) const override;
    KyVariant callMethod(const KyString& name, const KyVariantArray& args) override;
    KyVariant callClassMethod(const KyString& name, const KyVariantArray& args) const override;

    void attributesAssign(const KyAttributeList& attributes) override;
    void attributeAdd(const KyString& name, const KyVariant& value) override;
    bool hasAttribute(const KyString& name) const override;
    KyStringArray attributeNamesGet() const override;
    KyVariant attributeGet(const KyString& name) const override;

    // Stream form: each persistent property under its own name, object-typed
    // ones (and objects held in KyVariant properties) as object values. A
    // missing value reads as the declared default; without one the property
    // keeps its value.
    KyString streamClassNameGet() const override;
    void streamWrite(KyStreamIntf& stream) const override;
    void streamRead(KyStreamIntf& stream) override;

    // A stream held by reference, as a value for reflected "streamRead" and
    // "streamWrite" methods. Streams are always held by counted pointers.
    static KyVariant streamAsVariant(KyStreamIntf& stream);

protected:
    // Object values go through the stream's object persistence, others as values.
    static void valueStreamWrite(KyStreamIntf& stream, const KyString& key, const KyVariant& value);
    // Empty when the stream holds neither an object nor a value under key.
    static KyVariant valueStreamRead(KyStreamIntf& stream, const KyString& key, bool asObject);

private:
    // Reads the property; throws for a write-only one.
    KyVariant propertyRead(const KyPropertyInfo& p) const;
};
