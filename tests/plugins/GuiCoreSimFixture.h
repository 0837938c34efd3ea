#pragma once
// A core with its database open and the GUI core that loaded the shipped
// modules folder, beside the simulator: the instruments a test's branches
// find get the module and views of the plug-in that claims their type.
#include <memory>
#include <utility>
#include <vector>

#include "coregui/shell/TDmCoreGui.h"
#include "kycore/KyPath.h"
#include "tests/core/CoreSimFixture.h"

namespace pluginstest {

class GuiCoreSimTest : public coretest::CoreSimTest {
protected:
    static constexpr int kFindMs = 15000;  // the worker's look at a new line and the answers

    void SetUp() override {
        TDmCoreGui::modulesPathOverride(KyPath::stdAppPathGet() + "modules");
        CoreSimTest::SetUp();
        gui = std::make_unique<TDmCoreGui>();
    }
    void TearDown() override {
        core->branchesDeactivateAll();
        testutil::waitFor([&] { return !core->hasActiveBranches(); }, kFindMs);
        CoreSimTest::TearDown();
        gui.reset();
        TDmCoreGui::modulesPathOverride({});
    }
    // One instrument of each family and device type, each on a port of its own
    // ("port<type>") with an active branch on it; serials count on from the one
    // given. False when the core's events did not drain.
    bool instrumentsStart(const std::vector<std::pair<const char*, unsigned long>>& familyTypes,
                          uint32_t serial) {
        for (const auto& [family, type] : familyTypes)
            sim.deviceAdd(KyString::format("port%u", unsigned(type)), family, ++serial,
                          uint32_t(type));
        sim.plugAll();
        for (const auto& [family, type] : familyTypes)
            core->branchAdd(KyString::format("B%u", unsigned(type)), "",
                            masterOn(KyString::format("port%u", unsigned(type))), true, true);
        return testutil::pumpDrain(*core);
    }
    // The first module of that device type; null while there is none.
    TDmNodeData* moduleOfType(unsigned long type) {
        for (const auto& [id, m] : core->nodeDataRegistryGet())
            if (m->devTypeGet() == type) return m;
        return nullptr;
    }

    std::unique_ptr<TDmCoreGui> gui;
    TComponent owner;
};

}  // namespace pluginstest
