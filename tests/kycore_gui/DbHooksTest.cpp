// The data layer's GUI hooks with the real core: a database error reaches the
// user as a window-modal prompt while events go on, and the busy cursor shows
// while the GUI thread runs a statement.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QGuiApplication>
#include <QTemporaryDir>
#include <optional>
#include <thread>

#include "core/events/TrovikEvents.h"
#include "db/TFDConnection.h"
#include "db/TFDGUIxWaitCursor.h"
#include "db/TFDQuery.h"
#include "kycore_gui/KyCoreGui.h"
#include "tests/common/DlgResponder.h"
#include "tests/common/GuiUtil.h"
#include "tests/core/CoreTestUtil.h"

using namespace coretest;
using TrovikEvents::Trovik;

namespace {

// The override cursor's shape seen from inside a statement: the SQL function
// probe() records it; probe(1) fails the statement after recording.
std::vector<int> g_seen;  // written by whichever thread runs the statement; read after it

void probe(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    const QCursor* c = QGuiApplication::overrideCursor();
    g_seen.push_back(c ? int(c->shape()) : -1);
    if (argc > 0 && sqlite3_value_int(argv[0]) == 1)
        sqlite3_result_error(ctx, "probe failed", -1);
    else
        sqlite3_result_int(ctx, 0);
}

void probeRegister(sqlite3* db) {
    for (int args : {0, 1})
        ASSERT_EQ(sqlite3_create_function(db, "probe", args, SQLITE_UTF8, nullptr, probe, nullptr,
                                          nullptr),
                  SQLITE_OK);
}

class DbHooksTest : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        core = std::make_unique<TDmCore>();
        KyCoreGui::init([this] { return core ? core->i18nMgrGet() : nullptr; });
        core->settingsLoad();
    }
    void TearDown() override {
        core.reset();
        KyCoreGui::uninit();
        testutil::guiDrain();
    }
    std::unique_ptr<TDmCore> core;
};

}  // namespace

TEST_F(DbHooksTest, AFailedOpeningIsOnePromptWhileEventsAreStillDelivered) {
    QTemporaryDir dir;
    const QString future = dir.filePath("future.dat");
    databaseWithVersionMake(future, 5);
    testutil::DlgResponder responder;
    // A start-up stage opens the database from inside the pump, as the program does.
    struct Stage : KyEventSubscriber {
        Stage(TDmCore& c, QString f) : KyEventSubscriber("appInit", 1000), core(c), file(f) {}
        void notify(KyEventIntf&) override {
            core.dbInit(file);
            KyEventDispatcher::eventPost(Trovik::category, Trovik::trovikBranchErrors, KyVariant());
        }
        TDmCore& core;
        QString file;
    } stage(*core, future);
    EventRecorder trovik(Trovik::category);

    KyEventDispatcher::eventPost("appInit", 0, KyVariant());
    ASSERT_TRUE(testutil::guiDrain(*core));

    ASSERT_EQ(responder.entries.size(), 1u);
    const auto& prompt = responder.entries[0];
    EXPECT_EQ(prompt.className, "TDlgUserPrompt");
    EXPECT_EQ(prompt.caption, "Database engine error");
    EXPECT_TRUE(prompt.message.contains(future));
    EXPECT_TRUE(
        prompt.message.contains("Database schema is incompatible with the current software"));
    EXPECT_EQ(trovik.countOf(Trovik::category, Trovik::trovikBranchErrors), 1);
    EXPECT_EQ(trovik.countOf(Trovik::category, Trovik::trovikDbReInit), 1);
    EXPECT_TRUE(core->conn_->Connected()) << "the fall-back opened the default file";
}

TEST_F(DbHooksTest, TheBusyCursorShowsDuringAStatementOnTheGuiThreadOnly) {
    core->dbInit({});
    ASSERT_TRUE(core->conn_->Connected());
    probeRegister(core->conn_->CliObj());
    TFDQuery query(core->conn_);
    query.SetSQL("SELECT probe() AS [x]");
    struct Case {
        const char* what;
        std::function<void()> run;
        bool fails;
    } cases[] = {
        {"scalar", [&] { core->conn_->ExecSQLScalar("SELECT probe()"); }, false},
        {"statement", [&] { core->conn_->ExecSQL("SELECT probe()"); }, false},
        {"data set", [&] { query.Close(), query.Open(); }, false},
        {"failing statement", [&] { core->conn_->ExecSQL("SELECT probe(1)"); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        g_seen.clear();
        if (c.fails)
            EXPECT_THROW(c.run(), KyException);
        else
            c.run();
        ASSERT_EQ(g_seen.size(), 1u);
        EXPECT_EQ(g_seen[0], int(Qt::BusyCursor));
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "none after it";
    }

    // A statement that cannot even be prepared leaves no cursor behind.
    EXPECT_THROW(core->conn_->ExecSQL("SELECT probe() FROM [no_such_table]"), KyException);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    // Another thread's connection leaves the cursor alone.
    QTemporaryDir dir;
    g_seen.clear();
    std::thread worker([&] {
        TFDConnection conn;
        conn.Params().push_back("Database=" + KyString(dir.filePath("worker.dat")));
        conn.Open();
        probeRegister(conn.CliObj());
        conn.ExecSQL("SELECT probe()");
    });
    worker.join();
    ASSERT_EQ(g_seen.size(), 1u);
    EXPECT_EQ(g_seen[0], -1);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}
