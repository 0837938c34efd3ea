// The data browser page on the 1,000,000-reading database: one appliance over
// all sessions (its illuminance readings, grid only), from onDataView to the
// grid's first screen painted offscreen, beside the record statement written
// by hand and stepped to its end through the C API, alternating in one run
// (goal: the page at most 1.5 times the raw time). Also the memory the view takes
// (resident growth) beside the grid model's own share of it, and the export
// of the whole selection to .xlsx, read back with python3.
//
// The chart beside the grid: 1,000,000 readings of one appliance in one data
// table, every axis=y series built and one shown, layout "Grid and Chart":
// from onDataView to grid and chart painted, beside the raw statement (goal:
// at most 1.5 times the raw time), and one wheel zoom step redrawn (goal:
// at most 100 ms).
//
// Going back to no selection from those 1,000,000 readings (pageClear): beside opening them
// (goal: at most a tenth of it) and beside an empty selection reset again.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <chrono>
#include <fstream>
#include <memory>

#include "bench/BenchReadingsDb.h"
#include "core/app/TDmCore.h"
#include "core/data/TDmPersistentData.h"
#include "coregui/browser/KyBrowserChart.h"
#include "coregui/browser/TFmePersistentDataView.h"
#include "db/TFDConnection.h"
#include "kycore_gui/KyAction.h"
#include "widgets/KyDataSetGroupModel.h"
#include "widgets/KyGridXlsxExport.h"
#include "widgets/KyGroupedGrid.h"
#include "bench/BenchMain.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr const char* kAppliance = "RM-05-K;00012";

double secondsSince(Clock::time_point t) {
    return std::chrono::duration<double>(Clock::now() - t).count();
}

double residentMb() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

long long rawRecordQuery(sqlite3* db) {
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(
        db,
        "SELECT ((datetime(s.ts) || ': ' || s.name) || x'0A' || t.tag_value) AS groupString, d.* "
        "FROM illuminance AS d LEFT JOIN tags2illuminance AS t ON d.id = t.owner_id LEFT JOIN "
        "sessions AS s ON s.id = d.session_id WHERE t.tag_id = ?1 AND t.tag_value = ?2 "
        "ORDER BY s.ts DESC, s.id, t.tag_value, d.ts DESC",
        -1, &s, nullptr);
    sqlite3_bind_int64(s, 1, 1);
    sqlite3_bind_text(s, 2, kAppliance, -1, SQLITE_STATIC);
    long long rows = 0;
    while (sqlite3_step(s) == SQLITE_ROW) ++rows;
    sqlite3_finalize(s);
    return rows;
}

// A core on a private copy of a readings database, the raw connection beside it, and the page
// in a window of its own showing one layout.
struct PageBench {
    PageBench(const QString& db, QSize size, unsigned layout) {
        path = dir.filePath("page.dat");
        if (!QFile::copy(db, path)) return;
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        core = std::make_unique<TDmCore>();
        core->settingsLoad();
        core->dbInit(path);
        sqlite3_open(path.toUtf8().constData(), &raw);
        host.resize(size);
        (new QVBoxLayout(&host))->setContentsMargins(2, 2, 2, 2);
        page = std::make_unique<TFmePersistentDataView>();
        page->parentSet(&host);
        host.layout()->addWidget(page.get());
        page->dataViewLayoutSet(layout);
        host.show();
        QApplication::processEvents();
    }
    ~PageBench() {
        page.reset();
        if (raw) sqlite3_close(raw);
        core.reset();
    }
    bool ok() const { return page != nullptr; }

    QTemporaryDir dir;
    QString path;
    std::unique_ptr<TDmCore> core;
    sqlite3* raw = nullptr;
    QWidget host;
    std::unique_ptr<TFmePersistentDataView> page;
};

