#pragma once
// A report template: page set-up, the texts of the title, page header, page
// footer and group header, the columns and the one SELECT that gives the
// rows. Read from our XML format (docs/report-template.md).
#include <QByteArray>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <vector>

#include "report/KyReportColumn.h"

class KyReportTemplate {
public:
    struct Group {
        KyString field;  // a new group starts where this column's value changes; empty: none
        KyString text;   // the header
        KyString label;  // the heading of the group column in tabular exports
        int lines = 1;   // the header's height in text lines
    };

    // Throws KyException("Could not load report template '%s'") with the
    // path when the file is missing or unreadable, and the parser's message
    // for a file that is not a valid template.
    static KyReportTemplate load(const KyString& path);
    // origin names the text in messages.
    static KyReportTemplate parse(const QByteArray& xml, const KyString& origin);

    QPageSize pageSize{QPageSize::A4};
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF marginsMm{15, 12, 15, 12};
    KyString title;
    KyString pageHeader;
    KyString pageFooter;
    Group group;
    KyString keyField = "id";  // the records' unique integer key, a result column
    KyString query;
    std::vector<KyReportColumn> columns;
    // Where the described columns go among columns (-1: none) and their width.
    int describedAt = -1;
    double describedWidth = 1;
};
