#include "report/KyReportExportXlsx.h"

#include <sqlite3.h>
#include <xlsxwriter.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <map>

#include "kycore/KyException.h"
#include "report/KyReport.h"
#include "report/KyReportExport.h"

namespace {

// "YYYY-MM-DD HH:MM:SS.SSS" (seconds and their fraction optional); false for other text.
bool dateTimeParse(const char* s, int n, lxw_datetime& dt) {
    int y, mo, d, h = 0, mi = 0;
    double sec = 0;
    const std::string text(s, size_t(n));
    const int got =
        std::sscanf(text.c_str(), "%4d-%2d-%2d %2d:%2d:%lf", &y, &mo, &d, &h, &mi, &sec);
    if (got != 3 && got < 5) return false;
    if (mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || sec >= 61) return false;
    dt = {y, mo, d, h, mi, sec};
    return true;
}

void check(lxw_error e, const KyString& path) {
    if (e != LXW_NO_ERROR)
        throw KyException("Could not write '%s': %s", path, KyString(lxw_strerror(e)));
}

class Writer {
public:
    Writer(KyReport& r, const KyString& path, const QByteArray& file) : r_(r), path_(path) {
        lxw_workbook_options options{};
        options.constant_memory = LXW_TRUE;
        tmpDir_ = QFileInfo(path.qt()).absolutePath().toUtf8();
        options.tmpdir = tmpDir_.data();
        wb_ = workbook_new_opt(file.constData(), &options);
        if (!wb_) throw KyException("Could not write '%s'", path);
        creator_ = r.creatorGet().qt().toUtf8();
        title_ = r.titleGet().qt().toUtf8();
        lxw_doc_properties props{};
        props.author = creator_.data();
        props.title = title_.data();
        workbook_set_properties(wb_, &props);
        bold_ = workbook_add_format(wb_);
        format_set_bold(bold_);
        dateFmt_ = workbook_add_format(wb_);
        format_set_num_format(dateFmt_, "yyyy-mm-dd hh:mm:ss.000");
        // One format per number of decimals: the writer looks a format up by its
        // properties on every cell unless it is the first of its kind.
        std::map<int, lxw_format*> byDecimals;
        for (const KyReport::Column& c : r.columnsGet()) {
            lxw_format* f = nullptr;
            if (c.decimals >= 0) {
                lxw_format*& shared = byDecimals[c.decimals];
                if (!shared) {
                    shared = workbook_add_format(wb_);
                    const std::string num =
                        c.decimals == 0 ? "0" : "0." + std::string(size_t(c.decimals), '0');
                    format_set_num_format(shared, num.c_str());
                }
                f = shared;
            }
            numFmts_.push_back(f);
        }
    }
    ~Writer() {
        // Only reached without close() on failure: the half-made workbook is dropped.
        if (wb_) workbook_close(wb_);
    }

    void sheetStart() {
        ++sheets_;
        const std::string name = sheets_ == 1 ? "Report" : "Report " + std::to_string(sheets_);
        ws_ = workbook_add_worksheet(wb_, name.c_str());
        if (!ws_) throw KyException("Could not write '%s'", path_);
        row_ = 0;
        lxw_col_t col = 0;
        if (r_.hasGroup()) {
            worksheet_set_column(ws_, col, col, 40, nullptr);
            cellString(col++, r_.groupLabelGet().qt().toUtf8(), bold_);
        }
        for (const KyReport::Column& c : r_.columnsGet()) {
            worksheet_set_column(ws_, col, col, c.dateTime ? 24 : 14, nullptr);
            cellString(col++, c.label.qt().toUtf8(), bold_);
        }
        ++row_;
    }

    void record(sqlite3_stmt* row, const QByteArray& group) {
        if (!ws_ || row_ >= KyReportExportXlsx::rowsPerSheet) sheetStart();
        lxw_col_t col = 0;
        if (r_.hasGroup()) cellString(col++, group, nullptr);
        const auto& columns = r_.columnsGet();
        for (size_t i = 0; i < columns.size(); ++i, ++col) cell(row, columns[i], numFmts_[i], col);
        ++row_;
    }

    void close() {
        if (!ws_) sheetStart();
        lxw_workbook* wb = std::exchange(wb_, nullptr);
        check(workbook_close(wb), path_);
    }

private:
    void cellString(lxw_col_t col, const QByteArray& text, lxw_format* f) {
        if (text.isEmpty()) return;
        check(worksheet_write_string(ws_, row_, col, text.constData(), f), path_);
    }
    void cell(sqlite3_stmt* row, const KyReport::Column& c, lxw_format* numFmt, lxw_col_t col) {
        const int type = sqlite3_column_type(row, c.index);
        if (type == SQLITE_NULL) return;
        if (!c.dateTime && (type == SQLITE_INTEGER || type == SQLITE_FLOAT)) {
            check(
                worksheet_write_number(ws_, row_, col, sqlite3_column_double(row, c.index), numFmt),
                path_);
            return;
        }
        const char* text = reinterpret_cast<const char*>(sqlite3_column_text(row, c.index));
        const int n = sqlite3_column_bytes(row, c.index);
        lxw_datetime dt;
        if (c.dateTime && dateTimeParse(text, n, dt)) {
            check(worksheet_write_datetime(ws_, row_, col, &dt, dateFmt_), path_);
            return;
        }
        r_.cellUtf8Get(row, c, text_);
        cellString(col, text_, nullptr);
    }

    KyReport& r_;
    KyString path_;
    QByteArray tmpDir_, creator_, title_;
    QByteArray text_;  // a cell's text, its room reused
    lxw_workbook* wb_ = nullptr;
    lxw_worksheet* ws_ = nullptr;
    lxw_format* bold_ = nullptr;
    lxw_format* dateFmt_ = nullptr;
    std::vector<lxw_format*> numFmts_;
    int sheets_ = 0;
    lxw_row_t row_ = 0;
};

}  // namespace

void KyReportExportXlsx::save(KyReport& r, const KyString& path) {
    // Written beside the target and moved over it when complete.
    const QString part = path.qt() + ".part";
    QFile::remove(part);
    try {
        Writer w(r, path, QFile::encodeName(part));
        const auto counter = KyReportExport::progressCounter(r);
        QByteArray group;
        r.rowsStream([&](sqlite3_stmt* row, const KyString* g) {
            if (g) group = g->qt().toUtf8();
            w.record(row, group);
            counter();
        });
        w.close();
        r.progressStop(int(r.recordCountGet()));
    } catch (...) {
        QFile::remove(part);
        throw;
    }
    QFile::remove(path.qt());
    if (!QFile::rename(part, path.qt())) {
        QFile::remove(part);
        throw KyException("Could not write '%s'", path);
    }
}
