#include "db/TFDSQLiteBackup.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <QUuid>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <future>
#include <system_error>

#include "db/KyDbStatement.h"
#include "db/TFDConnection.h"
#include "db/TFDGUIxWaitCursor.h"
#include "kycore/KyException.h"

namespace {

constexpr int kLockWaitMs = 10000;
constexpr int kBusyRetryMs = 25;
constexpr int kFlushPollMs = 10;

bool isBusy(int rc) {
    return rc == SQLITE_BUSY || rc == SQLITE_LOCKED;
}

// Puts the file's data on the disk; 0 or the errno.
int fileFlush(const QByteArray& path) {
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno;
    const int rc = ::fdatasync(fd) == 0 ? 0 : errno;
    ::close(fd);
    return rc;
}

}  // namespace

// The copy being made beside the destination: closed and removed unless kept.
// Once every page is in, the copy is closed and its data put on the disk by
// another thread (flush), which a window would otherwise wait for at the end.
struct TFDSQLiteBackup::Copy {
    QString path;
    sqlite3* db = nullptr;
    sqlite3_backup* backup = nullptr;
    std::future<int> flush;  // valid from the last page on
    bool keep = false;
    ~Copy() {
        if (flush.valid()) flush.wait();
        if (backup) sqlite3_backup_finish(backup);
        if (db) sqlite3_close(db);
        if (!keep) {
            QFile::remove(path);
            QFile::remove(path + "-journal");
        }
    }
};

TFDSQLiteBackup::TFDSQLiteBackup() = default;

TFDSQLiteBackup::~TFDSQLiteBackup() {
    copy_.reset();
    SetConnection(nullptr);
}

void TFDSQLiteBackup::SetConnection(TFDConnection* conn) {
    if (conn_) conn_->backupDetach(this);
    conn_ = conn;
    src_ = conn ? conn->CliObj() : nullptr;
    if (conn_) conn_->backupAttach(this);
}

void TFDSQLiteBackup::connectionClosing() {
    // A copy with every page in needs the source no more.
    if (copy_ && !IsFlushing())
        Cancel(KyStringI18n::translate("The database was closed during the backup"));
    src_ = nullptr;
}

// ---- one call -------------------------------------------------------------------

void TFDSQLiteBackup::Backup() {
    TFDGUIxWaitCursor::Scope busy;
    Start();
    // All pages in one step: a writer on another connection cannot make the
    // copy start over, it waits for the step (or the step waits for it). A
    // write transaction open on the source connection itself never ends while
    // we wait: that is an error at once.
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        const StepResult r = Step(-1);
        if (r == stepDone) return;
        if (r == stepBusy && !sqlite3_get_autocommit(src_)) break;
        if (waited.elapsed() >= kLockWaitMs) break;
        sqlite3_sleep(5);
    }
    Abort();
    KyDbStatement::raise(nullptr, SQLITE_BUSY);
}

// ---- stepped --------------------------------------------------------------------

void TFDSQLiteBackup::Start() {
    if (!src_) throw KyException("No database to back up");
    if (dest_.isEmpty()) throw KyException("No backup file given");
    Abort();
    auto copy = std::make_unique<Copy>();
    copy->path = dest_.qt() + ".part-" + QUuid::createUuid().toString(QUuid::Id128).left(8);
    int rc = sqlite3_open_v2(copy->path.toUtf8().constData(), &copy->db,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK) {
        // The copy's file is made by its first write; make it now, so that an
        // unwritable folder is told before any page is copied. A copy that
        // fails is thrown away, so it needs no journal; it is flushed once at the end.
        rc = sqlite3_exec(copy->db,
                          "PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF; "
                          "PRAGMA user_version = 0",
                          nullptr, nullptr, nullptr);
    }
    if (rc != SQLITE_OK) openFailureRaise(rc);
    copy->backup = sqlite3_backup_init(copy->db, "main", src_, "main");
    if (!copy->backup) KyDbStatement::raise(copy->db, sqlite3_errcode(copy->db));
    copy_ = std::move(copy);
    pageCount_ = 0;
    remaining_ = 0;
}

