// The online backup, the script runner and the error presenter.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <atomic>
#include <thread>

#include "DbTestUtil.h"
#include "db/EFDDBEngineException.h"
#include "db/TFDGUIxErrorDialog.h"
#include "db/TFDSQLiteBackup.h"
#include "db/TFDScript.h"
#include "kycore/KyException.h"
#include "kycore/KyLog.h"
#include "tests/common/TestUtil.h"

using namespace dbtest;

namespace {

// Raw bytes are written, so a test can choose the BOM and the encoding. An ASSERT in a void helper
// returns only from the helper, not from the test.
void fileWrite(const QString& path, const QByteArray& text) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

// Binds the backup to the connection's low-level object through CliObj and copies everything in a
// single Backup call.
void backupTo(TFDConnection& c, const QString& dest) {
    TFDSQLiteBackup b;
    b.SetDatabaseObj(c.CliObj());
    b.SetDestDatabase(dest);
    b.Backup();
}

}  // namespace

TEST(BackupTest, CopyOpensWithTheSameRows) {
    QTemporaryDir dir;
    auto c = connOpen(dir.filePath("live.dat"));
    c->ExecSQL("CREATE TABLE t (id INTEGER PRIMARY KEY, v TEXT)");
    // The transaction stays open across the first backup attempt, which must be refused.
    c->StartTransaction();
    for (int i = 0; i < 300; ++i)
        c->ExecSQL("INSERT INTO t (v) VALUES (?)", {KyString::number(i) + "'x]"});
    // A write transaction of the source's own connection is refused at once.
    const QString dest = dir.filePath("trovik-2024-03-05 07_08_09.dat.bak");
    EXPECT_THROW(backupTo(*c, dest), EFDDBEngineException);
    EXPECT_FALSE(QFile::exists(dest));
    c->Commit();
    // After the commit the same backup succeeds; the copy must match row for row and pass SQLite's
    // integrity check.
    backupTo(*c, dest);
    auto copy = connOpen(dest);
    EXPECT_EQ(contentDump(*copy), contentDump(*c));
    EXPECT_EQ(rowsDump(*copy, "PRAGMA integrity_check"), "ok|\n");
    // A destination that cannot be written fails and leaves no file.
    EXPECT_THROW(backupTo(*c, dir.filePath("no/such/folder/x.bak")), std::exception);
    EXPECT_FALSE(QFile::exists(dir.filePath("no/such/folder/x.bak")));
    // A backup with no database object set throws, even though it has a destination.
    TFDSQLiteBackup none;
    none.SetDestDatabase(dest);
    EXPECT_THROW(none.Backup(), KyException);
}

TEST(BackupTest, CopyIsConsistentWhileAnotherConnectionWrites) {
    QTemporaryDir dir;
    const QString live = dir.filePath("live.dat");
    auto c = connOpen(live);
    c->ExecSQL("CREATE TABLE t (id INTEGER PRIMARY KEY, a INTEGER, b INTEGER)");
    // The writer keeps a+b = 0 in every committed state.
    std::atomic<bool> stop{false};
    std::atomic<int> commits{0};
    // The writer has its own connection. Any failed round is rolled back and the loop tries again,
    // so only whole transactions count as commits.
    std::thread writer([&] {
        auto w = connOpen(live);
        for (int i = 0; !stop; ++i) {
            try {
                w->StartTransaction();
                w->ExecSQL("INSERT INTO t (a, b) VALUES (?, ?)", {KyVariant(i), KyVariant(-i)});
                // Adding 1 to a and taking 1 from b leaves a+b of that row unchanged.
                w->ExecSQL("UPDATE t SET a = a + 1, b = b - 1 WHERE id = (SELECT min(id) FROM t)");
                w->Commit();
                ++commits;
            } catch (const std::exception&) {
                if (w->InTransaction()) w->Rollback();
            }
        }
    });
    // Backups start only once the writer is well under way, so they overlap its commits.
    ASSERT_TRUE(testutil::waitFor([&] { return commits >= 20; }, 20000));
    for (int round = 0; round < 5; ++round) {
        const QString dest = dir.filePath(QString("copy%1.bak").arg(round));
        backupTo(*c, dest);
        auto copy = connOpen(dest);
        EXPECT_EQ(rowsDump(*copy, "PRAGMA integrity_check"), "ok|\n");
        // A sum of zero shows that each copy holds a committed state, never a half-done
        // transaction. Coalesce turns the sum of an empty table into 0.
        EXPECT_EQ(scalar(*copy, "SELECT coalesce(sum(a + b), 0) FROM t"), 0);
        EXPECT_GT(scalar(*copy, "SELECT count(*) FROM t"), 0);
    }
    // The atomic flag is checked on every round, so the writer ends after its current round and
    // join waits for it.
    stop = true;
    writer.join();
}

