// The staged start-up and shut-down on a fake host: which stages run, in
// which order, with which work, and what a failure or a wait does to the rest.
#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <set>

#include "app/KyAppStages.h"
#include "app/KyAppStagesHostIntf.h"
#include "core/events/TrovikEvents.h"
#include "kycore/KyEventDispatcher.h"
#include "kycore/KyEventSubscriber.h"
#include "kycore/KyException.h"
#include "kycore/KyI18nManager.h"
#include "kycore/KyPath.h"

using namespace TrovikEvents;

namespace {

// Records every call; throws where it is told to; asks the stages to end
// from inside the call it is told to; keeps modules and views alive for as
// many queries as it is told to.
class FakeHost : public KyAppStagesHostIntf {
public:
    // Set by Rig before any call; call() uses it to ask for the quit, so a host with a non-empty
    // quitIn needs it set first.
    KyAppStages* stages = nullptr;
    // Empty by default, which matches no call name, so no quit is asked for unless a test names a
    // call.
    std::string quitIn;  // the call during which the program is asked to end
    std::vector<std::string> calls;
    // One entry per coreUninit; the tests expect exactly one, so a second uninit would show as a
    // longer vector.
    std::vector<bool> uninitSaves;  // what each coreUninit was told
    std::vector<std::string> progress;
    // The last progress text set before dbInit ran, or empty if none was set. It shows that the
    // stage sets its text before it does its work.
    std::string progressAtDbInit;
    std::set<std::string> throwIn;
    // Mutable because the alive queries are const. Each query answered "alive" uses up one, so 3
    // gives three answers naming "node 1" and then an empty list.
    mutable int modulesAliveQueries = 0;
    // A positive value answers 2 and counts down once per query. -1 never counts down, so such a
    // wait can only end by its limit.
    mutable int viewsAliveQueries = 0;  // -1: for ever
    // While the main form exists, this count wins over viewsAliveQueries; mainFormDestroy clears
    // mainForm, and the count then falls through to the other rules.
    int viewsOnMainForm = 0;            // alive until the main form goes
    bool mainForm = false;
    bool mainFormShown = false;
    bool keptPlugins = false;
    // runUntilTerminated keeps delivering while this is below zero.
    int terminated = -1;  // the status terminate got

    void platformStyleLoad() override { call("style"); }
    void splashShow() override { call("splash"); }
    void progressTextSet(const KyString& text) override { progress.push_back(text.toStdString()); }
    void dbInit() override {
        progressAtDbInit = progress.empty() ? "" : progress.back();
        call("dbInit");
    }
    void guiCoreCreate() override { call("guiCore"); }
    void mainFormCreate() override {
        call("mainForm");
        mainForm = true;
    }
    void workspaceLoad() override { call("workspace"); }
    void ready() override {
        call("ready");
        // True only if mainFormCreate ran before ready, so it checks the stage order as well as
        // the showing.
        mainFormShown = mainForm;
    }
    void promptsCancel() override { call("promptsCancel"); }
    void settingsCommit() override { call("settingsCommit"); }
    // As the real form does: its close starts the shut-down.
    void mainFormClose() override {
        call("mainFormClose");
        // Posting the first shut-down stage here lets the quit tests see the shut-down start from
        // the close, with no direct post by the stages.
        KyEventDispatcher::eventPost(AppUnInit::category, AppUnInit::appUnInitViewsSave);
    }
    bool hasMainForm() const override { return mainForm; }
    void viewsSave() override { call("viewsSave"); }
    void coreUninit(bool workspaceSave) override {
        uninitSaves.push_back(workspaceSave);
        call("uninit");
    }
    KyStringArray modulesAliveGet() const override {
        if (modulesAliveQueries == 0) return {};
        --modulesAliveQueries;
        return {"node 1"};
    }
    int viewsAliveCount() const override {
        // Checked first, so views owned by the main form count only while the form exists.
        if (mainForm && viewsOnMainForm > 0) return viewsOnMainForm;
        if (viewsAliveQueries < 0) return 1;
        if (viewsAliveQueries == 0) return 0;
        --viewsAliveQueries;
        return 2;
    }
    void mainFormDestroy() override {
        // Records a call only when a form existed, so shut-downs without one show no
        // mainFormDestroy.
        if (mainForm) call("mainFormDestroy");
        mainForm = false;
    }
    void splashDestroy() override { call("splashDestroy"); }
    void guiCoreDestroy(bool keepPlugins) override {
        call("guiCoreDestroy");
        keptPlugins = keepPlugins;
    }
    void terminate(int status) override {
        call("terminate");
        terminated = status;
    }

private:
    void call(const std::string& what) {
        // Recorded before the quit or the throw, so a failing call still appears in calls.
        calls.push_back(what);
        // The quit is asked for before any throw, so a call named in both quitIn and throwIn quits
        // and then fails.
        if (what == quitIn) stages->quitRequest();
        if (throwIn.count(what)) throw KyException::plain("broken " + KyString(what.c_str()));
    }
};

// The stage events in the order they were delivered, as "appInit 0".
class StageSubscriber : public KyEventSubscriber {
public:
    explicit StageSubscriber(KyAppStages& stages)
        : KyEventSubscriber(KyAppStages::categoriesGet(), 1000), stages_(stages) {}
    void notify(KyEventIntf& evt) override {
        // Category text, a space and the numeric id, which is the form used by kShutDown and every
        // expected list.
        delivered.push_back(evt.categoryGet().toStdString() + " " + std::to_string(evt.idGet()));
        // Only this forwarding drives the stages; with the subscriber inactive, posted stage
        // events reach nothing.
        stages_.eventHandle(evt);
        // Becomes false for good once any delivered event is left unhandled.
        handled = handled && evt.isHandled();
    }
    std::vector<std::string> delivered;
    bool handled = true;

private:
    KyAppStages& stages_;
};

// A fake host with its stages and their subscriber.
struct Rig {
    // Members are built in declaration order (host, then stages, which takes host, then sub, which
    // takes stages), so reordering them would hand out references to unbuilt members.
    Rig() { host.stages = &stages; }
    FakeHost host;
    KyAppStages stages{host};
    StageSubscriber sub{stages};