void TFDSQLiteBackup::openFailureRaise(int rc) {
    const QFileInfo folder(QFileInfo(dest_.qt()).absolutePath());
    KyString reason;
    if (!folder.isDir())
        reason = KyStringI18n::translate("the folder does not exist");
    else if (!folder.isWritable())
        reason = KyStringI18n::translate("the folder cannot be written");
    else
        reason = KyString(sqlite3_errstr(rc));
    throw KyException("Could not write the backup file '%s': %s", dest_, reason);
}

TFDSQLiteBackup::StepResult TFDSQLiteBackup::Step(int pages) {
    if (!copy_) throw KyException("No backup is running");
    if (copy_->flush.valid()) return flushStep(pages < 0);
    const int rc = sqlite3_backup_step(copy_->backup, pages);
    pageCount_ = sqlite3_backup_pagecount(copy_->backup);
    remaining_ = sqlite3_backup_remaining(copy_->backup);
    if (rc == SQLITE_OK) return stepMore;
    if (isBusy(rc)) return stepBusy;
    if (rc != SQLITE_DONE) failRaise(KyString(sqlite3_errstr(rc)));
    sqlite3_backup_finish(copy_->backup);
    copy_->backup = nullptr;
    const int closed = sqlite3_close(copy_->db);
    copy_->db = nullptr;
    if (closed != SQLITE_OK) failRaise(KyString(sqlite3_errstr(closed)));
    copy_->flush = std::async(std::launch::async, fileFlush, copy_->path.toUtf8());
    return flushStep(pages < 0);
}

TFDSQLiteBackup::StepResult TFDSQLiteBackup::flushStep(bool wait) {
    if (!wait && copy_->flush.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
        return stepMore;
    const int err = copy_->flush.get();
    if (err != 0) failRaise(KyString(QString::fromLocal8Bit(std::strerror(err))));
    std::error_code ec;
    std::filesystem::rename(copy_->path.toStdString(), dest_.toStdString(), ec);
    if (ec) failRaise(KyString(QString::fromStdString(ec.message())));
    copy_->keep = true;
    copy_.reset();
    return stepDone;
}

void TFDSQLiteBackup::failRaise(const KyString& reason) {
    Abort();
    throw KyException("Could not write the backup file '%s': %s", dest_, reason);
}

bool TFDSQLiteBackup::IsFlushing() const {
    return copy_ && copy_->flush.valid();
}

void TFDSQLiteBackup::Abort() {
    copy_.reset();
}

void TFDSQLiteBackup::BackupStepped(int pages, ProgressHandler progress, DoneHandler done) {
    stepPages_ = pages > 0 ? pages : stepPagesDefault;
    progress_ = std::move(progress);
    done_ = std::move(done);
    try {
        Start();
    } catch (...) {
        finish(KyException::currentMessageGet());
        return;
    }
    busy_.invalidate();
    if (!timer_) {
        timer_ = std::make_unique<QTimer>();
        timer_->setSingleShot(true);
        QObject::connect(timer_.get(), &QTimer::timeout, [this] { tick(); });
    }
    timer_->start(0);
}

void TFDSQLiteBackup::tick() {
    StepResult r;
    try {
        r = Step(stepPages_);
    } catch (...) {
        finish(KyException::currentMessageGet());
        return;
    }
    if (progress_ && r != stepBusy) progress_(pageCount_ - remaining_, pageCount_);
    if (r == stepDone) {
        finish({});
        return;
    }
    if (!copy_) return;  // ended from the progress handler
    if (r == stepBusy) {
        if (!busy_.isValid()) busy_.start();
        if (busy_.elapsed() >= busyLimitMs) {
            Cancel(KyString(sqlite3_errstr(SQLITE_BUSY)));
            return;
        }
        timer_->start(kBusyRetryMs);
        return;
    }
    busy_.invalidate();
    timer_->start(IsFlushing() ? kFlushPollMs : 0);
}

void TFDSQLiteBackup::Cancel(const KyString& reason) {
    if (!copy_) return;
    Abort();
    finish(KyString::format(KyStringI18n::translate("Could not write the backup file '%s': %s"),
                            dest_, reason));
}

void TFDSQLiteBackup::finish(const KyString& error) {
    if (timer_) timer_->stop();
    DoneHandler done = std::move(done_);
    done_ = {};
    progress_ = {};
    // The handler may free this backup: nothing of it is used after the call.
    if (done) done(error);
}
