#pragma once
// Brings a database to the current schema version with the schema scripts:
// each upgrade step "<base><n>to<n+1>.sql" from the stored version on, each in
// a transaction of its own, then "<base>.sql", which runs on every opening and
// must be idempotent. Works on a bare connection (no other layer needed).
// PRAGMA user_version holds the version: 0 is a new database.
#include <cstdint>

#include "kycore/KyString.h"

class TFDConnection;

class KyDbSchemaUpgrader {
public:
    static constexpr uint32_t versionCurrent = 4;

    // folder ends with a path separator (or is empty for the working folder).
    KyDbSchemaUpgrader(TFDConnection& conn, const KyString& folder, const KyString& base = "trovik")
        : conn_(conn), folder_(folder), base_(base) {}

    // Runs the steps and the schema script. Throws KyException "Database schema
    // is incompatible with the current software" for a version above the
    // current one (user_version read as unsigned, so negative counts as large),
    // and the script's error when a step fails: the steps before it stay
    // committed, the failing one is rolled back.
    void run();
    // The stored version.
    uint32_t versionGet() const;
    // The file of the step from n to n + 1.
    KyString stepFileGet(uint32_t n) const;

private:
    void scriptRun(const KyString& file);
    TFDConnection& conn_;
    KyString folder_;
    KyString base_;
};
