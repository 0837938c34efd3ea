#pragma once
// The cells of an .xlsx file's first sheet as tests/common/xlsx_cells.py reads
// them with python3's zip and XML modules: "<row>\t<column>\t<kind>\t<value>";
// and its column widths.
// The test program defines TROVIK_XLSX_CELLS as the script's path.
#include <gtest/gtest.h>

#include <QStringList>

#include "tests/common/TestUtil.h"

namespace testutil {

// A million-row workbook takes the reader minutes on a busy machine: the
// deadline stays well inside the slowest test's own limit (900 s).
inline QStringList xlsxRead(const QStringList& args) {
    const CommandResult r = commandRun("python3", QStringList{TROVIK_XLSX_CELLS} + args, 600000);
    EXPECT_TRUE(r.finished);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    return QString::fromUtf8(r.out).split('\n', Qt::SkipEmptyParts);
}

inline QStringList xlsxCells(const QString& path) {
    return xlsxRead({path});
}

// The first sheet's column widths: "<first>\t<last>\t<width>" per <col>,
// first and last counted from 1.
inline QStringList xlsxColumns(const QString& path) {
    return xlsxRead({"--cols", path});
}

}  // namespace testutil
