// Importing VUN-01 recordings: 10 captured files of 2,000 "RM5K_Data"
// entries each (headers naming a second appliance), each file in one
// transaction, into a data file with the production synchronous setting.
// Ours (the module's import: session found or made, its tags, every entry
// through TDmCore::dataObjectSave with the script choosing the table) beside
// raw SQLite running the same writes on statements prepared once. Goal: at
// least 0.4 of raw and 10,000 records/s.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <chrono>
#include <memory>

#include "bench/BenchRawSqlite.h"
#include "core/app/TDmCore.h"
#include "plugins/vun01_plg/views/TDmNodeDataVun.h"
#include "tests/common/TestDataObject.h"
#include "tests/core/CoreFakeNode.h"
#include "bench/BenchMain.h"

namespace {

using Clock = std::chrono::steady_clock;

// Builds the ten recordings once, then in each timed round imports all of them twice: through the
// module's own import on one data file, and through statements prepared once on another. Each
// recording is a header followed by four blocks of readings, and each side writes a file inside
// one transaction. Only the module's time becomes the iteration time, while both times feed the
// rate counters. After the rounds both row counts are checked against a single round's worth,
// since a repeated import must replace rows rather than add them.
constexpr int kFiles = 10;
constexpr int kEntries = 2000;
// kEntries must split evenly into kBlocks: with 2,000 and 4 each block carries 500 readings,
// otherwise contentsMake leaves the remainder out and the row-count check fails.
constexpr int kBlocks = 4;
constexpr const char* kHub = "VUN-01 #00000712";
constexpr const char* kAppliance = "RM-05-K #00004711";
constexpr const char* kAppliance2 = "MU-01 #00007001";

double secondsSince(Clock::time_point t) {
    return std::chrono::duration<double>(Clock::now() - t).count();
}

// File f's listed name and the time stamp of its entry i (one every 10 s).
KyString nameOf(int f) {
    // The name is the file's own day at 08:00 in text form, one day per file, so the ten names
    // differ.
    return KyString::format("2024-05-%02d 08:00:00", 1 + f);
}
KyDateTime tsOf(int f, int i) {
    // Entries are 10 s apart from the file's start, so entry 1999 lands 19,990 s after 08:00. Each
    // file has its own day, so no two files share a time stamp.
    return KyDateTime(QDateTime(QDate(2024, 5, 1 + f), QTime(8, 0)).addSecs(10 * i));
}

KyVariant rec(const char* cls, testutil::TestDataObject::Values values) {
    return KyVariant(testutil::TestDataObject::make(cls, std::move(values)));
}

// The contents of file f: a header, then kBlocks blocks of readings.
KyVariant contentsMake(int f) {
    // The header's ts equals entry 0's. It names the same hub and two appliances that the raw side
    // writes as tags on every entry.
    KyVariant out = KyVariant::collection({rec("VUN01_Header", {{"isAnyHeader", true},
                                                                {"isAnyData", false},
                                                                {"hubIdStr", kHub},
                                                                {"applianceIdStr", kAppliance},
                                                                {"auxApplianceIdStr", kAppliance2},
                                                                {"ts", tsOf(f, 0)}})});
    const int per = kEntries / kBlocks;
    // Block b holds entries b*per to (b+1)*per - 1. With per at 500, block 2 covers 1000 to 1499,
    // so the blocks together give each i once and in order.
    for (int b = 0; b < kBlocks; ++b) {
        std::vector<KyVariant> nodes;
        for (int i = b * per; i < (b + 1) * per; ++i)
            nodes.push_back(rec("RM5K_Data", {{"opmode", 2u},
                                              {"opmodeModifier", 0u},
                                              {"val", 100.0 + i},
                                              {"kpi", 3.5},
                                              {"ts", tsOf(f, i)}}));
        out.append(rec("VUN01_DataBlock", {{"isAnyHeader", false},
                                           {"isAnyData", true},
                                           {"entryCnt", uint32_t(per)},
                                           {"nodes", KyVariant(nodes)}}));
    }
    return out;
}

// The import as the module runs it, on a node of its own.
class BenchVun : public TDmNodeDataVun {
public:
    using TDmNodeDataVun::TDmNodeDataVun;
    // Makes fileImport reachable from the benchmark, so prebuilt contents go through the module's
    // import path unchanged.
    void importRun(const KyVariant& contents, const KyString& name) { fileImport(contents, name); }
};

class Ours {
public:
    explicit Ours(const QString& file) {
        core_ = std::make_unique<TDmCore>();
        core_->settingsLoad();
        core_->dbInit(file);
        if (!core_->conn_->Connected()) throw std::runtime_error("no database");
        node_ =
            coretest::nodeMake("hub", 0, TDmNodeData::stateOnline).asIntf<KyReflectedClassIntf>();
        // The module sits on an online node of its own and prepares its local tags once, here, so
        // tag setup stays out of the timed imports.
        module_ = std::make_unique<BenchVun>(nullptr, "hub", 0, TDmNodeData::stateOnline, node_);
        module_->localTagsPrepare();
    }
    // The module is released before the core, and node_ is released afterwards as the last member
    // destroyed.
    ~Ours() {
        module_.reset();
        core_.reset();
    }
    void import(const KyVariant& contents, int f) { module_->importRun(contents, nameOf(f)); }
    long long rowsGet() {
        return core_->conn_->ExecSQLScalar("SELECT count(*) FROM illuminance").asInt64();
    }

private:
    std::unique_ptr<TDmCore> core_;
    KyIntfPtr<KyReflectedClassIntf> node_;
    std::unique_ptr<BenchVun> module_;
};

// Raw: the same writes through the C API, on statements prepared once.
class Raw : public BenchRawSqlite {
public:
    explicit Raw(const QString& file) : BenchRawSqlite(file) {
        hubTag_ = scalar("SELECT id FROM tags WHERE name='hub_id'");
        appTag_ = scalar("SELECT id FROM tags WHERE name='appliance_id'");
        app2Tag_ = scalar("SELECT id FROM tags WHERE name='appliance_id2'");
        // Finds a dedicated session at the file's start time that carries the hub tag with the
        // hub's value.
        find_ = prepare(
            "SELECT [s].[id] FROM [sessions] AS [s] JOIN [tags2sessions] AS [tt] ON "
            "[tt].[owner_id]=[s].[id] WHERE [s].[ts]=? AND [s].[dedicated]=1 AND [tt].[tag_id]=? "
            "AND [tt].[tag_value]=? LIMIT 1");
        sessionNew_ = prepare(
            "INSERT INTO [sessions] ([ts], [dedicated], [name], [description]) VALUES (?, 1, ?, "
            "'')");
        sessionSet_ = prepare("UPDATE [sessions] SET [name]=?, [description]='' WHERE [id]=?");
        sessionTagsDel_ = prepare("DELETE FROM [tags2sessions] WHERE [owner_id]=?");
        sessionTag_ = prepare("INSERT INTO [tags2sessions] VALUES (?, ?, 0, ?)");
    }
    void import(int f) {
        const QByteArray ts = tsOf(f, 0).textGet().qt().toUtf8();
        // BEGIN IMMEDIATE takes the write lock up front. All 2,000 entries and the session writes
        // then share one commit, matching one transaction per file on the module's side.
        exec("BEGIN IMMEDIATE");
        sqlite3_int64 session = sessionFindOrMake(ts);
        for (int i = 0; i < kEntries; ++i) entry(session, f, i);
        exec("COMMIT");
    }
    long long rowsGet() { return scalar("SELECT count(*) FROM illuminance"); }

private:
    sqlite3_int64 sessionFindOrMake(const QByteArray& ts) {
        text(find_, 1, ts);
        sqlite3_bind_int64(find_, 2, hubTag_);
        sqlite3_bind_text(find_, 3, kHub, -1, SQLITE_STATIC);
        sqlite3_int64 session = 0;
        if (sqlite3_step(find_) == SQLITE_ROW) session = sqlite3_column_int64(find_, 0);
        // The statement is reset after its single step so it can be stepped again for the next
        // file. Its bindings stay until they are rebound.
        sqlite3_reset(find_);
        const char* name = "Imported from 'VUN-01 #00000712'";
        // In the first round there is no session yet, so one is inserted. In later rounds it is
        // found, renamed and stripped of its tag rows, so the hub tag inserted below appears once
        // per session whatever the round.
        if (session == 0) {
            text(sessionNew_, 1, ts);
            sqlite3_bind_text(sessionNew_, 2, name, -1, SQLITE_STATIC);
            run(sessionNew_);
            session = sqlite3_last_insert_rowid(db_);
        } else {
            sqlite3_bind_text(sessionSet_, 1, name, -1, SQLITE_STATIC);
            sqlite3_bind_int64(sessionSet_, 2, session);
            run(sessionSet_);
            sqlite3_bind_int64(sessionTagsDel_, 1, session);
            run(sessionTagsDel_);
        }
        sqlite3_bind_int64(sessionTag_, 1, hubTag_);
        sqlite3_bind_int64(sessionTag_, 2, session);
        sqlite3_bind_text(sessionTag_, 3, kHub, -1, SQLITE_STATIC);
        run(sessionTag_);
        return session;
    }
    void entry(sqlite3_int64 session, int f, int i) {
        illuminanceWrite(session, tsOf(f, i).textGet().qt().toUtf8(), 100.0 + i,
                         {{appTag_, kAppliance}, {hubTag_, kHub}, {app2Tag_, kAppliance2}}, 0);
    }
    static void text(sqlite3_stmt* s, int i, const QByteArray& t) {
        // SQLITE_TRANSIENT makes SQLite copy the bytes, since they belong to a caller's QByteArray
        // that need not outlive the binding. The literal texts are bound with SQLITE_STATIC
        // instead.
        sqlite3_bind_text(s, i, t.constData(), int(t.size()), SQLITE_TRANSIENT);
    }
    sqlite3_stmt *find_, *sessionNew_, *sessionSet_, *sessionTagsDel_, *sessionTag_;
    sqlite3_int64 hubTag_ = 0, appTag_ = 0, app2Tag_ = 0;
};

// Each round imports the ten files into both (again after the first: each
// entry then replaces its earlier copy).
void vunImport(benchmark::State& state) {
    QTemporaryDir dir(QDir::tempPath() + "/trovik-vunbench-XXXXXX");
    std::vector<KyVariant> files;
    // The contents are built before timing starts, so only the importing is measured.
    for (int f = 0; f < kFiles; ++f) files.push_back(contentsMake(f));
    Raw raw(dir.filePath("raw.dat"));
    Ours ours(dir.filePath("ours.dat"));
    double rawTime = 0, oursTime = 0;
    long long records = 0;
    for (auto _ : state) {
        // Raw always runs before ours in each round, and only ours sets the iteration time.
        auto t = Clock::now();
        for (int f = 0; f < kFiles; ++f) raw.import(f);
        rawTime += secondsSince(t);
        t = Clock::now();
        for (int f = 0; f < kFiles; ++f) ours.import(files[size_t(f)], f);
        const double o = secondsSince(t);
        oursTime += o;
        state.SetIterationTime(o);
        records += kFiles * kEntries;
    }
    // The counts must not grow with the rounds: after three rounds each table should still hold 10
    // × 2,000 = 20,000 rows.
    if (raw.rowsGet() != kFiles * kEntries || ours.rowsGet() != kFiles * kEntries)
        state.SkipWithError("rows missing or doubled");
    state.counters["raw_records_per_s"] = double(records) / rawTime;
    state.counters["ours_records_per_s"] = double(records) / oursTime;  // goal: >= 10,000
    // Both sides handle the same records, so the time ratio equals the rate ratio. For example,
    // raw at 0.5 s and ours at 1.0 s per round give 0.5, and ours then imports 20,000 records/s.
    state.counters["ours_vs_raw"] = rawTime / oursTime;                 // goal: >= 0.4
}
BENCHMARK(vunImport)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    return benchMain<QApplication>(argc, argv);
}
