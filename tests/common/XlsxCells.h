#pragma once
// The cells of an .xlsx file's first sheet as tests/common/xlsx_cells.py reads
// them with python3's zip and XML modules: "<row>\t<column>\t<kind>\t<value>".
// The test program defines TROVIK_XLSX_CELLS as the script's path.
#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>

namespace testutil {

inline QStringList xlsxCells(const QString& path) {
    QProcess p;
    p.start("python3", {TROVIK_XLSX_CELLS, path});
    EXPECT_TRUE(p.waitForFinished(120000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

}  // namespace testutil
