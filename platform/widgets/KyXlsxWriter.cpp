/*
 * Wraps one libxlsxwriter workbook written to the part path of a KyFileReplacement. The
 * constructor makes the workbook and its date and bold formats, and sheetAdd picks the sheet later
 * writes go to. Each write checks the cell and turns a library error into a KyException. close()
 * lets the library finish the workbook and then commits the replacement. Without close, the
 * destructor still closes the workbook, but into the part file that file_ discards.
 */
#include "widgets/KyXlsxWriter.h"

#include <xlsxwriter.h>

#include "kycore/KyCLocale.h"
#include "kycore/KyException.h"
#include "kycore/KyLog.h"

KyXlsxWriter::KyXlsxWriter(const KyString& path) : path_(path), file_(path) {
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    // The workbook goes to the replacement's part path, never to path itself.
    wb_ = workbook_new_opt(file_.partPathGet().constData(), &options);
    // file_ is already constructed here, so its own destructor runs when this throws.
    if (!wb_) throw KyException("Could not create the workbook %s", path);
    dateFmt_ = workbook_add_format(wb_);
    format_set_num_format(dateFmt_, "yyyy-mm-dd hh:mm:ss");
    boldFmt_ = workbook_add_format(wb_);
    format_set_bold(boldFmt_);
}

KyXlsxWriter::~KyXlsxWriter() {
    // close() leaves wb_ null, so a closed workbook is not closed twice.
    if (!wb_) return;
    // Not closed: nothing reaches the target; the half-made workbook goes with file_.
    workbook_close(wb_);
}

void KyXlsxWriter::check(int error, const char* what) const {
    if (error != LXW_NO_ERROR)
        throw KyException("Could not write the workbook %s: %s", path_,
                          KyString(what) + ": " + KyString(lxw_strerror(lxw_error(error))));
}

void KyXlsxWriter::cellCheck(int row, int column) const {
    if (!ws_) throw KyException("The workbook %s has no sheet to write to", path_);
    // Limits are zero-based, while the message shows the row as a sheet numbers it (row + 1).
    if (row < 0 || row >= rowsMax || column < 0 || column >= columnsMax)
        throw KyException("The workbook %s cannot hold a cell at row %d", path_, row + 1);
}

void KyXlsxWriter::sheetAdd(const KyString& name) {
    const QByteArray n = name.qt().toUtf8();
    // n holds the UTF-8 bytes for the whole call. An empty name passes null, for the library's
    // default name.
    ws_ = workbook_add_worksheet(wb_, name.isEmpty() ? nullptr : n.constData());
    if (!ws_) throw KyException("Could not add the sheet '%s' to %s", name, path_);
}

void KyXlsxWriter::textWrite(int row, int column, const KyString& text) {
    const KyCLocale::Scope cLocale;
    cellCheck(row, column);
    // The temporary UTF-8 array lives to the end of the full expression, so its data stays valid
    // during the call.
    check(worksheet_write_string(ws_, lxw_row_t(row), lxw_col_t(column),
                                 text.qt().toUtf8().constData(), nullptr),
          "text");
}

void KyXlsxWriter::boldTextWrite(int row, int column, const KyString& text) {
    const KyCLocale::Scope cLocale;
    cellCheck(row, column);
    check(worksheet_write_string(ws_, lxw_row_t(row), lxw_col_t(column),
                                 text.qt().toUtf8().constData(), boldFmt_),
          "text");
}

void KyXlsxWriter::numberWrite(int row, int column, double value) {
    const KyCLocale::Scope cLocale;
    cellCheck(row, column);
    check(worksheet_write_number(ws_, lxw_row_t(row), lxw_col_t(column), value, nullptr), "number");
}

void KyXlsxWriter::dateTimeWrite(int row, int column, const QDateTime& value) {
    const KyCLocale::Scope cLocale;
    cellCheck(row, column);
    const QDate d = value.date();
    const QTime t = value.time();
    // Milliseconds become a fraction of the seconds: 30 s and 250 ms give 30.25.
    lxw_datetime dt{d.year(), d.month(),  d.day(),
                    t.hour(), t.minute(), t.second() + t.msec() / 1000.0};
    check(worksheet_write_datetime(ws_, lxw_row_t(row), lxw_col_t(column), &dt, dateFmt_), "date");
}

void KyXlsxWriter::columnWidthSet(int first, int last, double width) {
    // Without a sheet, widths are ignored rather than thrown on.
    if (!ws_) return;
    check(worksheet_set_column(ws_, lxw_col_t(first), lxw_col_t(last), width, nullptr), "width");
}

void KyXlsxWriter::close() {
    const KyCLocale::Scope cLocale;
    // wb_ is cleared before closing, so even if the close fails the destructor will not close
    // again. The file is committed only after check passes.
    lxw_workbook* wb = std::exchange(wb_, nullptr);
    check(workbook_close(wb), "close");
    file_.commit();
}
