// Saving one reading with its tags, each save in its own transaction: ours
// (TDmCore::dataObjectSave, the script building the insert) and the raw SQLite
// C API running the same statements on statements prepared once, side by
// side in one run. Two places: a file on disk with the production synchronous
// setting (the engine's default) and tmpfs (/dev/shm). Raw and ours alternate
// in short rounds, each on its own file and each first in every other round,
// so both meet the same machine; the goal on tmpfs is ours at no less than
// 0.97 of the raw rate.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <chrono>
#include <memory>

#include "bench/BenchMain.h"
#include "bench/BenchRawSqlite.h"
#include "core/app/TDmCore.h"
#include "db/KyDbSchemaUpgrader.h"
#include "db/TFDConnection.h"
#include "db/TFDMemTable.h"
#include "kycore/KyReflectedObject.h"

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point t) {
    return std::chrono::duration<double>(Clock::now() - t).count();
}

// A light-meter reading as the devices' data objects carry it.
class Reading : public KyReflectedObject {
public:
    static const KyClassInfo& classInfoGetStatic() {
        static const KyClassInfo info("RM5K_Data", "", nullptr, [](KyClassInfo& c) {
            c.propertyAdd("opmode", &Reading::get_opmode);
            c.propertyAdd("val", &Reading::get_val);
            c.propertyAdd("kpi", &Reading::get_kpi);
            c.propertyAdd("ts", &Reading::get_ts);
        });
        return info;
    }
    const KyClassInfo& classInfoGet() const override { return classInfoGetStatic(); }
    uint32_t get_opmode() const { return 2; }
    double get_val() const { return val_; }
    double get_kpi() const { return 3.5; }
    KyDateTime get_ts() const { return ts_; }
    double val_ = 0;
    KyDateTime ts_;
};

// The i-th reading's time stamp: one a second.
KyDateTime tsOf(int i) {
    static const QDateTime t0(QDate(2024, 3, 5), QTime(7, 0));
    return KyDateTime(t0.addSecs(i));
}

constexpr const char* kAppliance = "RM-05-K;00012";
constexpr const char* kHub = "trovik";

// Ours: the core on its own data file in the folder.
class Ours {
public:
    explicit Ours(const QString& file) {
        core_ = std::make_unique<TDmCore>();
        core_->settingsLoad();
        core_->dbInit(file);
        if (!core_->conn_->Connected()) throw std::runtime_error("no database");
        session_ = core_->sessionCreate("bench", "", nullptr, false, "2024-03-05 07:00");
        tags_ = std::make_unique<TFDMemTable>();
        tags_->fieldDefAdd("tag_id", ftLargeint);
        tags_->fieldDefAdd("locked", ftBoolean);
        tags_->fieldDefAdd("tag_value", ftWideMemo);
        tags_->Open();
        TDmCore::localTagAppend(tags_.get(), "appliance_id", kAppliance, true, true);
        TDmCore::localTagAppend(tags_.get(), "hub_id", kHub, true, true);
        reading_ = new Reading;
        readingRef_ = KyIntfPtr<KyReflectedClassIntf>(reading_);
    }
    ~Ours() {
        tags_.reset();
        core_.reset();
    }
    void save(int i) {
        reading_->val_ = 100 + i;
        reading_->ts_ = tsOf(i);
        core_->conn_->StartTransaction();
        core_->dataObjectSave(session_, readingRef_, tags_.get(), "illuminance");
        core_->conn_->Commit();
    }
    long long rowsGet() {
        return core_->conn_->ExecSQLScalar("SELECT count(*) FROM tags2illuminance").asInt64();
    }

private:
    std::unique_ptr<TDmCore> core_;
    std::unique_ptr<TFDMemTable> tags_;
    Reading* reading_ = nullptr;  // held by readingRef_
    KyIntfPtr<KyReflectedClassIntf> readingRef_;
    int64_t session_ = -1;
};

// Raw: the same statements through the C API, prepared once.
class Raw : public BenchRawSqlite {
public:
    explicit Raw(const QString& file) : BenchRawSqlite(file) {
        exec(
            "INSERT INTO sessions (ts, dedicated, name) VALUES ('2024-03-05 07:00:00.000', 0, "
            "'bench')");
        session_ = sqlite3_last_insert_rowid(db_);
        appTag_ = scalar("SELECT id FROM tags WHERE name='appliance_id'");
        hubTag_ = scalar("SELECT id FROM tags WHERE name='hub_id'");
    }
    void save(int i) {
        exec("BEGIN IMMEDIATE");
        illuminanceWrite(session_, tsOf(i).textGet().qt().toUtf8(), 100 + i,
                         {{appTag_, kAppliance}, {hubTag_, kHub}}, 1);
        exec("COMMIT");
    }
    long long rowsGet() { return scalar("SELECT count(*) FROM tags2illuminance"); }

private:
    sqlite3_int64 session_ = 0, appTag_ = 0, hubTag_ = 0;
};

constexpr int kRound = 50;

void saveReading(benchmark::State& state, const QString& folder) {
    QTemporaryDir dir(folder + "/trovik-savebench-XXXXXX");
    Raw raw(dir.filePath("raw.dat"));
    Ours ours(dir.filePath("ours.dat"));
    double rawTime = 0, oursTime = 0;
    int n = 0;
    bool rawFirst = true;
    for (auto _ : state) {
        // Each side goes first in every other round: what one round leaves
        // the system to do (the journals' freed pages) falls on both alike.
        const auto rawRound = [&] {
            const auto t = Clock::now();
            for (int i = 0; i < kRound; ++i) raw.save(n + i);
            rawTime += secondsSince(t);
        };
        if (rawFirst) rawRound();
        const auto t = Clock::now();
        for (int i = 0; i < kRound; ++i) ours.save(n + i);
        const double o = secondsSince(t);
        if (!rawFirst) rawRound();
        rawFirst = !rawFirst;
        oursTime += o;
        state.SetIterationTime(o);
        n += kRound;
    }
    if (raw.rowsGet() != 2LL * n || ours.rowsGet() != 2LL * n) state.SkipWithError("rows missing");
    state.counters["raw_saves_per_s"] = n / rawTime;
    state.counters["ours_saves_per_s"] = n / oursTime;
    state.counters["ours_vs_raw"] = rawTime / oursTime;  // goal on tmpfs: >= 0.97
}

void saveOnDisk(benchmark::State& state) {
    saveReading(state, QDir::tempPath());
}
void saveOnTmpfs(benchmark::State& state) {
    saveReading(state, "/dev/shm");
}
BENCHMARK(saveOnDisk)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(saveOnTmpfs)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(100);

}  // namespace

int main(int argc, char** argv) {
    return benchMain<QCoreApplication>(argc, argv);
}
