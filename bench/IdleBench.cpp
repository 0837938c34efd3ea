// The program left running with its instruments while nothing but the live
// values changes: the whole program in this process (offscreen), the
// instruments in a simulator process of their own at the line's pace. Once
// every instrument's module is online with its tile, the CPU time of each
// thread is read from /proc/self/task over a window, first with the main
// window (the tiles) shown, then with it hidden. Two sets:
// - the demo's (tools/demo/demo-set.conf: six instruments on three ports);
//   goal: the whole program at most 3 % of a core;
// - 32 meters on 8 bus ports, 4 on each; goals: the GUI thread at most 5 % of
//   a core, each branch worker at most 1 %.
// The figures are per cent of one core, each printed beside its goal; branch
// workers are the threads named "branch <port>". TROVIK_IDLE_WINDOW_S
// shortens the window (default 30 s).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <map>

#include "app/TFrmMain.h"
#include "app/TrovikMain.h"
#include "bench/BenchMain.h"
#include "core/app/TDmCore.h"
#include "core/workspace/TDmNodeData.h"
#include "coregui/views/TFmeWorkspaceModulesView.h"
#include "coregui/views/TFmeWorkspaceView.h"
#include "widgets/KyTileList.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kOnlineDeadlineS = 180;
constexpr int kSettleMs = 3000;

int windowSecondsGet() {
    const int s = qEnvironmentVariableIntValue("TROVIK_IDLE_WINDOW_S");
    return s > 0 ? s : 30;
}

// CPU seconds of every thread of this process, by thread id, with its name.
struct ThreadTime {
    QString name;
    double seconds = 0;
};
using ThreadTimes = std::map<int, ThreadTime>;

ThreadTimes threadTimesGet() {
    static const double tick = double(sysconf(_SC_CLK_TCK));
    ThreadTimes times;
    const QDir tasks("/proc/self/task");
    for (const QString& tid : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile stat(tasks.filePath(tid + "/stat")), comm(tasks.filePath(tid + "/comm"));
        if (!stat.open(QIODevice::ReadOnly) || !comm.open(QIODevice::ReadOnly)) continue;
        // The fields after the name, which may hold spaces: state is the first,
        // user and system time the 12th and 13th.
        const QByteArray line = stat.readAll();
        const QList<QByteArray> f = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (f.size() < 13) continue;
        times[tid.toInt()] = {QString::fromUtf8(comm.readAll()).trimmed(),
                              (f[11].toDouble() + f[12].toDouble()) / tick};
    }
    return times;
}

// Per cent of one core over a window: the GUI thread, each branch worker by
// its port, the whole process.
struct Figures {
    double gui = 0;
    double process = 0;
    std::map<QString, double> workers;
};

Figures figuresGet(const ThreadTimes& before, const ThreadTimes& after, double wallSeconds) {
    Figures out;
    for (const auto& [tid, t] : after) {
        const auto was = before.find(tid);
        const double pct =
            100 * (t.seconds - (was == before.end() ? 0 : was->second.seconds)) / wallSeconds;
        out.process += pct;
        if (tid == int(getpid()))
            out.gui = pct;
        else if (t.name.startsWith("branch "))
            out.workers[t.name.mid(7)] = pct;
    }
    return out;
}

// The simulator and the program's workspace for a set of instruments
// ("port line devices" lines, as tools/demo/demo-set.conf has them).
class Instruments {
public:
    explicit Instruments(const QString& setFile) {
        const QString bin = QCoreApplication::applicationDirPath();
        QProcess list;
        list.start(bin + "/trovik-demo-workspace", {"--devices", setFile});
        if (!list.waitForFinished(20000) || list.exitCode() != 0)
            throw std::runtime_error("the instrument set cannot be read");
        QStringList args;
        for (const QString& d : QString::fromUtf8(list.readAllStandardOutput()).split('\n'))
            if (!d.trimmed().isEmpty()) args << "--device" << d.trimmed();
        count_ = int(args.size() / 2);
        sim_.setProcessChannelMode(QProcess::MergedChannels);
        sim_.start(bin + "/trovik-devsim", args);
        if (!sim_.waitForStarted()) throw std::runtime_error("the simulator did not start");
        QByteArray said;
        const auto deadline = Clock::now() + std::chrono::seconds(20);
        while (!said.contains("ready\n") && Clock::now() < deadline) {
            sim_.waitForReadyRead(200);
            said += sim_.readAll();
        }
        if (!said.contains("ready\n")) throw std::runtime_error("the simulator was not ready");
        // A fresh workspace for each set.
        QFile::remove(TDmCore::defaultWsPathGet().qt());
        QProcess ws;
        ws.start(bin + "/trovik-demo-workspace", {setFile});
        if (!ws.waitForFinished(60000) || ws.exitCode() != 0)
            throw std::runtime_error("the workspace could not be written");
    }
    ~Instruments() {
        sim_.terminate();
        if (!sim_.waitForFinished(10000)) sim_.kill();
    }
    int countGet() const { return count_; }

private:
    QProcess sim_;
    int count_ = 0;
};

