#pragma once
// The 1,000,000-reading database of tools/fixtures/readings-db that the
// browser benchmarks share: the file named by TROVIK_READINGS_DB, else made
// once in the temporary folder.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <stdexcept>

// A database made once in the temporary folder under that name, with further options.
inline QString readingsDbMake(const QString& name, const QStringList& options) {
    const QString path = QDir::tempPath() + "/" + name;
    if (QFile::exists(path)) return path;
    const int rc = QProcess::execute(
        TROVIK_SOURCE_DIR "/tools/fixtures/readings-db",
        QStringList{"--out", path, "--schema", TROVIK_SOURCE_DIR "/schema/trovik.sql"} + options);
    if (rc != 0) throw std::runtime_error("readings-db failed");
    return path;
}

inline QString readingsDbGet() {
    const QByteArray env = qgetenv("TROVIK_READINGS_DB");
    if (!env.isEmpty()) return QString::fromLocal8Bit(env);
    return readingsDbMake("trovik-bench-readings-1m.db", {});
}

// The 1,000,000 readings of one appliance in one data table (illuminance).
inline QString readingsDbOneApplianceGet() {
    return readingsDbMake("trovik-bench-readings-1m-one.db",
                          {"--appliances", "1", "--tables", "1"});
}
