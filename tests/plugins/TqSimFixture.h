#pragma once
// The field meters on a simulated bus: a TQ-470F and a TQ-472Z found on one
// branch by the real core script, with the field plug-ins' modules
// registered as the plug-ins do.
#include "core/events/TrovikEvents.h"
#include "core/workspace/KyNodeDataFactory.h"
#include "kycore/KyReflectedClassContainerDataSource.h"
#include "plugins/tq470f_plg/views/TDmNodeDataTQ470F.h"
#include "plugins/tq472z_plg/views/TDmNodeDataTQ472Z.h"
#include "tests/common/GuiUtil.h"
#include "tests/core/CoreSimFixture.h"

namespace tqtest {

constexpr int kFindMs = 15000;  // the worker's look at a new line and the instruments' answers
using Obj = KyIntfPtr<KyReflectedClassIntf>;

class TqSimTest : public coretest::CoreSimTest {
protected:
    static void registerModules() {
        KyNodeDataFactory::registerDmNodeData(TDmNodeDataTQ470F::devType,
                                              &TDmNodeDataTQ470F::create);
        KyNodeDataFactory::registerDmNodeData(
            KyVariant::collection({TDmNodeDataTQ472Z::devTypeA, TDmNodeDataTQ472Z::devTypeB}),
            &TDmNodeDataTQ472Z::create);
    }
    void SetUp() override {
        CoreSimTest::SetUp();
        sim.deviceAdd("field", "tq470f", 4701);
        sim.deviceAdd("field", "tq472z", 4702);
    }
    // The bus as a branch; true once both meters measure and have a reading.
    bool busFind() {
        sim.plugAll();
        core->branchAdd("Field", "", masterOn("field"), false, true);
        testutil::pumpDrain(*core);
        return testutil::waitFor(
            [&] {
                const std::vector<TDmNodeDataMeter*> meters = {meter<TDmNodeDataTQ470F>(),
                                                               meter<TDmNodeDataTQ472Z>()};
                for (TDmNodeDataMeter* m : meters)
                    if (!m || !live(m) || m->opmodeGet() < 2) return false;
                return true;
            },
            kFindMs);
    }
    void branchesStop() {
        core->branchesDeactivateAll();
        testutil::waitFor([&] { return !core->hasActiveBranches(); }, kFindMs);
        testutil::pumpDrain(*core);
    }
    // The registered module of that class (the first one).
    template <class M>
    M* meter() {
        for (const auto& [id, m] : core->nodeDataRegistryGet())
            if (auto* t = dynamic_cast<M*>(m)) return t;
        return nullptr;
    }
    static Obj live(TDmNodeData* m) { return m ? m->liveDataSourceGet()->objectGet() : Obj(); }
    // The next reading of the module after the one it holds now.
    Obj nextLive(TDmNodeData* m) {
        const Obj now = live(m);
        testutil::waitFor([&] { return live(m) && live(m) != now; }, kFindMs);
        return live(m);
    }
    static unsigned durationOf(const Obj& o) { return o->propertyGet("duration").asUInt32(); }
    static KyString textItem(const Obj& o, const char* property, int i) {
        return o->propertyGet(property).asStringArray()[i];
    }
};

// The "toDevice" custom requests recorded, as "node:name:params".
inline std::vector<std::string> customRequestsOf(const coretest::EventRecorder& rec) {
    using TrovikEvents::ToDevice;
    std::vector<std::string> r;
    for (const auto& e : rec.entries) {
        if (e.category != ToDevice::category || e.id != ToDevice::toDeviceCustomRequest) continue;
        const KyVariant params = ToDevice::requestParamsOf(e.payload);
        r.push_back(ToDevice::targetOf(e.payload).toStdString() + ":" +
                    ToDevice::requestKeyOf(e.payload).asString().toStdString() + ":" +
                    (params.isNull() ? "null" : "params"));
    }
    return r;
}

}  // namespace tqtest
