// The report engine on every session and appliance of the larger data table
// (illuminance) of the 1,000,000-reading database (bench/BenchReadingsDb.h),
// each beside the shipped template's statement stepped to its end through
// the SQLite C API in the same run (raw):
// - the first page shown: preparing (the counting pass) and drawing page 1
//   (goal: at most 1.5 times raw);
// - the CSV export of the prepared report (goal: at most 1.2 times raw);
// - the xlsx export beside libxlsxwriter alone writing the same cells with the same formats
//   straight from the statement's rows, in the same run (goal: at most 1.3 times that; its
//   ratio to raw is shown beside it);
// - a page turn: drawing a page in the middle and the last page (goal: at most 100 ms);
// peak resident memory is reported with each.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <xlsxwriter.h>

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <chrono>
#include <cstring>
#include <map>

#include "bench/BenchReadingsDb.h"
#include "kycore/KyCLocale.h"
#include "kycore/KyDateTimeStoredForm.h"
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

// The template's statement for every session and appliance.
sqlite3_stmt* statementPrepare(sqlite3* db) {
    const KyReportTemplate t = KyReportTemplate::load(reporttest::shippedTemplatePath());
    const QByteArray sql = QString(t.query.qt()).replace("{dtable}", "illuminance").toUtf8();
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db));
    sqlite3_bind_int64(st, sqlite3_bind_parameter_index(st, ":sessionId"), -1);
    sqlite3_bind_text(st, sqlite3_bind_parameter_index(st, ":applianceId"), "", -1, SQLITE_STATIC);
    sqlite3_bind_text(st, sqlite3_bind_parameter_index(st, ":dtable"), "illuminance", -1,
                      SQLITE_STATIC);
    return st;
}

// The statement stepped to its end.
double rawSeconds(sqlite3* db) {
    const auto start = Clock::now();
    sqlite3_stmt* st = statementPrepare(db);
    int64_t rows = 0;
    while (sqlite3_step(st) == SQLITE_ROW) ++rows;
    sqlite3_finalize(st);
    if (rows < 700000) throw std::runtime_error("too few rows");
    return secondsSince(start);
}

void lxwCheck(lxw_error e) {
    if (e != LXW_NO_ERROR) throw std::runtime_error(lxw_strerror(e));
}

// libxlsxwriter alone, on one thread, writing the cells the export writes straight from the
// statement's rows: the heading in bold, then each record with its group's text first, numbers
// in their column's format, time stamps as dates, other texts as they are stored.
class LibraryWorkbook {
public:
    LibraryWorkbook(const KyReport& r, sqlite3_stmt* st, const QString& file) : st_(st) {
        const QByteArray name = QFile::encodeName(file);
        tmpDir_ = QFile::encodeName(QFileInfo(file).absolutePath());
        lxw_workbook_options options{};
        options.constant_memory = LXW_TRUE;
        options.tmpdir = tmpDir_.data();
        wb_ = workbook_new_opt(name.constData(), &options);
        if (!wb_) throw std::runtime_error("cannot make the workbook");
        ws_ = workbook_add_worksheet(wb_, "Report");
        lxw_format* bold = workbook_add_format(wb_);
        format_set_bold(bold);
        dateFmt_ = workbook_add_format(wb_);
        format_set_num_format(dateFmt_, "yyyy-mm-dd hh:mm:ss.000");
        std::map<int, lxw_format*> byDecimals;
        for (const KyReport::Column& c : r.columnsGet()) {
            lxw_format* f = nullptr;
            if (c.decimals >= 0 && !(f = byDecimals[c.decimals])) {
                f = byDecimals[c.decimals] = workbook_add_format(wb_);
                const std::string num =
                    c.decimals == 0 ? "0" : "0." + std::string(size_t(c.decimals), '0');
                format_set_num_format(f, num.c_str());
            }
            columns_.push_back({indexOf(c.def.field.qt().toUtf8()), f, c.dateTime});
        }
        groupIndex_ = indexOf("groupString");
        sessionIndex_ = indexOf("sessionString");
        applianceIndex_ = indexOf("appliance");
        worksheet_set_column(ws_, 0, 0, 40, nullptr);
        lxwCheck(worksheet_write_string(ws_, 0, 0, "Session and appliance", bold));
        for (lxw_col_t col = 1; col <= lxw_col_t(columns_.size()); ++col) {
            const KyReport::Column& c = r.columnsGet()[col - 1];
            worksheet_set_column(ws_, col, col, c.dateTime ? 24 : 14, nullptr);
            lxwCheck(worksheet_write_string(ws_, 0, col, c.label.qt().toUtf8().constData(), bold));
        }
    }
    ~LibraryWorkbook() {
        if (wb_) workbook_close(wb_);
    }

