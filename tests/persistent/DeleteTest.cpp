// Deleting stored records through the data-browser model: batches in one
// transaction with a progress task, all or nothing, and failures that reach
// the caller after the lists were read again.
#include <QSet>
#include <mutex>

#include "PersistentFixture.h"
#include "kycore/KyProgressMonitorIntf.h"

using namespace persistenttest;

namespace {

// The exact per-id statement text the trace is searched for. countOf matches whole strings, so any
// change to the model's statement text drops the counts below to zero instead of failing loudly.
constexpr const char* kDeleteSql = "DELETE FROM [illuminance] WHERE [id]=:id";

// Counts whole-string matches only; a text that merely contains the given text is not counted.
int countOf(const std::vector<std::string>& texts, const std::string& text) {
    return int(std::count(texts.begin(), texts.end(), text));
}

// The positions the deletion task shows, as the monitor reports them.
class TaskPositions {
public:
    // The listener captures this and records a position only when it differs from the last one
    // recorded, so repeated notifications at one position collapse. That is why a 1234-id deletion
    // in batches of 500 leaves exactly {0, 500, 1000, 1234}. total is overwritten on each call and
    // keeps the latest value.
    explicit TaskPositions(KyIntfPtr<KyProgressMonitorIntf> monitor) : monitor_(monitor) {
        id_ = monitor_->listenerAdd([this] {
            for (const auto& t : monitor_->tasksGet()) {
                if (t->idGet() != TDmPersistentData::deleteTaskId) continue;
                std::lock_guard<std::mutex> hold(lock_);
                if (t->textGet() == "Deleting data records...") texts_ok = true;
                total = t->totalGet();
                if (positions.empty() || positions.back() != t->positionGet())
                    positions.push_back(t->positionGet());
            }
        });
    }
    // Removes the listener before the object goes away, because the listener's lambda still refers
    // to this.
    ~TaskPositions() { monitor_->listenerRemove(id_); }
    // Reads the monitor's current tasks instead of the recorded ones. A false result after
    // deletion means the task was taken off the monitor once it finished or failed.
    bool taskShown() const {
        for (const auto& t : monitor_->tasksGet())
            if (t->idGet() == TDmPersistentData::deleteTaskId) return true;
        return false;
    }
    std::vector<int64_t> positions;  // guarded by lock_ while deleting
    int64_t total = 0;
    bool texts_ok = false;

private:
    KyIntfPtr<KyProgressMonitorIntf> monitor_;
    std::mutex lock_;
    int id_;
};

}  // namespace

class DeleteTest : public PersistentTest {
protected:
    // Opens the record query on illuminance for the main appliance, so the tests can compare
    // recordIds() and the model's query against the database.
    void SetUp() override {
        PersistentTest::SetUp();
        model->dataTypeSelect("illuminance", true);
        model->applianceSelect(kApplMain, true);
    }
    // The first n illuminance record ids, as a collection.
    KyVariant firstIds(int n, QStringList* texts = nullptr) {
        // Ordered by id, so these are the n lowest ids. The texts come back in the same order as
        // the collection, and fewer than n are returned if the table holds fewer rows.
        const QStringList ids =
            client(QString("SELECT id FROM illuminance ORDER BY id LIMIT %1").arg(n));
        KyVariant out = KyVariant::collection({});
        for (const QString& id : ids) out.append(KyVariant(id.toLongLong()));
        if (texts) *texts = ids;
        return out;
    }

public:
    long long count(const QString& sql) { return scalar(sql).asInt64(); }
    using PersistentTest::model;
};

