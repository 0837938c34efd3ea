#pragma once
// A reflected data object for tests: any class name, any set of readable
// properties with fixed values. Stands in for the data objects a device's
// script objects make (which the saving code reaches only by name).
#include <map>
#include <memory>
#include <mutex>

#include "kycore/KyReflectedObject.h"

namespace testutil {

class TestDataObject : public KyReflectedObject {
public:
    using Values = std::map<KyString, KyVariant>;

    TestDataObject(const KyString& className, Values values)
        : info_(&classInfoFor(className, values)), values_(std::move(values)) {}

    static KyIntfPtr<KyReflectedClassIntf> make(const KyString& className, Values values) {
        return KyIntfPtr<KyReflectedClassIntf>(new TestDataObject(className, std::move(values)));
    }

    const KyClassInfo& classInfoGet() const override { return *info_; }

private:
    // One class table per class name and property list, kept for the process.
    static const KyClassInfo& classInfoFor(const KyString& className, const Values& values) {
        static std::mutex lock;  // guards tables
        static std::map<KyString, std::unique_ptr<KyClassInfo>> tables;
        KyString key = className;
        for (const auto& v : values) key += "|" + v.first;
        std::lock_guard<std::mutex> l(lock);
        auto& info = tables[key];
        if (!info)
            info = std::make_unique<KyClassInfo>(className, "", nullptr, [&](KyClassInfo& c) {
                for (const auto& v : values) {
                    const KyString name = v.first;
                    c.propertyAdd(name, "KyVariant", [name](const KyReflectedClassIntf& o) {
                        return dynamic_cast<const TestDataObject&>(o).values_.at(name);
                    });
                }
            });
        return *info;
    }

    const KyClassInfo* info_;
    Values values_;
};

}  // namespace testutil
