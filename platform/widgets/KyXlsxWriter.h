#pragma once
// Writes one .xlsx workbook row by row (libxlsxwriter's constant-memory mode,
// so large sheets cost no memory; rows go in ascending order and a row's cells
// left to right). The file appears only when close() succeeds: the workbook is
// written beside it under a hidden name and then renamed over it
// (KyFileReplacement), so a failed export leaves an existing file as it was.
// Numbers are written with a point under any locale. Errors throw KyException.
// One thread at a time.
#include <QDateTime>
#include <memory>

#include "kycore/KyFileReplacement.h"
#include "kycore/KyString.h"

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

class KyXlsxWriter {
public:
    // The sheet's limits.
    static constexpr int rowsMax = 1048576;
    static constexpr int columnsMax = 16384;

    explicit KyXlsxWriter(const KyString& path);
    ~KyXlsxWriter();
    KyXlsxWriter(const KyXlsxWriter&) = delete;
    KyXlsxWriter& operator=(const KyXlsxWriter&) = delete;

    // Adds the sheet the following cells go to (an empty name: "Sheet1", ...).
    void sheetAdd(const KyString& name = {});
    void textWrite(int row, int column, const KyString& text);
    void numberWrite(int row, int column, double value);
    // Shown with the date format "yyyy-mm-dd hh:mm:ss".
    void dateTimeWrite(int row, int column, const QDateTime& value);
    void boldTextWrite(int row, int column, const KyString& text);
    void columnWidthSet(int first, int last, double width);
    // Writes the workbook and puts it in place.
    void close();

private:
    void check(int error, const char* what) const;
    void cellCheck(int row, int column) const;

    KyString path_;
    KyFileReplacement file_;  // outlives the workbook, which the destructor closes into it
    lxw_workbook* wb_ = nullptr;
    lxw_worksheet* ws_ = nullptr;
    lxw_format* dateFmt_ = nullptr;
    lxw_format* boldFmt_ = nullptr;
};
