#pragma once
// Classes by name over the class registry: look-up, the yes/no member query
// the views ask of a class ("does this channel class declare p2p?"), and
// creation through the class method "new". It is also the stream's default
// object factory.
#include "kycore/KyStreamIntf.h"
#include "kycore/KyVariant.h"

class KyClassInfo;

class KyMetaclassIntf {
public:
    virtual ~KyMetaclassIntf() = default;
    // Null when the class is not registered.
    virtual const KyClassInfo* classInfoFind(const KyString& className) const = 0;
    virtual bool hasClass(const KyString& className) const = 0;
    // True when the class declares a property, method, class method or class
    // attribute of that name; false for an unknown class.
    virtual bool classHasMember(const KyString& className, const KyString& memberName) const = 0;
    // Calls the class method "new" with these arguments; throws KyException for
    // an unknown class or when "new" does not take that many arguments.
    virtual KyVariant objectNew(const KyString& className,
                                const KyVariantArray& args = {}) const = 0;
};

class KyMetaclass : public KyMetaclassIntf, public KyObjectFactoryIntf {
public:
    // The single metaclass over the process-wide registry.
    static KyMetaclass& get();

    const KyClassInfo* classInfoFind(const KyString& className) const override;
    bool hasClass(const KyString& className) const override;
    bool classHasMember(const KyString& className, const KyString& memberName) const override;
    KyVariant objectNew(const KyString& className, const KyVariantArray& args = {}) const override;
    // "new" without arguments; empty for an unknown class.
    KyIntfPtr<KyBaseIntf> objectCreate(const KyString& className) override;
};
