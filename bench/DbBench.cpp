// The data access layer's speed. Insert: 100,000 rows in one transaction, raw
// SQLite C API and our array execution side by side in one run (the goal: ours
// at no less than 0.9 of the raw rate). Open: a data set of 1,000,000 rows, with
// the time, the heap and resident memory it takes, beside a raw scan of the
// same statement, warm and cold.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <malloc.h>
#include <sqlite3.h>
#include <unistd.h>

#include <QDir>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "db/TFDConnection.h"
#include "db/TFDQuery.h"

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point t) {
    return std::chrono::duration<double>(Clock::now() - t).count();
}

// CPU seconds of this thread: the insert comparison counts the work done, not
// the waits of a machine shared with other jobs.
double threadCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

QTemporaryDir& tempDir() {
    static QTemporaryDir dir;
    return dir;
}

std::unique_ptr<TFDConnection> connOpen(const QString& file) {
    auto c = std::make_unique<TFDConnection>();
    c->Params().push_back("Database=" + file);
    // The flush at commit costs both sides the same and only adds disk noise.
    c->Params().push_back("SQLiteAdvanced=page_size=4096;synchronous=OFF");
    c->Open();
    return c;
}

constexpr int kInsertRows = 100000;
const char* kCreate =
    "CREATE TABLE rec (id INTEGER PRIMARY KEY AUTOINCREMENT, session_id INTEGER NOT NULL, "
    "ts DATETIME NOT NULL, e REAL, kp REAL)";

struct Row {
    long long sid;
    std::string ts;
    double e, kp;
};

std::vector<Row> rowsMake(int n) {
    std::vector<Row> rows;
    rows.reserve(size_t(n));
    char ts[32];
    for (int i = 0; i < n; ++i) {
        std::snprintf(ts, sizeof ts, "2024-03-05 %02d:%02d:%02d.%03d", (i / 3600000) % 24,
                      (i / 60000) % 60, (i / 1000) % 60, i % 1000);
        rows.push_back({1 + i / 1000, ts, 100.0 + i * 0.25, 1.5 + (i % 7)});
    }
    return rows;
}

// One transaction of raw inserts on one prepared statement.
void rawRowsInsert(sqlite3* db, const std::vector<Row>& rows) {
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO rec (session_id, ts, e, kp) VALUES (?, ?, ?, ?)", -1, &st,
                       nullptr);
    for (const Row& r : rows) {
        sqlite3_bind_int64(st, 1, r.sid);
        sqlite3_bind_text(st, 2, r.ts.data(), int(r.ts.size()), SQLITE_TRANSIENT);
        sqlite3_bind_double(st, 3, r.e);
        sqlite3_bind_double(st, 4, r.kp);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
}

double insertRaw(sqlite3* db, const std::vector<Row>& rows) {
    const double t = threadCpuSeconds();
    rawRowsInsert(db, rows);
    return threadCpuSeconds() - t;
}

double insertOurs(TFDConnection& conn, const std::vector<Row>& rows,
                  const std::vector<KyString>& ts) {
    const double t = threadCpuSeconds();
    TFDQuery q(&conn);
    q.SetSQL("INSERT INTO rec (session_id, ts, e, kp) VALUES (:session_id, :ts, :e, :kp)");
    const int n = int(rows.size());
    q.Params().SetArraySize(n);
    TFDParam* sid = q.ParamByName("session_id");
    TFDParam* tsp = q.ParamByName("ts");
    TFDParam* e = q.ParamByName("e");
    TFDParam* kp = q.ParamByName("kp");
    for (int i = 0; i < n; ++i) {
        sid->SetAsLargeInts(i, rows[size_t(i)].sid);
        tsp->SetAsStrings(i, ts[size_t(i)]);
        e->SetAsFloats(i, rows[size_t(i)].e);
        kp->SetAsFloats(i, rows[size_t(i)].kp);
    }
    conn.StartTransaction();
    q.Execute(n, 0);
    conn.Commit();
    return threadCpuSeconds() - t;
}

// Raw and ours alternate in every iteration, on two files of one folder, so
// both meet the same machine state. The reported time is ours, in CPU seconds.
void insert100k(benchmark::State& state) {
    const std::vector<Row> rows = rowsMake(kInsertRows);
    std::vector<KyString> ts;
    for (const Row& r : rows) ts.emplace_back(r.ts);
    double rawTotal = 0, oursTotal = 0;
    int round = 0;
    for (auto _ : state) {
        const QString rawFile = tempDir().filePath(QString("raw%1.dat").arg(round));
        const QString oursFile = tempDir().filePath(QString("ours%1.dat").arg(round++));
        auto rawConn = connOpen(rawFile);
        auto oursConn = connOpen(oursFile);
        rawConn->ExecSQL(kCreate);
        oursConn->ExecSQL(kCreate);
        // Each side goes first in every other iteration.
        double raw = 0, ours = 0;
        if (round % 2) {
            raw = insertRaw(rawConn->CliObj(), rows);
            ours = insertOurs(*oursConn, rows, ts);
        } else {
            ours = insertOurs(*oursConn, rows, ts);
            raw = insertRaw(rawConn->CliObj(), rows);
        }
        if (oursConn->ExecSQLScalar("SELECT count(*) FROM rec").asInt64() != kInsertRows)
            state.SkipWithError("rows missing");
        rawTotal += raw;
        oursTotal += ours;
        state.SetIterationTime(ours);
        rawConn.reset();
        oursConn.reset();
        QFile::remove(rawFile);
        QFile::remove(oursFile);
    }
    const double iters = double(state.iterations());
    state.counters["raw_rows_per_s"] = kInsertRows * iters / rawTotal;
    state.counters["ours_rows_per_s"] = kInsertRows * iters / oursTotal;
    state.counters["ours_vs_raw"] = rawTotal / oursTotal;  // goal: >= 0.9
}
BENCHMARK(insert100k)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

