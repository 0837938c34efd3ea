// The whole program in this process, offscreen, against the instrument
// simulator: a workspace whose branch starts by itself comes up behind the
// splash, finds its instrument, and closing the main form runs the shut-down
// to status 0 with every global gone, the files written and the port free.
// A signal to end, or the desktop session's end, closes an open prompt as
// Cancel and then the program in order, or stops a start-up where it stands;
// the session's save writes the settings, says which, and the program goes on.
// No way of ending or saving writes over a stored browser setting the program
// did not load.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <map>
#include <memory>

#include "app/TDmMain.h"
#include "app/TFrmMain.h"
#include "app/TFrmSplash.h"
#include "app/TrovikMain.h"
#include "core/app/TDmCore.h"
#include "core/app/TrovikCoreReflection.h"
#include "core/workspace/KyHyperModuleFactory.h"
#include "core/workspace/TDmNodeData.h"
#include "coregui/browser/KyBrowserSettings.h"
#include "coregui/browser/TFmeDataChartingConfigItem.h"
#include "coregui/browser/TFmeDbFilterBuilder.h"
#include "coregui/browser/TFmeDbTagFilterBuilder.h"
#include "coregui/browser/TFmePersistentDataView.h"
#include "coregui/shell/TDmCoreGui.h"
#include "coregui/views/TFmeWorkspaceModulesView.h"
#include "coregui/views/TFmeWorkspaceView.h"
#include "kycomm/KyChannelIoFactory.h"
#include "kycomm/KyChannelIoUart.h"
#include "kycomm/KyRpcMaster.h"
#include "kycore/KyEventDispatcher.h"
#include "kycore/KyLog.h"
#include "kycore/KyPath.h"
#include "kycore/KyStreamXml.h"
#include "kycore_gui/KyAction.h"
#include "kycore_gui/KyActionList.h"
#include "kycore_gui/KyBusyMessage.h"
#include "kycore_gui/TDlgUserPrompt.h"
#include "tests/app/SessionManagerSend.h"
#include "tests/common/CorePump.h"
#include "tests/common/DlgResponder.h"
#include "tests/common/TestUtil.h"
#include "tests/core/CoreTestUtil.h"
#include "tests/coregui/GuiStateKept.h"
#include "tools/devsim/lib/KySimulator.h"
#include "widgets/KyTileList.h"

namespace {

constexpr qint64 kFindMs = 20000;
constexpr qint64 kRunMs = 60000;

// When the main form was shown and the splash hidden, by the program's clock.
class ShowWatch : public QObject {
public:
    ShowWatch() {
        clock.start();
        qApp->installEventFilter(this);
    }
    ~ShowWatch() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Show && o == FrmMain && mainShownMs < 0)
            mainShownMs = clock.elapsed();
        if (e->type() == QEvent::Hide && o == FrmSplash && FrmSplash &&
            FrmSplash->modeGet() == TFrmSplash::modeSplash && splashHiddenMs < 0)
            splashHiddenMs = clock.elapsed();
        return false;
    }
    QElapsedTimer clock;
    qint64 mainShownMs = -1;
    qint64 splashHiddenMs = -1;
};

