#pragma once
// A core and the GUI core with the shipped modules beside a simulator whose
// port "hub" carries a VUN-01: the fixture of the hub's end-to-end tests.
#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>
#include <QTreeWidget>

#include "core/events/TrovikEvents.h"
#include "core/workspace/KyNodeDataFactory.h"
#include "coregui/shell/KyNodeDataViewFactory.h"
#include "coregui/shell/TDmCoreGui.h"
#include "coregui/views/TFmeNodeDataView.h"
#include "kycore/KyPath.h"
#include "kycore_gui/KyAction.h"
#include "kycore_gui/KyActionList.h"
#include "tests/common/DlgResponder.h"
#include "tests/common/GuiUtil.h"
#include "tests/core/CoreSimFixture.h"
#include "tools/devsim/lib/KySimDeviceVUN01.h"

namespace vuntest {

constexpr int kFindMs = 15000;  // the worker's look at a new line and the instrument's answers
constexpr uint32_t kHubSerial = 712;

class VunEndToEndTest : public coretest::CoreSimTest {
protected:
    void SetUp() override {
        TDmCoreGui::modulesPathOverride(KyPath::stdAppPathGet() + "modules");
        CoreSimTest::SetUp();
        gui = std::make_unique<TDmCoreGui>();
        sim.deviceAdd("hub", "vun01", kHubSerial);
        sim.plugAll();
    }
    void TearDown() override {
        tile.reset();
        core->branchesDeactivateAll();
        testutil::waitFor([&] { return !core->hasActiveBranches(); }, kFindMs);
        CoreSimTest::TearDown();
        gui.reset();
        TDmCoreGui::modulesPathOverride({});
    }
    TDmNodeData* hubWait() {
        core->branchAdd("Hub", "", masterOn("hub"), true, true);
        EXPECT_TRUE(testutil::pumpDrain(*core));
        auto hub = [&]() -> TDmNodeData* {
            for (const auto& [id, m] : core->nodeDataRegistryGet())
                if (m->devTypeGet() == 0) return m;
            return nullptr;
        };
        testutil::waitFor([&] { return hub() && hub()->isActive(); }, kFindMs);
        return hub();
    }
    // The hub's recordings as the simulator holds them.
    std::vector<KySimVUN01FileSys::File> simFiles() {
        std::vector<KySimVUN01FileSys::File> files;
        sim.serverGet("hub")->portGet()->deviceWith(kHubSerial, [&](KySimDevice& d) {
            files = dynamic_cast<KySimDeviceVUN01&>(d).fileSysGet().filesGet();
        });
        return files;
    }
    // The tile of the module, made by the view factory as the modules view does.
    TFmeNodeDataView* tileMake(TDmNodeData* hub) {
        auto* factory = KyNodeDataViewFactory::instanceGet();
        tile.reset(dynamic_cast<TFmeNodeDataView*>(
            factory->create(&owner, hub->idGet(), KyNodeDataViewFlavour::flavourFull)));
        if (tile) tile->resize(320, 480);
        return tile.get();
    }
    QTreeWidget* treeOf(QWidget* w) { return w->findChild<QTreeWidget*>("tvFs_"); }
    KyAction* actionOf(const char* name) { return tile->acts_->actionFind(name); }
    // The file items' texts in tree order.
    static std::vector<std::string> fileTexts(QTreeWidget* tv) {
        std::vector<std::string> r;
        for (QTreeWidgetItemIterator it(tv); *it; ++it)
            if ((*it)->childCount() == 0 && (*it)->parent() && (*it)->parent()->parent() &&
                (*it)->parent()->parent()->parent())
                r.push_back((*it)->text(0).toStdString());
        return r;
    }

    testutil::DlgResponder responder;
    std::unique_ptr<TDmCoreGui> gui;
    TComponent owner;
    std::unique_ptr<TFmeNodeDataView> tile;
};

}  // namespace vuntest
