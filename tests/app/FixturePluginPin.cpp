// Keeps the fixture plug-in mapped for the whole test process. The
// hyper-module factory keeps the first creator registered for a type, so a
// program started again in this process, loading the plug-in anew, must find
// that creator where it was: a real process loads its plug-ins only once.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include "kycore/KyPath.h"

namespace {

class FixturePluginPin : public ::testing::Environment {
public:
    void SetUp() override {
        const KyString path = KyPath::stdAppPathGet() + "testdata/app/modules/appfix_plg.so";
        handle_ = dlopen(path.toStdString().c_str(), RTLD_NOW | RTLD_NODELETE);
        ASSERT_NE(handle_, nullptr) << dlerror();
    }

private:
    void* handle_ = nullptr;  // never closed: RTLD_NODELETE keeps the code anyway
};

[[maybe_unused]] ::testing::Environment* const pin =
    ::testing::AddGlobalTestEnvironment(new FixturePluginPin);

}  // namespace