void pageDataView(benchmark::State& state) {
    PageBench b(readingsDbGet(), {1200, 800}, TFmePersistentDataView::layoutGrid);
    if (!b.ok()) return state.SkipWithError("no fixture copy");
    sqlite3* raw = b.raw;
    QWidget& host = b.host;
    auto& page = b.page;
    QTemporaryDir& dir = b.dir;
    const double before = residentMb();
    double rawTime = 0, oursTime = 0, viewMb = 0;
    long long rawRows = 0;
    for (auto _ : state) {
        page->defaultView();  // outside the timing: another selection
        auto t = Clock::now();
        rawRows = rawRecordQuery(raw);
        rawTime += secondsSince(t);
        t = Clock::now();
        page->onDataView(-1, kAppliance, "illuminance");
        host.grab();  // the first screen, painted
        const double o = secondsSince(t);
        oursTime += o;
        state.SetIterationTime(o);
        viewMb = std::max(viewMb, residentMb() - before);
    }
    const KyDataSetGroupModel* m = page->gridData_->modelGet();
    if (m->recordCountGet() != rawRows || rawRows == 0) state.SkipWithError("row counts differ");
    state.counters["rows"] = double(rawRows);
    state.counters["raw_ms"] = 1000 * rawTime / double(state.iterations());
    state.counters["page_ms"] = 1000 * oursTime / double(state.iterations());
    state.counters["page_vs_raw"] = oursTime / rawTime;  // goal: <= 1.5
    // The grid's own share: the row order and the groups; the rest is the record set.
    const double gridMb =
        (double(m->recordCountGet()) * sizeof(int) + double(m->groupCountGet()) * 64.0) /
        (1024.0 * 1024.0);
    state.counters["view_resident_MB"] = viewMb;
    state.counters["grid_model_MB"] = gridMb;
    // The whole selection exports: a header, a row per group and per record.
    const QString xlsx = dir.filePath("all.xlsx");
    const auto t = Clock::now();
    KyGridXlsxExport::run(*m, xlsx);
    state.counters["export_s"] = secondsSince(t);
    QProcess py;
    py.start("python3", {TROVIK_SOURCE_DIR "/tests/common/xlsx_cells.py", xlsx});
    py.waitForFinished(600000);
    QSet<QString> rows;
    for (const QByteArray& line : py.readAllStandardOutput().split('\n'))
        if (!line.isEmpty()) rows.insert(QString::fromUtf8(line.left(line.indexOf('\t'))));
    state.counters["export_rows"] = double(rows.size());
    if (rows.size() != 1 + m->groupCountGet() + m->recordCountGet())
        state.SkipWithError("the export lost rows");
}
BENCHMARK(pageDataView)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void pageChartDataView(benchmark::State& state) {
    PageBench b(readingsDbOneApplianceGet(), {1600, 900},
                TFmePersistentDataView::layoutGridAndChart);
    if (!b.ok()) return state.SkipWithError("no fixture copy");
    sqlite3* raw = b.raw;
    QWidget& host = b.host;
    auto& page = b.page;
    double rawTime = 0, oursTime = 0, zoomTime = 0;
    long long rawRows = 0;
    KyBrowserChart* chart = page->chart_;
    for (auto _ : state) {
        page->defaultView();  // outside the timing: another selection
        auto t = Clock::now();
        rawRows = rawRecordQuery(raw);
        rawTime += secondsSince(t);
        t = Clock::now();
        page->onDataView(-1, kAppliance, "illuminance");
        host.grab();  // grid and chart, painted
        const double o = secondsSince(t);
        oursTime += o;
        state.SetIterationTime(o);
        const QPointF centre = chart->viewport()->rect().center();
        QWheelEvent wheel(centre, chart->viewport()->mapToGlobal(centre), {}, {0, 120},
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        t = Clock::now();
        QApplication::sendEvent(chart->viewport(), &wheel);
        chart->grab();
        zoomTime += secondsSince(t);
    }
    const KyDataSetGroupModel* m = page->gridData_->modelGet();
    if (m->recordCountGet() != rawRows || rawRows < 1000000)
        state.SkipWithError("row counts differ");
    if (page->seriesConfigGet().count() < 2 || chart->segmentSeriesGet("e").empty())
        state.SkipWithError("the series are not built");
    const double n = double(state.iterations());
    state.counters["rows"] = double(rawRows);
    state.counters["raw_ms"] = 1000 * rawTime / n;
    state.counters["page_ms"] = 1000 * oursTime / n;
    state.counters["page_vs_raw"] = oursTime / rawTime;    // goal: <= 1.5
    state.counters["zoom_step_ms"] = 1000 * zoomTime / n;  // goal: <= 100
}
BENCHMARK(pageChartDataView)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// Going back to no selection from the 1,000,000 readings shown in grid and chart, as "Reset
// all" does (argument 0) and as the appliance's reset does (1): to the page painted, beside
// opening that selection and beside "Reset all" on a page that shows no selection already.
void pageClear(benchmark::State& state) {
    PageBench b(readingsDbOneApplianceGet(), {1600, 900},
                TFmePersistentDataView::layoutGridAndChart);
    if (!b.ok()) return state.SkipWithError("no fixture copy");
    QWidget& host = b.host;
    auto& page = b.page;
    const auto clear = [&] {
        if (state.range(0) == 0) return page->allSelectionsReset();
        page->actApplReset_->execute();
    };
    double openTime = 0, clearTime = 0, emptyTime = 0;
    for (auto _ : state) {
        auto t = Clock::now();
        page->onDataView(-1, kAppliance, "illuminance");
        host.grab();
        openTime += secondsSince(t);
        t = Clock::now();
        clear();
        host.grab();
        const double c = secondsSince(t);
        clearTime += c;
        state.SetIterationTime(c);
        t = Clock::now();
        page->allSelectionsReset();
        host.grab();
        emptyTime += secondsSince(t);
    }
    if (!page->dataGet()->dataEmpty()) state.SkipWithError("the selection stayed");
    const double n = double(state.iterations());
    state.counters["open_ms"] = 1000 * openTime / n;
    state.counters["clear_ms"] = 1000 * clearTime / n;
    state.counters["empty_ms"] = 1000 * emptyTime / n;
    state.counters["clear_vs_open"] = clearTime / openTime;  // goal: <= 0.1
    // The rest is freeing the records and the grid's rows.
    state.counters["clear_vs_empty"] = clearTime / emptyTime;
}
BENCHMARK(pageClear)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    return benchMain<QApplication>(argc, argv);
}