    // Delivers stage events until the host terminated or the deadline passed.
    bool runUntilTerminated(int timeoutMs = 5000) {
        QDeadlineTimer deadline(timeoutMs);
        while (host.terminated < 0 && !deadline.hasExpired()) KyEventDispatcher::process();
        // False means the deadline passed first, for example a wait stage that never ended.
        return host.terminated >= 0;
    }
    int count(const std::string& event) const {
        return int(std::count(sub.delivered.begin(), sub.delivered.end(), event));
    }
    int calls(const std::string& what) const {
        return int(std::count(host.calls.begin(), host.calls.end(), what));
    }
};

void deliverAll() {
    // Events posted while one is delivered are picked up too; the loop ends once process reports
    // nothing more.
    while (KyEventDispatcher::process()) {
    }
}

class StagesTest : public ::testing::Test {
protected:
    // The dispatcher is reached through static calls, so events left posted would otherwise reach
    // the next test's rig.
    void TearDown() override { deliverAll(); }

    Rig r;
    FakeHost& host = r.host;
    KyAppStages& stages = r.stages;
    StageSubscriber& sub = r.sub;
};

// The eight shut-down stages, ids 0 to 7, each delivered once, as in a shut-down with no waiting.
const std::vector<std::string> kShutDown = {"appUnInit 0", "appUnInit 1", "appUnInit 2",
                                            "appUnInit 3", "appUnInit 4", "appUnInit 5",
                                            "appUnInit 6", "appUnInit 7"};

}  // namespace

TEST_F(StagesTest, ANormalStartRunsTheFiveStagesOnceWithTheirTextsAndShowsTheMainFormLast) {
    // Only the first stage is posted; each stage posts the next itself, since one post yields five
    // deliveries.
    KyEventDispatcher::eventPost(AppInit::category, AppInit::appInitDatabase);
    deliverAll();
    EXPECT_EQ(sub.delivered, (std::vector<std::string>{"appInit 0", "appInit 1", "appInit 2",
                                                       "appInit 3", "appInit 4"}));
    EXPECT_TRUE(sub.handled);
    EXPECT_EQ(host.progress,
              (std::vector<std::string>{"Initializing Database layer...",
                                        "Initializing GUI core...", "Initializing main GUI...",
                                        "Loading default workspace...", "Almost ready..."}));
    EXPECT_EQ(host.progressAtDbInit, "Initializing Database layer...");
    EXPECT_EQ(host.calls, (std::vector<std::string>{"style", "splash", "dbInit", "guiCore",
                                                    "mainForm", "workspace", "ready"}));
    EXPECT_TRUE(host.mainFormShown);
    EXPECT_EQ(stages.statusGet(), 0);
}

