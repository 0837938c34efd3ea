#pragma once
// The answers of one family's simulated instrument, captured once by
// trovik-capture-answers into tests/fixtures/families/<family>.xml, each
// under its name as [request, response] the way a device object hands it
// over. The answers' data objects are the core script's classes, so the core
// script is loaded first (a core or a workspace does it).
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "kycore/KyMetaclass.h"
#include "kycore/KyStreamXml.h"

namespace familiestest {

class FamilyAnswers {
public:
    explicit FamilyAnswers(const char* family)
        : stream_(KyStreamXml::create(
              KyString(TROVIK_FAMILY_FIXTURES) + "/" + KyString(family) + ".xml",
              KyStreamIntf::ModeRead)) {
        stream_->objectFactorySet(&KyMetaclass::get());
    }
    // [request, response], read once, so a reading is the same object each
    // time; the test fails when the file has no such answer.
    KyVariant get(const char* name) const {
        auto it = read_.find(name);
        if (it != read_.end()) return it->second;
        EXPECT_TRUE(stream_->hasValue(name)) << name;
        return read_[name] = stream_->valueRead(name);
    }
    KyVariant requestOf(const char* name) const { return get(name).item(0); }
    KyVariant responseOf(const char* name) const { return get(name).item(1); }
    // The answer's value: a reading, a mode, a listing.
    KyVariant valueOf(const char* name) const { return responseOf(name).item(1); }

private:
    KyIntfPtr<KyStreamIntf> stream_;
    mutable std::map<std::string, KyVariant> read_;
};

}  // namespace familiestest
