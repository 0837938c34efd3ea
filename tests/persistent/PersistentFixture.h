#pragma once
// A core on a private copy of a readings database (made once per test run by
// tools/fixtures/readings-db), a data-browser model over it, the events it
// posts, and the sqlite3 client for the rows hand-written SQL gives.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QFile>
#include <QTemporaryDir>
#include <memory>
#include <vector>

#include "core/app/TDmCore.h"
#include "core/data/TDmPersistentData.h"
#include "db/KyDsControlsLocker.h"
#include "db/TFDConnection.h"
#include "db/TFDMemTable.h"
#include "db/TFDQuery.h"
#include "kycore/KyEventSubscriber.h"
#include "tests/common/CorePump.h"
#include "tests/common/TestUtil.h"

namespace persistenttest {

// The fixture's appliances and tags (see tools/fixtures/readings-db).
inline const char* const kApplMain = "RM-05-K;00012";  // both tables, most readings
inline const char* const kApplIllumOnly = "GRY-01;0101";
inline const char* const kApplOdd = "RM-05-K;O'Neil]5";  // luminance only
inline const char* const kApplEvenOnly = "GRY-01;0044";  // even sessions only
constexpr int64_t kTagAppliance = 1;
constexpr int64_t kTagPlace = 5;

class EventLog : public KyEventSubscriber {
public:
    struct Entry {
        uint32_t id;
        KyVariant payload;
    };
    EventLog() : KyEventSubscriber("persistentDataBrowser", 1000) {}
    void notify(KyEventIntf& evt) override { entries.push_back({evt.idGet(), evt.payloadGet()}); }
    std::vector<Entry> entries;
};

// Every statement text the connection starts (parameters as written).
class StatementTrace {
public:
    explicit StatementTrace(sqlite3* db) : db_(db) {
        sqlite3_trace_v2(db_, SQLITE_TRACE_STMT, &StatementTrace::onStmt, this);
    }
    ~StatementTrace() { sqlite3_trace_v2(db_, 0, nullptr, nullptr); }
    std::vector<std::string> texts;
    std::vector<const void*> stmts;

private:
    static int onStmt(unsigned, void* self, void* stmt, void* sql) {
        auto* t = static_cast<StatementTrace*>(self);
        t->texts.emplace_back(static_cast<const char*>(sql));
        t->stmts.push_back(stmt);
        return 0;
    }
    sqlite3* db_;
};

// A filter parsed from its criteria text.
struct Criteria : KyDbFilterBuilder {
    explicit Criteria(const KyString& text) { reset(text); }
};

class PersistentTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(DmCore, nullptr);
        path = dir.filePath("trovik.dat");
        ASSERT_TRUE(QFile::copy(TROVIK_READINGS_DB, path)) << TROVIK_READINGS_DB;
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        core = std::make_unique<TDmCore>();
        core->settingsLoad();
        core->dbInit(path);
        ASSERT_TRUE(core->conn_->Connected());
        model = std::make_unique<TDmPersistentData>();
        eventsTake();
    }
    void TearDown() override {
        model.reset();
        core.reset();
    }

    std::vector<EventLog::Entry> eventsTake() {
        testutil::pumpDrain(*core);
        return std::exchange(events.entries, {});
    }

    KyVariant scalar(const KyString& sql) { return core->conn_->ExecSQLScalar(sql); }
    void exec(const KyString& sql) { core->conn_->ExecSQL(sql); }
    sqlite3* db() { return core->conn_->CliObj(); }

    // The sqlite3 client's output of the statement, one row a line.
    QStringList client(const QString& sql) {
        const testutil::CommandResult r =
            testutil::commandRun("sqlite3", {"-batch", "-readonly", path, sql}, 300000);
        EXPECT_TRUE(r.finished);
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        return QString::fromUtf8(r.out).split('\n', Qt::SkipEmptyParts);
    }

    // A column of every row of a data set, in row order; as every walk over a
    // shown data set, held still so that the selection does not follow it.
    static QStringList column(TDataSet* ds, const char* field) {
        QStringList out;
        if (!ds->Active()) return out;
        KyDsControlsLocker locker(ds);
        for (ds->First(); !ds->Eof(); ds->Next()) out << ds->FieldByName(field)->AsString().qt();
        return out;
    }
    QStringList recordIds() { return column(model->qryData_, "id"); }

    QTemporaryDir dir;
    QString path;
    EventLog events;
    std::unique_ptr<TDmCore> core;
    std::unique_ptr<TDmPersistentData> model;
};

}  // namespace persistenttest