TEST_F(StagesTest, IdsAboveTheLastStageActAsTheLastStage) {
    // Id 9 runs only ready's work and posts nothing after it.
    KyEventDispatcher::eventPost(AppInit::category, 9);
    deliverAll();
    EXPECT_EQ(host.calls, std::vector<std::string>{"ready"});
    EXPECT_EQ(sub.delivered, std::vector<std::string>{"appInit 9"});

    // Id 12 acts as stage 7: terminate alone runs, with status 0, and no earlier shut-down work
    // runs.
    KyEventDispatcher::eventPost(AppUnInit::category, 12);
    deliverAll();
    EXPECT_EQ(host.calls, (std::vector<std::string>{"ready", "terminate"}));
    EXPECT_EQ(host.terminated, 0);
}

TEST(StagesFailureTest, AFailedStartUpStageShutsDownThroughEveryStageWithStatusOne) {
    struct Case {
        const char* failing;
        uint32_t stage;
        const char* said;  // what the user reads first
    };
    const Case cases[] = {
        {"dbInit", 0, "The program could not read its settings or open its database."},
        {"guiCore", 1, "The program could not load its modules, styles or pictures."},
        {"mainForm", 2, "The program could not make its main window."},
        {"workspace", 3, "The program could not load the workspace."}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failing);
        Rig rig;
        rig.host.throwIn = {c.failing};
        KyEventDispatcher::eventPost(AppInit::category, AppInit::appInitDatabase);
        ASSERT_TRUE(rig.runUntilTerminated());
        EXPECT_EQ(rig.host.terminated, 1);

        std::vector<std::string> expected;
        // Example: guiCore fails at stage 1, so appInit 0 and 1 are delivered, then all eight
        // shut-down stages; later start-up stages are never posted.
        for (uint32_t i = 0; i <= c.stage; ++i) expected.push_back("appInit " + std::to_string(i));
        expected.insert(expected.end(), kShutDown.begin(), kShutDown.end());
        EXPECT_EQ(rig.sub.delivered, expected);
        // The main form exists only once stage 2 has made it.
        const bool mainForm = c.stage > AppInit::appInitMainGui;
        EXPECT_EQ(rig.calls("viewsSave"), mainForm ? 1 : 0);
        EXPECT_EQ(rig.calls("mainFormDestroy"), mainForm ? 1 : 0);
        EXPECT_EQ(rig.calls("ready"), 0);
        // A workspace never read is never saved over the user's file.
        EXPECT_EQ(rig.host.uninitSaves, std::vector<bool>{false});
        EXPECT_NE(rig.stages.errorGet().toStdString().find("broken " + std::string(c.failing)),
                  std::string::npos)
            << rig.stages.errorGet().toStdString();
        EXPECT_EQ(rig.stages.statusGet(), 1);
        // The user reads what failed, why and what to do, never the stage's name.
        const std::string message = rig.stages.messageGet().toStdString();
        EXPECT_EQ(message.find("appInit"), std::string::npos) << message;
        // Position 0 means the message starts with the sentence for the failing stage.
        EXPECT_EQ(message.find(c.said), 0u) << message;
        // The exception's text stands alone between blank lines.
        EXPECT_NE(message.find("\n\nbroken " + std::string(c.failing) + "\n\n"), std::string::npos)
            << message;
        // Rig is no fixture and has no TearDown, so leftovers are delivered here before the next
        // case's rig exists.
        deliverAll();
    }
}

