#pragma once
// The 1,000,000-reading database of tools/fixtures/readings-db that the
// browser benchmarks share: the file named by TROVIK_READINGS_DB, else made
// once in the temporary folder.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <stdexcept>

inline QString readingsDbGet() {
    const QByteArray env = qgetenv("TROVIK_READINGS_DB");
    if (!env.isEmpty()) return QString::fromLocal8Bit(env);
    const QString path = QDir::tempPath() + "/trovik-bench-readings-1m.db";
    if (QFile::exists(path)) return path;
    const int rc =
        QProcess::execute(TROVIK_SOURCE_DIR "/tools/fixtures/readings-db",
                          {"--out", path, "--schema", TROVIK_SOURCE_DIR "/schema/trovik.sql"});
    if (rc != 0) throw std::runtime_error("readings-db failed");
    return path;
}
