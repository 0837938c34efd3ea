// The local backup of a 500 MB database: the whole time, and the longest
// stall of the thread's event loop while it runs (the longest gap between two
// turns of a zero timer). Stepped, the copy runs in steps from the event loop,
// as the main window makes it; the one-call copy beside it is the stall a
// window would suffer without steps. The goal: no stall over 100 ms.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include "db/TFDConnection.h"
#include "db/TFDSQLiteBackup.h"
#include "bench/BenchMain.h"

namespace {

constexpr long long kSizeBytes = 500LL * 1024 * 1024;
constexpr int kBlob = 4000;

QTemporaryDir& tempDir() {
    static QTemporaryDir dir;
    return dir;
}

// The source, made once: rows of random blobs up to 500 MB.
TFDConnection& source() {
    static std::unique_ptr<TFDConnection> c = [] {
        auto conn = std::make_unique<TFDConnection>();
        conn->Params().push_back("Database=" + tempDir().filePath("live.dat"));
        conn->Params().push_back("SQLiteAdvanced=page_size=4096;synchronous=OFF");
        conn->Open();
        conn->ExecSQL("CREATE TABLE IF NOT EXISTS rec (id INTEGER PRIMARY KEY, v BLOB)");
        conn->ExecSQL(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
            "INSERT INTO rec (v) SELECT randomblob(?) FROM n",
            {KyVariant(int64_t(kSizeBytes / (kBlob + 96))), KyVariant(kBlob)});
        return conn;
    }();
    return *c;
}

// Runs the event loop until done() says so, timing the longest gap between
// two turns of a zero timer.
double loopRun(const std::function<bool()>& done) {
    QElapsedTimer clock;
    clock.start();
    QEventLoop loop;
    QTimer probe;
    probe.setInterval(0);
    qint64 last = clock.nsecsElapsed();
    double gapMaxMs = 0;
    QObject::connect(&probe, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        gapMaxMs = std::max(gapMaxMs, double(now - last) / 1e6);
        last = now;
        if (done()) loop.quit();
    });
    probe.start();
    loop.exec();
    return gapMaxMs;
}

void backupStepped(benchmark::State& state) {
    TFDConnection& c = source();
    const QString dest = tempDir().filePath("copy.dat.bak");
    double stallMaxMs = 0;
    for (auto _ : state) {
        QFile::remove(dest);
        TFDSQLiteBackup b;
        b.SetConnection(&c);
        b.SetDestDatabase(dest);
        bool finished = false;
        KyString error;
        QElapsedTimer clock;
        clock.start();
        b.BackupStepped(
            int(state.range(0)), {},
            [&](const KyString& e) {
                error = e;
                finished = true;
            });
        stallMaxMs = std::max(stallMaxMs, loopRun([&] { return finished; }));
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        if (!error.isEmpty()) state.SkipWithError(error.toStdString().c_str());
    }
    state.counters["stall_max_ms"] = stallMaxMs;
    state.counters["MB"] = double(QFile(tempDir().filePath("live.dat")).size()) / 1e6;
}
BENCHMARK(backupStepped)
    ->Arg(TFDSQLiteBackup::stepPagesDefault)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// The baseline: everything in one call, the whole time one stall.
void backupOneCall(benchmark::State& state) {
    TFDConnection& c = source();
    const QString dest = tempDir().filePath("copy.dat.bak");
    for (auto _ : state) {
        QFile::remove(dest);
        TFDSQLiteBackup b;
        b.SetConnection(&c);
        b.SetDestDatabase(dest);
        QElapsedTimer clock;
        clock.start();
        b.Backup();
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        state.counters["stall_max_ms"] = double(clock.nsecsElapsed()) / 1e6;
    }
}
BENCHMARK(backupOneCall)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    return benchMain<QCoreApplication>(argc, argv);
}
