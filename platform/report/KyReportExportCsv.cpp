#include "report/KyReportExportCsv.h"

#include <QSaveFile>

#include "report/KyReport.h"
#include "report/KyReportExport.h"

QByteArray KyReportExportCsv::field(const QString& text) {
    QByteArray out = text.toUtf8();
    out.replace('"', "\"\"");
    return '"' + out + '"';
}

void KyReportExportCsv::save(KyReport& r, const KyString& path) {
    KyReportExport::fileWrite(path, [&](QSaveFile& f) {
        const auto counter = KyReportExport::progressCounter(r);
        QByteArray out, line;
        auto lineEnd = [&] {
            out += line + "\r\n";
            line.clear();
            if (out.size() > 65536) {
                f.write(out);
                out.clear();
            }
        };
        auto add = [&](const QString& text) {
            if (!line.isEmpty()) line += ';';
            line += field(text);
        };
        if (r.hasGroup()) add(r.groupLabelGet().qt());
        for (const KyReport::Column& c : r.columnsGet()) add(c.label.qt());
        lineEnd();
        KyString group;
        r.rowsStream([&](sqlite3_stmt* row, const KyString* g) {
            if (g) group = *g;
            if (r.hasGroup()) add(group.qt());
            for (const KyReport::Column& c : r.columnsGet()) add(r.cellText(row, c).qt());
            lineEnd();
            counter();
        });
        f.write(out);
        r.progressStop(int(r.recordCountGet()));
    });
}
