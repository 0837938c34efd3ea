#pragma once
// A core on a fresh database holding four sessions, the events the sessions
// model posts, and the sqlite3 client for what hand-written SQL gives.
//
//   id  ts          name    dedicated  tags                         records
//   1   2026-01-01  Alpha   no         place=hall (locked), op=Ann  illuminance 2, luminance 1
//                                                                   (microclimate linked, none)
//   2   2026-01-02  Beta    no         place=roof                   illuminance 1
//   3   2026-01-03  Gamma   no         none                         none (the recent session)
//   4   2026-01-04  Logger  yes        hyper_module=Logger (locked) luminance 1
#include <gtest/gtest.h>
#include <sqlite3.h>


#include "core/data/KyDbFilterBuilder.h"
#include "core/events/TrovikEvents.h"
#include "db/KyDsControlsLocker.h"
#include "db/TFDConnection.h"
#include "db/TFDQuery.h"
#include "db/TFDTable.h"
#include "tests/common/TestUtil.h"
#include "tests/core/CoreDbFixture.h"

namespace sessionstest {

// Every statement text the connection starts (parameters as written).
class StatementTrace {
public:
    explicit StatementTrace(sqlite3* db) : db_(db) {
        sqlite3_trace_v2(db_, SQLITE_TRACE_STMT, &StatementTrace::onStmt, this);
    }
    ~StatementTrace() { sqlite3_trace_v2(db_, 0, nullptr, nullptr); }
    StatementTrace(const StatementTrace&) = delete;
    StatementTrace& operator=(const StatementTrace&) = delete;
    std::vector<std::string> texts;

private:
    static int onStmt(unsigned, void* self, void*, void* sql) {
        static_cast<StatementTrace*>(self)->texts.emplace_back(static_cast<const char*>(sql));
        return 0;
    }
    sqlite3* db_;
};

// A filter parsed from its criteria text.
struct Criteria : KyDbFilterBuilder {
    explicit Criteria(const KyString& text) { reset(text); }
};

class SessionsTest : public coretest::CoreDbTest {
protected:
    void SetUp() override {
        CoreDbTest::SetUp();
        fixtureFill();
        eventsTake();
        selections.entries.clear();
    }

    void fixtureFill() {
        exec(
            "INSERT INTO tags (name, full_name) VALUES ('place', 'Place'), ('operator', "
            "'Operator')");
        // The core's list of tags, which the tags editor looks names up in, sees them.
        core->tblTags_->Close();
        core->tblTags_->Open();
        exec(
            "INSERT INTO sessions (id, ts, name, description, dedicated) VALUES "
            "(1, '2026-01-01 10:00:00.000', 'Alpha', 'first', 0), "
            "(2, '2026-01-02 10:00:00.000', 'Beta', '', 0), "
            "(3, '2026-01-03 10:00:00.000', 'Gamma', NULL, 0), "
            "(4, '2026-01-04 10:00:00.000', 'Logger', 'logged', 1)");
        exec(
            "INSERT INTO tags2sessions (tag_id, owner_id, locked, tag_value) VALUES "
            "((SELECT id FROM tags WHERE name='place'), 1, 1, 'hall'), "
            "((SELECT id FROM tags WHERE name='operator'), 1, 0, 'Ann'), "
            "((SELECT id FROM tags WHERE name='place'), 2, 0, 'roof'), "
            "((SELECT id FROM tags WHERE name='hyper_module'), 4, 1, 'Logger')");
        exec(
            "INSERT INTO dtables2session (session_id, dtable_id) SELECT s, (SELECT id FROM "
            "dtables WHERE name=t) FROM (SELECT 1 AS s, 'illuminance' AS t UNION ALL SELECT 1, "
            "'luminance' UNION ALL SELECT 1, 'microclimate' UNION ALL SELECT 2, 'illuminance' "
            "UNION ALL SELECT 4, 'luminance')");
        exec(
            "INSERT INTO illuminance (id, session_id, ts, e) VALUES "
            "(10, 1, '2026-01-01 10:01:00.000', 100.0), (11, 1, '2026-01-01 10:02:00.000', "
            "110.0), (12, 2, '2026-01-02 10:01:00.000', 120.0)");
        exec(
            "INSERT INTO luminance (id, session_id, ts, l) VALUES "
            "(20, 1, '2026-01-01 10:03:00.000', 5.0), (21, 4, '2026-01-04 10:01:00.000', 6.0)");
        for (const char* t : {"illuminance", "luminance"})
            exec(
                KyString::format("INSERT INTO tags2%s (tag_id, owner_id, locked, tag_value) "
                                 "SELECT (SELECT id FROM tags WHERE name='appliance_id'), id, 1, "
                                 "'RM-05-K;00012' FROM %s",
                                 t, t));
    }

    int64_t tagIdOf(const char* name) { return core->tagIdByNameGet(name); }
    sqlite3* db() { return core->conn_->CliObj(); }

    // The sqlite3 client's output of the statement, one row a line.
    QStringList client(const QString& sql) {
        const testutil::CommandResult r = testutil::commandRun(
            "sqlite3", {"-batch", "-readonly", dir.filePath("trovik.dat"), sql}, 60000);
        EXPECT_TRUE(r.finished);
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        return QString::fromUtf8(r.out).split('\n', Qt::SkipEmptyParts);
    }

    // A column of every row of a data set, in row order, the cursor held still.
    static QStringList column(TDataSet* ds, const char* field) {
        QStringList out;
        if (!ds->Active()) return out;
        KyDsControlsLocker locker(ds);
        for (ds->First(); !ds->Eof(); ds->Next()) out << ds->FieldByName(field)->AsString().qt();
        return out;
    }

    // The selection events delivered since the last call, their payloads as given.
    std::vector<KyVariant> selectionsTake() {
        testutil::pumpDrain(*core);
        std::vector<KyVariant> out;
        for (const auto& e : selections.entries) {
            EXPECT_EQ(
                e.id,
                TrovikEvents::PersistentSessionBrowser::persistentSessionBrowserSessionSelected);
            out.push_back(e.payload);
        }
        selections.entries.clear();
        return out;
    }

    coretest::EventRecorder selections{"persistentSessionBrowser"};
};

}  // namespace sessionstest
