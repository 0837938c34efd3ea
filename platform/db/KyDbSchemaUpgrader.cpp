/*
 * Reads the stored schema version and runs each upgrade step script from it up to versionCurrent,
 * then the schema script. Each script runs in its own transaction.
 */
#include "db/KyDbSchemaUpgrader.h"

#include "db/TFDConnection.h"
#include "db/TFDScript.h"
#include "kycore/KyException.h"

uint32_t KyDbSchemaUpgrader::versionGet() const {
    // A negative user_version wraps to a large unsigned value, which run refuses.
    return uint32_t(conn_.ExecSQLScalar("PRAGMA user_version").asInt64());
}

KyString KyDbSchemaUpgrader::stepFileGet(uint32_t n) const {
    // base_ becomes part of the format, so with folder "db/" and n = 2 the file is
    // "db/trovik2to3.sql".
    return KyString::format("%s" + base_ + "%dto%d.sql", folder_, n, n + 1);
}

void KyDbSchemaUpgrader::scriptRun(const KyString& file) {
    TFDScript script(&conn_);
    script.SetSQLScriptFileName(file);
    conn_.StartTransaction();
    try {
        script.ExecuteAll();
        conn_.Commit();
    } catch (...) {
        // The transaction is rolled back and the same error rethrown to the caller.
        conn_.Rollback();
        throw;
    }
}

void KyDbSchemaUpgrader::run() {
    const uint32_t v = versionGet();
    if (v > versionCurrent)
        throw KyException("Database schema is incompatible with the current software");
    // Version 0 skips every step; only the schema script runs.
    if (v >= 1)
        for (uint32_t n = v; n < versionCurrent; ++n) scriptRun(stepFileGet(n));
    scriptRun(folder_ + base_ + ".sql");
}
