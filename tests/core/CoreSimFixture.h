#pragma once
// A core with its database open and the core's reflected classes known, as
// the program has them, beside a simulator whose port "meter" carries a
// peer-to-peer RM-05-K: the fixture of the end-to-end tests with branches.
#include "CoreDbFixture.h"
#include "core/app/TrovikCoreReflection.h"
#include "core/workspace/TDmNodeData.h"
#include "kycomm/KyChannelIoFactory.h"
#include "kycomm/KyChannelIoUart.h"
#include "kycomm/KyRpcMaster.h"
#include "tools/devsim/lib/KySimulator.h"

namespace coretest {

class CoreSimTest : public CoreDbTest {
protected:
    void SetUp() override {
        trovik_core::reflectionInit();  // as the program does at start
        CoreDbTest::SetUp();
        sim.deviceAdd("meter", "rm5k", 4711);
    }

    KyString linkOf(const KyString& port) { return sim.serverGet(port)->linkPathGet(); }
    // A master on the port, the way a user's new branch has one.
    KyIntfPtr<KyRpcMasterIntf> masterOn(const KyString& port) {
        auto channel = KyChannelIoFactory::channelCreate(KyChannelIoUart::classNameGetStatic());
        KyVariant(channel).propertySet("port", linkOf(port));
        auto master = KyRpcMaster::create();
        master->channelSet(channel);
        return KyIntfPtr<KyRpcMasterIntf>(master.get());
    }
    KyStringArray branches() { return core->ws().branchNamesGet(); }
    // The first registered module of a node of that device type, or null.
    TDmNodeData* moduleOfType(unsigned long type) {
        for (const auto& [id, m] : core->nodeDataRegistryGet())
            if (m->devTypeGet() == type) return m;
        return nullptr;
    }

    KySimulator sim{5, 115200, KySimPtyServer::folderDefaultGet()};
};

}  // namespace coretest