TEST(StagesFailureTest, TheMessageOfAFailedStartIsInTheUsersLanguage) {
    KyI18nManager mgr(nullptr, "trovik");
    mgr.translationSearchPathSet(KyPath::stdAppPathGet() + "testdata/app/locale/");
    // The locale is set before the failure, and the expected message is built from the test
    // catalogue.
    mgr.currentLocaleSet("ru_RU");
    Rig rig;
    rig.host.throwIn = {"workspace"};
    KyEventDispatcher::eventPost(AppInit::category, AppInit::appInitDatabase);
    ASSERT_TRUE(rig.runUntilTerminated());
    EXPECT_EQ(rig.stages.messageGet(),
              "Программа не смогла загрузить рабочую область.\n\nbroken workspace\n\nЕсли в "
              "причине назван файл, этот файл повреждён: перенесите его из его папки и запустите "
              "программу снова; она начнёт с пустой рабочей областью.");
    // The user's message hides the stage, but the error text still names it.
    EXPECT_NE(rig.stages.errorGet().toStdString().find("appInitWorkspace"), std::string::npos)
        << "the log keeps the stage";
    // Back to the default locale, so later tests read English.
    mgr.currentLocaleSet("");
    deliverAll();
}

TEST_F(StagesTest, AShutDownStageThatThrowsIsLoggedAndTheNextStagesStillRun) {
    // With a main form present, the shut-down saves the views and destroys the form.
    host.mainForm = true;
    host.throwIn = {"splashDestroy"};
    KyEventDispatcher::eventPost(AppUnInit::category, AppUnInit::appUnInitViewsSave);
    ASSERT_TRUE(r.runUntilTerminated());
    EXPECT_EQ(sub.delivered, kShutDown);
    EXPECT_EQ(host.calls,
              (std::vector<std::string>{"viewsSave", "uninit", "mainFormDestroy", "splashDestroy",
                                        "guiCoreDestroy", "terminate"}));
    // Status 1 because a shut-down stage failed, even though every later stage ran.
    EXPECT_EQ(host.terminated, 1);
    EXPECT_NE(stages.errorGet().toStdString().find("appUnInitSplash"), std::string::npos);
    // Nothing was left alive, so the plug-ins are unloaded.
    EXPECT_FALSE(host.keptPlugins);
}

TEST_F(StagesTest, TheWaitStagesRepeatWhileModulesAndThenViewsAreAlive) {
    host.modulesAliveQueries = 3;
    host.viewsAliveQueries = 2;
    // Starting at stage 2 skips the views save and uninit. Three alive module answers plus the
    // final empty one deliver stage 2 four times; two alive view answers plus one zero deliver
    // stage 3 three times.
    KyEventDispatcher::eventPost(AppUnInit::category, AppUnInit::appUnInitModulesWait);
    ASSERT_TRUE(r.runUntilTerminated());
    EXPECT_EQ(sub.delivered,
              (std::vector<std::string>{"appUnInit 2", "appUnInit 2", "appUnInit 2", "appUnInit 2",
                                        "appUnInit 3", "appUnInit 3", "appUnInit 3", "appUnInit 4",
                                        "appUnInit 5", "appUnInit 6", "appUnInit 7"}));
    // Waits that end on their own leave status 0.
    EXPECT_EQ(host.terminated, 0);
}

TEST_F(StagesTest, ALateShutDownAfterTheMainFormWentSkipsTheViewsSave) {
    host.mainForm = true;
    KyEventDispatcher::eventPost(AppUnInit::category, AppUnInit::appUnInitViewsSave);
    ASSERT_TRUE(r.runUntilTerminated());
    ASSERT_EQ(std::count(host.calls.begin(), host.calls.end(), "viewsSave"), 1);
    // Reset so the second run waits for its own terminate.
    host.terminated = -1;
    KyEventDispatcher::eventPost(AppUnInit::category, AppUnInit::appUnInitViewsSave);
    ASSERT_TRUE(r.runUntilTerminated());
    // The first shut-down destroyed the form, so hasMainForm is false and the second skips
    // viewsSave.
    EXPECT_EQ(std::count(host.calls.begin(), host.calls.end(), "viewsSave"), 1);
}

TEST_F(StagesTest, AViewThatNeverGoesEndsTheWaitAfterItsLimitAndKeepsThePluginsLoaded) {
    host.viewsAliveQueries = -1;
    // A short limit, so the wait gives up well inside the 10000 ms deadline given below.
    stages.waitLimitSet(100);
    KyEventDispatcher::eventPost(AppUnInit::category, AppUnInit::appUnInitViewsSave);
    ASSERT_TRUE(r.runUntilTerminated(10000));
    EXPECT_EQ(host.calls,
              (std::vector<std::string>{"uninit", "splashDestroy", "guiCoreDestroy", "terminate"}));
    EXPECT_TRUE(host.keptPlugins);
    EXPECT_EQ(host.terminated, 1);
    // Stage 3 repeats until the limit; each later stage runs once.
    EXPECT_GT(r.count("appUnInit 3"), 1);
    for (const char* later : {"appUnInit 4", "appUnInit 5", "appUnInit 6", "appUnInit 7"})
        EXPECT_EQ(r.count(later), 1) << later;
    EXPECT_NE(stages.errorGet().toStdString().find("module views"), std::string::npos);
}

