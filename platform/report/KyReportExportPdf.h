#pragma once
// The prepared report's pages as PDF (QPdfWriter), as the preview shows
// them; the report's creator and title go into the document information.
#include "kycore/KyString.h"

class KyReport;

class KyReportExportPdf {
public:
    static constexpr int resolution = 300;
    // The page count.
    static int save(KyReport& report, const KyString& path);
};
