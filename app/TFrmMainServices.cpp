// The main form's services around its pages: main.xml, hints, the local
// backup of the database and the update check.
#include <QFileInfo>

#include "app/TFrmMain.h"
#include "core/app/TDmCore.h"
#include "core/workspace/KyWorkspace.h"
#include "coregui/browser/KyBrowserSettings.h"
#include "coregui/browser/TFmePersistentDataView.h"
#include "coregui/shell/TDmCoreGui.h"
#include "coregui/views/TFmeWorkspaceModulesView.h"
#include "coregui/views/TFmeWorkspaceView.h"
#include "db/TFDConnection.h"
#include "db/TFDSQLiteBackup.h"
#include "kycore/KyException.h"
#include "kycore/KyLog.h"
#include "kycore/KyPath.h"
#include "kycore/KyProgressMonitorTask.h"
#include "kycore/KyStreamXml.h"
#include "kycore/KyStringI18n.h"
#include "kycore_gui/KyAction.h"
#include "kycore_gui/KyAutoUpdater.h"
#include "kycore_gui/KyHintManager.h"
#include "kycore_gui/KyUtilities.h"
#include "kycore_gui/TDlgBrowseForFolder.h"
#include "kycore_gui/TFmeAppLog.h"

namespace {

constexpr const char* kMainSettingsFile = "main.xml";
constexpr const char* kViewsLayoutFile = "viewsLayout.xml";
constexpr const char* kUpdaterFile = "autoUpdate.xml";
constexpr const char* kFormKey = "MainForm";
constexpr const char* kCommonContext = "Common";
constexpr const char* kShowHintsKey = "showHints";
constexpr const char* kDbBakFolderKey = "DbBakFolder";
constexpr const char* kBackupDialogName = "dlgLocalDbBak";
// The progress task's full range; a step sets the position to done*1000/total, so 128000 of 512000
// pages gives 250.
constexpr int kBackupTaskScale = 1000;

// When set, localBackupStart takes the backup's time from this function instead of
// KyDateTime::now(), which fixes the file name; an empty function brings back the system clock.
std::function<KyDateTime()> g_backupClock;    // GUI thread only
// When set, even to an empty string, it replaces the build's TROVIK_MAKER_SITE for the update
// check; an empty site leaves the updater with an empty URL.
std::optional<KyString> g_makerSiteOverride;  // GUI thread only

KyString makerSiteGet() {
    return g_makerSiteOverride ? *g_makerSiteOverride : KyString(TROVIK_MAKER_SITE);
}

// Adds a slash only when one is missing: "/home/u/bak" becomes "/home/u/bak/", and "/home/u/bak/"
// stays as it is.
KyString folderTextGet(const KyString& folder) {
    return folder.endsWith("/") ? folder : folder + "/";
}

// Each link is tested in order, so a missing DmCore or connection counts as not connected and is
// never dereferenced.
bool dbConnected() {
    return DmCore && DmCore->conn_ && DmCore->conn_->Connected();
}

}  // namespace

void TFrmMain::backupClockSet(std::function<KyDateTime()> clock) {
    g_backupClock = std::move(clock);
}

void TFrmMain::makerSiteOverride(std::optional<KyString> site) {
    g_makerSiteOverride = std::move(site);
}

// ---- main.xml -------------------------------------------------------------------

bool TFrmMain::settingsSave() {
    // A file that could not be read would be replaced by the window's defaults.
    if (!settingsRead_) {
        // Returns false so that settingsCommit does not list the file as written.
        KyLog::info("%s is left as it was: it was not read", kMainSettingsFile);
        return false;
    }
    auto s = KyStreamXml::create(TDmCore::settingsFolderGet() + kMainSettingsFile,
                                 KyStreamIntf::ModeWrite);
    // The form's position, size and state go outside the Common context, under kFormKey.
    KyUtilities::formPosExtAndStateSave(this, *s, kFormKey);
    {
        // The Common context is used whether or not the file had one, and the block closes it
        // before the commit.
        KyStreamContextExistingOrNewScope common(*s, kCommonContext);
        logView_->settingsSave(*s);
        s->valueWrite(kShowHintsKey, hintMgr_->enabledGet());
        s->valueWrite(kDbBakFolderKey, dbBakFolder_);
    }
    s->commit();
    return true;
}

void TFrmMain::settingsLoad() {
    try {
        auto s = KyStreamXml::create(TDmCore::settingsFolderGet() + kMainSettingsFile,
                                     KyStreamIntf::ModeRead);
        KyUtilities::formPosExtAndStateLoad(this, *s, kFormKey);
        KyStreamContextExistingScope common(*s, kCommonContext);
        // With no Common context, the fields keep their current values, yet the file still counts
        // as read, so the next save writes it in full.
        if (common.exists()) {
            logView_->settingsLoad(*s);
            // Hints stay on when the key is missing, and the backup folder falls back to the
            // standard documents folder.
            hintsEnabledSet(s->boolRead(kShowHintsKey, true));
            dbBakFolder_ = s->stringRead(kDbBakFolderKey, KyPath::stdDocsGet());
        }
        settingsRead_ = true;
    } catch (...) {
        settingsRead_ = false;
        // A damaged file: the window starts with its defaults.
        KyLog::error(KyException::currentMessageGet());
    }
}

