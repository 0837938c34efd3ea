// The report engine on every session and appliance of the larger data table
// (illuminance) of the 1,000,000-reading database (bench/BenchReadingsDb.h),
// each beside the shipped template's statement stepped to its end through
// the SQLite C API in the same run (raw):
// - the first page shown: preparing (the counting pass) and drawing page 1
//   (goal: at most 1.5 times raw);
// - the CSV export of the prepared report (goal: at most 1.2 times raw);
// - the xlsx export (goal: at most 2 times raw);
// - a page turn: drawing a page in the middle and the last page (goal: at most 100 ms);
// peak resident memory is reported with each.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <chrono>

#include "bench/BenchReadingsDb.h"
#include "report/KyReportExportCsv.h"
#include "report/KyReportExportXlsx.h"
#include "report/KyReportTemplate.h"
#include "tests/report/ReportOnFile.h"
#include "bench/BenchMain.h"

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double peakResidentMb() {
    QFile f("/proc/self/status");
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ')[0].toDouble() / 1024;
    return -1;
}

// The template's statement for every session and appliance, stepped to its end.
double rawSeconds(sqlite3* db) {
    const KyReportTemplate t = KyReportTemplate::load(reporttest::shippedTemplatePath());
    const QByteArray sql = QString(t.query.qt()).replace("{dtable}", "illuminance").toUtf8();
    const auto start = Clock::now();
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db));
    sqlite3_bind_int64(st, sqlite3_bind_parameter_index(st, ":sessionId"), -1);
    sqlite3_bind_text(st, sqlite3_bind_parameter_index(st, ":applianceId"), "", -1, SQLITE_STATIC);
    sqlite3_bind_text(st, sqlite3_bind_parameter_index(st, ":dtable"), "illuminance", -1,
                      SQLITE_STATIC);
    int64_t rows = 0;
    while (sqlite3_step(st) == SQLITE_ROW) ++rows;
    sqlite3_finalize(st);
    if (rows < 700000) throw std::runtime_error("too few rows");
    return secondsSince(start);
}

void pageDraw(KyReport& r, int page) {
    QImage img(794, 1123, QImage::Format_RGB32);  // A4 at 96 dpi
    img.fill(Qt::white);
    img.setDotsPerMeterX(3780);
    img.setDotsPerMeterY(3780);
    QPainter p(&img);
    r.pageDraw(p, page);
}

struct Fixture {
    Fixture() : r(readingsDbGet(), "illuminance", -1, "") {}
    reporttest::ReportOnFile r;
};

void firstPage(benchmark::State& state) {
    Fixture f;
    double raw = 0, ours = 0;
    for (auto _ : state) {
        raw += rawSeconds(f.r.db);
        const auto start = Clock::now();
        f.r.report.prepare();
        pageDraw(f.r.report, 0);
        const double s = secondsSince(start);
        ours += s;
        state.SetIterationTime(s);
    }
    state.counters["records"] = double(f.r.report.recordCountGet());
    state.counters["raw_ms"] = 1000 * raw / double(state.iterations());
    state.counters["ours_ms"] = 1000 * ours / double(state.iterations());
    state.counters["ours_vs_raw"] = ours / raw;  // goal: <= 1.5
    state.counters["peak_mb"] = peakResidentMb();
}
BENCHMARK(firstPage)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void pageTurn(benchmark::State& state) {
    Fixture f;
    f.r.report.prepare();
    const int n = f.r.report.pageCountGet();
    double worst = 0;
    for (auto _ : state) {
        for (int page : {n / 2, n - 1, 1}) {
            const auto start = Clock::now();
            pageDraw(f.r.report, page);
            worst = std::max(worst, secondsSince(start));
        }
        state.SetIterationTime(worst);
    }
    state.counters["pages"] = n;
    state.counters["worst_ms"] = 1000 * worst;  // goal: <= 100
    state.counters["peak_mb"] = peakResidentMb();
}
BENCHMARK(pageTurn)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

template <void (*save)(KyReport&, const KyString&)>
void exportRun(benchmark::State& state, const char* file) {
    Fixture f;
    f.r.report.prepare();
    QTemporaryDir dir;
    double raw = 0, ours = 0;
    for (auto _ : state) {
        raw += rawSeconds(f.r.db);
        const auto start = Clock::now();
        save(f.r.report, dir.filePath(file));
        const double s = secondsSince(start);
        ours += s;
        state.SetIterationTime(s);
    }
    state.counters["raw_ms"] = 1000 * raw / double(state.iterations());
    state.counters["ours_ms"] = 1000 * ours / double(state.iterations());
    state.counters["ours_vs_raw"] = ours / raw;  // goal: csv <= 1.2, xlsx <= 2
    state.counters["peak_mb"] = peakResidentMb();
}
void csvExport(benchmark::State& state) {
    exportRun<&KyReportExportCsv::save>(state, "all.csv");
}
void xlsxExport(benchmark::State& state) {
    exportRun<&KyReportExportXlsx::save>(state, "all.xlsx");
}
BENCHMARK(csvExport)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
// Three rounds: a single one moves with the disk by a fifth either way.
BENCHMARK(xlsxExport)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    return benchMain<QApplication>(argc, argv);
}
