#pragma once
// The raw side of the database benchmarks: a data file with our schema, made
// by our scripts, written through SQLite's C API on statements prepared once,
// opened as our connections are (one thread, no per-call lock).
#include <sqlite3.h>

#include <QCoreApplication>
#include <stdexcept>
#include <vector>

#include "db/KyDbSchemaUpgrader.h"
#include "db/TFDConnection.h"

class BenchRawSqlite {
public:
    explicit BenchRawSqlite(const QString& file) {
        {
            TFDConnection c;
            c.Params().push_back("Database=" + file);
            c.Open();
            KyDbSchemaUpgrader(c, QCoreApplication::applicationDirPath() + "/schema/").run();
        }
        sqlite3_open_v2(file.toUtf8().constData(), &db_,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    }
    ~BenchRawSqlite() {
        for (sqlite3_stmt* s : statements_) sqlite3_finalize(s);
        sqlite3_close(db_);
    }
    BenchRawSqlite(const BenchRawSqlite&) = delete;
    BenchRawSqlite& operator=(const BenchRawSqlite&) = delete;

    // One reading as TDmCore::dataObjectSave writes it into illuminance,
    // inside the caller's transaction: the session checked, the table linked
    // to it, the appliance tag looked up, an earlier copy (same time stamp and
    // appliance) deleted, the row inserted and its tag rows written, the
    // first of which names the appliance.
    struct Tag {
        sqlite3_int64 id;
        const char* value;
    };
    void illuminanceWrite(sqlite3_int64 session, const QByteArray& ts, double e,
                          const std::vector<Tag>& tags, int locked) {
        if (!check_) readingStatementsPrepare();
        sqlite3_bind_int64(check_, 1, session);
        run(check_);
        sqlite3_bind_int64(link_, 1, session);
        sqlite3_bind_int64(link_, 2, illuminanceId_);
        run(link_);
        sqlite3_bind_text(tagId_, 1, "appliance_id", -1, SQLITE_STATIC);
        run(tagId_);
        sqlite3_bind_int64(preDelete_, 1, session);
        sqlite3_bind_text(preDelete_, 2, ts.constData(), int(ts.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(preDelete_, 3, tags.front().id);
        sqlite3_bind_text(preDelete_, 4, tags.front().value, -1, SQLITE_STATIC);
        run(preDelete_);
        sqlite3_bind_int64(insert_, 1, session);
        sqlite3_bind_text(insert_, 2, ts.constData(), int(ts.size()), SQLITE_TRANSIENT);
        sqlite3_bind_double(insert_, 3, e);
        sqlite3_bind_double(insert_, 4, 3.5);
        for (int c = 5; c <= 7; ++c) sqlite3_bind_null(insert_, c);
        run(insert_);
        const sqlite3_int64 id = sqlite3_last_insert_rowid(db_);
        for (const Tag& t : tags) {
            sqlite3_bind_int64(tag_, 1, t.id);
            sqlite3_bind_int64(tag_, 2, id);
            sqlite3_bind_int(tag_, 3, locked);
            sqlite3_bind_text(tag_, 4, t.value, -1, SQLITE_STATIC);
            run(tag_);
        }
    }

protected:
    // Finalized with this object.
    sqlite3_stmt* prepare(const char* sql) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db_, sql, -1, &s, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db_));
        statements_.push_back(s);
        return s;
    }
    static void run(sqlite3_stmt* s) {
        while (sqlite3_step(s) == SQLITE_ROW) {
        }
        sqlite3_reset(s);
    }
    void exec(const char* sql) { sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); }
    long long scalar(const char* sql) {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db_, sql, -1, &s, nullptr);
        sqlite3_step(s);
        const long long v = sqlite3_column_int64(s, 0);
        sqlite3_finalize(s);
        return v;
    }

    sqlite3* db_ = nullptr;

private:
    void readingStatementsPrepare() {
        illuminanceId_ = scalar("SELECT id FROM dtables WHERE name='illuminance'");
        check_ = prepare("SELECT 1 FROM [sessions] AS [s] WHERE [s].[id]=?");
        link_ = prepare(
            "INSERT OR IGNORE INTO [dtables2session] ([session_id], [dtable_id]) VALUES (?, ?)");
        tagId_ = prepare("SELECT [id] FROM [tags] WHERE [name]=?1 OR [full_name]=?1");
        preDelete_ = prepare(
            "DELETE FROM [illuminance] WHERE [session_id]=? AND [ts]=? AND EXISTS (SELECT 1 FROM "
            "[tags2illuminance] AS [tt] WHERE [tt].[owner_id]=[illuminance].[id] AND "
            "[tt].[tag_id]=? AND [tt].[tag_value]=?)");
        insert_ = prepare(
            "INSERT INTO [illuminance] ([session_id], [ts], [e], [kp], [e_org], [kp_org], "
            "[e_bgnd]) VALUES (?, ?, ?, ?, ?, ?, ?)");
        tag_ = prepare("INSERT INTO [tags2illuminance] VALUES (?, ?, ?, ?)");
    }

    std::vector<sqlite3_stmt*> statements_;
    sqlite3_stmt *check_ = nullptr, *link_ = nullptr, *tagId_ = nullptr, *preDelete_ = nullptr,
                 *insert_ = nullptr, *tag_ = nullptr;
    sqlite3_int64 illuminanceId_ = 0;
};
