#pragma once
// Copies an open database to a file with SQLite's online backup, page by page
// from the live connection, so the copy is consistent also while other
// connections write. The copy is made beside the destination and renamed into
// place only when complete: a failed or abandoned backup leaves no partial file.
//
// Two ways: Backup() copies everything in one call; the stepped way copies a
// few pages at a time from a timer on the calling thread's event loop, so a
// window stays responsive while a large database is copied. Between steps the
// source stays usable: what its own connection writes reaches the copy, a
// write by another connection makes the copy start over, and a step that
// meets an open write transaction copies nothing and is tried again later.
// Given the connection (Connection), the backup ends itself, without a file,
// before that connection closes. Used from one thread, the one that made it;
// the finished copy is put on the disk by a thread of its own, which only
// touches the copy's file.
#include <QElapsedTimer>
#include <functional>
#include <memory>

#include "kycore/KyString.h"

struct sqlite3;
struct sqlite3_backup;
class QTimer;
class TFDConnection;

class TFDSQLiteBackup {
public:
    // The result of one step.
    enum StepResult { stepMore, stepBusy, stepDone };
    // done and total pages so far (the total may change as the source grows).
    using ProgressHandler = std::function<void(int done, int total)>;
    // Empty text: the copy is complete and in place; else why it failed.
    using DoneHandler = std::function<void(const KyString& error)>;

    static constexpr int stepPagesDefault = 256;
    // How long a stepped backup retries a busy source before it gives up.
    static constexpr int busyLimitMs = 60000;

    TFDSQLiteBackup();
    ~TFDSQLiteBackup();
    TFDSQLiteBackup(const TFDSQLiteBackup&) = delete;
    TFDSQLiteBackup& operator=(const TFDSQLiteBackup&) = delete;

    sqlite3* DatabaseObj() const { return src_; }
    void SetDatabaseObj(sqlite3* db) { src_ = db; }
    // The source as a connection: its live handle, and the backup is
    // abandoned (no file) when the connection closes. Null forgets it.
    void SetConnection(TFDConnection* conn);
    const KyString& DestDatabase() const { return dest_; }
    void SetDestDatabase(const KyString& path) { dest_ = path; }

    // Copies everything now. Throws EFDDBEngineException or KyException on failure.
    void Backup();

    // ---- stepped
    // Opens the copy beside the destination; throws when it cannot (with the reason).
    void Start();
    // Copies up to `pages` pages (-1: all, and waits for the disk). After the
    // last page the copy is put on the disk by another thread; steps report
    // stepMore until it is. stepDone: the copy is complete and in place.
    // Throws on failure, the copy gone.
    StepResult Step(int pages);
    // Drops the copy (waiting for a flush under way); nothing when none is open.
    void Abort();
    bool IsActive() const { return copy_ != nullptr; }
    // Every page is in; the copy goes to the disk.
    bool IsFlushing() const;
    int PageCount() const { return pageCount_; }
    int Remaining() const { return remaining_; }

    // Start(), then a step of `pages` pages on every turn of the event loop
    // (a busy source waits a little) until the copy is complete, fails or is
    // abandoned; progress after each step, done once at the end (also for a
    // failure of Start() and for an abandoned copy). Never throws.
    void BackupStepped(int pages, ProgressHandler progress, DoneHandler done);
    // Ends a stepped backup now, without a file; done gets the reason.
    void Cancel(const KyString& reason);

private:
    struct Copy;
    friend class TFDConnection;
    void connectionClosing();
    void tick();
    void finish(const KyString& error);
    void openFailureRaise(int rc);
    StepResult flushStep(bool wait);
    [[noreturn]] void failRaise(const KyString& reason);

    sqlite3* src_ = nullptr;
    TFDConnection* conn_ = nullptr;
    KyString dest_;
    std::unique_ptr<Copy> copy_;
    int pageCount_ = 0;
    int remaining_ = 0;
    // Stepped run.
    std::unique_ptr<QTimer> timer_;
    int stepPages_ = stepPagesDefault;
    ProgressHandler progress_;
    DoneHandler done_;
    QElapsedTimer busy_;  // running while the source stays busy
};