// A loop that ended before the shut-down did (an exception left it): the
// stages not run yet run at once and in order, the waits look once instead of
// waiting (something still alive keeps the plug-ins loaded), and nothing is
// left posted for a loop that will not come.
TEST(StagesFinishTest, ALoopThatEndedEarlyFinishesTheShutDownAtOnceAndInOrder) {
    struct Case {
        const char* when;
        int stagesDelivered;  // shut-down stages the loop delivered before it ended; -1: all
        int viewsAlive;       // viewsAliveQueries
        int viewsOnMainForm;
        std::vector<std::string> finishCalls;
        bool keptPlugins;
    };
    // The calls left after the views save and uninit, the first two shut-down stages.
    const std::vector<std::string> rest = {"mainFormDestroy", "splashDestroy", "guiCoreDestroy"};
    std::vector<std::string> all = {"viewsSave", "uninit"};
    all.insert(all.end(), rest.begin(), rest.end());
    // The first case keeps two views alive only on the main form and expects the plug-ins
    // unloaded. The second stops after two deliveries, so only the rest run. The third keeps a
    // view alive for ever, and it keeps them loaded. The fourth finished already, so finish adds
    // nothing.
    const Case cases[] = {
        {"while the program ran", 0, 0, 2, all, false},
        {"after the core's stage", 2, 0, 0, rest, false},
        {"with a view outside the main form", 0, -1, 0, all, true},
        {"after the last stage", -1, 0, 0, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.when);
        Rig rig;
        rig.host.mainForm = true;
        rig.host.viewsAliveQueries = c.viewsAlive;
        rig.host.viewsOnMainForm = c.viewsOnMainForm;
        if (c.stagesDelivered != 0) {
            KyEventDispatcher::eventPost(AppUnInit::category, AppUnInit::appUnInitViewsSave);
            // With -1 the whole shut-down runs, and the following loop does nothing.
            if (c.stagesDelivered < 0) {
                ASSERT_TRUE(rig.runUntilTerminated());
            }
            for (int i = 0; i < c.stagesDelivered; ++i) KyEventDispatcher::process();
        }
        // What the loop left posted is never delivered.
        rig.sub.activeSet(false);
        deliverAll();
        const size_t before = rig.host.calls.size();
        rig.stages.appUnInitFinish();
        const std::vector<std::string> calls(rig.host.calls.begin() + long(before),
                                             rig.host.calls.end());
        EXPECT_EQ(calls, c.finishCalls);
        // Finish posts nothing, since no loop would deliver it.
        EXPECT_FALSE(KyEventDispatcher::hasPending());
        EXPECT_EQ(rig.host.keptPlugins, c.keptPlugins);
        if (c.keptPlugins) {
            EXPECT_NE(rig.stages.errorGet().toStdString().find("module views"), std::string::npos);
        }
        // Once is all: a second finish does nothing.
        rig.stages.appUnInitFinish();
        EXPECT_EQ(rig.host.calls.size(), before + calls.size());
    }
}

