/*
 * Draws each page of a prepared report onto a QPdfWriter that writes into the save file. It uses
 * the class's resolution and the template's page size and orientation, with no margins.
 */
#include "report/KyReportExportPdf.h"

#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include "kycore/KyException.h"
#include "report/KyReport.h"
#include "report/KyReportExport.h"

int KyReportExportPdf::save(KyReport& r, const KyString& path) {
    // Throws before fileWrite, so an unprepared report leaves any existing file untouched.
    if (!r.isPrepared()) throw KyException("The report is not prepared");
    const int n = r.pageCountGet();
    const KyReportTemplate& t = r.templateGet();
    const QString title = r.titleGet().qt();
    KyReportExport::fileWrite(path, [&](QSaveFile& f) {
        QPdfWriter writer(&f);
        writer.setCreator(r.creatorGet().qt());
        writer.setTitle(title);
        writer.setResolution(resolution);
        writer.setPageLayout(QPageLayout(t.pageSize, t.orientation, QMarginsF()));
        QPainter p;
        if (!p.begin(&writer)) throw KyException("Could not write '%s'", path);
        r.progressStart(n);
        for (int i = 0; i < n; ++i) {
            // The writer starts on a first page; newPage is needed only from the second page on.
            if (i > 0) writer.newPage();
            r.pageDraw(p, i);
            r.progressStep(i + 1);
        }
        p.end();
        r.progressStop(n);
    });
    return n;
}
