#include <gtest/gtest.h>
#include <limits.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <utility>
#include <vector>

#include "kycore/KyFileReplacement.h"

namespace {

// The mode bits of a file (not of a link to it).
int modeOf(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
}

// Writes as a C library does: by the name, with the C library's own calls.
bool cWrite(const QByteArray& path, const char* text) {
    FILE* f = std::fopen(path.constData(), "wb");
    if (!f) return false;
    const bool ok = std::fputs(text, f) >= 0;
    return std::fclose(f) == 0 && ok;
}

// The hidden files left anywhere under the folder.
QStringList partsLeft(const QString& dir) {
    QStringList left;
    QDirIterator it(dir, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString name = it.next();
        if (name.endsWith(".part")) left << name;
    }
    return left;
}

}  // namespace

// The replaced file is the one the target names in the end, keeps that file's mode (a new
// one gets the mode any new file gets) and the links that lead to it; a name as long as a
// folder allows is replaceable too; nothing hidden is left behind.
TEST(KyFileReplacement, ReplacesTheFileTheTargetNamesAndKeepsItsModeAndLinks) {
    const QString longName(NAME_MAX, 'n');
    // 127 two-byte letters and one more byte: NAME_MAX bytes in the file system's encoding.
    const QString longWide = QString(127, QChar(0x0436)) + "x";
    ASSERT_EQ(QFile::encodeName(longWide).size(), NAME_MAX);
    struct Case {
        const char* what;
        QString target;  // the name given, in the folder
        QString file;    // where the bytes end up, in the folder
        int mode;        // that file's mode before, 0 when it is yet to be made
        std::vector<std::pair<QString, QString>> links;  // link name, what it names
    } cases[] = {
        {"a new file", "a.xlsx", "a.xlsx", 0, {}},
        {"an existing file", "a.xlsx", "a.xlsx", 0640, {}},
        {"a read-only file", "a.xlsx", "a.xlsx", 0444, {}},
        {"a file with setuid, setgid and sticky bits", "a.xlsx", "a.xlsx", 07750, {}},
        {"a link to a file", "link.xlsx", "real.xlsx", 0604, {{"link.xlsx", "real.xlsx"}}},
        {"a chain of links into another folder",
         "chain.xlsx",
         "sub/real.xlsx",
         0750,
         {{"chain.xlsx", "sub/link.xlsx"}, {"sub/link.xlsx", "real.xlsx"}}},
        {"a link to a file yet to be made",
         "link.xlsx",
         "sub/made.xlsx",
         0,
         {{"link.xlsx", "sub/made.xlsx"}}},
        {"a new file of the longest name", longName, longName, 0, {}},
        {"an existing file of the longest name", longWide, longWide, 0640, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        ASSERT_TRUE(QDir(dir.path()).mkdir("sub"));
        const QString file = dir.filePath(c.file);
        // A new file gets what the C library gives any new file.
        ASSERT_TRUE(cWrite(QFile::encodeName(dir.filePath("sub/fresh")), "x"));
        const int newMode = modeOf(dir.filePath("sub/fresh"));
        if (c.mode) {
            ASSERT_TRUE(cWrite(QFile::encodeName(file), "old"));
            ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), c.mode), 0);
        }
        for (const auto& [name, to] : c.links) ASSERT_TRUE(QFile::link(to, dir.filePath(name)));

        {
            KyFileReplacement r(dir.filePath(c.target));
            ASSERT_TRUE(cWrite(r.partPathGet(), "new"));
            ASSERT_NO_THROW(r.commit());
        }
        EXPECT_EQ(bytesOf(file), "new");
        EXPECT_EQ(modeOf(file), c.mode ? c.mode : newMode);
        for (const auto& [name, to] : c.links) {
            const QFileInfo link(dir.filePath(name));
            EXPECT_TRUE(link.isSymLink()) << name.toStdString();
            EXPECT_EQ(link.symLinkTarget(), QDir(link.absolutePath()).filePath(to))
                << name.toStdString();
        }
        EXPECT_EQ(partsLeft(dir.path()), QStringList());
    }
}

// A file system that cannot sync a file (fsync fails with EINVAL, as it does on a FIFO) still
// gets it in place: only a sync that lost the data fails the commit.
TEST(KyFileReplacement, AFileThatCannotBeSyncedIsStillPutInPlace) {
    QTemporaryDir dir;
    const QString target = dir.filePath("a.xlsx");
    ASSERT_TRUE(cWrite(QFile::encodeName(target), "old"));
    KyFileReplacement r(target);
    ASSERT_EQ(::mkfifo(r.partPathGet().constData(), 0600), 0);
    // Held open both ways, the FIFO opens for reading without waiting for a writer.
    const int held = ::open(r.partPathGet().constData(), O_RDWR);
    ASSERT_GE(held, 0);
    EXPECT_NO_THROW(r.commit());
    ::close(held);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "the written file took the target's place";
    EXPECT_EQ(partsLeft(dir.path()), QStringList());
}
