#pragma once
// The report's records as an Excel workbook (.xlsx), written row by row in
// libxlsxwriter's constant-memory mode: a bold heading row, numbers as
// numbers in the column's display format, time stamps as dates. With a
// group, its header text is the first column. A sheet that reaches Excel's
// row limit goes on in the next sheet. The workbook's author is the
// report's creator. The records are read on the calling thread (the
// connection's) while a thread of its own writes the workbook. The file is
// replaced whole or not at all (KyFileReplacement).
#include "kycore/KyString.h"

class KyReport;

class KyReportExportXlsx {
public:
    static constexpr int rowsPerSheet = 1048576;
    static void save(KyReport& report, const KyString& path);
};
