// The data-browser model on the 1,000,000-reading database (tools/fixtures/
// readings-db; the file named by TROVIK_READINGS_DB, else made once in the
// temporary folder):
// - the record query of one appliance over all sessions with a data filter and
//   a tag filter, opened until its count is known, beside the same statement
//   written by hand and stepped to its end through the C API, alternating in
//   one run (goal: ours at most twice the raw time);
// - each selection step alone from nothing selected (goal: at most 1 s);
// - deleting 100,000 records beside the same deletes through the C API in one
//   transaction, each on its own copy of the file (goal: at least half the raw rate).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <chrono>
#include <memory>

#include "bench/BenchMain.h"
#include "bench/BenchReadingsDb.h"
#include "core/app/TDmCore.h"
#include "core/data/TDmPersistentData.h"
#include "db/TFDConnection.h"

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point t) {
    return std::chrono::duration<double>(Clock::now() - t).count();
}

constexpr const char* kAppliance = "RM-05-K;00012";
constexpr const char* kDataFilter = "[d].[e] > 2500.5 AND [d].[kp] IS NOT NULL";
constexpr const char* kTagFilter = "[t1].[tag_id] = 5 AND [t1].[tag_value] LIKE '%s%'";

// A private copy of the fixture with the core open on it.
class Ours {
public:
    explicit Ours(const QString& copyName) {
        path_ = dir_.filePath(copyName);
        if (!QFile::copy(readingsDbGet(), path_)) throw std::runtime_error("no fixture copy");
        QFile::setPermissions(path_, QFile::ReadOwner | QFile::WriteOwner);
        core_ = std::make_unique<TDmCore>();
        core_->settingsLoad();
        core_->dbInit(path_);
        if (!core_->conn_->Connected()) throw std::runtime_error("no database");
        model = std::make_unique<TDmPersistentData>();
    }
    ~Ours() {
        model.reset();
        core_.reset();
    }
    const QString& pathGet() const { return path_; }
    std::unique_ptr<TDmPersistentData> model;

private:
    QTemporaryDir dir_;
    QString path_;
    std::unique_ptr<TDmCore> core_;
};

sqlite3* rawOpen(const QString& path) {
    sqlite3* db = nullptr;
    if (sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK)
        throw std::runtime_error("no raw connection");
    return db;
}

sqlite3_stmt* prepare(sqlite3* db, const char* sql) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db));
    return s;
}

struct Criteria : KyDbFilterBuilder {
    explicit Criteria(const char* text) { reset(text); }
};

// The record statement as one would write it by hand, values bound.
long long rawRecordQuery(sqlite3* db) {
    sqlite3_stmt* s = prepare(
        db,
        "SELECT ((datetime(s.ts) || ': ' || s.name) || x'0A' || t.tag_value) AS groupString, d.* "
        "FROM illuminance AS d LEFT JOIN tags2illuminance AS t ON d.id = t.owner_id LEFT JOIN "
        "sessions AS s ON s.id = d.session_id WHERE t.tag_id = ?1 AND t.tag_value = ?2 AND "
        "(d.e > ?3 AND d.kp IS NOT NULL) AND EXISTS (SELECT 1 FROM tags2illuminance AS t1 WHERE "
        "t1.owner_id = d.id AND t1.tag_id = ?4 AND t1.tag_value LIKE ?5) ORDER BY s.ts DESC, "
        "s.id, t.tag_value, d.ts DESC");
    sqlite3_bind_int64(s, 1, 1);
    sqlite3_bind_text(s, 2, kAppliance, -1, SQLITE_STATIC);
    sqlite3_bind_double(s, 3, 2500.5);
    sqlite3_bind_int64(s, 4, 5);
    sqlite3_bind_text(s, 5, "%s%", -1, SQLITE_STATIC);
    long long rows = 0;
    while (sqlite3_step(s) == SQLITE_ROW) ++rows;
    sqlite3_finalize(s);
    return rows;
}

