#pragma once
// Reads a database file the way a user would check it: with the sqlite3
// command-line client, apart from the program's own connection.
#include <QProcess>
#include <QStandardPaths>
#include <QString>

namespace testutil {

// The client's output for one statement (rows on lines, columns split by '|'), trimmed.
inline QString sqliteClientRun(const QString& file, const QString& sql) {
    QProcess p;
    p.start(QStandardPaths::findExecutable("sqlite3"), {file, sql});
    if (!p.waitForFinished(30000)) return "sqlite3 did not finish";
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

}  // namespace testutil
