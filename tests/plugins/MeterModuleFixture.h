#pragma once
// A meter family's module fed with readings the real core script made of the
// simulator's records: the test's branch finds the family's instrument, the
// test collects the readings it needs from that module, stops the branch
// (branchStop), and then feeds them as device answers to a module of its own
// on the same node (freshMake), so every case starts from construction.
#include <memory>

#include "core/events/TrovikEvents.h"
#include "kycore/KyReflectedClassDataSource.h"
#include "tests/core/CoreSimFixture.h"

namespace pluginstest {

template <class Module>
class MeterModuleTest : public coretest::CoreSimTest {
protected:
    using Obj = KyIntfPtr<KyReflectedClassIntf>;
    static constexpr int kFindMs = 15000;  // the worker's look at a new line and the answers

    void TearDown() override {
        fresh.reset();
        CoreSimTest::TearDown();
    }
    // The module the branch found, while it is the only one.
    Module* found() {
        const auto& r = core->nodeDataRegistryGet();
        return r.size() == 1 ? dynamic_cast<Module*>(r.begin()->second) : nullptr;
    }
    // The found module's live reading; null while it has none.
    Obj foundLive() {
        Module* m = found();
        return m ? m->liveDataSourceGet()->objectGet() : Obj();
    }
    // Keeps the found module's node and stops every branch.
    void branchStop() {
        node = found()->nodeGet();
        core->branchesDeactivateAll();
        ASSERT_TRUE(testutil::waitFor([&] { return !core->hasActiveBranches(); }, kFindMs));
        testutil::pumpDrain(*core);
    }
    // A module of its own on the kept node, online, its announcements so far dropped.
    Module* freshMake(const KyString& id, unsigned long devType) {
        fresh.reset(new Module(nullptr, id, devType, TDmNodeData::stateOnline, node));
        fresh->initialStateApply();
        fresh->localTagsPrepare();
        testutil::pumpDrain(*core);
        rec.entries.clear();
        return fresh.get();
    }
    // The device's answer to the numbered request, as the branch hands it over.
    void answer(uint32_t number, const KyVariant& response) {
        fresh->tryInterpretDataResponse(KyVariant::collection({number, KyVariant::null}), response,
                                        false);
    }
    KyString tag(const char* name) {
        return TDmCore::localTagValueGet(fresh->tblTags_, name, true);
    }

    KyIntfPtr<KyReflectedClassIntf> node;
    std::unique_ptr<Module> fresh;
    coretest::EventRecorder rec{"fromDmNodeData,toDevice"};
};

}  // namespace pluginstest
