#pragma once
// Shared pieces of the core tests: a fixture that starts every case without
// settings and database files, an event recorder, and small file helpers.
//
// The core's folder functions keep their texts for the whole process. ctest
// runs each case in a process of its own, where the test main has pointed
// HOME at a fresh folder; run together in one process, the cases still start
// from empty files because the fixture removes them.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <functional>
#include <thread>
#include <vector>

#include "core/app/TDmCore.h"
#include "kycore/KyEventSubscriber.h"
#include "kycore/KyException.h"
#include "kycore/KyStreamXml.h"
#include "tests/common/CorePump.h"
#include "tests/common/TestUtil.h"
#include "tests/core/FactoriesKept.h"

namespace coretest {

// The settings folder as the core builds it, without creating it.
inline QString settingsFolder() {
    return QDir::homePath() + "/VARNEL/trovik/";
}

class CoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(DmCore, nullptr);
        const QString f = settingsFolder();
        for (const char* name : {"basic.xml", "workspace.tvws", "data/trovik.dat"}) {
            QFile::remove(f + name);
            QDir(f + name).removeRecursively();
        }
    }
};

// Records the events of its categories; `thrower` may throw for an event.
class EventRecorder : public KyEventSubscriber {
public:
    struct Entry {
        KyString category;
        uint32_t id;
        KyVariant payload;
        std::thread::id thread;
    };
    explicit EventRecorder(const KyString& categories) : KyEventSubscriber(categories, 1000) {}
    void notify(KyEventIntf& evt) override {
        entries.push_back(
            {evt.categoryGet(), evt.idGet(), evt.payloadGet(), std::this_thread::get_id()});
        if (thrower) thrower(entries.back());
    }
    int countOf(const KyString& category, uint32_t id) const {
        int n = 0;
        for (const auto& e : entries) n += e.category == category && e.id == id;
        return n;
    }
    std::vector<Entry> entries;
    std::function<void(const Entry&)> thrower;
};

inline void basicXmlWrite(const std::vector<std::pair<KyString, KyVariant>>& values) {
    auto s = KyStreamXml::create(TDmCore::basicSettingsPathGet(), KyStreamIntf::ModeWrite);
    for (const auto& [k, v] : values) s->valueWrite(k, v);
    s->commit();
}

inline KyIntfPtr<KyStreamIntf> basicXmlRead() {
    return KyStreamXml::create(TDmCore::basicSettingsPathGet(), KyStreamIntf::ModeRead);
}

inline QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A database file whose user_version is v and that holds one table.
inline void databaseWithVersionMake(const QString& path, int v) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
    const QByteArray sql =
        QByteArray("CREATE TABLE future (x); PRAGMA user_version = ") + QByteArray::number(v);
    ASSERT_EQ(sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

using testutil::childRun;

}  // namespace coretest