bool portIsFree(const KyString& path) {
    const int fd = ::open(path.toStdString().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return false;
    const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return free;
}

// Runs the program; step is called on each turn of a 20 ms timer until the
// program ends (with status 99 when it outlives kRunMs).
int programDrive(const std::function<void()>& step) {
    QTimer driver;
    driver.setInterval(20);
    QElapsedTimer clock;
    clock.start();
    QObject::connect(&driver, &QTimer::timeout, [&] {
        if (clock.elapsed() > kRunMs) QCoreApplication::exit(99);
        step();
    });
    driver.start();
    const int status = trovikMain();
    driver.stop();
    return status;
}

// A workspace file of one hyper module, of the fixture plug-in's type.
void appFixWorkspaceWrite() {
    QFile::remove(TDmCore::defaultWsPathGet().qt());
    auto s = KyStreamXml::create(TDmCore::defaultWsPathGet(), KyStreamIntf::ModeWrite);
    KyStreamContextExistingOrNewScope hm(*s, "hyperModules");
    s->valueWrite("hyperModulesCount", 1u);
    KyStreamContextExistingOrNewScope items(*s, "hyperModuleItems");
    KyStreamContextExistingOrNewScope item(*s, "hyperModule_0");
    s->valueWrite("type", "AppFix");
    s->valueWrite("name", "");
    s->commit();
}

// The types of the hyper modules the workspace file holds.
QStringList workspaceHyperModuleTypes() {
    auto s = KyStreamXml::create(TDmCore::defaultWsPathGet(), KyStreamIntf::ModeRead);
    KyStreamContextExistingScope hm(*s, "hyperModules");
    QStringList types;
    if (!hm.exists()) return types;
    const uint32_t count = s->uintRead("hyperModulesCount", 0);
    KyStreamContextExistingScope items(*s, "hyperModuleItems");
    for (uint32_t i = 0; items.exists() && i < count; ++i) {
        KyStreamContextExistingScope item(*s, KyString::format("hyperModule_%d", int(i)));
        if (item.exists()) types << s->stringRead("type").qt();
    }
    return types;
}

TDmNodeData* onlyModule() {
    if (!DmCore) return nullptr;
    const auto& r = DmCore->nodeDataRegistryGet();
    return r.size() == 1 ? r.begin()->second : nullptr;
}

// Every value of the stream's current context and the contexts below it, as text by its path.
void storedValuesAdd(KyStreamIntf& s, const QString& path, std::map<QString, QString>& out) {
    for (const KyString& key : s.valueKeysGet())
        out[path + key.qt()] = s.valueRead(key).asString().qt();
    for (const KyString& name : s.contextNamesGet()) {
        KyStreamContextExistingScope context(s, name);
        storedValuesAdd(s, path + name.qt() + "/", out);
    }
}

std::map<QString, QString> storedValuesGet(const KyString& file) {
    std::map<QString, QString> out;
    storedValuesAdd(*KyStreamXml::create(file, KyStreamIntf::ModeRead), {}, out);
    return out;
}

// The values of before that after lost or holds otherwise.
QStringList storedValuesChanged(const std::map<QString, QString>& before,
                                const std::map<QString, QString>& after) {
    QStringList changed;
    for (const auto& [key, value] : before) {
        const auto it = after.find(key);
        if (it == after.end() || it->second != value)
            changed << key + ": '" + value + "' became '" +
                           (it == after.end() ? QString("<absent>") : it->second) + "'";
    }
    return changed;
}

// The program's home on a copy of the small readings database while it lives; basic.xml as
// it was after.
class ReadingsHome {
public:
    ReadingsHome() : basic_(TDmCore::basicSettingsPathGet().qt()) {
        hadBasic_ = QFile::exists(basic_);
        basicBytes_ = coretest::fileBytes(basic_);
        const QString db = dir_.filePath("trovik.dat");
        copied = QFile::copy(TROVIK_READINGS_DB, db) &&
                 QFile::setPermissions(db, QFile::ReadOwner | QFile::WriteOwner);
        coretest::basicXmlWrite({{"DataPath", KyString(db)}});
    }
    ~ReadingsHome() {
        QFile::remove(basic_);
        QFile f(basic_);
        if (hadBasic_ && f.open(QIODevice::WriteOnly)) f.write(basicBytes_);
    }
    bool copied = false;

private:
    QTemporaryDir dir_;
    QString basic_;
    bool hadBasic_ = false;
    QByteArray basicBytes_;
};

}  // namespace

