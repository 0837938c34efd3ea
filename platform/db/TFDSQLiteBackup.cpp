#include "db/TFDSQLiteBackup.h"

#include <sqlite3.h>

#include <QElapsedTimer>
#include <QFile>
#include <QUuid>
#include <filesystem>
#include <system_error>

#include "db/KyDbStatement.h"
#include "db/TFDGUIxWaitCursor.h"
#include "kycore/KyException.h"

namespace {

constexpr int kLockWaitMs = 10000;

// Closes the copy and removes it unless it was kept.
struct TempCopy {
    QString path;
    sqlite3* db = nullptr;
    bool keep = false;
    ~TempCopy() {
        if (db) sqlite3_close(db);
        if (!keep) {
            QFile::remove(path);
            QFile::remove(path + "-journal");
        }
    }
};

}  // namespace

void TFDSQLiteBackup::Backup() {
    if (!src_) throw KyException("No database to back up");
    if (dest_.isEmpty()) throw KyException("No backup file given");
    TFDGUIxWaitCursor::Scope busy;
    TempCopy tmp;
    tmp.path = dest_.qt() + ".part-" + QUuid::createUuid().toString(QUuid::Id128).left(8);
    int rc = sqlite3_open_v2(tmp.path.toUtf8().constData(), &tmp.db,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) KyDbStatement::raise(tmp.db, rc);
    sqlite3_backup* b = sqlite3_backup_init(tmp.db, "main", src_, "main");
    if (!b) KyDbStatement::raise(tmp.db, sqlite3_errcode(tmp.db));
    // All pages in one step: a writer on another connection cannot make the
    // copy start over, it waits for the step (or the step waits for it).
    QElapsedTimer waited;
    waited.start();
    // A write transaction open on the source connection itself never ends while
    // we wait: that is an error at once.
    do {
        rc = sqlite3_backup_step(b, -1);
        if ((rc == SQLITE_BUSY || rc == SQLITE_LOCKED) && !sqlite3_get_autocommit(src_)) break;
        if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) sqlite3_sleep(5);
    } while ((rc == SQLITE_BUSY || rc == SQLITE_LOCKED || rc == SQLITE_OK) &&
             waited.elapsed() < kLockWaitMs);
    sqlite3_backup_finish(b);
    if (rc != SQLITE_DONE) KyDbStatement::raise(nullptr, rc == SQLITE_OK ? SQLITE_BUSY : rc);
    rc = sqlite3_close(tmp.db);
    tmp.db = nullptr;
    if (rc != SQLITE_OK) KyDbStatement::raise(nullptr, rc);
    std::error_code ec;
    std::filesystem::rename(tmp.path.toStdString(), dest_.toStdString(), ec);
    if (ec) throw KyException("Could not write backup file '%s'", dest_);
    tmp.keep = true;
}
