#pragma once
// The report as one HTML page: the title, then one table with the column
// headings, a row per group header and a row per record. Every text is
// escaped; UTF-8.
#include "kycore/KyString.h"

class KyReport;

class KyReportExportHtml {
public:
    static void save(KyReport& report, const KyString& path);
};