TEST(EndToEndTest, AnAutoStartBranchComesUpBehindTheSplashAndClosingEndsInOrder) {
    KySimulator sim{5, 115200, KySimPtyServer::folderDefaultGet()};
    sim.deviceAdd("meter", "rm5k", 4711);
    sim.plugAll();
    const KyString port = sim.serverGet("meter")->linkPathGet();

    // The workspace file a user left: one branch on the port that starts by itself.
    trovik_core::reflectionInit();
    {
        TDmCore core;
        core.settingsLoad();
        core.dbInit({});
        auto channel = KyChannelIoFactory::channelCreate(KyChannelIoUart::classNameGetStatic());
        KyVariant(channel).propertySet("port", port);
        auto master = KyRpcMaster::create();
        master->channelSet(channel);
        core.branchAdd("Meter", "", KyIntfPtr<KyRpcMasterIntf>(master.get()), true, true);
        ASSERT_TRUE(testutil::pumpDrain(core));
        core.uninit();
    }
    // What the branch worker posted while that core went is nobody's now: a
    // real program has one core per process, so the next must not see it.
    while (KyEventDispatcher::process()) {
    }
    ASSERT_TRUE(QFile::exists(TDmCore::defaultWsPathGet().qt()));
    ASSERT_TRUE(testutil::waitFor([&] { return portIsFree(port); }));

    ShowWatch watch;
    coretest::EventRecorder unInits("appUnInit");
    bool online = false;
    bool closed = false;
    bool busyShown = false;
    bool stayedOpen = false;
    QTimer driver;
    driver.setInterval(20);
    QObject::connect(&driver, &QTimer::timeout, [&] {
        if (watch.clock.elapsed() > kRunMs) QCoreApplication::exit(99);
        if (closed || !FrmMain || watch.splashHiddenMs < 0) return;
        TDmNodeData* module = onlyModule();
        online = online || (DmCore->hasActiveBranches() && module && module->isActive());
        if (!online && watch.clock.elapsed() < kFindMs) return;
        closed = true;
        FrmMain->close();
        // The branch still runs: the window waits behind the busy message.
        stayedOpen = FrmMain->isVisible();
        QWidget* overlay = FrmMain->busyMsg_->overlayGet();
        for (QLabel* l : overlay ? overlay->findChildren<QLabel*>() : QList<QLabel*>())
            busyShown = busyShown || l->text() == "Shutting down communications. Please, wait...";
    });
    driver.start();
    KyLog::entriesClear();
    const int status = trovikMain();
    driver.stop();

    EXPECT_EQ(status, 0);
    EXPECT_TRUE(online) << "the branch's instrument never came online";
    EXPECT_TRUE(stayedOpen);
    EXPECT_TRUE(busyShown);
    // Closed by the busy message's probe alone, once.
    EXPECT_EQ(unInits.countOf("appUnInit", 0), 1);
    ASSERT_GE(watch.mainShownMs, 0);
    ASSERT_GE(watch.splashHiddenMs, 0);
    EXPECT_GE(watch.splashHiddenMs - watch.mainShownMs, TFrmSplash::closeDelayMs);
    EXPECT_EQ(DmMain, nullptr);
    EXPECT_EQ(DmCore, nullptr);
    EXPECT_EQ(DmCoreGui, nullptr);
    EXPECT_EQ(FrmMain, nullptr);
    EXPECT_EQ(FrmSplash, nullptr);
    EXPECT_TRUE(QFile::exists(TDmCore::basicSettingsPathGet().qt()));
    EXPECT_TRUE(QFile::exists(TDmCore::defaultWsPathGet().qt()));
    EXPECT_TRUE(portIsFree(port));
    // The branch stopped before the workspace closed: nothing went wrong on the way.
    for (const KyLog::Entry& e : KyLog::entriesGet())
        EXPECT_LT(e.level, KyLog::Warning) << e.text.toStdString();
}

TEST(EndToEndTest, AStartThatCannotMakeTheCoreEndsWithStatusOneAndNoGlobalLeft) {
    // basic.xml holds the script key the core needs to load its script.
    const QString basic = TDmCore::basicSettingsPathGet().qt();
    QFile::remove(basic);
    {
        QFile f(basic);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<?xml version=\"1.0\"?>\n<stream><value name=\"x\"");
    }
    KyLog::entriesClear();
    EXPECT_EQ(trovikMain(), 1);
    QFile::remove(basic);
    EXPECT_EQ(DmMain, nullptr);
    EXPECT_EQ(DmCore, nullptr);
    EXPECT_EQ(DmCoreGui, nullptr);
    EXPECT_EQ(FrmMain, nullptr);
    EXPECT_EQ(FrmSplash, nullptr);
    bool told = false;
    for (const KyLog::Entry& e : KyLog::entriesGet())
        told = told || (e.level == KyLog::Error && e.text.qt().startsWith("Start-up failed") &&
                        e.text.qt().contains(basic));
    EXPECT_TRUE(told);
}