KyStringArray TFrmMain::settingsCommit() {
    KyStringArray written;
    const auto step = [&written](const char* what, const char* file,
                                 const std::function<bool()>& save) {
        try {
            if (save()) written.push_back(file);
        } catch (...) {
            KyLog::error("Saving for the desktop session: %s failed: %s", what,
                         KyException::currentMessageGet());
        }
    };
    step("saving main.xml", kMainSettingsFile, [this] { return settingsSave(); });
    step("saving the views layout", kViewsLayoutFile, [this] { return viewsLayoutSave(); });
    // Logs its own failure.
    if (dataBrowser_->settingsSave()) written.push_back(KyBrowserSettings::fileName);
    return written;
}

// ---- viewsLayout.xml ------------------------------------------------------------

bool TFrmMain::viewsLayoutSave() {
    // A layout never read (no workspace loaded, or a damaged file) would replace
    // the user's file with whatever order the tiles happen to have.
    if (!viewsLayoutRead_) {
        KyLog::info("%s is left as it was: it was not read", kViewsLayoutFile);
        return false;
    }
    auto s = KyStreamXml::create(TDmCore::settingsFolderGet() + kViewsLayoutFile,
                                 KyStreamIntf::ModeWrite);
    // The tiles' order comes from the workspace's modules view, which must exist by the time of
    // the save.
    wsView_->modView_->settingsSave(s);
    s->commit();
    return true;
}

void TFrmMain::viewsLayoutLoad() {
    try {
        auto s = KyStreamXml::create(TDmCore::settingsFolderGet() + kViewsLayoutFile,
                                     KyStreamIntf::ModeRead);
        wsView_->modView_->settingsLoad(s);
        // Reached only when the read did not throw; otherwise viewsLayoutSave refuses to overwrite
        // the file.
        viewsLayoutRead_ = true;
    } catch (...) {
        viewsLayoutRead_ = false;
        // A damaged file: the tiles keep the order they came in.
        KyLog::error(KyException::currentMessageGet());
    }
}

// ---- hints ------------------------------------------------------------------------

void TFrmMain::hintsSetUp() {
    // Must run before settingsLoad and settingsSave, because both reach hintMgr_ without a null
    // check (settingsLoad through hintsEnabledSet).
    hintMgr_ = new KyHintManager(this);
    hintMgr_->shadowSet(true);
    hintMgr_->calloutLengthSet(24);
    hintMgr_->borderColorSet(0);
    hintMgr_->fillColorSet(0xFFF5F5F5);
    hintMgr_->opacitySet(0.9);
    hintMgr_->enabledSet(true);
}

void TFrmMain::hintsEnabledSet(bool on) {
    hintMgr_->enabledSet(on);
}

// ---- local backup -------------------------------------------------------------------

KyString TFrmMain::localBackupPathGet(const KyString& folder, const KyDateTime& at) {
    // The folder stays a folder even when it is gone by now.
    KyPath path = KyPath::createFromPath(folderTextGet(folder));
    // The date and time to the second, as people read it.
    const KyString when = at.qt().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // The name is "trovik-" with the date and time to the second, passed through KyPath::makeSafe
    // with "_" before it becomes the file name; the extension "dat.bak" is set after it.
    path.fileNameSet(KyPath::makeSafe("trovik-" + when, "", "_"));
    path.extensionSet("dat.bak");
    return path.textGet();
}

bool TFrmMain::localBackupRunningGet() const {
    // backup_ is made on the first backup and kept afterwards, so a null pointer means no backup
    // has run yet.
    return backup_ && backup_->IsActive();
}

void TFrmMain::localBackupActionBind() {
    actFileLocalBackup_->onExecuteSet([this](KyAction*) { actFileLocalBackup_Execute(); });
    actFileLocalBackup_->onUpdateSet(
        [this](KyAction* a) { a->setEnabled(dbConnected() && !localBackupRunningGet()); });
}

TDlgBrowseForFolder* TFrmMain::folderDialogGet(const char* name) {
    // The dialog is found by name among the form's components, so later backups reuse the one made
    // the first time, and it is owned by the form.
    if (auto* dlg = dynamic_cast<TDlgBrowseForFolder*>(FindComponent(name))) return dlg;
    auto* dlg = new TDlgBrowseForFolder(this);
    dlg->nameSet(name);
    return dlg;
}