// Runs the program until every module is online with its tile, measures
// shown and hidden, then closes the main window and lets the program end.
class Driver {
public:
    explicit Driver(int modules) : modules_(modules) {
        poll_.setInterval(250);
        QObject::connect(&poll_, &QTimer::timeout, [this] { pollTick(); });
        poll_.start();
        started_ = Clock::now();
    }
    Figures shown, hidden;
    int tilesShown = 0;
    QString failure;

private:
    bool allOnline() const {
        if (!DmCore || !FrmMain || !FrmMain->isVisible()) return false;
        const auto& registry = DmCore->nodeDataRegistryGet();
        if (int(registry.size()) != modules_) return false;
        for (const auto& [id, module] : registry)
            if (!module->isActive()) return false;
        return FrmMain->wsView_->modView_->tileList_->modelGet()->countGet() == modules_;
    }
    int tilesHosted() const {
        TFmeWorkspaceModulesView* view = FrmMain->wsView_->modView_;
        int n = 0;
        for (int i = 0; i < modules_; ++i) n += view->tileViewGet(i) != nullptr;
        return n;
    }
    void pollTick() {
        if (Clock::now() - started_ > std::chrono::seconds(kOnlineDeadlineS)) {
            poll_.stop();
            failure = "the modules were not all online in time";
            if (FrmMain) FrmMain->close();
            return;
        }
        if (!allOnline()) return;
        poll_.stop();
        // Room for every tile.
        FrmMain->resize(1900, 1200);
        QTimer::singleShot(kSettleMs, [this] {
            tilesShown = tilesHosted();
            windowMeasure(shown, [this] {
                FrmMain->hide();
                QTimer::singleShot(kSettleMs, [this] {
                    windowMeasure(hidden, [] {
                        FrmMain->show();
                        FrmMain->close();
                    });
                });
            });
        });
    }
    // Measures one window on the running program, then calls next.
    void windowMeasure(Figures& into, std::function<void()> next) {
        const ThreadTimes before = threadTimesGet();
        const auto start = Clock::now();
        QTimer::singleShot(windowSecondsGet() * 1000, [this, &into, before, start, next] {
            const double wall = std::chrono::duration<double>(Clock::now() - start).count();
            into = figuresGet(before, threadTimesGet(), wall);
            next();
        });
    }

    const int modules_;
    QTimer poll_;
    Clock::time_point started_;
};

// The goals of a set, per cent of one core; a negative one does not apply.
struct Goals {
    double process = -1;
    double gui = -1;
    double worker = -1;
};

// One figure beside its goal, as counters and as a line of the report.
void figureReport(benchmark::State& state, const std::string& name, double pct, double goal) {
    state.counters[name + "_pct"] = pct;
    if (goal < 0) return;
    state.counters[name + "_goal_pct"] = goal;
    std::printf("  %-26s %6.2f %% of a core   goal <= %g %%   %s\n", name.c_str(), pct, goal,
                pct <= goal ? "met" : "NOT MET");
}

void figuresReport(benchmark::State& state, const char* window, const Figures& f,
                   const Goals& goals) {
    std::printf("tiles' window %s:\n", window);
    const std::string p = std::string(window) == "shown" ? "" : "hidden_";
    figureReport(state, p + "process", f.process, goals.process);
    figureReport(state, p + "gui", f.gui, goals.gui);
    for (const auto& [name, pct] : f.workers)
        figureReport(state, p + "worker_" + name.toStdString(), pct, goals.worker);
    std::fflush(stdout);
}

void idleRun(benchmark::State& state, const QString& setFile, const Goals& goals) {
    for (auto _ : state) {
        Instruments instruments(setFile);
        Driver driver(instruments.countGet());
        const auto start = Clock::now();
        const int status = trovikMain();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        if (status != 0 || !driver.failure.isEmpty()) {
            state.SkipWithError(driver.failure.isEmpty() ? "the program failed"
                                                         : driver.failure.toStdString().c_str());
            return;
        }
        state.counters["modules"] = instruments.countGet();
        state.counters["tiles_shown"] = driver.tilesShown;
        std::printf("%d modules, %d tiles shown, CPU over %d s:\n", instruments.countGet(),
                    driver.tilesShown, windowSecondsGet());
        figuresReport(state, "shown", driver.shown, goals);
        figuresReport(state, "hidden", driver.hidden, goals);
    }
}

// The demo's six instruments: the whole program at most 3 % of a core.
void demoSet(benchmark::State& state) {
    idleRun(state, TROVIK_SOURCE_DIR "/tools/demo/demo-set.conf", {.process = 3});
}

// 32 meters on 8 bus ports: the GUI thread at most 5 % of a core and each
// branch worker at most 1 %, shown and hidden.
void meters32(benchmark::State& state) {
    QTemporaryDir dir;
    const QString set = dir.filePath("meters32.conf");
    QFile f(set);
    if (!f.open(QIODevice::WriteOnly)) return state.SkipWithError("cannot write the set");
    for (int port = 1; port <= 8; ++port) {
        const int s = 5000 + port * 10;
        f.write(QString("bus%1 bus gry01:%2,tq470f:%3,tq472z:%4,mu01:%5 Meters %1\n")
                    .arg(port)
                    .arg(s + 1)
                    .arg(s + 2)
                    .arg(s + 3)
                    .arg(s + 4)
                    .toUtf8());
    }
    f.close();
    idleRun(state, set, {.gui = 5, .worker = 1});
}

BENCHMARK(demoSet)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(meters32)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    return benchMain<QApplication>(argc, argv);
}
