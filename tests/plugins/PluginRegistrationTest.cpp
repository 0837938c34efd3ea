// The GUI core loads the shipped modules folder: the instruments the real
// core script finds on branches get the module, full view and micro view of
// the plug-in that claims their device type.
#include <gtest/gtest.h>

#include "coregui/shell/KyNodeDataViewFactory.h"
#include "coregui/views/TFmeNodeDataView.h"
#include "coregui/views/TFmeNodeDataViewMicro.h"
#include "tests/common/GuiUtil.h"
#include "tests/plugins/GuiCoreSimFixture.h"

using PluginRegistrationTest = pluginstest::GuiCoreSimTest;

TEST_F(PluginRegistrationTest, EveryTypeOfAFamilyGetsItsModuleAndBothViews) {
    struct Case {
        const char* family;
        unsigned long type;
        const char* module;
        const char* full;
        const char* micro;
    };
    // Two device types of the gry01 family, 1 and 40001. Each must get the same module class and
    // the same pair of views.
    const std::vector<Case> cases = {
        {"gry01", 1, "TDmNodeDataGry", "TFmeNodeDataViewGry", "TFmeNodeDataViewGryMicro"},
        {"gry01", 40001, "TDmNodeDataGry", "TFmeNodeDataViewGry", "TFmeNodeDataViewGryMicro"},
    };
    // One simulated instrument per case, given as its family and type.
    std::vector<std::pair<const char*, unsigned long>> familyTypes;
    for (const Case& c : cases) familyTypes.emplace_back(c.family, c.type);
    ASSERT_TRUE(instrumentsStart(familyTypes, 5000));

    auto* factory = KyNodeDataViewFactory::instanceGet();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // Each type is awaited on its own, since its module appears only once the core script
        // finds the instrument.
        ASSERT_TRUE(testutil::waitFor([&] { return moduleOfType(c.type) != nullptr; }, kFindMs));
        TDmNodeData* m = moduleOfType(c.type);
        EXPECT_EQ(m->ClassName().toStdString(), c.module);
        // The unique_ptr calls free both views at the end of each case.
        std::unique_ptr<TFrame> full(
            factory->create(&owner, m->idGet(), KyNodeDataViewFlavour::flavourFull));
        std::unique_ptr<TFrame> micro(
            factory->create(&owner, m->idGet(), KyNodeDataViewFlavour::flavourMicro));
        ASSERT_NE(full, nullptr);
        ASSERT_NE(micro, nullptr);
        EXPECT_EQ(full->ClassName().toStdString(), c.full);
        EXPECT_EQ(micro->ClassName().toStdString(), c.micro);
        // Both views must be bound to the module that was found.
        EXPECT_EQ(dynamic_cast<TFmeNodeDataView*>(full.get())->nodeDataGet(), m);
        EXPECT_EQ(dynamic_cast<TFmeNodeDataViewMicro*>(micro.get())->nodeDataGet(), m);
        // Drains the core's pending events before the next case.
        ASSERT_TRUE(testutil::pumpDrain(*core));
    }
}
