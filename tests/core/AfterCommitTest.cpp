// Actions after a commit: they wait for the outermost commit of the
// transaction they were added in, run in the order of adding, and are dropped
// with the transaction or savepoint that is rolled back.
#include "CoreDbFixture.h"
#include "db/TFDConnection.h"

using namespace coretest;

namespace {

class AfterCommitTest : public CoreDbTest {
protected:
    // Adds an action that appends its name to the run log.
    void add(const std::string& name) {
        core->afterCommitActionAdd([this, name] { ran += name; });
    }
    TFDConnection& conn() { return *core->conn_; }
    std::string ran;
};

}  // namespace

TEST_F(AfterCommitTest, WithoutATransactionAnActionRunsAtOnce) {
    add("a");
    EXPECT_EQ(ran, "a");
}

TEST_F(AfterCommitTest, NestedTransactionsRunTheirActionsAtTheOutermostCommitInOrder) {
    // Each step: S start, C commit, R rollback, or an action's name; then what
    // has run so far.
    struct Case {
        const char* what;
        std::vector<std::string> steps;
        std::string ran;
    };
    const std::vector<Case> cases = {
        {"one level", {"S", "a", "b", "C"}, "ab"},
        {"the outer level's commit", {"S", "a", "S", "b", "C", "c"}, ""},
        {"a released savepoint joins its parent", {"S", "a", "S", "b", "C", "c", "C"}, "abc"},
        {"rolled back", {"S", "a", "b", "R"}, ""},
        {"a savepoint rolled back drops only its own", {"S", "a", "S", "b", "R", "c", "C"}, "ac"},
        {"a released savepoint goes with its parent's rollback",
         {"S", "a", "S", "b", "C", "R"},
         ""},
        {"three levels, the middle one rolled back",
         {"S", "a", "S", "b", "S", "c", "C", "R", "d", "C"},
         "ad"},
    };
    for (const Case& c : cases) {
        ran.clear();
        for (const std::string& s : c.steps) {
            if (s == "S")
                conn().StartTransaction();
            else if (s == "C")
                conn().Commit();
            else if (s == "R")
                conn().Rollback();
            else
                add(s);
        }
        EXPECT_EQ(ran, c.ran) << c.what;
        while (conn().InTransaction()) conn().Rollback();
        // Nothing left over reaches a later transaction.
        ran.clear();
        conn().StartTransaction();
        conn().Commit();
        EXPECT_EQ(ran, "") << c.what;
    }
}

TEST_F(AfterCommitTest, AFailedCommitKeepsTheActionsUntilTheRollback) {
    exec("CREATE TABLE [p]([id] INTEGER PRIMARY KEY)");
    exec("CREATE TABLE [c]([p_id] INTEGER REFERENCES [p]([id]) DEFERRABLE INITIALLY DEFERRED)");
    exec("PRAGMA foreign_keys=ON");
    conn().StartTransaction();
    exec("INSERT INTO [c] VALUES (7)");  // checked only at the commit
    add("a");
    EXPECT_ANY_THROW(conn().Commit());
    EXPECT_TRUE(conn().InTransaction());
    EXPECT_EQ(ran, "");
    conn().Rollback();
    conn().StartTransaction();
    conn().Commit();
    EXPECT_EQ(ran, "");
    exec("PRAGMA foreign_keys=OFF");
}

TEST_F(AfterCommitTest, AThrowingActionIsLoggedAndTheOthersStillRun) {
    conn().StartTransaction();
    add("a");
    core->afterCommitActionAdd([] { throw KyException("broken"); });
    add("b");
    EXPECT_NO_THROW(conn().Commit());
    EXPECT_EQ(ran, "ab");
}

TEST_F(AfterCommitTest, AnActionMayWriteInATransactionOfItsOwn) {
    exec("CREATE TABLE [log]([x] TEXT)");
    conn().StartTransaction();
    core->afterCommitActionAdd([this] {
        core->writeAtomic([this] { exec("INSERT INTO [log] VALUES ('after')"); });
        add("inner");  // no transaction open again: at once
    });
    conn().Commit();
    EXPECT_EQ(count("log"), 1);
    EXPECT_EQ(ran, "inner");
}

TEST_F(AfterCommitTest, ClosingWithATransactionOpenDropsItsActions) {
    conn().StartTransaction();
    add("a");
    core->dbUninit();
    EXPECT_EQ(ran, "");
}