TEST(ScriptTest, RunsUtf8StatementsAndStopsAtTheFirstErrorNamingFileAndLine) {
    QTemporaryDir dir;
    auto c = connOpen(dir.filePath("s.dat"));
    const QString good = dir.filePath("good.sql");
    // The script begins with a UTF-8 BOM and hides semicolons in a line comment, a block comment
    // and a quoted string. None of these may split a statement.
    fileWrite(good,
              "\xEF\xBB\xBF-- comment; with a semicolon\n"
              "CREATE TABLE u (name TEXT);\n"
              "/* block; */ INSERT INTO u VALUES ('µT ''; ok');\n");
    TFDScript s(c.get());
    s.SetSQLScriptFileName(good);
    EXPECT_TRUE(s.ValidateAll());
    s.ExecuteAll();
    // Only the CREATE and the INSERT count; the comments are not statements.
    EXPECT_EQ(s.executedCountGet(), 2);
    EXPECT_EQ(rowsDump(*c, "SELECT name FROM u"), "µT '; ok|\n");

    const QString bad = dir.filePath("bad.sql");
    fileWrite(bad,
              "INSERT INTO u VALUES ('one');\n\nINSERT INTO missing VALUES (1);\n"
              "INSERT INTO u VALUES ('never');\n");
    s.SetSQLScriptFileName(bad);
    try {
        s.ExecuteAll();
        FAIL();
    } catch (const EFDDBEngineException& e) {
        EXPECT_TRUE(e.messageGet().contains("missing"));
        EXPECT_TRUE(e.messageGet().contains("bad.sql, line 3")) << e.messageGet().toStdString();
    }
    // The statement after the error never ran.
    EXPECT_EQ(scalar(*c, "SELECT count(*) FROM u WHERE name = 'never'"), 0);

    const QString latin1 = dir.filePath("latin1.sql");
    // A lone 0xB5 byte is not valid UTF-8, so validation fails and executing throws. A file that
    // does not exist is treated the same way.
    fileWrite(latin1, "INSERT INTO u VALUES ('\xB5T');\n");
    s.SetSQLScriptFileName(latin1);
    EXPECT_FALSE(s.ValidateAll());
    EXPECT_THROW(s.ExecuteAll(), KyException);
    s.SetSQLScriptFileName(dir.filePath("absent.sql"));
    EXPECT_FALSE(s.ValidateAll());
    EXPECT_THROW(s.ExecuteAll(), KyException);
}

TEST(ErrorPresenterTest, LogsHeadlessAndHandsTheErrorToAnInstalledPresenter) {
    const EFDDBEngineException e("disk I/O error", 10);
    KyLog::entriesClear();
    // With no presenter installed, show only logs the error, with the caption text and the
    // engine's message.
    TFDGUIxErrorDialog::show(e);
    bool logged = false;
    for (const auto& entry : KyLog::entriesGet())
        logged = logged ||
                 (entry.level == KyLog::Error && entry.text.contains("Database engine error") &&
                  entry.text.contains("disk I/O error"));
    EXPECT_TRUE(logged);

    KyString caption, message;
    // Once a presenter is installed, show hands it the caption and the exception.
    TFDGUIxErrorDialog::presenterSet([&](const KyString& cap, const EFDDBEngineException& err) {
        caption = cap;
        message = err.messageGet();
    });
    TFDGUIxErrorDialog::show(e);
    // Resetting to nullptr brings back the logging-only behaviour for the tests that follow.
    TFDGUIxErrorDialog::presenterSet(nullptr);
    EXPECT_EQ(caption, KyString("Database engine error"));
    EXPECT_EQ(message, KyString("disk I/O error"));
}
