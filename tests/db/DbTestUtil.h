#pragma once
// Helpers of the database tests: temporary database files, the schema folder
// beside the test program, fixture databases, and a readable dump of a
// database's structure and rows for before/after comparisons.
#include <sqlite3.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <memory>
#include <string>

#include "db/TFDConnection.h"

namespace dbtest {

inline KyString schemaFolder() {
    return QCoreApplication::applicationDirPath() + "/schema/";
}

// A connection to a new file in dir.
inline std::unique_ptr<TFDConnection> connOpen(const QString& file) {
    auto c = std::make_unique<TFDConnection>();
    c->Params().push_back("Database=" + file);
    c->Params().push_back("DriverID=SQLite");
    // Tests need no durability across power loss; without it they run many times faster.
    c->Params().push_back("SQLiteAdvanced=page_size=4096;synchronous=OFF");
    c->Open();
    return c;
}

// Runs a whole SQL file with the plain C API (fixtures are built without our layer).
inline void sqlFileRun(const QString& dbFile, const QString& sqlFile) {
    QFile f(sqlFile);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("no fixture " + sqlFile.toStdString());
    const QByteArray text = f.readAll();
    sqlite3* db = nullptr;
    sqlite3_open(dbFile.toUtf8().constData(), &db);
    char* err = nullptr;
    sqlite3_exec(db, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
    const int rc = sqlite3_exec(db, text.constData(), nullptr, nullptr, &err);
    const std::string msg = err ? err : "";
    sqlite3_free(err);
    sqlite3_close(db);
    if (rc != SQLITE_OK) throw std::runtime_error("fixture failed: " + msg);
}

inline QString fixturePath(int version) {
    return QString(TROVIK_DB_FIXTURES) + QString("trovik_v%1.sql").arg(version);
}

// Every row of every query result, one line per row.
inline std::string rowsDump(sqlite3* db, const std::string& sql) {
    std::string out;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
        return "error: " + std::string(sqlite3_errmsg(db));
    while (sqlite3_step(st) == SQLITE_ROW) {
        for (int c = 0; c < sqlite3_column_count(st); ++c) {
            const auto* t = sqlite3_column_text(st, c);
            out += t ? reinterpret_cast<const char*>(t) : "<null>";
            out += '|';
        }
        out += '\n';
    }
    sqlite3_finalize(st);
    return out;
}

inline std::string rowsDump(TFDConnection& c, const std::string& sql) {
    return rowsDump(c.CliObj(), sql);
}

// The structure (tables with their columns, indexes, triggers) of a database.
inline std::string structureDump(TFDConnection& c) {
    std::string out = rowsDump(c,
                               "SELECT type, name, tbl_name FROM sqlite_master "
                               "WHERE name NOT LIKE 'sqlite_%' ORDER BY type, name");
    out += rowsDump(c,
                    "SELECT m.name, p.* FROM sqlite_master AS m, pragma_table_info(m.name) AS p "
                    "WHERE m.type = 'table' ORDER BY m.name, p.cid");
    return out;
}

// The seeded rows, by names rather than ids (ids depend on insertion order).
inline std::string seedDump(TFDConnection& c) {
    return rowsDump(c, "SELECT name, full_name, comments FROM tags ORDER BY name") +
           rowsDump(c, "SELECT name, description FROM dtables ORDER BY name") +
           rowsDump(c, "SELECT unit_name, unit FROM units2dtypes ORDER BY unit_name") +
           rowsDump(c,
                    "SELECT d.name, t.name FROM def_tags2dtable AS x JOIN dtables AS d ON "
                    "d.id = x.dtable_id JOIN tags AS t ON t.id = x.tag_id ORDER BY 1, 2") +
           rowsDump(c,
                    "SELECT s.name, t.name FROM def_tags2systable AS x JOIN systables AS s ON "
                    "s.id = x.systable_id JOIN tags AS t ON t.id = x.tag_id ORDER BY 1, 2") +
           rowsDump(c,
                    "SELECT d.name, c.col_name, c.col_full_name, c.col_descr, u.unit_name, "
                    "c.col_fmt, c.col_fmtalt, c.col_charting FROM colinfos2dtable AS c JOIN "
                    "dtables AS d ON d.id = c.dtable_id LEFT JOIN units2dtypes AS u ON "
                    "u.id = c.col_unit_id ORDER BY d.name, c.rowid") +
           rowsDump(c,
                    "SELECT s.name, c.col_name, c.col_full_name FROM colinfos2systable AS c "
                    "JOIN systables AS s ON s.id = c.systable_id ORDER BY s.name, c.rowid");
}

// Every row of every table.
inline std::string contentDump(TFDConnection& c) {
    std::string out;
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(c.CliObj(),
                       "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name", -1, &st,
                       nullptr);
    std::vector<std::string> tables;
    while (sqlite3_step(st) == SQLITE_ROW)
        tables.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    for (const auto& t : tables) out += t + ":\n" + rowsDump(c, "SELECT * FROM [" + t + "]");
    return out;
}

inline long long scalar(TFDConnection& c, const std::string& sql) {
    return c.ExecSQLScalar(QString::fromStdString(sql)).asInt64();
}

}  // namespace dbtest