TEST(EndToEndTest, APluginsHyperModuleIsGoneBeforeThePluginIsClosedOnce) {
    appFixWorkspaceWrite();
    TDmCoreGui::modulesPathOverride(KyPath::stdAppPathGet() + "testdata/app/modules");
    QStringList closed;
    KyCoreGuiModulesManager::closeHookSet([&](const KyString& path) {
        closed << path.qt();
        KyLog::info("closing " + path);
    });
    // The module's tile shows; "New hyper module" is opened (its pane is the
    // plug-in's) and cancelled; then the window closes.
    testutil::DlgResponder responder;
    responder.answerSet("TDlgHyperModuleEdit", TDlgBase::mrCancel);
    bool seen = false;
    bool asked = false;
    KyLog::entriesClear();
    const int status = programDrive([&] {
        if (!FrmMain || !FrmMain->isVisible() || !DmCore->hyperModuleGet("AppFix")) return;
        TFmeWorkspaceModulesView* mods = FrmMain->wsView_->modView_;
        if (!seen) {
            const int tile = mods->tileFindByDataString("AppFix");
            if (tile < 0 || !mods->tileViewGet(tile)) return;
            seen = true;
            FrmMain->wsView_->acts_->update();
            EXPECT_TRUE(FrmMain->wsView_->actEditHypermodulesNew_->isEnabled());
            FrmMain->wsView_->actEditHypermodulesNew_->trigger();
            return;
        }
        if (asked || responder.entries.empty()) return;
        asked = true;
        EXPECT_EQ(mods->tileList_->modelGet()->countGet(), 1) << "cancelled: no new module";
        FrmMain->close();
    });
    KyCoreGuiModulesManager::closeHookSet({});
    TDmCoreGui::modulesPathOverride({});

    EXPECT_EQ(status, 0);
    EXPECT_TRUE(seen) << "the plug-in's module or its tile never came";
    ASSERT_EQ(responder.entries.size(), 1u);
    EXPECT_EQ(responder.entries[0].className, "TDlgHyperModuleEdit");
    ASSERT_EQ(closed.size(), 1);
    EXPECT_TRUE(closed[0].endsWith("appfix_plg.so"));
    // The closed plug-in's type went with it: a later start registers it anew.
    const auto& types = KyHyperModuleFactory::knownTypesGet();
    EXPECT_EQ(std::count(types.begin(), types.end(), KyString("AppFix")), 0);
    QStringList order;
    for (const KyLog::Entry& e : KyLog::entriesGet())
        if (e.text.qt().startsWith("appfix_plg:") || e.text.qt().startsWith("closing "))
            order << e.text.qt().section(' ', 0, 1);
    EXPECT_EQ(order,
              (QStringList{"appfix_plg: module", "closing " + closed[0].section(' ', 0, 0)}));
}

// An exception that a timer slot lets through never crashes the program: one
// while the splash is up fails that start-up stage, one that ends the message
// loop later still ends the program in order (the plug-in's module saved and
// freed before the plug-in is closed); either way the status is 1 and the log
// says why.
TEST(EndToEndTest, AnExceptionOutOfATimerSlotEndsTheProgramInOrderWithStatusOne) {
    struct Case {
        const char* when;
        bool atSplash;  // else once the main form shows the module's tile
        const char* logged;
        QStringList moduleAndClose;  // "appfix_plg: module" and "closing" in the order logged
    };
    const QStringList inOrder = {"appfix_plg: module", "closing"};
    const Case cases[] = {
        {"while the splash is up", true, "Start-up stage appInitDatabase failed: thrown", {}},
        {"while the program runs", false, "The program failed: thrown", inOrder},
    };
    const auto throwLater = [] {
        QTimer::singleShot(0, [] { throw std::runtime_error("thrown in a timer slot"); });
    };
    // Arms the throw as the splash shows.
    class AtSplash : public QObject {
    public:
        explicit AtSplash(std::function<void()> act) : act_(std::move(act)) {
            qApp->installEventFilter(this);
        }
        ~AtSplash() override { qApp->removeEventFilter(this); }
        bool eventFilter(QObject* o, QEvent* e) override {
            if (e->type() == QEvent::Show && o == FrmSplash && act_) std::exchange(act_, {})();
            return false;
        }

    private:
        std::function<void()> act_;
    };
    TDmCoreGui::modulesPathOverride(KyPath::stdAppPathGet() + "testdata/app/modules");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.when);
        appFixWorkspaceWrite();
        KyCoreGuiModulesManager::closeHookSet(
            [](const KyString& path) { KyLog::info("closing " + path); });
        AtSplash atSplash(c.atSplash ? throwLater : std::function<void()>());
        bool thrown = c.atSplash;
        KyLog::entriesClear();
        const int status = programDrive([&] {
            if (thrown || !FrmMain || !FrmMain->isVisible()) return;
            TFmeWorkspaceModulesView* mods = FrmMain->wsView_->modView_;
            const int tile = mods->tileFindByDataString("AppFix");
            if (tile < 0 || !mods->tileViewGet(tile)) return;
            thrown = true;
            throwLater();
        });
        KyCoreGuiModulesManager::closeHookSet({});

        EXPECT_EQ(status, 1);
        bool told = false;
        QStringList order;
        for (const KyLog::Entry& e : KyLog::entriesGet()) {
            const QString text = e.text.qt();
            told = told || (e.level == KyLog::Error && text.startsWith(c.logged));
            if (text.startsWith("appfix_plg: module") || text.startsWith("closing "))
                order << text.section(' ', 0, text.startsWith("closing") ? 0 : 1);
        }
        EXPECT_TRUE(told) << c.logged;
        EXPECT_EQ(order, c.moduleAndClose);
        EXPECT_EQ(workspaceHyperModuleTypes(), QStringList{"AppFix"});
        EXPECT_EQ(DmMain, nullptr);
        EXPECT_EQ(DmCore, nullptr);
        EXPECT_EQ(DmCoreGui, nullptr);
        EXPECT_EQ(FrmMain, nullptr);
        EXPECT_EQ(FrmSplash, nullptr);
        // What the ended loop left posted is nobody's now.
        while (KyEventDispatcher::process()) {
        }
    }
    TDmCoreGui::modulesPathOverride({});
}

