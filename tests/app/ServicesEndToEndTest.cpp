// The main window's services across a start, an exit and a restart of the
// whole program in this process: a local backup that the sqlite3 client
// opens, the backup folder and the language remembered for the next start.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMenu>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>

#include "app/TFrmMain.h"
#include "app/TrovikMain.h"
#include "core/app/TDmCore.h"
#include "kycore/KyStreamXml.h"
#include "kycore_gui/KyAction.h"
#include "kycore_gui/KyActionList.h"
#include "kycore_gui/KyAutoUpdater.h"
#include "kycore_gui/KyMenuItem.h"
#include "kycore_gui/TDlgBrowseForFolder.h"
#include "tests/common/DlgResponder.h"
#include "tests/common/TestUtil.h"

namespace {

constexpr qint64 kRunMs = 60000;

// Runs the program; each turn of a 20 ms timer while the main window shows
// calls step until it says the run is over, then the window is closed.
int programRun(const std::function<bool()>& step) {
    bool closed = false;
    QElapsedTimer clock;
    clock.start();
    QTimer driver;
    driver.setInterval(20);
    QObject::connect(&driver, &QTimer::timeout, [&] {
        if (clock.elapsed() > kRunMs) QCoreApplication::exit(99);
        if (closed || !FrmMain || !FrmMain->isVisible()) return;
        if (!step()) return;
        closed = true;
        FrmMain->close();
    });
    driver.start();
    const int status = trovikMain();
    driver.stop();
    return status;
}

// What the sqlite3 client prints for the statements on that file.
QString sqlite3Run(const QString& file, const QString& sql) {
    QProcess p;
    p.start(TROVIK_SQLITE3, {"-batch", "-readonly", file, sql});
    EXPECT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The schema version and every table's row count, as the client sees them.
QString contentSummary(const QString& file) {
    QString sql = "PRAGMA user_version;";
    const QStringList tables =
        sqlite3Run(file, "SELECT name FROM sqlite_master WHERE type='table' ORDER BY name;")
            .split('\n', Qt::SkipEmptyParts);
    for (const QString& t : tables)
        sql += QString("SELECT '%1', count(*) FROM [%1];").arg(t);
    return sqlite3Run(file, sql);
}

QAction* languageItem(const QString& code) {
    QMenu* config = FrmMain->menuBarItemFind("mnuConfig_")->menu();
    for (QAction* a : config->actions())
        if (a->objectName() == "mnuConfigLanguages_")
            for (QAction* l : a->menu()->actions())
                if (l->data().toString() == code) return l;
    return nullptr;
}

void backupAsk() {
    FrmMain->acts_->update();
    EXPECT_TRUE(FrmMain->actFileLocalBackup_->isEnabled());
    FrmMain->actFileLocalBackup_->trigger();
}

}  // namespace

TEST(ServicesEndToEndTest, ABackupAndTheLanguageAreRememberedAcrossARestart) {
    QFile::remove(TDmCore::defaultWsPathGet().qt());
    QFile::remove(TDmCore::settingsFolderGet().qt() + "main.xml");
    QTemporaryDir tmp;
    const QString x = tmp.filePath("backups");
    ASSERT_TRUE(QDir().mkpath(x));
    TFrmMain::backupClockSet([] { return KyDateTime(2024, 3, 5, 7, 8, 9, 123); });
    testutil::DlgResponder responder;
    responder.answerSet("TDlgBrowseForFolder", TDlgBase::mrOk, [&](TDlgBase& d) {
        EXPECT_TRUE(static_cast<TDlgBrowseForFolder&>(d).currentFolderSet(x));
    });

    // First run: Russian chosen in the bar, a backup into x, then exit.
    enum { chooseLanguage, askBackup, waitBackup } phase = chooseLanguage;
    QString caption;
    int status = programRun([&] {
        switch (phase) {
            case chooseLanguage: {
                QAction* ru = languageItem("ru_RU");
                EXPECT_NE(ru, nullptr);
                if (ru) ru->trigger();
                caption = FrmMain->captionGet().qt();
                phase = askBackup;
                return false;
            }
            case askBackup:
                backupAsk();
                phase = waitBackup;
                return false;
            case waitBackup:
                return !responder.entries.empty() && !FrmMain->localBackupRunningGet();
        }
        return true;
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(caption, "trovik [Вид: Рабочая зона]");
    const QString copy = x + "/trovik-2024-03-05_07_08_09.dat.bak";
    EXPECT_EQ(QDir(x).entryList(QDir::Files), QStringList{"trovik-2024-03-05_07_08_09.dat.bak"});
    const QString summary = contentSummary(copy);
    EXPECT_TRUE(summary.startsWith("4\n")) << summary.toStdString();
    EXPECT_EQ(summary, contentSummary(TDmCore::dataPathGet().qt()));
    {
        auto s = KyStreamXml::create(TDmCore::settingsFolderGet() + "main.xml",
                                     KyStreamIntf::ModeRead);
        KyStreamContextExistingScope common(*s, "Common");
        ASSERT_TRUE(common.exists());
        EXPECT_EQ(s->stringRead("DbBakFolder").qt(), x + "/");
        auto basic = KyStreamXml::create(TDmCore::basicSettingsPathGet(), KyStreamIntf::ModeRead);
        EXPECT_EQ(basic->stringRead("Language"), "ru_RU");
    }

    // Second run: in Russian from the start, and the dialog opens in x.
    responder.entries.clear();
    KyString opensIn;
    responder.answerSet("TDlgBrowseForFolder", TDlgBase::mrCancel, [&](TDlgBase& d) {
        opensIn = static_cast<TDlgBrowseForFolder&>(d).currentFolderGet();
    });
    caption.clear();
    bool asked = false;
    status = programRun([&] {
        if (caption.isEmpty()) caption = FrmMain->captionGet().qt();
        if (!asked) {
            asked = true;
            backupAsk();
            return false;
        }
        return !responder.entries.empty();
    });
    TFrmMain::backupClockSet({});
    EXPECT_EQ(status, 0);
    EXPECT_EQ(caption, "trovik [Вид: Рабочая зона]");
    EXPECT_EQ(opensIn.qt(), x);
    EXPECT_EQ(QDir(x).entryList(QDir::Files).size(), 1);
    // The next program of this process starts in English again.
    auto basic = KyStreamXml::create(TDmCore::basicSettingsPathGet(), KyStreamIntf::ModeUpdate);
    basic->valueWrite("Language", "en_GB");
    basic->commit();
}

TEST(ServicesEndToEndTest, AnUpdateCheckThatHangsNeitherDelaysTheStartNorTheEnd) {
    // The maker's site answers nothing at all; Auto Update is on.
    QFile::remove(TDmCore::settingsFolderGet().qt() + "autoUpdate.xml");
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    TFrmMain::makerSiteOverride(KyString(QString("https://127.0.0.1:%1").arg(silent.serverPort())));
    bool checkingWhileShown = false;
    const int status = programRun([&] {
        checkingWhileShown = FrmMain->updaterGet()->isChecking();
        return true;
    });
    TFrmMain::makerSiteOverride(std::nullopt);
    EXPECT_TRUE(checkingWhileShown);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(FrmMain, nullptr);
}
