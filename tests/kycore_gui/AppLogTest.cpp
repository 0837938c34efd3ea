// The application log frame: lines from many threads, clearing, saving, its
// folder setting and the folder dialog it picks the folder with.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <thread>

#include "kycore/KyI18nManager.h"
#include "kycore/KyLocale.h"
#include "kycore/KyLog.h"
#include "kycore/KyPath.h"
#include "kycore/KyStreamXml.h"
#include "kycore_gui/KyAction.h"
#include "kycore_gui/KyUtilities.h"
#include "kycore_gui/TDlgBrowseForFolder.h"
#include "kycore_gui/TFmeAppLog.h"
#include "tests/common/DlgResponder.h"
#include "tests/common/GuiUtil.h"
#include "tests/common/TestUtil.h"

namespace {

// A frame following a cleared log, with the stderr echo off.
class AppLog : public ::testing::Test {
protected:
    // The log is emptied before init() so the frame copies no entries left by an earlier test, and
    // every count below starts at zero; the echo is off so thousands of lines do not reach stderr.
    void SetUp() override {
        KyLog::echoSet(false);
        KyLog::entriesClear();
        fme_.init();
    }
    // Turns the echo back on so suites run later in the same process print again.
    void TearDown() override { KyLog::echoSet(true); }

    // Initialised in SetUp after the log is cleared, so each test's expected line counts assume it
    // saw nothing earlier.
    TFmeAppLog fme_;
};

void threadsLog(int threads, int lines) {
    std::vector<std::thread> ts;
    for (int t = 0; t < threads; ++t)
        ts.emplace_back([t, lines] {
            for (int i = 0; i < lines; ++i)
                KyUtilities::logError(KyString::format("thread %d line %d", t, i));
        });
    // Joining means every line has been handed to the log before the caller starts waiting for the
    // frame.
    for (auto& t : ts) t.join();
}

}  // namespace

// The entry is logged before this second frame exists, so the one line it shows can only come from
// the entries init() reads.
TEST_F(AppLog, StartsFromTheKeptEntries) {
    KyLog::info("before the frame");
    TFmeAppLog later;
    later.init();
    ASSERT_EQ(later.linesGet().size(), 1);
    EXPECT_TRUE(later.linesGet()[0].endsWith("[info] before the frame"));
}

TEST_F(AppLog, LinesFromFourThreadsArriveEachInOrder) {
    threadsLog(4, 1000);
    ASSERT_TRUE(testutil::waitFor([&] { return fme_.linesGet().size() == 4000; }));
    // next[t] is the line number expected next from thread t: lines of different threads may
    // interleave, but within one thread each number must follow the last.
    std::vector<int> next(4, 0);
    for (const QString& line : fme_.linesGet()) {
        const QStringList w = line.split(' ');
        ASSERT_GE(w.size(), 4) << line.toStdString();
        const int t = w[w.size() - 3].toInt();
        EXPECT_EQ(w.last().toInt(), next[size_t(t)]++) << line.toStdString();
    }
    // Every counter reaching 1000 shows that no line was lost or shown twice.
    EXPECT_EQ(next, std::vector<int>(4, 1000));
}

TEST_F(AppLog, KeepsTheNewestLinesOnly) {
    threadsLog(1, TFmeAppLog::kLinesKept + 10);
    // Waits for the last line rather than for the count, because the count reaches kLinesKept
    // before all the lines have arrived.
    ASSERT_TRUE(testutil::waitFor(
        [&] { return fme_.linesGet().size() && fme_.linesGet().last().endsWith("line 5009"); }));
    EXPECT_EQ(fme_.linesGet().size(), TFmeAppLog::kLinesKept);
    EXPECT_TRUE(fme_.linesGet().first().endsWith("thread 0 line 10"));
}

TEST_F(AppLog, ClearEmptiesTheFrameAndTheLog) {
    KyLog::error("one");
    ASSERT_TRUE(testutil::waitFor([&] { return fme_.linesGet().size() == 1; }));
    // Clearing is expected to empty KyLog's kept entries as well, so a frame made later would not
    // bring them back.
    ASSERT_TRUE(fme_.actClearGet()->execute());
    EXPECT_TRUE(fme_.linesGet().isEmpty());
    EXPECT_TRUE(KyLog::entriesGet().empty());
    // A line logged after clearing must still arrive, showing the frame goes on following the log.
    KyLog::error("two");
    ASSERT_TRUE(testutil::waitFor([&] { return fme_.linesGet().size() == 1; }));
}