    void run() {
        lxw_row_t row = 1;
        for (; sqlite3_step(st_) == SQLITE_ROW; ++row) {
            groupRead();
            lxwCheck(worksheet_write_string(ws_, row, 0, group_.c_str(), nullptr));
            for (lxw_col_t col = 1; col <= lxw_col_t(columns_.size()); ++col)
                cellWrite(row, col, columns_[col - 1]);
        }
        if (row < 700000) throw std::runtime_error("too few rows");
        lxwCheck(workbook_close(std::exchange(wb_, nullptr)));
    }

private:
    struct Column {
        int index;
        lxw_format* format;
        bool dateTime;
    };

    int indexOf(const QByteArray& name) const {
        for (int i = 0; i < sqlite3_column_count(st_); ++i)
            if (name == sqlite3_column_name(st_, i)) return i;
        throw std::runtime_error("no column " + name.toStdString());
    }

    const char* textOf(int index) const {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st_, index));
        return text ? text : "";
    }

    // The group header's text, made again when the group changes.
    void groupRead() {
        const char* g = textOf(groupIndex_);
        if (!groupKey_.empty() && groupKey_ == g) return;
        groupKey_ = g;
        group_ = std::string("Session: ") + textOf(sessionIndex_) +
                 "; Appliance: " + textOf(applianceIndex_);
    }

    void cellWrite(lxw_row_t row, lxw_col_t col, const Column& c) {
        const int type = sqlite3_column_type(st_, c.index);
        if (type == SQLITE_NULL) return;
        if (!c.dateTime && (type == SQLITE_INTEGER || type == SQLITE_FLOAT)) {
            lxwCheck(worksheet_write_number(ws_, row, col, sqlite3_column_double(st_, c.index),
                                            c.format));
            return;
        }
        const char* text = textOf(c.index);
        int p[7];
        if (c.dateTime &&
            KyDateTimeStoredForm::partsRead(text, sqlite3_column_bytes(st_, c.index), p)) {
            lxw_datetime dt{p[0], p[1], p[2], p[3], p[4], (p[5] * 1000 + p[6]) / 1000.0};
            lxwCheck(worksheet_write_datetime(ws_, row, col, &dt, dateFmt_));
            return;
        }
        if (*text) lxwCheck(worksheet_write_string(ws_, row, col, text, nullptr));
    }

    sqlite3_stmt* st_;
    QByteArray tmpDir_;
    lxw_workbook* wb_ = nullptr;
    lxw_worksheet* ws_ = nullptr;
    lxw_format* dateFmt_ = nullptr;
    std::vector<Column> columns_;
    int groupIndex_ = -1, sessionIndex_ = -1, applianceIndex_ = -1;
    std::string groupKey_, group_;
};

double librarySeconds(sqlite3* db, const KyReport& r, const QString& file) {
    const KyCLocale::Scope cLocale;  // libxlsxwriter prints its numbers with printf
    const auto start = Clock::now();
    sqlite3_stmt* st = statementPrepare(db);
    try {
        LibraryWorkbook(r, st, file).run();
    } catch (...) {
        sqlite3_finalize(st);
        throw;
    }
    sqlite3_finalize(st);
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
void exportRun(benchmark::State& state, const char* file, bool withLibrary) {
    Fixture f;
    f.r.report.prepare();
    QTemporaryDir dir;
    double raw = 0, library = 0, ours = 0;
    for (auto _ : state) {
        raw += rawSeconds(f.r.db);
        if (withLibrary) library += librarySeconds(f.r.db, f.r.report, dir.filePath("lib.xlsx"));
        const auto start = Clock::now();
        save(f.r.report, dir.filePath(file));
        const double s = secondsSince(start);
        ours += s;
        state.SetIterationTime(s);
    }
    state.counters["raw_ms"] = 1000 * raw / double(state.iterations());
    state.counters["ours_ms"] = 1000 * ours / double(state.iterations());
    state.counters["ours_vs_raw"] = ours / raw;  // goal: csv <= 1.2
    if (withLibrary) {
        state.counters["library_ms"] = 1000 * library / double(state.iterations());
        state.counters["ours_vs_library"] = ours / library;  // goal: <= 1.3
    }
    state.counters["peak_mb"] = peakResidentMb();
}
void csvExport(benchmark::State& state) {
    exportRun<&KyReportExportCsv::save>(state, "all.csv", false);
}
void xlsxExport(benchmark::State& state) {
    exportRun<&KyReportExportXlsx::save>(state, "all.xlsx", true);
}
BENCHMARK(csvExport)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
// Three rounds: a single one moves with the disk by a fifth either way.
BENCHMARK(xlsxExport)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    return benchMain<QApplication>(argc, argv);
}
