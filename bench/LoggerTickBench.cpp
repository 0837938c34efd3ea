// One tick of the logger: K online RM-05-K modules (K = 1, 8, 32, 128), each
// with an appliance id of its own and fed a fresh reading before the tick as
// the device would answer, saved into the logger's session in one
// transaction. Two places: a file on disk with the production synchronous
// setting (the engine's default) and tmpfs (/dev/shm). Goals for 32 meters:
// under 50 ms a tick on disk, under 10 ms on tmpfs.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <chrono>
#include <memory>
#include <vector>

#include "core/app/TDmCore.h"
#include "core/events/TrovikEvents.h"
#include "core/workspace/KyNodeDataFactory.h"
#include "coregui/shell/TDmCoreGui.h"
#include "db/TFDConnection.h"
#include "kycore/KyEventDispatcher.h"
#include "kycore/KyReflectedObject.h"
#include "kycore/TTimer.h"
#include "kycore_gui/TDlgBase.h"
#include "plugins/logging_plg/logic/TDmHyperModuleLogger.h"
#include "plugins/logging_plg/views/KyLoggerPrompts.h"
#include "plugins/rm5k_plg/views/TDmNodeDataRM5K.h"
#include "bench/BenchMain.h"

using namespace TrovikEvents;

namespace {

using Clock = std::chrono::steady_clock;
// Node reports this same value as its devType, and main passes it to the factory registration
// together with the RM-05-K create function.
constexpr uint32_t kRm5kType = 10;

// What the module reads of its node object.
class Node : public KyReflectedObject {
public:
    // id_ is the same "rm5k-n" key that Bench puts in the node-added payload and later looks up
    // with nodeDataGet. n_ gives each meter an appliance id of its own: for n = 3, idEssential is
    // "RM-05-K #4703".
    explicit Node(int n) : id_(KyString::format("rm5k-%d", n)), n_(n) {}
    static const KyClassInfo& classInfoGetStatic() {
        // The function-local static builds the class info only once, on the first call. Later
        // calls return that same object.
        static const KyClassInfo info("BenchNode", "", nullptr, [](KyClassInfo& c) {
            c.propertyAdd("id", &Node::get_id);
            c.propertyAdd("devType", &Node::get_devType);
            c.propertyAdd("onlineState", &Node::get_onlineState);
            c.propertyAdd("idEssential", &Node::get_idEssential);
            c.propertyAdd("autoDataObjectNames", &Node::get_autoDataObjectNames);
            c.propertyAdd("ownerName", &Node::get_ownerName);
        });
        return info;
    }
    const KyClassInfo& classInfoGet() const override { return classInfoGetStatic(); }
    KyString get_id() const { return id_; }
    uint32_t get_devType() const { return kRm5kType; }
    // Every node always reports itself online, so each module starts out online without any device
    // traffic.
    uint32_t get_onlineState() const { return TDmNodeData::stateOnline; }
    KyString get_idEssential() const { return KyString::format("RM-05-K #%d", 4700 + n_); }
    KyStringArray get_autoDataObjectNames() const { return {"KyPowerStatus"}; }
    KyString get_ownerName() const { return "Bench"; }

private:
    KyString id_;
    int n_;
};

// An illuminance record as the instrument reports it.
class Reading : public KyReflectedObject {
public:
    Reading(double val, const KyDateTime& ts) : val_(val), ts_(ts) {}
    static const KyClassInfo& classInfoGetStatic() {
        // The class info is named with the RM-05-K module's live class name. Reading therefore
        // presents itself as the class of the module's live records.
        static const KyClassInfo info(TDmNodeDataRM5K::liveClassName, "", nullptr,
                                      [](KyClassInfo& c) {
                                          c.propertyAdd("opmode", &Reading::get_opmode);
                                          c.propertyAdd("opmodeModifier",
                                                        &Reading::get_opmodeModifier);
                                          c.propertyAdd("val", &Reading::get_val);
                                          c.propertyAdd("kpi", &Reading::get_kpi);
                                          c.propertyAdd("ts", &Reading::get_ts);
                                      });
        return info;
    }
    const KyClassInfo& classInfoGet() const override { return classInfoGetStatic(); }
    // Every reading is of the illuminance kind, which is the table that rowsGet counts.
    uint32_t get_opmode() const { return TDmNodeDataRM5K::kindIlluminance; }
    uint32_t get_opmodeModifier() const { return 0; }
    double get_val() const { return val_; }
    double get_kpi() const { return 3.5; }
    KyDateTime get_ts() const { return ts_; }

private:
    double val_;
    KyDateTime ts_;
};

// Runs the core's ticker while the dispatcher reports pending events, capped at 1000 calls so that
// a queue that keeps refilling cannot hang the run. Qt's own queued events are delivered
// afterwards.
void pump(TDmCore& core) {
    for (int i = 0; i < 1000 && KyEventDispatcher::hasPending(); ++i) core.evtTicker_Timer(nullptr);
    QCoreApplication::processEvents();
}

// The core and its GUI core on a data file in the folder, K meters linked to
// an active logger.
class Bench {
public:
    // dir_ makes a unique folder from the XXXXXX template under the given path, so each run gets a
    // fresh data file. The steps run in order: module path, core, database, nodes, logger, links,
    // activation.
    Bench(const QString& folder, int meters) : dir_(folder + "/trovik-loggerbench-XXXXXX") {
        // The modules path is overridden to the empty noModules_ folder before any core is
        // created.
        TDmCoreGui::modulesPathOverride(noModules_.path());
        core_ = std::make_unique<TDmCore>();
        core_->settingsLoad();
        core_->dbInit(dir_.filePath("trovik.dat"));
        if (!core_->conn_->Connected()) throw std::runtime_error("no database");
        gui_ = std::make_unique<TDmCoreGui>();
        for (int n = 0; n < meters; ++n) {
            KyEventDispatcher::eventPost(
                WorkspaceNode::category, WorkspaceNode::workspaceNodeAdded,
                WorkspaceNode::payload("ws", "Bench", KyString::format("rm5k-%d", n),
                                       KyVariant(kyMake<Node>(n))));
        }
        // The node-added events are pumped here, before the lookup loop below asks nodeDataGet for
        // each "rm5k-n" module.
        pump(*core_);
        // The logger's dialogs, as the plug-in installs them.
        TDmHyperModuleLogger::promptSet(&KyLoggerPrompts::instanceGet());
        logger_ = new TDmHyperModuleLogger("bench");
        logger_->localTagsPrepare();
        core_->hmAdd(logger_);
        for (int n = 0; n < meters; ++n) {
            auto* m = dynamic_cast<TDmNodeDataRM5K*>(
                core_->nodeDataGet(KyString::format("rm5k-%d", n)));
            if (!m) throw std::runtime_error("no RM-05-K module");
            meters_.push_back(m);
            logger_->nodeDataLink(m);
        }
        // The session dialog confirmed as it comes.
        TDlgBase::responderSet([](TDlgBase&) { return int(TDlgBase::mrOk); });
        logger_->activeSet(true);
        // Activation gets up to 100 pumps while the responder answers OK to any dialog. The
        // responder is cleared afterwards so that later dialogs are not confirmed automatically.
        for (int i = 0; i < 100 && !logger_->activeGet(); ++i) pump(*core_);
        TDlgBase::responderSet({});
        if (!logger_->activeGet()) throw std::runtime_error("the logger did not start");
        // With the logger's own timer off, rows are written only by tick(). That is what lets
        // rowsGet be compared with meters times ticks.
        logger_->tmrProcess_->enabledSet(false);  // ticks come from the benchmark
    }
    // The GUI core is destroyed before the core, the reverse of the order they were created in.
    // The modules path override is cleared last.
    ~Bench() {
        gui_.reset();
        core_.reset();
        TDmCoreGui::modulesPathOverride({});
    }
    // Every meter answers with its next reading, as between two ticks.
    void readingsTake() {
        // t0 is a fixed start; each tick adds tick_ seconds to it, so tick 3 is stamped 07:00:03
        // and every tick has a later time.
        static const QDateTime t0(QDate(2026, 3, 5), QTime(7, 0));
        ++tick_;
        const KyVariant request = KyVariant::collection({TDmNodeDataRM5K::rpcLiveGet, KyVariant()});
        for (size_t i = 0; i < meters_.size(); ++i) {
            // The value is 100 + tick + index, so meter 2 on tick 3 reads 105. Values therefore
            // differ between meters and between ticks.
            KyIntfPtr<KyReflectedClassIntf> r(new Reading(100.0 + tick_ + i, KyDateTime(t0.addSecs(tick_))));
            meters_[i]->tryInterpretDataResponse(request, FromDevice::response(true, KyVariant(r)),
                                                 false);
        }
    }
    // Calls the logger's timer handler directly, once, in place of the disabled timer.
    void tick() { logger_->tmrProcess_Timer(nullptr); }
    // Counts this session's rows in the illuminance table, for the check that loggerTick makes.
    long long rowsGet() {
        return core_->conn_->ExecSQLScalar(
                            "SELECT count(*) FROM illuminance WHERE session_id=" +
                            KyString::number((long long)logger_->sessionIdGet()))
            .asInt64();
    }
    int ticksGet() const { return tick_; }

private:
    QTemporaryDir dir_;
    QTemporaryDir noModules_;
    std::unique_ptr<TDmCore> core_;
    std::unique_ptr<TDmCoreGui> gui_;
    TDmHyperModuleLogger* logger_ = nullptr;  // owned by the core
    std::vector<TDmNodeDataRM5K*> meters_;    // owned by the core
    int tick_ = 0;
};

// Readings are taken outside the timed part, and only tick() is measured, as manual time.
// Afterwards the row count must equal meters times iterations: for example 32 meters over 20 ticks
// gives 640 rows.
void loggerTick(benchmark::State& state, const QString& folder) {
    const int meters = int(state.range(0));
    Bench bench(folder, meters);
    for (auto _ : state) {
        bench.readingsTake();
        const auto t = Clock::now();
        bench.tick();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t).count());
    }
    if (bench.rowsGet() != (long long)meters * bench.ticksGet()) state.SkipWithError("rows missing");
    state.counters["meters"] = meters;
}

void tickOnDisk(benchmark::State& state) {
    loggerTick(state, QDir::tempPath());
}
void tickOnTmpfs(benchmark::State& state) {
    loggerTick(state, "/dev/shm");
}
// Each meter count runs 20 ticks on disk and 50 on tmpfs, each on a Bench of its own.
BENCHMARK(tickOnDisk)->Arg(1)->Arg(8)->Arg(32)->Arg(128)->UseManualTime()
    ->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(tickOnTmpfs)->Arg(1)->Arg(8)->Arg(32)->Arg(128)->UseManualTime()
    ->Unit(benchmark::kMillisecond)->Iterations(50);

}  // namespace

int main(int argc, char** argv) {
    // Hands benchMain the registration of the RM-05-K factory, keyed by kRm5kType.
    return benchMain<QApplication>(argc, argv, [] {
        KyNodeDataFactory::registerDmNodeData(KyVariant::collection({kRm5kType}),
                                              &TDmNodeDataRM5K::create);
    });
}
