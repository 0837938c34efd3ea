// The core's life cycle: first start, folders, basic.xml across processes, the
// script key setting, translations and the orderly shut-down.
#include <QFileInfo>

#include "core/workspace/KyWorkspace.h"
#include "db/TFDConnection.h"
#include "kycore/KyI18nManager.h"
#include "kycore/KyLog.h"
#include "kycore/KyPath.h"
#include "tests/core/CoreTestUtil.h"

using namespace coretest;

namespace {

// Counts the entries of /proc/self/task, one per thread of the process on Linux, to check that
// loading the settings starts no thread.
int threadCount() {
    return int(QDir("/proc/self/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

}  // namespace

// settingsLoad creates the settings and data folders and reads defaults, but opens no database,
// writes no basic.xml and starts no thread.
TEST_F(CoreTest, FirstStartCreatesFoldersAndReadsDefaults) {
    const int threadsBefore = threadCount();
    TDmCore core;
    // Constructing a core registers it as the global DmCore.
    EXPECT_EQ(DmCore, &core);
    core.settingsLoad();

    EXPECT_TRUE(QFileInfo(settingsFolder()).isDir());
    EXPECT_TRUE(QFileInfo(settingsFolder() + "data").isDir());
    EXPECT_EQ(core.currentDataFileGet(), KyString(settingsFolder() + "data/trovik.dat"));
    ASSERT_NE(core.i18nMgrGet(), nullptr);
    EXPECT_EQ(core.i18nMgrGet()->currentLocaleGet(), "en_GB");
    EXPECT_TRUE(core.autoCreateBranchesGet());
    // Nothing is opened or started by loading the settings.
    EXPECT_FALSE(QFileInfo::exists(core.currentDataFileGet()));
    EXPECT_FALSE(core.conn_->Connected());
    // The flags equal exactly flagI18nReady, so flagDbInUse and every other bit are clear.
    EXPECT_EQ(core.flagsGet(), (unsigned long)TDmCore::flagI18nReady);
    EXPECT_EQ(threadCount(), threadsBefore);
    EXPECT_FALSE(QFileInfo::exists(settingsFolder() + "basic.xml"));
}

// Each folder getter returns a reference to a text computed once per process. Application paths
// hang under stdAppPathGet and user paths under ~/VARNEL/trovik/; the translation folder joins two
// folders with ';'.
TEST_F(CoreTest, FolderTexts) {
    const KyString app = KyPath::stdAppPathGet();
    const KyString home = QDir::homePath() + "/VARNEL/trovik/";
    // fn points to a static getter that returns a const reference, which lets the loop compare
    // addresses.
    struct Case {
        const KyString& (*fn)();
        KyString text;
    } cases[] = {
        {&TDmCore::appFolderGet, app},
        {&TDmCore::translationFolderGet, app + "locale/;" + app + "modules/locale/"},
        {&TDmCore::schemaFolderGet, app + "schema/"},
        {&TDmCore::scriptsFolderGet, app + "kys"},
        {&TDmCore::scriptsPathGet, app + "kys/trovik.ckyse"},
        {&TDmCore::reportsFolderGet, app + "reports"},
        {&TDmCore::settingsFolderGet, home},
        {&TDmCore::settingsPathGet, home + "settings.xml"},
        {&TDmCore::dataFolderGet, home + "data/"},
        {&TDmCore::dataPathGet, home + "data/trovik.dat"},
        {&TDmCore::defaultWsPathGet, home + "workspace.tvws"},
        {&TDmCore::basicSettingsPathGet, home + "basic.xml"},
    };
    // Equal addresses from two calls show the getter hands out one stored object each time.
    for (const auto& c : cases) {
        EXPECT_EQ(c.fn(), c.text);
        // Kept for the process: the same object, no second look at the disk.
        EXPECT_EQ(&c.fn(), &c.fn()) << c.text.toStdString();
    }
    // A folder that disappears is not made again.
    ASSERT_TRUE(QDir(TDmCore::dataFolderGet().qt()).removeRecursively());
    // After the folder is removed, the getter still returns the stored text and does not make the
    // folder again.
    EXPECT_EQ(TDmCore::dataFolderGet(), home + "data/");
    EXPECT_FALSE(QFileInfo::exists(TDmCore::dataFolderGet().qt()));
    // Recreates the folder so later tests in the same process find it.
    QDir().mkpath(TDmCore::dataFolderGet().qt());
}

// The second half of the next case, run in a new process: HOME is the first
// process's, and the expected values come by the environment.
TEST(CoreChild, DISABLED_SettingsRead) {
    // Run only through childRun from the next case, since the DISABLED_ prefix keeps it out of
    // normal runs.
    const QByteArray home = qgetenv("TROVIK_CHILD_HOME");
    ASSERT_FALSE(home.isEmpty());
    // HOME must be set before the first folder getter runs, because the settings folder is built
    // from it and then kept for the process.
    setenv("HOME", home.constData(), 1);
    TDmCore core;
    core.settingsLoad();
    EXPECT_EQ(core.currentDataFileGet(), KyString(qEnvironmentVariable("TROVIK_CHILD_DATAPATH")));
    EXPECT_EQ(core.i18nMgrGet()->currentLocaleGet(),
              KyString(qEnvironmentVariable("TROVIK_CHILD_LANGUAGE")));
    // The parent saved AutoCreateBranches as false, and it is read back here.
    EXPECT_FALSE(core.autoCreateBranchesGet());
}

// settingsSave replaces the values loaded from basic.xml with the live state: the database opened
// by name becomes DataPath, and the changed locale becomes Language. A new process then reads them
// back.
TEST_F(CoreTest, SettingsSaveSurvivesANewProcess) {
    const QString otherDb = settingsFolder() + "other.dat";
    QFile::remove(otherDb);
    basicXmlWrite({{"DataPath", KyString("/nowhere/old.dat")},
                   {"Language", KyString("de_DE")},
                   {"AutoCreateBranches", false}});
    {
        TDmCore core;
        core.settingsLoad();
        EXPECT_EQ(core.currentDataFileGet(), "/nowhere/old.dat");
        EXPECT_EQ(core.i18nMgrGet()->currentLocaleGet(), "de_DE");
        EXPECT_FALSE(core.autoCreateBranchesGet());
        // A database opened by name becomes the configured one.
        core.dbInit(otherDb);
        ASSERT_TRUE(core.conn_->Connected());
        core.i18nMgrGet()->currentLocaleSet("fr_FR");
        core.settingsSave();
        core.dbUninit();
    }
    auto s = basicXmlRead();
    // Only these three keys are written, in this order; no ScriptKey appears because none was
    // stored.
    EXPECT_EQ(s->valueKeysGet(), KyStringArray({"DataPath", "Language", "AutoCreateBranches"}));

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TROVIK_CHILD_HOME", QDir::homePath());
    env.insert("TROVIK_CHILD_DATAPATH", otherDb);
    env.insert("TROVIK_CHILD_LANGUAGE", "fr_FR");
    QString out;
    // The child's captured output is printed when the result is not zero.
    EXPECT_EQ(childRun("CoreChild.DISABLED_SettingsRead", env, &out), 0) << out.toStdString();
}

TEST_F(CoreTest, ScriptKeyComesFromBasicXmlAndIsKeptOnlyWhenStored) {
    // A wrong key: the script refuses it, so the core does not start.
    basicXmlWrite({{"ScriptKey", KyString("{00000000-0000-0000-0000-000000000000}")}});
    // A key the script refuses makes the constructor throw KyException, and DmCore stays null
    // afterwards.
    EXPECT_THROW(TDmCore core, KyException);
    EXPECT_EQ(DmCore, nullptr);

    // The right key stored: it is written back.
    basicXmlWrite({{"ScriptKey", KyWorkspace::defaultScriptKey()}});
    {
        // A correct key read from basic.xml is written back by settingsSave.
        TDmCore core;
        core.settingsLoad();
        core.settingsSave();
    }
    EXPECT_EQ(basicXmlRead()->stringRead("ScriptKey"), KyWorkspace::defaultScriptKey());

    // No key in the file: none is written.
    QFile::remove(TDmCore::basicSettingsPathGet());
    {
        // With basic.xml removed, settingsSave writes no ScriptKey, so the default key is not
        // added.
        TDmCore core;
        core.settingsLoad();
        core.settingsSave();
    }
    EXPECT_FALSE(basicXmlRead()->hasValue("ScriptKey"));
}

// The constructor already sets up the translation manager: domain "trovik", default locale en_GB,
// the translation folders and nine search criteria. Calling i18nInit again keeps the same manager
// and adds no criteria.
TEST_F(CoreTest, I18nInitRunsOnce) {
    TDmCore core;
    KyI18nManager* mgr = core.i18nMgrGet();
    ASSERT_NE(mgr, nullptr);
    EXPECT_EQ(mgr->domainGet(), "trovik");
    EXPECT_EQ(mgr->defaultLocaleGet(), "en_GB");
    EXPECT_EQ(mgr->translationSearchPathGet(), TDmCore::translationFolderGet());
    const auto criteria = mgr->searchCriteriaGet();
    ASSERT_EQ(criteria.size(), 9u);
    // The sixth criterion covers the Text, Hint and Category properties of TCustomAction.
    EXPECT_EQ(criteria[5].className, "TCustomAction");
    EXPECT_EQ(criteria[5].properties, KyStringArray({"Text", "Hint", "Category"}));
    core.i18nInit();
    EXPECT_EQ(core.i18nMgrGet(), mgr);
    EXPECT_EQ(mgr->searchCriteriaGet().size(), 9u);
}

// With the database open, uninit saves basic.xml with the current locale, closes the connection,
// clears flagDbInUse, frees the translation manager and resets autoCreateBranches. The workspace
// keeps its monitor and id.
TEST_F(CoreTest, UninitAfterDbInitSavesClosesAndResets) {
    TDmCore core;
    core.settingsLoad();
    core.dbInit({});
    ASSERT_TRUE(core.conn_->Connected());
    core.i18nMgrGet()->currentLocaleSet("de_DE");

    core.uninit();
    EXPECT_EQ(basicXmlRead()->stringRead("Language"), "de_DE");
    EXPECT_FALSE(core.conn_->Connected());
    EXPECT_EQ(core.flagsGet() & TDmCore::flagDbInUse, 0u);
    EXPECT_TRUE(core.ws().monitor());
    EXPECT_FALSE(core.ws().idGet().isEmpty());
    EXPECT_EQ(core.i18nMgrGet(), nullptr);
    EXPECT_FALSE(core.autoCreateBranchesGet());

    // A second uninit does nothing: basic.xml is not written again.
    ASSERT_TRUE(QFile::remove(TDmCore::basicSettingsPathGet()));
    core.uninit();
    EXPECT_FALSE(QFileInfo::exists(TDmCore::basicSettingsPathGet()));
}

// uninit(false) leaves the workspace file untouched, and uninit(true) overwrites it. The file is
// filled first so each pass can tell which happened.
TEST_F(CoreTest, UninitSavesTheWorkspaceUnlessToldItsFileWasNeverRead) {
    const QString file = TDmCore::defaultWsPathGet().qt();
    for (const bool save : {false, true}) {
        SCOPED_TRACE(save);
        {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("the user's workspace");
        }
        TDmCore core;
        core.settingsLoad();
        core.dbInit({});
        core.uninit(save);
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // The content survives only when save is false.
        EXPECT_EQ(f.readAll() == "the user's workspace", !save);
    }
}

// settingsCommit returns the names of the files it wrote and logs one line explaining those it
// left. With no database neither file is written; a workspace that failed to load is kept while
// basic.xml is written; otherwise both are written and nothing is logged.
TEST_F(CoreTest, TheSessionsSaveNamesTheFilesItWroteAndSaysWhyItLeftTheOthers) {
    struct Case {
        const char* name;
        bool dbInit;
        bool workspaceDamaged;
        KyStringArray written;
        const char* told;  // why the others were left
    };
    const Case cases[] = {
        {"no database",
         false,
         false,
         {},
         "The workspace file and basic.xml are not written for the desktop session's save: the "
         "database is not in use"},
        {"a workspace that did not load",
         true,
         true,
         {"basic.xml"},
         "The workspace file is left as it was: it could not be loaded"},
        {"all loaded", true, false, {"workspace.tvws", "basic.xml"}, nullptr},
    };
    const QString workspace = TDmCore::defaultWsPathGet().qt();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(workspace);
        QFile::remove(TDmCore::basicSettingsPathGet().qt());
        if (c.workspaceDamaged) {
            QFile f(workspace);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            // A cut-off stream makes workspaceLoad throw, and after that settingsCommit leaves the
            // file as it was.
            f.write("<kystream");
        }
        TDmCore core;
        core.settingsLoad();
        if (c.dbInit) core.dbInit({});
        if (c.workspaceDamaged) {
            EXPECT_THROW(core.workspaceLoad({}), KyException);
        }
        // Clears the log so only the lines from settingsCommit are compared.
        KyLog::entriesClear();
        EXPECT_EQ(core.settingsCommit(), c.written);
        QStringList told;
        for (const KyLog::Entry& e : KyLog::entriesGet()) told << e.text.qt();
        EXPECT_EQ(told, c.told ? QStringList{c.told} : QStringList());
        EXPECT_EQ(QFileInfo::exists(TDmCore::basicSettingsPathGet().qt()), c.dbInit);
        if (c.workspaceDamaged) {
            EXPECT_EQ(fileBytes(workspace), "<kystream");
        } else {
            EXPECT_EQ(QFileInfo::exists(workspace), c.dbInit);
        }
    }
}

// With no database opened, uninit saves nothing and keeps the translation manager. The
// destructor's own uninit changes nothing either, and destroying the core sets DmCore back to
// null.
TEST_F(CoreTest, UninitWithTheDatabaseClosedSavesNothing) {
    {
        TDmCore core;
        core.settingsLoad();
        core.uninit();
        EXPECT_NE(core.i18nMgrGet(), nullptr);
    }  // the destructor's uninit does nothing either
    EXPECT_FALSE(QFileInfo::exists(TDmCore::basicSettingsPathGet()));
    EXPECT_EQ(DmCore, nullptr);
}