TEST(StagesQuitTest, AskedToEndDuringTheStartUpItStopsThereAndShutsDownInOrder) {
    // The request comes while the call runs (a stage lets the loop run while
    // its progress text is painted); the stage ends, the next one never runs.
    struct Case {
        // The named call is the one that asks for the quit while it runs.
        const char* during;
        // The stage in which the quit came. Its next stage event is still delivered but does no
        // work: during guiCore (stage 1), appInit 0 to 2 are delivered, then the shut-down.
        uint32_t lastStage;
        // Only a quit during the workspace stage comes after the workspace was read, so only then
        // is uninit told to save it.
        bool workspaceRead;
    };
    const Case cases[] = {{"splash", 0, false},
                          {"dbInit", 0, false},
                          {"guiCore", 1, false},
                          {"mainForm", 2, false},
                          {"workspace", 3, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.during);
        Rig rig;
        rig.host.quitIn = c.during;
        KyEventDispatcher::eventPost(AppInit::category, AppInit::appInitDatabase);
        ASSERT_TRUE(rig.runUntilTerminated());
        // A quit is not a failure, so the status stays 0.
        EXPECT_EQ(rig.host.terminated, 0);
        std::vector<std::string> expected;
        for (uint32_t i = 0; i <= c.lastStage + 1; ++i)
            expected.push_back("appInit " + std::to_string(i));
        expected.insert(expected.end(), kShutDown.begin(), kShutDown.end());
        EXPECT_EQ(rig.sub.delivered, expected);
        EXPECT_EQ(rig.calls("promptsCancel"), 1);
        EXPECT_EQ(rig.calls("ready"), 0);
        // No close, because the main form had not been shown yet; the stages post the shut-down
        // themselves.
        EXPECT_EQ(rig.calls("mainFormClose"), 0);
        EXPECT_EQ(rig.host.uninitSaves, std::vector<bool>{c.workspaceRead});
        EXPECT_EQ(rig.stages.statusGet(), 0);
        deliverAll();
    }
}

TEST(StagesQuitTest, AskedToEndOnceRunningItClosesThePromptsThenTheMainFormAndOnlyOnce) {
    // Asked while the last stage runs, or once it is over; then again while
    // the shut-down runs, which changes nothing.
    for (const bool duringReady : {true, false}) {
        SCOPED_TRACE(duringReady);
        Rig rig;
        // Either the quit comes from inside ready, or it is asked for after the start has
        // finished.
        if (duringReady) rig.host.quitIn = "ready";
        KyEventDispatcher::eventPost(AppInit::category, AppInit::appInitDatabase);
        deliverAll();
        EXPECT_EQ(rig.calls("ready"), 1);
        EXPECT_TRUE(rig.host.mainFormShown);
        if (!duringReady) rig.stages.quitRequest();
        // The close happens inside quitRequest itself, before any further delivery.
        ASSERT_EQ(rig.calls("mainFormClose"), 1);
        const auto at = std::find(rig.host.calls.begin(), rig.host.calls.end(), "mainFormClose");
        // Open prompts are cancelled just before the form closes.
        EXPECT_EQ(*(at - 1), "promptsCancel");
        // This delivers the views-save stage that mainFormClose posted, so the next quit request
        // arrives mid shut-down.
        KyEventDispatcher::process();  // the shut-down's first stage
        rig.stages.quitRequest();
        ASSERT_TRUE(rig.runUntilTerminated());
        EXPECT_EQ(rig.host.terminated, 0);
        EXPECT_EQ(rig.calls("promptsCancel"), 1);
        EXPECT_EQ(rig.calls("mainFormClose"), 1);
        EXPECT_EQ(rig.calls("viewsSave"), 1);
        // The workspace was read, so uninit is told to save it.
        EXPECT_EQ(rig.host.uninitSaves, std::vector<bool>{true});
        deliverAll();
    }
}

TEST(StagesQuitTest, TheSessionsSaveWritesWhileRunningOnlyAndTheProgramGoesOn) {
    Rig rig;
    // Starting: nothing read yet to write back.
    rig.stages.sessionSave();
    EXPECT_EQ(rig.calls("settingsCommit"), 0);
    KyEventDispatcher::eventPost(AppInit::category, AppInit::appInitDatabase);
    deliverAll();
    ASSERT_TRUE(rig.host.mainFormShown);

    const size_t before = rig.host.calls.size();
    rig.stages.sessionSave();
    deliverAll();
    EXPECT_EQ(std::vector<std::string>(rig.host.calls.begin() + long(before), rig.host.calls.end()),
              std::vector<std::string>{"settingsCommit"});
    // A save commits the settings without posting any shut-down stage.
    EXPECT_EQ(rig.count("appUnInit 0"), 0) << "the save started the close";

    // The close after it runs as always; a save during it adds nothing.
    rig.stages.quitRequest();
    KyEventDispatcher::process();  // the shut-down's first stage
    // A save during the shut-down commits nothing, so the count stays at 1.
    rig.stages.sessionSave();
    ASSERT_TRUE(rig.runUntilTerminated());
    EXPECT_EQ(rig.calls("settingsCommit"), 1);
    EXPECT_EQ(rig.host.terminated, 0);
    deliverAll();
}
