// The online backup in steps: what the copy holds when the source changes
// between steps, a busy source, a connection that closes under the copy, and
// what is left in the folder after every way a backup can end.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <optional>

#include "DbTestUtil.h"
#include "db/TFDSQLiteBackup.h"
#include "kycore/KyException.h"
#include "tests/common/TestUtil.h"

using namespace dbtest;

namespace {

// A source of a few hundred pages, so that a backup takes several steps.
class SteppedBackupTest : public ::testing::Test {
protected:
    void SetUp() override {
        c = connOpen(dir.filePath("live.dat"));
        c->ExecSQL("PRAGMA user_version = 4");
        c->ExecSQL("CREATE TABLE t (id INTEGER PRIMARY KEY, v BLOB)");
        c->StartTransaction();
        for (int i = 0; i < 400; ++i) c->ExecSQL("INSERT INTO t (v) VALUES (randomblob(3000))");
        c->Commit();
        dest = dir.filePath("copy.dat.bak");
        b.SetConnection(c.get());
        b.SetDestDatabase(dest);
    }
    // The names in the folder besides the source's.
    QStringList leftOver() {
        QStringList names = QDir(dir.path()).entryList(QDir::Files);
        names.removeIf([](const QString& n) { return n.startsWith("live.dat"); });
        return names;
    }
    QTemporaryDir dir;
    std::unique_ptr<TFDConnection> c;
    TFDSQLiteBackup b;
    QString dest;
};

}  // namespace

TEST_F(SteppedBackupTest, RowsSavedBetweenStepsByTheSameConnectionAreInTheCopy) {
    b.Start();
    ASSERT_EQ(b.Step(50), TFDSQLiteBackup::stepMore);
    EXPECT_GT(b.PageCount(), 100);
    EXPECT_EQ(b.Remaining(), b.PageCount() - 50);
    c->ExecSQL("INSERT INTO t (v) VALUES ('between')");
    // A step that meets an open write transaction copies nothing and comes again.
    c->StartTransaction();
    c->ExecSQL("INSERT INTO t (v) VALUES ('in a transaction')");
    const int remaining = b.Remaining();
    EXPECT_EQ(b.Step(50), TFDSQLiteBackup::stepBusy);
    EXPECT_EQ(b.Remaining(), remaining);
    EXPECT_FALSE(QFile::exists(dest));
    c->Commit();
    TFDSQLiteBackup::StepResult r;
    int steps = 0;
    while ((r = b.Step(50)) == TFDSQLiteBackup::stepMore) ++steps;
    ASSERT_EQ(r, TFDSQLiteBackup::stepDone);
    EXPECT_GE(steps, 2);
    EXPECT_FALSE(b.IsActive());

    auto copy = connOpen(dest);
    EXPECT_EQ(contentDump(*copy), contentDump(*c));
    EXPECT_EQ(scalar(*copy, "SELECT count(*) FROM t WHERE v IN ('between', 'in a transaction')"),
              2);
    EXPECT_EQ(scalar(*copy, "PRAGMA user_version"), 4);
    EXPECT_EQ(rowsDump(*copy, "PRAGMA integrity_check"), "ok|\n");
    EXPECT_EQ(leftOver(), QStringList{"copy.dat.bak"});
}

TEST_F(SteppedBackupTest, EveryOtherEndLeavesNoFile) {
    using Backup = std::unique_ptr<TFDSQLiteBackup>;
    struct Case {
        const char* name;
        std::function<void(Backup&)> end;  // after a first step
    };
    const Case cases[] = {
        {"abandoned", [](Backup& bk) { bk->Abort(); }},
        {"the source closes", [&](Backup&) { c->Close(); }},
        {"the backup is freed", [](Backup& bk) { bk.reset(); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        if (!c->Connected()) c->Open();
        auto bk = std::make_unique<TFDSQLiteBackup>();
        bk->SetConnection(c.get());
        bk->SetDestDatabase(dest);
        bk->Start();
        ASSERT_EQ(bk->Step(10), TFDSQLiteBackup::stepMore);
        // The copy being made (and its journal), under another name.
        ASSERT_FALSE(leftOver().isEmpty());
        for (const QString& name : leftOver()) EXPECT_TRUE(name.startsWith("copy.dat.bak.part-"));
        k.end(bk);
        EXPECT_TRUE(!bk || !bk->IsActive());
        EXPECT_TRUE(leftOver().isEmpty()) << leftOver().join(",").toStdString();
    }
    // The source still works after its backups went.
    c->Open();
    EXPECT_EQ(scalar(*c, "SELECT count(*) FROM t"), 400);
}

TEST_F(SteppedBackupTest, AFolderThatCannotBeWrittenIsToldWithItsReason) {
    b.SetDestDatabase(dir.filePath("gone/copy.dat.bak"));
    const KyString message = testutil::messageOf([&] { b.Start(); });
    EXPECT_TRUE(message.contains("the folder does not exist")) << message.toStdString();
    EXPECT_TRUE(message.contains(dir.filePath("gone/copy.dat.bak"))) << message.toStdString();
    EXPECT_FALSE(b.IsActive());
    EXPECT_TRUE(leftOver().isEmpty());
}

TEST_F(SteppedBackupTest, FromTheEventLoopWithProgressUntilDone) {
    std::vector<std::pair<int, int>> progress;
    std::optional<KyString> result;
    b.BackupStepped(
        64, [&](int done, int total) { progress.push_back({done, total}); },
        [&](const KyString& error) { result = error; });
    EXPECT_TRUE(b.IsActive());
    ASSERT_TRUE(testutil::waitFor([&] { return result.has_value(); }));
    EXPECT_EQ(*result, KyString());
    ASSERT_GE(progress.size(), 3u);
    for (size_t i = 1; i < progress.size(); ++i) EXPECT_GE(progress[i].first, progress[i - 1].first);
    EXPECT_EQ(progress.back().first, progress.back().second);
    auto copy = connOpen(dest);
    EXPECT_EQ(contentDump(*copy), contentDump(*c));

    // A close half-way (here from the second progress report) tells why,
    // once, and leaves no file.
    QFile::remove(dest);
    result.reset();
    int calls = 0;
    int reports = 0;
    b.BackupStepped(
        16,
        [&](int, int) {
            if (++reports == 2) c->Close();
        },
        [&](const KyString& error) {
            result = error;
            ++calls;
        });
    ASSERT_TRUE(testutil::waitFor([&] { return result.has_value(); }));
    EXPECT_TRUE(result->contains("closed")) << result->toStdString();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(reports, 2);
    EXPECT_TRUE(leftOver().isEmpty());

    // A start that fails is told through the handler too.
    c->Open();
    b.SetConnection(c.get());
    b.SetDestDatabase(dir.filePath("gone/x.bak"));
    result.reset();
    b.BackupStepped(16, {}, [&](const KyString& error) { result = error; });
    ASSERT_TRUE(result.has_value());
    EXPECT_TRUE(result->contains("the folder does not exist"));
}