TEST_F(AppLog, SaveWritesTheShownLinesAsUtf8) {
    QTemporaryDir dir;
    // Saving into a temporary folder means the written file is removed with dir.
    fme_.logFolderSet(dir.path());
    KyLog::error("first");
    // Non-ASCII text checks that the file holds UTF-8 that reads back unchanged.
    KyLog::warning(QString::fromUtf8("zweite Zeile: Größe"));
    ASSERT_TRUE(testutil::waitFor([&] { return fme_.linesGet().size() == 2; }));
    // save() returns the written file's path; its name is expected to be a fixed prefix plus a
    // date and time stamp, as the pattern below requires.
    const KyString path = fme_.save();
    EXPECT_TRUE(QFileInfo(path.qt()).fileName().contains(
        QRegularExpression(R"(^trovik-\d{4}-\d\d-\d\d_\d\d-\d\d-\d\d\.log$)")));
    QFile f(path.qt());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Empty parts are skipped so a trailing newline adds no empty line to the comparison.
    const QStringList lines = QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
    EXPECT_EQ(lines, fme_.linesGet());
}

TEST_F(AppLog, SaveIntoAMissingFolderFails) {
    QTemporaryDir dir;
    // Two missing levels below the temporary folder; the save must fail, and its message must name
    // the folder.
    fme_.logFolderSet(dir.filePath("missing/deeper"));
    const KyString msg = testutil::messageOf([&] { fme_.save(); });
    EXPECT_TRUE(msg.qt().contains("missing/deeper")) << msg.toStdString();
}

TEST_F(AppLog, LogFolderRoundTripsInTheCurrentContext) {
    QTemporaryDir dir;
    const KyString file = dir.filePath("main.xml");
    // With nothing set, the folder is expected to be the standard documents path.
    EXPECT_EQ(fme_.logFolderGet(), KyPath::stdDocsGet());
    fme_.logFolderSet("/some/where");
    {
        auto s = KyStreamXml::create(file, KyStreamIntf::ModeWrite);
        {
            // The setting is written inside a "Common" context, so the reader below has to enter
            // that same context before it loads.
            KyStreamContextExistingOrNewScope common(*s, "Common");
            fme_.settingsSave(*s);
        }
        // The writer's scope ends here, before the same file is opened for reading.
        s->commit();
    }
    // A second frame that never saw logFolderSet, so the folder it ends with can only come from
    // the file.
    TFmeAppLog other;
    {
        auto s = KyStreamXml::create(file, KyStreamIntf::ModeRead);
        ASSERT_TRUE(s->contextEnter("Common", false));
        EXPECT_TRUE(s->hasValue("LogFolder"));
        other.settingsLoad(*s);
    }
    EXPECT_EQ(other.logFolderGet(), "/some/where");
}

TEST_F(AppLog, LogFolderActionTakesTheFolderPicked) {
    QTemporaryDir root;
    // "c" gives the root a sibling of "a", so the tree offers more than one path.
    QDir(root.path()).mkpath("a/b");
    QDir(root.path()).mkpath("c");
    const QString pick = root.filePath("a/b");
    testutil::DlgResponder responder;
    // The responder answers the folder dialog the action opens: it limits the tree to root and
    // selects a/b before the dialog returns Ok.
    responder.answerSet("TDlgBrowseForFolder", TDlgBase::mrOk, [&](TDlgBase& d) {
        auto& dlg = static_cast<TDlgBrowseForFolder&>(d);
        dlg.rootFoldersSet({KyString(root.path())});
        ASSERT_TRUE(dlg.currentFolderSet(pick));
    });
    ASSERT_TRUE(fme_.actFolderGet()->execute());
    // The picked folder reaches the frame through the dialog's close, so the test polls for it.
    ASSERT_TRUE(testutil::waitFor([&] { return fme_.logFolderGet().qt() == pick; }));
    ASSERT_EQ(responder.entries.size(), 1u);
}

