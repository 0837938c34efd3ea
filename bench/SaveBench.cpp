// Saving one reading with its tags, each save in its own transaction: ours
// (TDmCore::dataObjectSave, the script building the insert) and the raw SQLite
// C API running the same statements on statements prepared once, side by
// side in one run. Two places: a file on disk with the production synchronous
// setting (the engine's default) and tmpfs (/dev/shm). Raw and ours alternate
// in short rounds, each on its own file, so both meet the same machine; the
// goal on tmpfs is ours at no less than 0.95 of the raw rate.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <chrono>
#include <memory>

#include "bench/BenchCoreMain.h"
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
class Raw {
public:
    explicit Raw(const QString& file) {
        {
            // The same schema, made by our scripts.
            TFDConnection c;
            c.Params().push_back("Database=" + file);
            c.Open();
            KyDbSchemaUpgrader(c, QCoreApplication::applicationDirPath() + "/schema/").run();
        }
        // Opened as our connections are: one thread, no per-call lock.
        sqlite3_open_v2(file.toUtf8().constData(), &db_,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
        exec(
            "INSERT INTO sessions (ts, dedicated, name) VALUES ('2024-03-05 07:00:00.000', 0, "
            "'bench')");
        session_ = sqlite3_last_insert_rowid(db_);
        dtableId_ = scalar("SELECT id FROM dtables WHERE name='illuminance'");
        appTag_ = scalar("SELECT id FROM tags WHERE name='appliance_id'");
        hubTag_ = scalar("SELECT id FROM tags WHERE name='hub_id'");
        check_ = prepare("SELECT 1 FROM [sessions] AS [s] WHERE [s].[id]=?");
        link_ = prepare(
            "INSERT OR IGNORE INTO [dtables2session] ([session_id], [dtable_id]) VALUES (?, ?)");
        tagId_ = prepare("SELECT [id] FROM [tags] WHERE [name]=?1 OR [full_name]=?1");
        preDelete_ = prepare(
            "DELETE FROM [illuminance] WHERE [session_id]=? AND [ts]=? AND EXISTS (SELECT 1 FROM "
            "[tags2illuminance] AS [tt] WHERE [tt].[owner_id]=[illuminance].[id] AND "
            "[tt].[tag_id]=? AND [tt].[tag_value]=?)");
        insert_ = prepare(
            "INSERT INTO [illuminance] ([session_id], [ts], [e], [kp], [e_org], [kp_org], "
            "[e_bgnd]) VALUES (?, ?, ?, ?, ?, ?, ?)");
        seq_ = prepare("SELECT [seq] FROM [sqlite_sequence] WHERE [name]=?");
        tag_ = prepare("INSERT INTO [tags2illuminance] VALUES (?, ?, ?, ?)");
    }
    ~Raw() {
        for (sqlite3_stmt* s : {check_, link_, tagId_, preDelete_, insert_, seq_, tag_})
            sqlite3_finalize(s);
        sqlite3_close(db_);
    }
    void save(int i) {
        const QByteArray ts = tsOf(i).textGet().qt().toUtf8();
        exec("BEGIN IMMEDIATE");
        sqlite3_bind_int64(check_, 1, session_);
        run(check_);
        sqlite3_bind_int64(link_, 1, session_);
        sqlite3_bind_int64(link_, 2, dtableId_);
        run(link_);
        sqlite3_bind_text(tagId_, 1, "appliance_id", -1, SQLITE_STATIC);
        run(tagId_);
        sqlite3_bind_int64(preDelete_, 1, session_);
        sqlite3_bind_text(preDelete_, 2, ts.constData(), int(ts.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(preDelete_, 3, appTag_);
        sqlite3_bind_text(preDelete_, 4, kAppliance, -1, SQLITE_STATIC);
        run(preDelete_);
        sqlite3_bind_int64(insert_, 1, session_);
        sqlite3_bind_text(insert_, 2, ts.constData(), int(ts.size()), SQLITE_TRANSIENT);
        sqlite3_bind_double(insert_, 3, 100 + i);
        sqlite3_bind_double(insert_, 4, 3.5);
        for (int c = 5; c <= 7; ++c) sqlite3_bind_null(insert_, c);
        run(insert_);
        sqlite3_bind_text(seq_, 1, "illuminance", -1, SQLITE_STATIC);
        sqlite3_step(seq_);
        const sqlite3_int64 id = sqlite3_column_int64(seq_, 0);
        sqlite3_reset(seq_);
        for (auto [tag, value] : {std::pair{appTag_, kAppliance}, {hubTag_, kHub}}) {
            sqlite3_bind_int64(tag_, 1, tag);
            sqlite3_bind_int64(tag_, 2, id);
            sqlite3_bind_int(tag_, 3, 1);
            sqlite3_bind_text(tag_, 4, value, -1, SQLITE_STATIC);
            run(tag_);
        }
        exec("COMMIT");
    }
    long long rowsGet() { return scalar("SELECT count(*) FROM tags2illuminance"); }

private:
    sqlite3_stmt* prepare(const char* sql) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db_, sql, -1, &s, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db_));
        return s;
    }
    void run(sqlite3_stmt* s) {
        while (sqlite3_step(s) == SQLITE_ROW) {
        }
        sqlite3_reset(s);
    }
    void exec(const char* sql) { sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); }
    long long scalar(const char* sql) {
        sqlite3_stmt* s = prepare(sql);
        sqlite3_step(s);
        const long long v = sqlite3_column_int64(s, 0);
        sqlite3_finalize(s);
        return v;
    }
    sqlite3* db_ = nullptr;
    sqlite3_stmt *check_, *link_, *tagId_, *preDelete_, *insert_, *seq_, *tag_;
    sqlite3_int64 session_ = 0, dtableId_ = 0, appTag_ = 0, hubTag_ = 0;
};

constexpr int kRound = 50;

void saveReading(benchmark::State& state, const QString& folder) {
    QTemporaryDir dir(folder + "/trovik-savebench-XXXXXX");
    Raw raw(dir.filePath("raw.dat"));
    Ours ours(dir.filePath("ours.dat"));
    double rawTime = 0, oursTime = 0;
    int n = 0;
    for (auto _ : state) {
        auto t = Clock::now();
        for (int i = 0; i < kRound; ++i) raw.save(n + i);
        rawTime += secondsSince(t);
        t = Clock::now();
        for (int i = 0; i < kRound; ++i) ours.save(n + i);
        const double o = secondsSince(t);
        oursTime += o;
        state.SetIterationTime(o);
        n += kRound;
    }
    if (raw.rowsGet() != 2LL * n || ours.rowsGet() != 2LL * n) state.SkipWithError("rows missing");
    state.counters["raw_saves_per_s"] = n / rawTime;
    state.counters["ours_saves_per_s"] = n / oursTime;
    state.counters["ours_vs_raw"] = rawTime / oursTime;  // goal on tmpfs: >= 0.95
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
    return benchCoreMain(argc, argv);
}