TEST_F(DeleteTest, ManyIdsGoInBatchesOfOnePreparedStatementAndOneCommit) {
    QStringList idTexts;
    const KyVariant ids = firstIds(1234, &idTexts);
    const QString list = idTexts.join(",");
    const long long before = count("SELECT count(*) FROM illuminance");
    // Because the ids are the 1234 lowest, their tag rows and all tag rows at or below the last id
    // must be the same set. This checks the fixture before anything is deleted.
    ASSERT_EQ(count("SELECT count(*) FROM tags2illuminance WHERE owner_id IN (" + list + ")"),
              count("SELECT count(*) FROM tags2illuminance WHERE owner_id <= " + idTexts.last()));
    TaskPositions task(core->ws().monitor());
    StatementTrace trace(db());
    model->dataDelete("illuminance", ids);

    EXPECT_EQ(count("SELECT count(*) FROM illuminance"), before - 1234);
    EXPECT_EQ(count("SELECT count(*) FROM illuminance WHERE id IN (" + list + ")"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM tags2illuminance WHERE owner_id IN (" + list + ")"), 0);
    // 1234 executions but only one distinct statement handle: the delete is prepared once and
    // re-bound for every id across all batches.
    EXPECT_EQ(countOf(trace.texts, kDeleteSql), 1234);
    QSet<const void*> statements;
    for (size_t i = 0; i < trace.texts.size(); ++i)
        if (trace.texts[i] == kDeleteSql) statements.insert(trace.stmts[i]);
    EXPECT_EQ(statements.size(), 1);
    // A single BEGIN IMMEDIATE and a single COMMIT cover all three batches, so the deletion is one
    // transaction.
    EXPECT_EQ(countOf(trace.texts, "BEGIN IMMEDIATE"), 1);
    EXPECT_EQ(countOf(trace.texts, "COMMIT"), 1);
    EXPECT_EQ(task.positions, (std::vector<int64_t>{0, 500, 1000, 1234}));
    EXPECT_EQ(task.total, 1234);
    EXPECT_TRUE(task.texts_ok);
    EXPECT_FALSE(task.taskShown());
    // The lists were read again: the record query is open on what is left.
    EXPECT_EQ(recordIds(), column(model->qryData_, "id"));
    EXPECT_FALSE(recordIds().contains(idTexts.first()));

    // Exactly one batch; an id no record has deletes nothing and is no failure.
    StatementTrace again(db());
    // One id makes exactly one batch with one execution. The record count is unchanged because no
    // row has that id.
    model->dataDelete("illuminance", KyVariant::collection({KyVariant(99999999LL)}));
    EXPECT_EQ(countOf(again.texts, kDeleteSql), 1);
    EXPECT_EQ(count("SELECT count(*) FROM illuminance"), before - 1234);
}

TEST_F(DeleteTest, AFailureInTheSecondBatchKeepsEveryRowAndReachesTheCaller) {
    QStringList idTexts;
    const KyVariant ids = firstIds(1234, &idTexts);
    // idTexts[700] is the 701st id, which falls in the second batch (ids 500 to 999). Executions 1
    // to 700 succeed and the 701st aborts.
    exec("CREATE TEMP TRIGGER no_delete BEFORE DELETE ON illuminance WHEN OLD.id = " +
         idTexts[700] + " BEGIN SELECT RAISE(ABORT, 'refused by test'); END");
    const long long before = count("SELECT count(*) FROM illuminance");
    const long long tagsBefore = count("SELECT count(*) FROM tags2illuminance");
    TaskPositions task(core->ws().monitor());
    StatementTrace trace(db());
    const KyString message = testutil::messageOf([&] { model->dataDelete("illuminance", ids); });
    // The trigger's text must reach the caller inside the failure's message.
    EXPECT_NE(message.qt().indexOf("refused by test"), -1) << message.toStdString();
    EXPECT_EQ(count("SELECT count(*) FROM illuminance"), before);
    EXPECT_EQ(count("SELECT count(*) FROM tags2illuminance"), tagsBefore);
    // The single ROLLBACK undoes the first batch too, which is why both counts above equal their
    // values from before the call.
    EXPECT_EQ(countOf(trace.texts, "ROLLBACK"), 1);
    // The third batch never ran; the lists were read again afterwards.
    EXPECT_EQ(countOf(trace.texts, kDeleteSql), 701);
    // A statement containing "AS [groupString]" is taken as the sign that the lists were read
    // again after the failure.
    const auto rerun = std::find_if(trace.texts.begin(), trace.texts.end(), [](auto& t) {
        return t.find("AS [groupString]") != std::string::npos;
    });
    EXPECT_NE(rerun, trace.texts.end());
    // 500 is reached when the second batch starts; 1000 never appears because the third batch
    // never starts.
    EXPECT_EQ(task.positions, (std::vector<int64_t>{0, 500}));
    EXPECT_FALSE(task.taskShown());
    EXPECT_FALSE(core->conn_->InTransaction());
}

TEST_F(DeleteTest, NoIdsRunNothingAndUnknownTablesAreRefused) {
    TaskPositions task(core->ws().monitor());
    {
        StatementTrace trace(db());
        // An empty collection and a null variant both return before any statement runs, and no
        // task position is ever reported.
        model->dataDelete("illuminance", KyVariant::collection({}));
        model->dataDelete("illuminance", KyVariant());
        EXPECT_TRUE(trace.texts.empty());
    }
    EXPECT_TRUE(task.positions.empty());
    const KyVariant ids = firstIds(3);
    // A real table that is not a data table, a tag table, and a name carrying brackets and a WHERE
    // clause are all refused by their whole name, and no DELETE statement is run for any of them.
    for (const char* table : {"sessions", "tags2illuminance", "illuminance] WHERE 1 OR [id"}) {
        StatementTrace trace(db());
        EXPECT_EQ(testutil::messageOf([&] { model->dataDelete(table, ids); }),
                  KyString::format("Unknown data table '%s'", table));
        for (const auto& text : trace.texts)
            EXPECT_EQ(text.find("DELETE"), std::string::npos) << text;
    }
    EXPECT_TRUE(task.positions.empty());
}

// Deletes the main appliance's records (of one session unless -1) and checks
// that exactly the rows where selects went, in both tables, tags included.
void applianceDeletionCheck(DeleteTest& t, int64_t session, const QString& where) {
    // %1 is the data table and %2 the restriction. A row counts as owned when its tag 1 holds the
    // main appliance's value. left sums, over both tables, the rows that must survive. ASSERT_GT
    // returns only from this helper, not from the calling test.
    const QString owned = QString(
        "FROM %1 d JOIN tags2%1 t ON t.owner_id = d.id AND t.tag_id = 1 "
        "AND t.tag_value = 'RM-05-K;00012' WHERE %2");
    long long left = 0;
    for (const char* table : {"illuminance", "luminance"}) {
        ASSERT_GT(t.count("SELECT count(*) " + owned.arg(table, where)), 0);
        left += t.count(QString("SELECT count(*) FROM %1").arg(table)) -
                t.count("SELECT count(*) " + owned.arg(table, where));
    }
    t.model->dataDeleteForAppliance(kApplMain, session);
    for (const char* table : {"illuminance", "luminance"}) {
        EXPECT_EQ(t.count("SELECT count(*) " + owned.arg(table, where)), 0);
        // No tag row may be left without its record.
        EXPECT_EQ(t.count(QString("SELECT count(*) FROM tags2%1 WHERE owner_id NOT IN (SELECT id "
                                  "FROM %1)")
                              .arg(table)),
                  0);
    }
    // The surviving total must equal left, so no row beyond the owned ones was removed.
    EXPECT_EQ(t.count("SELECT (SELECT count(*) FROM illuminance) + (SELECT count(*) FROM "
                      "luminance)"),
              left);
    // The record list was read again.
    EXPECT_EQ(t.model->dataCountGet(), t.count("SELECT count(*) " + owned.arg("illuminance", "1")));
}

TEST_F(DeleteTest, ApplianceRecordsOfAllSessionsGoFromEveryTable) {
    // -1 selects all sessions, and "1" leaves the restriction always true.
    applianceDeletionCheck(*this, -1, "1");
}

TEST_F(DeleteTest, ApplianceRecordsOfOneSessionGoFromEveryTable) {
    applianceDeletionCheck(*this, 6, "d.session_id = 6");
}

TEST_F(DeleteTest, ApplianceDeletionFailingInTheSecondTableChangesNothing) {
    // Every delete on luminance aborts. That table is the second one the appliance deletion
    // touches, so the illuminance rows it removed first must be restored by the rollback.
    exec(
        "CREATE TEMP TRIGGER no_delete BEFORE DELETE ON luminance BEGIN SELECT RAISE(ABORT, "
        "'refused by test'); END");
    const long long illuminance = count("SELECT count(*) FROM illuminance");
    const long long tags = count("SELECT count(*) FROM tags2illuminance");
    const QStringList rows = recordIds();
    StatementTrace trace(db());
    const KyString message =
        testutil::messageOf([&] { model->dataDeleteForAppliance(kApplMain, -1); });
    EXPECT_NE(message.qt().indexOf("refused by test"), -1) << message.toStdString();
    EXPECT_EQ(count("SELECT count(*) FROM illuminance"), illuminance);
    EXPECT_EQ(count("SELECT count(*) FROM tags2illuminance"), tags);
    EXPECT_EQ(recordIds(), rows);
    EXPECT_EQ(countOf(trace.texts, "ROLLBACK"), 1);
    EXPECT_FALSE(core->conn_->InTransaction());
}

TEST_F(DeleteTest, SessionsGoThroughTheCore) {
    const int64_t recent = core->recentSessionIdGet(true);
    // Session 19 is the most recent one and counts as active, so its deletion must be refused and
    // its row kept.
    ASSERT_EQ(recent, 19);
    EXPECT_EQ(testutil::messageOf([&] { model->dataDeleteSession(recent); }),
              "Could not delete currently active session");
    EXPECT_EQ(count("SELECT count(*) FROM sessions WHERE id = 19"), 1);

    // Session 7 stays selected while 6 is deleted. The session list is read again without 6, and
    // the selection keeps 7.
    model->sessionSelect(7, true);
    model->dataDeleteSession(6);
    EXPECT_EQ(count("SELECT count(*) FROM sessions WHERE id = 6"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM illuminance WHERE session_id = 6"), 0);
    EXPECT_FALSE(column(model->qrySessions_, "id").contains("6"));
    EXPECT_EQ(model->sessionListSelectionGet(), 7);
}