// The page shows a message in the language chosen when it is shown, the
// start-up's lines included, and reads again when the language changes; the
// echo and the entry keep the English, a ready text shows as it stands, and
// a saved log holds the lines as shown.
TEST_F(AppLog, LinesFollowTheLanguage) {
    // Saved so the test can restore the process locale, which the language manager below changes.
    const QLocale savedLocale = KyLocale::locale();
    // The first line has an argument and the "kyguitest" domain, so it can be translated; the
    // second is a ready text whose literal %s must show as it stands.
    KyLog::write(KyLog::Warning, "Cannot open %s", {"a.txt"}, "kyguitest");
    KyLog::warning(KyString("Cannot open %s"));
    ASSERT_TRUE(testutil::waitFor([&] { return fme_.linesGet().size() == 2; }));
    EXPECT_TRUE(fme_.linesGet()[0].endsWith(" [warning] Cannot open a.txt"));
    auto* view = fme_.findChild<QAbstractItemView*>("lvLog_");
    // dataChanged on the view's model shows the frame redrew its existing rows when the language
    // changed.
    QSignalSpy renewed(view->model(), &QAbstractItemModel::dataChanged);
    {
        // The manager lives only in this block; once it is gone the lines are expected to read in
        // English again.
        KyI18nManager mgr(nullptr, "kyguitest");
        mgr.translationSearchPathSet(KyPath::stdAppPathGet() + "testdata/locale/");
        mgr.currentLocaleSet("de_DE");
        // Lets the language change reach the frame before its lines are read.
        testutil::guiDrain();
        EXPECT_GE(renewed.count(), 1);
        const QStringList lines = fme_.linesGet();
        EXPECT_TRUE(lines[0].endsWith(" [Warnung] a.txt kann nicht geöffnet werden"))
            << lines[0].toStdString();
        EXPECT_TRUE(lines[1].endsWith(" [Warnung] Cannot open %s")) << lines[1].toStdString();
        // The kept entry holds the English text even while the frame shows German.
        EXPECT_EQ(KyLog::entriesGet()[0].text, "Cannot open a.txt");
        QTemporaryDir dir;
        fme_.logFolderSet(dir.path());
        QFile f(fme_.save().qt());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts), lines);
    }
    testutil::guiDrain();
    EXPECT_TRUE(fme_.linesGet()[0].endsWith(" [warning] Cannot open a.txt"));
    KyLocale::localeSet(savedLocale);
}

// Two lines, then a screenshot of a small frame with the action captions still in English.
TEST_F(AppLog, ScreenShowsTheLines) {
    KyLog::error("Port /dev/ttyUSB0: no answer");
    KyLog::info("Session 12 started");
    ASSERT_TRUE(testutil::waitFor([&] { return fme_.linesGet().size() == 2; }));
    fme_.resize(520, 160);
    const QImage img = testutil::screenshotSave(&fme_, "kycore_gui", "appLog");
    // More than 500 pixels unlike the corner colour shows the lines were drawn, not a blank frame.
    EXPECT_GT(testutil::pixelsUnlikeCorner(img), 500);
    EXPECT_EQ(fme_.actClearGet()->text(), "Clear log");
    EXPECT_EQ(fme_.actSaveGet()->text(), "Save log...");
    EXPECT_EQ(fme_.actFolderGet()->text(), "Log folder...");
}

TEST(BrowseForFolder, TreeStaysInsideItsRoots) {
    QTemporaryDir root;
    QDir(root.path()).mkpath("sub/inner");
    // An empty file next to "inner", used to tell whether files are listed.
    QFile(root.filePath("sub/file.txt")).open(QIODevice::WriteOnly);
    TDlgBrowseForFolder dlg;
    dlg.rootFoldersSet({KyString(root.path())});
    // "/" lies outside the only root, so selecting it fails.
    EXPECT_FALSE(dlg.currentFolderSet("/"));
    ASSERT_TRUE(dlg.currentFolderSet(root.filePath("sub/inner")));
    EXPECT_EQ(dlg.currentFolderGet().qt(), root.filePath("sub/inner"));
    // The top-level item is the root; its first child is "sub", the only folder directly under it.
    QTreeWidgetItem* sub = dlg.tvFolders_->topLevelItem(0)->child(0);
    ASSERT_EQ(sub->childCount(), 1);  // no file without show-files
    EXPECT_EQ(sub->child(0)->text(0), "inner");
    // Turning on files keeps the current folder and adds file.txt beside "inner", giving "sub" two
    // children.
    dlg.showFilesSet(true);
    EXPECT_EQ(dlg.currentFolderGet().qt(), root.filePath("sub/inner"));
    EXPECT_EQ(dlg.tvFolders_->topLevelItem(0)->child(0)->childCount(), 2);
}

TEST(BrowseForFolder, ResponderPicksASubfolder) {
    QTemporaryDir root;
    QDir(root.path()).mkpath("x/y");
    testutil::DlgResponder responder;
    responder.answerSet("TDlgBrowseForFolder", TDlgBase::mrOk, [&](TDlgBase& d) {
        static_cast<TDlgBrowseForFolder&>(d).currentFolderSet(root.filePath("x/y"));
    });
    // Made with new and set to release on close, so the dialog frees itself once closed; the
    // handler reads the folder before that.
    auto* dlg = new TDlgBrowseForFolder();
    dlg->releaseOnCloseSet(true);
    dlg->rootFoldersSet({KyString(root.path())});
    int got = -1;
    KyString folder;
    TDlgBase::showModal(dlg, nullptr, [&](TDlgBase* d, int r, const KyVariant&) {
        got = r;
        folder = static_cast<TDlgBrowseForFolder*>(d)->currentFolderGet();
    });
    // got stays -1 until the close handler has run.
    ASSERT_TRUE(testutil::waitFor([&] { return got != -1; }));
    EXPECT_EQ(got, TDlgBase::mrOk);
    EXPECT_EQ(folder.qt(), root.filePath("x/y"));
}