constexpr int kOpenRows = 1000000;

QString bigFileGet() {
    static QString file;
    if (!file.isEmpty()) return file;
    file = tempDir().filePath("big.dat");
    auto c = connOpen(file);
    c->ExecSQL(kCreate);
    rawRowsInsert(c->CliObj(), rowsMake(kOpenRows));
    return file;
}

double residentMb() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Private writable memory mapped by the process (heap, malloc's own mappings
// and any other), in bytes.
double vmDataBytes() {
    double kb = 0;
    if (FILE* f = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, f))
            if (std::sscanf(line, "VmData: %lf", &kb) == 1) break;
        std::fclose(f);
    }
    return kb * 1024;
}

// Memory in use: malloc's blocks in use (the large ones it maps on their own
// included) and whatever is mapped besides malloc (the data set's large row
// blocks are).
double heapMb() {
    const struct mallinfo2 m = mallinfo2();
    const double mallocMapped = double(m.arena + m.hblkhd);
    const double other = vmDataBytes() - mallocMapped;
    return (double(m.uordblks + m.hblkhd) + other) / (1024.0 * 1024.0);
}

// Time to step through every row and read every column with the raw API.
double scanRaw(sqlite3* db) {
    const auto t = Clock::now();
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT * FROM rec", -1, &st, nullptr);
    long long sink = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        sink += sqlite3_column_int64(st, 0) + sqlite3_column_int64(st, 1);
        sink += sqlite3_column_bytes(st, 2);
        sink += (long long)(sqlite3_column_double(st, 3) + sqlite3_column_double(st, 4));
    }
    sqlite3_finalize(st);
    benchmark::DoNotOptimize(sink);
    return secondsSince(t);
}

// Drops the file's pages from the system's cache and the connection's own
// cache, so the next scan reads from the disk.
void cacheDrop(TFDConnection& conn, const QString& file) {
    sqlite3_db_release_memory(conn.CliObj());
    const int fd = ::open(file.toUtf8().constData(), O_RDONLY);
    if (fd < 0) return;
    ::fdatasync(fd);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
}

// Raw scan and our open of the same statement in every iteration, both warm
// (after an untimed scan) or both cold (each after the caches are dropped).
// The reported time is ours; ours_time_vs_raw is our time over the raw time (goal:
// at most 2), bytes_per_row the heap the open data set holds (goal: 60).
void open1M(benchmark::State& state, bool cold) {
    const QString file = bigFileGet();
    auto conn = connOpen(file);
    double heapDelta = 0, rssDelta = 0, rawTotal = 0, oursTotal = 0;
    for (auto _ : state) {
        state.PauseTiming();
        cold ? cacheDrop(*conn, file) : void(scanRaw(conn->CliObj()));
        rawTotal += scanRaw(conn->CliObj());
        if (cold) cacheDrop(*conn, file);
        auto q = std::make_unique<TFDQuery>(conn.get());
        q->SetSQL("SELECT * FROM rec");
        const double heap0 = heapMb(), rss0 = residentMb();
        const auto t = Clock::now();
        state.ResumeTiming();
        q->Open();
        state.PauseTiming();
        oursTotal += secondsSince(t);
        heapDelta = std::max(heapDelta, heapMb() - heap0);
        rssDelta = std::max(rssDelta, residentMb() - rss0);
        if (q->RecordCount() != kOpenRows) state.SkipWithError("rows missing");
        q.reset();
        state.ResumeTiming();
    }
    const double iters = double(state.iterations());
    state.counters["rows"] = kOpenRows;
    state.counters["heap_mb"] = heapDelta;
    state.counters["rss_delta_mb"] = rssDelta;
    state.counters["bytes_per_row"] = heapDelta * 1024 * 1024 / kOpenRows;
    state.counters["raw_scan_ms"] = 1000 * rawTotal / iters;
    state.counters["ours_ms"] = 1000 * oursTotal / iters;
    state.counters["ours_time_vs_raw"] = oursTotal / rawTotal;  // goal: <= 2
}
void open1MWarm(benchmark::State& state) {
    open1M(state, false);
}
void open1MCold(benchmark::State& state) {
    open1M(state, true);
}
BENCHMARK(open1MWarm)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(open1MCold)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
