/*
 * Tests a path type built from text: making names safe for file systems, appending folders and
 * creating them, splitting off the file name and extension, and the standard folders. It also
 * tests an enumerator that walks one folder's entries that match a wildcard mask. Folder texts
 * always end in a separator. The home-based tests create their folders under the home folder the
 * test main sets.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "kycore/KyException.h"
#include "kycore/KyPath.h"
#include "kycore/KyPathEnumerator.h"

// The charset works like a regex class body: here ';', '.', an escaped '-' and whitespace.
// Characters not allowed in file names, and control characters, are replaced even with an empty
// charset. For example, "line\nbreak\x01" becomes "line_break_", and in the first case '#' stays
// because it is in neither group.
TEST(KyPath, MakeSafe) {
    struct Case {
        const char* text;
        const char* charset;
        const char* replacement;
        const char* want;
    } cases[] = {
        {"vun01 #3.a-b;c\td", ";.\\-\\s", "_", "vun01_#3_a_b_c_d"},
        {"trovik-2024-01-02 12:30:45", "", "_", "trovik-2024-01-02_12_30_45"},
        {"a/b\\c:d*e?f\"g<h>i|j", "", "_", "a_b_c_d_e_f_g_h_i_j"},
        {"line\nbreak\x01", "", "_", "line_break_"},
        {"plain_name", ";.\\-\\s", "_", "plain_name"},
        {"\xc3\xbc.x", ";.\\-\\s", "-", "\xc3\xbc-x"},  // ü kept
        {"", ";.\\-\\s", "_", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KyPath::makeSafe(c.text, c.charset, c.replacement).qt(),
                  QString::fromUtf8(c.want))
            << c.text;
    // A charset that does not form a valid set throws instead of being used.
    EXPECT_THROW(KyPath::makeSafe("x", "a-\\"), KyException);
}

TEST(KyPath, BuildCreateAndSplit) {
    const KyString home = KyPath::stdHomeGet();
    EXPECT_EQ(home.qt(),
              QDir::homePath() + "/");  // the test main points HOME at a temporary folder

    // Both folder levels are missing here; create makes them together.
    KyPath settings = KyPath::createFromPath(home).folderAppend("VARNEL").folderAppend("trovik");
    EXPECT_EQ(settings.textGet().qt(), home.qt() + "VARNEL/trovik/");
    EXPECT_FALSE(settings.exists());
    settings.create();
    EXPECT_TRUE(settings.exists());
    EXPECT_TRUE(QFileInfo(home.qt() + "VARNEL/trovik").isDir());

    // Text without a trailing separator splits into the folder, which keeps its separator, and the
    // file name.
    const KyPath file = KyPath::createFromPath(settings.textGet() + "basic.xml");
    EXPECT_EQ(file.folderGet(), settings.textGet());
    EXPECT_EQ(file.fileNameGet(), "basic.xml");
    EXPECT_FALSE(file.exists());

    // A chosen folder without a trailing separator stays a folder.
    KyPath backup = KyPath::createFromPath(home.qt() + "VARNEL");
    // fileNameSet returns the path for chaining. The dots in the name are kept, and the extension
    // goes after one more dot.
    backup.fileNameSet("trovik-2024-01-02 12_30_45.123").extensionSet("dat.bak");
    EXPECT_EQ(backup.textGet().qt(), home.qt() + "VARNEL/trovik-2024-01-02 12_30_45.123.dat.bak");

    QFile plain(home.qt() + "plain");
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    // Creating a folder under a regular file must throw, and the message must name the requested
    // path; ADD_FAILURE catches a call that does not throw.
    try {
        KyPath::createFromPath(home.qt() + "plain/sub/").create();
        ADD_FAILURE() << "created a folder under a regular file";
    } catch (const KyException& e) {
        EXPECT_TRUE(e.messageGet().contains(home.qt() + "plain/sub/")) << e.what();
    }
}

TEST(KyPath, StandardFolders) {
    const KyString app = KyPath::stdAppPathGet();
    EXPECT_TRUE(app.endsWith("/"));
    EXPECT_EQ(app.qt(), QCoreApplication::applicationDirPath() + "/");
    EXPECT_EQ(KyPath::createFromPath(app).folderGet(), app);
    // On this platform the drives are the root and the home folder.
    EXPECT_EQ(KyPath::stdDriveNamesGet(), (KyStringArray{"/", KyPath::stdHomeGet()}));
}

TEST(KyPath, TheDocumentsFolderIsTheHomeFolderUntilItExists) {
    const QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Removed first so that the fallback to the home folder shows. It is removed again at the end
    // so later tests also start without it.
    QDir(docs).removeRecursively();
    EXPECT_EQ(KyPath::stdDocsGet(), KyPath::stdHomeGet());
    ASSERT_TRUE(QDir().mkpath(docs));
    EXPECT_EQ(KyPath::stdDocsGet().qt(), docs + "/");
    EXPECT_NE(KyPath::stdDocsGet(), KyPath::stdHomeGet());
    QDir(docs).removeRecursively();
}

namespace {
// Records every entry and stops after `stopAfter` of them (0: never).
class RecordingEnumerator : public KyPathEnumerator {
public:
    using KyPathEnumerator::KyPathEnumerator;
    QStringList seen;
    int stopAfter = 0;

protected:
    // Returning false stops the walk. With stopAfter 1 that happens after the first entry, since 1
    // is not below 1.
    bool entryFound(const KyString& name, bool isFolder) override {
        seen << name.qt() + (isFolder ? "/" : "");
        return stopAfter == 0 || seen.size() < stopAfter;
    }
};
}  // namespace

TEST(KyPathEnumerator, MatchesTheMaskInNameOrderAndStopsWhenAsked) {
    QTemporaryDir tmp;
    // Only a_plg.so and b_plg.so match among the files: the mask must match the whole name, so
    // .bak and .sox fail, and other.so lacks "_plg".
    for (const char* f : {"b_plg.so", "a_plg.so", "other.so", "a_plg.so.bak", "c_plg.sox"}) {
        QFile file(tmp.filePath(f));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    QDir(tmp.path()).mkdir("dir_plg.so");

    RecordingEnumerator all(tmp.path(), "*_plg.so");  // no trailing separator
    EXPECT_EQ(all.folderGet().qt(), tmp.path() + "/");
    // The count includes the matching folder, which is reported with isFolder set. Entries come in
    // name order, not creation order.
    EXPECT_EQ(all.enumerate(), 3);
    EXPECT_EQ(all.seen, QStringList({"a_plg.so", "b_plg.so", "dir_plg.so/"}));

    RecordingEnumerator first(tmp.path() + "/", "*_plg.so");
    first.stopAfter = 1;
    first.enumerate();
    EXPECT_EQ(first.seen, QStringList({"a_plg.so"}));

    // A missing folder yields no entries and no exception.
    RecordingEnumerator missing(tmp.path() + "/nowhere", "*");
    EXPECT_EQ(missing.enumerate(), 0);
    EXPECT_TRUE(missing.seen.isEmpty());
}
