#pragma once
// The GUI core without plug-ins over a core beside the instrument simulator,
// with the test module types: the fixture of the GUI's end-to-end tests. The
// branches are stopped before the GUI core goes.
#include <QTemporaryDir>
#include <functional>
#include <memory>

#include "coregui/shell/TDmCoreGui.h"
#include "tests/common/GuiUtil.h"
#include "tests/core/CoreSimFixture.h"
#include "tests/coregui/TstModulesGui.h"

namespace coreguitest {

class GuiSimTest : public coretest::CoreSimTest {
protected:
    static constexpr int kFindMs = 15000;  // the worker's look at a line and the answers

    void SetUp() override {
        CoreSimTest::SetUp();
        TDmCoreGui::modulesPathOverride(noModules.path());
        gui = std::make_unique<TDmCoreGui>();
        tstTypesRegister();
    }
    void TearDown() override {
        core->branchesDeactivateAll();
        testutil::waitFor([&] { return !core->hasActiveBranches(); }, kFindMs);
        gui.reset();
        TDmCoreGui::modulesPathOverride({});
        CoreSimTest::TearDown();
    }
    // Runs the GUI and the core's pump until cond holds; false after kFindMs.
    bool until(const std::function<bool()>& cond) {
        return testutil::waitFor(
            [&] {
                testutil::guiDrain(*core);
                return cond();
            },
            kFindMs);
    }

    QTemporaryDir noModules;
    std::unique_ptr<TDmCoreGui> gui;
};

}  // namespace coreguitest
