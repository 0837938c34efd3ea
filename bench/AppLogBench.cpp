// The application log frame under load: 100,000 lines from four threads while
// the frame is shown. Reports lines per second and the longest gap between two
// ticks of a 10 ms timer on the GUI thread (how long the GUI stalled).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <atomic>
#include <thread>
#include <vector>

#include "kycore/KyLog.h"
#include "kycore_gui/TFmeAppLog.h"
#include "bench/BenchMain.h"

namespace {

constexpr int kThreads = 4;
constexpr int kLines = 100000;

void appLogFourThreads(benchmark::State& state) {
    KyLog::echoSet(false);
    TFmeAppLog fme;
    fme.init();
    fme.resize(800, 400);
    fme.show();
    QCoreApplication::processEvents();
    double gapMax = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        std::vector<std::thread> writers;
        std::atomic<int> running = kThreads;
        for (int t = 0; t < kThreads; ++t)
            writers.emplace_back([t, &running] {
                for (int i = 0; i < kLines / kThreads; ++i)
                    KyLog::error(KyString::format("writer %d line %d", t, i));
                --running;
            });
        QEventLoop loop;
        QTimer tick;
        tick.setInterval(10);
        qint64 last = clock.elapsed();
        bool endWritten = false;
        QObject::connect(&tick, &QTimer::timeout, [&] {
            const qint64 now = clock.elapsed();
            gapMax = std::max(gapMax, double(now - last));
            last = now;
            // Written after every writer's lines, so it shows last.
            if (!endWritten && running == 0) {
                KyLog::info("end");
                endWritten = true;
            }
            if (endWritten && fme.linesGet().last().endsWith("[info] end")) loop.quit();
        });
        tick.start();
        loop.exec();
        for (auto& w : writers) w.join();
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        KyLog::entriesClear();
    }
    state.counters["lines_per_s"] = benchmark::Counter(double(kLines) * double(state.iterations()),
                                                       benchmark::Counter::kIsRate);
    state.counters["gui_gap_max_ms"] = gapMax;
    KyLog::echoSet(true);
}
BENCHMARK(appLogFourThreads)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    return benchMain<QApplication>(argc, argv);
}
