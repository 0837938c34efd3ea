#pragma once
// A core with its database open on a fresh file, the "workspace" and
// "persistentDataBrowser" events it posts, and local tag tables as the
// modules keep them: the fixture of the session, tag and saving tests.
#include <QTemporaryDir>
#include <memory>

#include "CoreTestUtil.h"
#include "db/TFDConnection.h"
#include "db/TFDMemTable.h"
#include "tests/common/TestUtil.h"

namespace coretest {

class CoreDbTest : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        core = std::make_unique<TDmCore>();
        core->settingsLoad();
        core->dbInit(dir.filePath("trovik.dat"));
        ASSERT_TRUE(core->conn_->Connected());
        eventsTake();
    }
    void TearDown() override { core.reset(); }

    KyVariant scalar(const KyString& sql) { return core->conn_->ExecSQLScalar(sql); }
    long long count(const KyString& table, const KyString& where = "1") {
        return scalar("SELECT count(*) FROM [" + table + "] WHERE " + where).asInt64();
    }
    // Rows changed on the core's connection since it was opened.
    long long changes() { return scalar("SELECT total_changes()").asInt64(); }
    void exec(const KyString& sql) { core->conn_->ExecSQL(sql); }

    // Delivers what is pending and hands over the recorded events.
    std::vector<EventRecorder::Entry> eventsTake() {
        testutil::pumpDrain(*core);
        auto out = std::move(events.entries);
        events.entries.clear();
        return out;
    }

    // A local tag table with the unique tag_id index of the modules' tables.
    static std::unique_ptr<TFDMemTable> localTagsMake() {
        auto t = std::make_unique<TFDMemTable>();
        t->fieldDefAdd("tag_id", ftLargeint);
        t->fieldDefAdd("locked", ftBoolean);
        t->fieldDefAdd("tag_value", ftWideMemo);
        t->indexAdd("tag_id_PK", "tag_id", soPrimary | soUnique);
        t->SetIndexName("tag_id_PK");
        t->Open();
        return t;
    }
    static std::unique_ptr<TFDMemTable> localTagsMake(
        std::initializer_list<std::pair<const char*, const char*>> tags) {
        auto t = localTagsMake();
        for (auto [name, value] : tags) TDmCore::localTagAppend(t.get(), name, value, true, true);
        return t;
    }

    // The tag rows of one owner as "name=value;" in tag id order.
    std::string tagsOf(const KyString& table, int64_t owner) {
        return scalar(
                   KyString::format("SELECT group_concat([n], '') FROM (SELECT [g].[name] || '=' "
                                    "|| ifnull([t].[tag_value], '<null>') || ';' AS [n] FROM "
                                    "[tags2%s] AS [t] JOIN [tags] AS [g] ON [g].[id]=[t].[tag_id] "
                                    "WHERE [t].[owner_id]=%s ORDER BY [t].[tag_id])",
                                    table, KyString::number((long long)owner)))
            .asString()
            .toStdString();
    }

    QTemporaryDir dir;
    EventRecorder events{"workspace,persistentDataBrowser"};
    std::unique_ptr<TDmCore> core;
};

}  // namespace coretest
