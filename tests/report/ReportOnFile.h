/*
 * Opens a readings database read-only with SQLite and prepares the shipped data-table template on
 * it, with no core involved. The constructor sets things up in order: the connection, the
 * template, the i18nGet declaration, and then the callbacks. The value callback serves the three
 * selection names, and the column callback reads labels and formats from colinfos2dtable. The
 * destructor clears the report before it closes the connection. A database that cannot be opened
 * throws std::runtime_error.
 */
#pragma once
// The shipped data-table template on a readings database opened read-only,
// served as the report page serves it (the selection's values, the described
// columns of colinfos2dtable, i18nGet untranslated), without the core: for
// the huge-selection checks and the benchmark.
#include <sqlite3.h>

#include <QCoreApplication>
#include <stdexcept>

#include "report/KyReport.h"

namespace reporttest {

// The template is looked up beside the running test executable, in its reports folder.
inline QString shippedTemplatePath() {
    return QCoreApplication::applicationDirPath() + "/reports/trovik_datatable.fr3";
}

class ReportOnFile {
public:
    ReportOnFile(const QString& dbPath, const KyString& dtable, int64_t sessionId,
                 const KyString& applianceId)
        : dtable_(dtable), sessionId_(sessionId), applianceId_(applianceId) {
        // Opened as the program opens its database: one thread, no lock on every call.
        if (sqlite3_open_v2(dbPath.toUtf8().constData(), &db,
                            SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK)
            throw std::runtime_error("cannot open " + dbPath.toStdString());
        report.dbSet(db);
        report.loadFromFile(shippedTemplatePath());
        report.functionAdd("function i18nGet(s: String): String", "trovik", "");
        report.userFunctionSet([](const KyString&, const std::vector<KyVariant>& p) {
            return p.empty() ? KyVariant() : p[0];
        });
        // Returns false for any name other than these three and leaves v untouched in that case.
        report.valueGetSet([this](const KyString& name, KyVariant& v) {
            if (name == "dtable")
                v = dtable_;
            else if (name == "sessionId")
                v = KyVariant((long long)sessionId_);
            else if (name == "applianceId")
                v = applianceId_;
            else
                return false;
            return true;
        });
        report.columnsDescribeSet([this] { return columnsDescribe(); });
    }
    ~ReportOnFile() {
        // Clearing first makes the report let go of the connection before sqlite3_close runs.
        report.clear();
        sqlite3_close(db);
    }

    sqlite3* db = nullptr;
    KyReport report;

private:
    // Yields one column per colinfos2dtable row of the named data table. The format is col_fmtalt
    // unless that is NULL or empty, in which case col_fmt is used. The LEFT JOIN keeps columns
    // that have no unit.
    std::vector<KyReportColumn> columnsDescribe() {
        std::vector<KyReportColumn> out;
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db,
                           "SELECT c.col_name, c.col_full_name, u.unit, "
                           "coalesce(nullif(c.col_fmtalt, ''), c.col_fmt) FROM colinfos2dtable c "
                           "JOIN dtables d ON d.id=c.dtable_id LEFT JOIN units2dtypes u ON "
                           "u.id=c.col_unit_id WHERE d.name=?",
                           -1, &st, nullptr);
        const QByteArray name = dtable_.qt().toUtf8();
        sqlite3_bind_text(st, 1, name.constData(), -1, SQLITE_TRANSIENT);
        auto text = [st](int i) {
            // sqlite3_column_text gives a null pointer for SQL NULL, and QString::fromUtf8 turns
            // that into an empty string; this is how a missing unit reaches the label check.
            return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i)));
        };
        while (sqlite3_step(st) == SQLITE_ROW) {
            KyReportColumn c;
            c.field = text(0);
            // For example, full name "Illuminance" with unit "lx" gives "Illuminance [lx]", while
            // an empty unit leaves just "Illuminance".
            c.label = text(2).isEmpty() ? text(1) : text(1) + " [" + text(2) + "]";
            c.format = text(3);
            out.push_back(c);
        }
        sqlite3_finalize(st);
        return out;
    }

    KyString dtable_;
    int64_t sessionId_;
    KyString applianceId_;
};

}  // namespace reporttest