TEST(EndToEndTest, ASignalOrTheSessionsEndClosesAnOpenPromptAsCancelThenTheProgramInOrder) {
    struct Case {
        const char* what;
        std::function<void()> send;
    };
    const Case cases[] = {
        // What a logout or a service manager sends.
        {"SIGTERM", [] { ::raise(SIGTERM); }},
        // What Qt makes of the session manager's "die".
        {"the session's end", [] { EXPECT_TRUE(apptest::sessionEndSend()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString folder = TDmCore::settingsFolderGet().qt();
        for (const char* name : {"main.xml", "viewsLayout.xml", "workspace.tvws"})
            QFile::remove(folder + name);
        coretest::EventRecorder unInits("appUnInit");
        int answer = -1;
        bool shownAtAnswer = false;
        bool byProgram = false;
        bool asked = false;
        const int status = programDrive([&] {
            if (asked || !FrmMain || !FrmMain->isVisible()) return;
            asked = true;
            auto* dlg = new TDlgUserPrompt(FrmMain);
            dlg->messageSet("Go on?");
            dlg->buttonsSet(TDlgUserPrompt::btnsYesNoCancel);
            TDlgBase::showModal(dlg, nullptr, [&](TDlgBase* d, int result, const KyVariant&) {
                answer = result;
                byProgram = d->isClosedByProgram();
                shownAtAnswer = FrmMain && FrmMain->isVisible();
            });
            EXPECT_TRUE(dlg->isVisible());
            c.send();
        });

        EXPECT_EQ(status, 0);
        EXPECT_TRUE(asked);
        EXPECT_EQ(answer, TDlgBase::mrCancel);
        EXPECT_TRUE(byProgram) << "closed as if the user had answered";
        EXPECT_TRUE(shownAtAnswer) << "the prompt was closed before the window";
        // The close ran in the loop, to its last stage.
        EXPECT_EQ(unInits.countOf("appUnInit", 7), 1);
        for (const char* name : {"main.xml", "viewsLayout.xml", "workspace.tvws"})
            EXPECT_TRUE(QFile::exists(folder + name)) << name;
        EXPECT_EQ(FrmMain, nullptr);
        EXPECT_EQ(DmMain, nullptr);
    }
}

TEST(EndToEndTest, APromptsHandlerThatFreesTheOtherOpenPromptLeavesTheCloseInOrder) {
    int answers = 0;
    bool asked = false;
    const int status = programDrive([&] {
        if (asked || !FrmMain || !FrmMain->isVisible()) return;
        asked = true;
        // Two prompts, each of whose handlers frees the other: whichever the
        // close cancels first, the other is gone before its turn.
        QPointer<TDlgUserPrompt> prompts[2];
        for (auto& p : prompts) p = new TDlgUserPrompt(FrmMain);
        for (int i = 0; i < 2; ++i) {
            QPointer<TDlgUserPrompt> other = prompts[1 - i];
            TDlgBase::showModal(prompts[i], nullptr,
                                [&answers, other](TDlgBase*, int, const KyVariant&) {
                                    ++answers;
                                    delete other.data();
                                });
            EXPECT_TRUE(prompts[i]->isVisible());
        }
        ::raise(SIGTERM);
    });
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(asked);
    EXPECT_EQ(answers, 1);
    EXPECT_EQ(DmMain, nullptr);
}

TEST(EndToEndTest, TheSessionsSaveWritesTheSettingsAndTheProgramGoesOnUntilATermClosesIt) {
    const QStringList files = {
        TDmCore::defaultWsPathGet().qt(), TDmCore::settingsFolderGet().qt() + "main.xml",
        TDmCore::settingsFolderGet().qt() + "viewsLayout.xml", KyBrowserSettings::pathGet().qt()};
    for (const QString& f : files) QFile::remove(f);
    coretest::EventRecorder loaded(TrovikEvents::Workspace::category);
    coretest::EventRecorder unInits("appUnInit");
    QStringList before;  // the files there before the save
    QStringList after;   // and right after it
    QStringList told;    // what the log says of the save
    bool shownAfter = false;
    int ticksAfter = -1;  // driver turns since the save
    const int status = programDrive([&] {
        if (!FrmMain || !FrmMain->isVisible()) return;
        if (ticksAfter < 0) {
            if (loaded.countOf(TrovikEvents::Workspace::category,
                               TrovikEvents::Workspace::workspaceLoaded) == 0)
                return;
            for (const QString& f : files)
                if (QFile::exists(f)) before << f;
            KyLog::entriesClear();
            ASSERT_TRUE(apptest::sessionCommitDataSend());
            for (const QString& f : files)
                if (QFile::exists(f)) after << f;
            for (const KyLog::Entry& e : KyLog::entriesGet())
                if (e.text.qt().contains("desktop session")) told << e.text.qt();
            ticksAfter = 0;
            return;
        }
        // The user goes on working for a few turns of the loop; then the logout's signal.
        if (++ticksAfter != 5) return;
        shownAfter = unInits.entries.empty();
        ::raise(SIGTERM);
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(before, QStringList());
    EXPECT_EQ(after, files);
    // One line once they were written, naming each.
    EXPECT_EQ(told, QStringList{"The desktop session's save wrote main.xml, viewsLayout.xml, "
                                "persistentView.xml, workspace.tvws, basic.xml"});
    EXPECT_TRUE(shownAfter) << "the save closed the program";
    EXPECT_EQ(unInits.countOf("appUnInit", 7), 1);
    EXPECT_EQ(DmMain, nullptr);
}

TEST(EndToEndTest, ASignalWhileTheSplashIsUpStopsTheStartUpAndLeavesTheWorkspaceFile) {
    const QString folder = TDmCore::settingsFolderGet().qt();
    QFile::remove(folder + "main.xml");
    QFile::remove(TDmCore::defaultWsPathGet().qt());
    {
        auto s = KyStreamXml::create(TDmCore::defaultWsPathGet(), KyStreamIntf::ModeWrite);
        KyStreamContextExistingOrNewScope hm(*s, "hyperModules");
        s->valueWrite("hyperModulesCount", 0u);
        s->commit();
    }
    const QByteArray given = coretest::fileBytes(TDmCore::defaultWsPathGet().qt());
    ASSERT_FALSE(given.isEmpty());
    // The signal comes as the splash shows, before any workspace is read.
    class SignalAtSplash : public QObject {
    public:
        SignalAtSplash() { qApp->installEventFilter(this); }
        ~SignalAtSplash() override { qApp->removeEventFilter(this); }
        bool eventFilter(QObject* o, QEvent* e) override {
            if (e->type() == QEvent::Show && o == FrmSplash && !sent) {
                sent = true;
                ::raise(SIGINT);
            }
            return false;
        }
        bool sent = false;
    } signalAtSplash;
    ShowWatch watch;
    const int status = programDrive([] {});
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(signalAtSplash.sent);
    EXPECT_LT(watch.mainShownMs, 0) << "the start-up went on to show the window";
    EXPECT_EQ(coretest::fileBytes(TDmCore::defaultWsPathGet().qt()), given);
    EXPECT_FALSE(QFile::exists(folder + "main.xml"));
    EXPECT_EQ(FrmSplash, nullptr);
    EXPECT_EQ(DmCore, nullptr);
}

TEST(EndToEndTest, NoWayOfEndingOrSavingWritesOverTheBrowsersStoredSettings) {
    struct Way {
        const char* name;
        std::function<void()> send;
        bool goesOn;  // the program keeps running: the values are read, then File > Exit
    };
    const Way ways[] = {
        {"File > Exit", [] { FrmMain->actFileExit_->trigger(); }, false},
        {"SIGTERM", [] { ::raise(SIGTERM); }, false},
        {"SIGINT", [] { ::raise(SIGINT); }, false},
        {"SIGHUP", [] { ::raise(SIGHUP); }, false},
        {"the session's save", [] { EXPECT_TRUE(apptest::sessionCommitDataSend()); }, true},
    };
    const KyString tagText = "([t1].[tag_id] = 1 AND ([t1].[tag_value] LIKE 'RM%'))";
    const KyString dataText = "[d].[e] > 5000.0";
    const KyString file = KyBrowserSettings::pathGet();
    // Filters of two types and the series of one, in a layout that is not the default.
    const auto storedWrite = [&] {
        QFile::remove(file.qt());
        auto s = KyStreamXml::create(file, KyStreamIntf::ModeWrite);
        s->valueWrite("layout", uint32_t(TFmePersistentDataView::layoutChart));
        s->valueWrite("chartWidth", 420.0);
        s->valueWrite("dataTagFilter", tagText);
        s->valueWrite("illuminancedataFilter", dataText);
        s->valueWrite("luminancedataFilter", KyString("[d].[l] < 100.0"));
        const struct {
            const char* id;
            bool visible;
            uint32_t width;
            uint32_t color;
        } series[] = {{"e", false, 3, 0xFF123456}, {"kp", true, 5, 0xFF00AA00}};
        KyStreamContextExistingOrNewScope type(*s, "illuminance_charting");
        for (const auto& one : series) {
            KyStreamContextExistingOrNewScope scope(*s, one.id);
            s->valueWrite("visible", one.visible);
            s->valueWrite("width", one.width);
            s->valueWrite("color", one.color);
        }
        s->commit();
    };
    ReadingsHome home;
    ASSERT_TRUE(home.copied) << TROVIK_READINGS_DB;
    using P = TrovikEvents::PersistentDataBrowser;
    using W = TrovikEvents::Workspace;
    for (const bool opened : {false, true}) {
        for (const Way& way : ways) {
            SCOPED_TRACE(QString("%1, the data page %2")
                             .arg(way.name, opened ? "opened" : "not opened")
                             .toStdString());
            storedWrite();
            const std::map<QString, QString> stored = storedValuesGet(file);
            coretest::EventRecorder loaded(W::category);
            bool asked = false;
            bool sent = false;
            bool seen = false;  // the opened page took the stored values
            std::map<QString, QString> afterSave;
            const int status = programDrive([&] {
                if (sent || !FrmMain || !FrmMain->isVisible() ||
                    loaded.countOf(W::category, W::workspaceLoaded) == 0)
                    return;
                TFmePersistentDataView* page = FrmMain->dataBrowser_;
                if (opened && !asked) {
                    asked = true;
                    KyEventDispatcher::eventPost(
                        P::category, P::persistentDataBrowserDataView,
                        P::dataViewPayload(-1, "RM-05-K;00012", "illuminance"));
                    return;
                }
                if (opened) {
                    const TFmeDataChartingConfigItem* e = page->seriesConfigFindById("e");
                    if (!e) return;
                    seen = page->tagFilterPane_->criteriaStringGet() == tagText &&
                           page->dataFilterPane_->criteriaStringGet() == dataText &&
                           !e->visibleGet() && e->widthGet() == 3;
                }
                sent = true;
                way.send();
                if (!way.goesOn) return;
                afterSave = storedValuesGet(file);
                FrmMain->actFileExit_->trigger();
            });
            EXPECT_EQ(status, 0);
            EXPECT_TRUE(sent);
            if (opened) {
                EXPECT_TRUE(seen) << "the page did not show the stored filters and series";
            }
            if (way.goesOn) {
                EXPECT_EQ(storedValuesChanged(stored, afterSave), QStringList()) << "the save";
            }
            EXPECT_EQ(storedValuesChanged(stored, storedValuesGet(file)), QStringList());
            EXPECT_EQ(DmMain, nullptr);
        }
    }
    QFile::remove(file.qt());
}
