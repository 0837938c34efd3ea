#pragma once
// Copies an open database to a file with SQLite's online backup, page by page
// from the live connection, so the copy is consistent also while other
// connections write. The copy is made beside the destination and renamed into
// place only when complete: a failed backup leaves no partial file.
#include "kycore/KyString.h"

struct sqlite3;

class TFDSQLiteBackup {
public:
    sqlite3* DatabaseObj() const { return src_; }
    void SetDatabaseObj(sqlite3* db) { src_ = db; }
    const KyString& DestDatabase() const { return dest_; }
    void SetDestDatabase(const KyString& path) { dest_ = path; }

    // Throws EFDDBEngineException or KyException on failure.
    void Backup();

private:
    sqlite3* src_ = nullptr;
    KyString dest_;
};
