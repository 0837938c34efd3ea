#pragma once
// One reflected method or class method: name, argument count (methods are told
// apart by name and count), const mark, result type, description and the
// function that runs it. Built once in its class table, then only read.
#include <functional>

#include "kycore/KyVariant.h"

class KyReflectedClassIntf;

class KyMethodInfo {
public:
    // For a class method `self` is null.
    using Invoker =
        std::function<KyVariant(KyReflectedClassIntf* self, const KyVariantArray& args)>;

    KyMethodInfo(const KyString& name, unsigned argCount, bool isClassMethod, Invoker invoker)
        : name_(name),
          argCount_(argCount),
          isClassMethod_(isClassMethod),
          invoker_(std::move(invoker)) {}

    // Declaration, chained after KyClassInfo::methodAdd / classMethodAdd.
    KyMethodInfo& descriptionSet(const KyString& description) {
        description_ = description;
        return *this;
    }
    KyMethodInfo& constSet(bool on = true) {
        isConst_ = on;
        return *this;
    }
    KyMethodInfo& resultTypeSet(const KyString& typeName) {
        resultType_ = typeName;
        return *this;
    }

    const KyString& nameGet() const { return name_; }
    unsigned argCountGet() const { return argCount_; }
    bool isClassMethod() const { return isClassMethod_; }
    bool isConst() const { return isConst_; }
    const KyString& resultTypeGet() const { return resultType_; }
    const KyString& descriptionGet() const { return description_; }

    // The caller has matched the argument count.
    KyVariant invoke(KyReflectedClassIntf* self, const KyVariantArray& args) const {
        return invoker_(self, args);
    }

private:
    KyString name_;
    unsigned argCount_;
    bool isClassMethod_;
    Invoker invoker_;
    bool isConst_ = false;
    KyString resultType_ = "KyVariant";
    KyString description_;
};