void TFrmMain::actFileLocalBackup_Execute() {
    TDlgBrowseForFolder* dlg = folderDialogGet(kBackupDialogName);
    dlg->captionSet(KyStringI18n::translate("Select local data backup folder"));
    dlg->imagesSet(DmCoreGui ? DmCoreGui->imgsSmall_ : nullptr);
    dlg->showFilesSet(false);
    dlg->rootFoldersSet(KyPath::stdDriveNamesGet());
    dlg->currentFolderSet(dbBakFolder_);
    // Returns at once; the choice arrives later through the callback.
    TDlgBase::showModal(dlg, this, [this](TDlgBase* d, int result, const KyVariant&) {
        onLocalBackupFolderDlgClose(d, result);
    });
}

void TFrmMain::onLocalBackupFolderDlgClose(TDlgBase* dlg, int modalResult) {
    // A cancelled dialog or an empty folder starts nothing.
    if (!TDlgBase::isPositive(modalResult)) return;
    const KyString folder = static_cast<TDlgBrowseForFolder*>(dlg)->currentFolderGet();
    if (!folder.isEmpty()) localBackupStart(folder);
}

void TFrmMain::localBackupStart(const KyString& folder) {
    // The checks are repeated because the dialog closes later than the action ran: by then the
    // connection may have closed or another backup may have started.
    if (!dbConnected() || localBackupRunningGet()) return;
    const KyDateTime now = g_backupClock ? g_backupClock() : KyDateTime::now();
    const KyString dest = localBackupPathGet(folder, now);
    // The same object serves every run, and it outlives the copy so that localBackupDone can still
    // read DestDatabase.
    if (!backup_) backup_ = std::make_unique<TFDSQLiteBackup>();
    backup_->SetConnection(DmCore->conn_);
    backup_->SetDestDatabase(dest);
    backupTask_ = KyProgressMonitorTask::create(
        "localBackup",
        KyString::format(KyStringI18n::translate("Local backup to %s"),
                         KyString(QFileInfo(dest.qt()).fileName())),
        kBackupTaskScale, 0);
    DmCore->ws().monitor()->taskAttach(backupTask_);
    // The step callback holds its own reference to the task, because localBackupDone clears
    // backupTask_.
    KyIntfPtr<KyProgressMonitorTaskIntf> task = backupTask_;
    // Both are called from the backup's timer: nothing may cross the event loop.
    backup_->BackupStepped(
        backupStepPages,
        [task](int done, int total) {
            KyUtilities::guarded([&] {
                // A total of 0 is skipped to avoid dividing by zero, and the 64-bit product keeps
                // done*1000 from overflowing int when there are millions of pages.
                if (total > 0) task->positionSet(int64_t(done) * kBackupTaskScale / total);
            });
        },
        [this, folder](const KyString& error) {
            // The folder is captured by value, since the dialog's string is gone by the time the
            // backup ends.
            KyUtilities::guarded([&] { localBackupDone(folder, error); });
        });
}

void TFrmMain::localBackupDone(const KyString& folder, const KyString& error) {
    if (backupTask_) backupTask_->done();
    // Cleared so that the next backup attaches a new task.
    backupTask_ = {};
    if (error.isEmpty()) {
        // The folder is remembered only after a successful copy, stored with a trailing slash, and
        // main.xml saves it.
        dbBakFolder_ = folderTextGet(folder);
        KyLog::info("Local backup written to %s", backup_->DestDatabase());
        return;
    }
    KyLog::error(error);
    // Closing: the log has it; a message would outlive the window.
    if (!unInitPosted_) KyUtilities::errorShow(error);
}

// ---- update check -------------------------------------------------------------------

void TFrmMain::updaterMake() {
    updater_ = new KyAutoUpdater("Varnel", "trovik", "1.3", this);
    updater_->settingsPathSet(TDmCore::settingsFolderGet() + kUpdaterFile);
}

void TFrmMain::updaterStart() {
    KyString site = makerSiteGet();
    while (site.endsWith("/")) site = site.qt().chopped(1);
    // The loop has removed every trailing slash, so "x/" and "x//" both become "x" before
    // updateCastPath is appended; an empty site gives an empty URL.
    updater_->updateCastUrlSet(site.isEmpty() ? KyString() : site + updateCastPath);
    updater_->updateCheck(false);
}

void TFrmMain::updaterActionsBind() {
    actHelpUpdate_->onExecuteSet([this](KyAction*) { updater_->updateCheck(true); });
    // Both actions are enabled only while canCheckUpdate() holds, and the auto-update item toggles
    // the setting and shows it as its check mark.
    actHelpUpdate_->onUpdateSet([this](KyAction* a) { a->setEnabled(updater_->canCheckUpdate()); });
    actHelpAutoUpdate_->onExecuteSet(
        [this](KyAction*) { updater_->autoUpdateSet(!updater_->autoUpdateGet()); });
    actHelpAutoUpdate_->onUpdateSet([this](KyAction* a) {
        a->setEnabled(updater_->canCheckUpdate());
        a->setChecked(updater_->autoUpdateGet());
    });
}
