/*
 * Writes the report's records as CSV through fileWrite: a heading line, then each record streamed
 * from the report, with its group text first when there is one. Each field goes through
 * fieldAppend into one byte buffer. That buffer goes to the file whenever a line end leaves it
 * above kChunk, and once more at the end.
 */
#include "report/KyReportExportCsv.h"

#include <QSaveFile>

#include "report/KyReport.h"
#include "report/KyReportExport.h"

namespace {

constexpr size_t kChunk = 65536;

}  // namespace

QByteArray KyReportExportCsv::field(const QString& text) {
    std::string out;
    fieldAppend(out, text.toUtf8());
    return QByteArray(out.data(), qsizetype(out.size()));
}

void KyReportExportCsv::fieldAppend(std::string& out, QByteArrayView utf8) {
    out += '"';
    // Copies the text up to and including each quote, then adds a second quote, so a"b becomes
    // "a""b".
    for (qsizetype from = 0;;) {
        const qsizetype quote = utf8.indexOf('"', from);
        if (quote < 0) {
            out.append(utf8.data() + from, size_t(utf8.size() - from));
            break;
        }
        out.append(utf8.data() + from, size_t(quote + 1 - from));
        out += '"';
        from = quote + 1;
    }
    out += '"';
}

void KyReportExportCsv::save(KyReport& r, const KyString& path) {
    KyReportExport::fileWrite(path, [&](QSaveFile& f) {
        const auto counter = KyReportExport::progressCounter(r);
        // Lines are put together in one buffer written every 64 KB; each cell's text in
        // another, both reused (a standard string appends without Qt's checks for sharing).
        std::string out;
        out.reserve(2 * kChunk);
        QByteArray cell;
        bool lineStart = true;
        auto lineEnd = [&] {
            out += "\r\n";
            lineStart = true;
            // The buffer is flushed only at line ends, so it can pass kChunk by up to one line.
            if (out.size() > kChunk) {
                f.write(out.data(), qint64(out.size()));
                out.clear();
            }
        };
        auto add = [&](QByteArrayView utf8) {
            if (!lineStart) out += ';';
            lineStart = false;
            fieldAppend(out, utf8);
        };
        if (r.hasGroup()) add(r.groupLabelGet().qt().toUtf8());
        for (const KyReport::Column& c : r.columnsGet()) add(c.label.qt().toUtf8());
        lineEnd();
        QByteArray group;
        r.rowsStream([&](sqlite3_stmt* row, const KyString* g) {
            // When g is null the previous group text is kept, so each record repeats the latest
            // one.
            if (g) group = g->qt().toUtf8();
            if (r.hasGroup()) add(group);
            for (const KyReport::Column& c : r.columnsGet()) {
                r.cellUtf8Get(row, c, cell);
                add(cell);
            }
            lineEnd();
            counter();
        });
        f.write(out.data(), qint64(out.size()));
        r.progressStop(int(r.recordCountGet()));
    });
}