void recordQuery(benchmark::State& state) {
    Ours ours("records.dat");
    sqlite3* raw = rawOpen(ours.pathGet());
    TDmPersistentData& m = *ours.model;
    m.dataTypeSelect("illuminance", true);
    m.applianceSelect(kAppliance, true);
    const long long all = m.dataCountGet();
    m.filtersActiveSet(false);
    m.filterDataReset(Criteria(kDataFilter), Criteria(kTagFilter));
    double rawTime = 0, oursTime = 0;
    long long rawRows = 0, ourRows = 0;
    for (auto _ : state) {
        auto t = Clock::now();
        rawRows = rawRecordQuery(raw);
        rawTime += secondsSince(t);
        t = Clock::now();
        m.filtersActiveSet(true);  // runs the record query
        ourRows = m.dataCountGet();
        const double o = secondsSince(t);
        oursTime += o;
        state.SetIterationTime(o);
        m.filtersActiveSet(false);  // outside the timing: back to all records
    }
    sqlite3_close(raw);
    if (rawRows != ourRows || ourRows == 0) state.SkipWithError("row counts differ");
    state.counters["appliance_readings"] = double(all);
    state.counters["rows"] = double(ourRows);
    state.counters["raw_ms"] = 1000 * rawTime / double(state.iterations());
    state.counters["ours_ms"] = 1000 * oursTime / double(state.iterations());
    state.counters["ours_vs_raw"] = oursTime / rawTime;  // goal: <= 2
}
BENCHMARK(recordQuery)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// One selection step from nothing selected: only the lists run.
template <class Step>
void selectionStep(benchmark::State& state, Step step) {
    Ours ours("select.dat");
    TDmPersistentData& m = *ours.model;
    double worst = 0;
    for (auto _ : state) {
        m.allSelectionsReset();
        const auto t = Clock::now();
        step(m);
        const double s = secondsSince(t);
        worst = std::max(worst, s);
        state.SetIterationTime(s);
    }
    state.counters["worst_s"] = worst;  // goal: <= 1
}
void selectDataType(benchmark::State& state) {
    selectionStep(state, [](TDmPersistentData& m) { m.dataTypeSelect("illuminance", true); });
}
void selectAppliance(benchmark::State& state) {
    selectionStep(state, [](TDmPersistentData& m) { m.applianceSelect(kAppliance, true); });
}
void selectSession(benchmark::State& state) {
    selectionStep(state, [](TDmPersistentData& m) { m.sessionSelect(7, true); });
}
BENCHMARK(selectDataType)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(selectAppliance)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(selectSession)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

constexpr int kDeleteCount = 100000;

// Every other illuminance id from the round's own stretch, so that rounds never overlap.
std::vector<long long> deleteIdsGet(sqlite3* db, int round) {
    sqlite3_stmt* s = prepare(db,
                              "SELECT id FROM illuminance WHERE id % 2 = 0 ORDER BY id "
                              "LIMIT ?1 OFFSET ?2");
    sqlite3_bind_int(s, 1, kDeleteCount);
    sqlite3_bind_int(s, 2, round * kDeleteCount);
    std::vector<long long> ids;
    while (sqlite3_step(s) == SQLITE_ROW) ids.push_back(sqlite3_column_int64(s, 0));
    sqlite3_finalize(s);
    return ids;
}

void rawDelete(sqlite3* db, const std::vector<long long>& ids) {
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    sqlite3_stmt* s = prepare(db, "DELETE FROM illuminance WHERE id = ?1");
    for (long long id : ids) {
        sqlite3_bind_int64(s, 1, id);
        sqlite3_step(s);
        sqlite3_reset(s);
    }
    sqlite3_finalize(s);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
}

long long countGet(sqlite3* db, const char* sql) {
    sqlite3_stmt* s = prepare(db, sql);
    sqlite3_step(s);
    const long long n = sqlite3_column_int64(s, 0);
    sqlite3_finalize(s);
    return n;
}

void deleteRecords(benchmark::State& state) {
    Ours ours("ours.dat");
    // The raw side works on a copy of its own.
    QTemporaryDir rawDir;
    const QString rawPath = rawDir.filePath("raw.dat");
    QFile::copy(readingsDbGet(), rawPath);
    QFile::setPermissions(rawPath, QFile::ReadOwner | QFile::WriteOwner);
    sqlite3* raw = rawOpen(rawPath);
    double rawTime = 0, oursTime = 0;
    int round = 0;
    for (auto _ : state) {
        const std::vector<long long> ids = deleteIdsGet(raw, round++);
        KyVariant list = KyVariant::collection({});
        for (long long id : ids) list.append(KyVariant(id));
        auto t = Clock::now();
        rawDelete(raw, ids);
        rawTime += secondsSince(t);
        t = Clock::now();
        ours.model->dataDelete("illuminance", list);
        const double o = secondsSince(t);
        oursTime += o;
        state.SetIterationTime(o);
    }
    const long long left = countGet(raw, "SELECT count(*) FROM illuminance");
    sqlite3_close(raw);
    sqlite3* check = rawOpen(ours.pathGet());
    if (countGet(check, "SELECT count(*) FROM illuminance") != left)
        state.SkipWithError("the two sides deleted different rows");
    sqlite3_close(check);
    const double n = double(kDeleteCount) * double(state.iterations());
    state.counters["raw_deletes_per_s"] = n / rawTime;
    state.counters["ours_deletes_per_s"] = n / oursTime;
    state.counters["ours_vs_raw"] = rawTime / oursTime;  // goal: >= 0.5
}
BENCHMARK(deleteRecords)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    return benchMain<QCoreApplication>(argc, argv);
}
