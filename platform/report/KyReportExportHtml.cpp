/*
 * Writes the report as one HTML page through fileWrite: the head and heading row first, then the
 * closing tags last. In between, the records stream from the report into a buffer that is written
 * out whenever it passes 64 KB. Group headers become a row spanning every column.
 */
#include "report/KyReportExportHtml.h"

#include <QSaveFile>

#include "report/KyReport.h"
#include "report/KyReportExport.h"

namespace {

QByteArray html(const QString& text) {
    // toHtmlEscaped escapes &, <, > and quotes before the line breaks become <br>, so the inserted
    // tags themselves stay unescaped.
    return text.toHtmlEscaped().replace('\n', "<br>").toUtf8();
}

}  // namespace

void KyReportExportHtml::save(KyReport& r, const KyString& path) {
    const QString title = r.titleGet().qt();
    KyReportExport::fileWrite(path, [&](QSaveFile& f) {
        const auto counter = KyReportExport::progressCounter(r);
        const auto& columns = r.columnsGet();
        f.write("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>" + html(title) +
                "</title>\n<style>\nbody{font-family:sans-serif;font-size:10pt}\n"
                "table{border-collapse:collapse}\nth,td{border:1px solid #999;padding:2px 6px}\n"
                "tr.group td{background:#eee;font-weight:bold}\n"
                "</style>\n</head>\n<body>\n<h1>" +
                html(title) + "</h1>\n<table>\n<thead><tr>");
        for (const KyReport::Column& c : columns) f.write("<th>" + html(c.label.qt()) + "</th>");
        f.write("</tr></thead>\n<tbody>\n");
        QByteArray out;
        r.rowsStream([&](sqlite3_stmt* row, const KyString* g) {
            if (g)
                out += "<tr class=\"group\"><td colspan=\"" + QByteArray::number(columns.size()) +
                       "\">" + html(g->qt()) + "</td></tr>\n";
            out += "<tr>";
            for (const KyReport::Column& c : columns)
                out += "<td>" + html(r.cellText(row, c).qt()) + "</td>";
            out += "</tr>\n";
            // Flushed only after a whole row, so the buffer may pass 64 KB by up to one row.
            if (out.size() > 65536) {
                f.write(out);
                out.clear();
            }
            counter();
        });
        f.write(out);
        f.write("</tbody>\n</table>\n</body>\n</html>\n");
        r.progressStop(int(r.recordCountGet()));
    });
}
